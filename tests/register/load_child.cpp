// A program that loads a data file as start-up does and prints how many
// employees it holds; at the line "save" on its input it adds one employee
// and saves, printing "saved" or "refused". Tests stop and continue it
// while other programs change the file it loaded.
#include <cstdio>
#include <iostream>
#include <string>

#include "register/data_file.h"
#include "register/register.h"
#include "support/fixture_records.h"
#include "support/recording_sink.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string path = argv[1];
    qev::test::RecordingSink sink;
    qev::Register reg;
    reg.adopt(qev::LER_ARQ_IMP(path, sink));
    std::printf("%zu\n", reg.size());
    std::fflush(stdout);

    std::string command;
    if (!std::getline(std::cin, command) || command != "save")
        return 3;
    const std::string line = qev::test::employeeLine(999999, "NOVO EMPREGADO", "2024-05-06");
    reg.append(qev::test::recordOf(line), line);
    std::printf(qev::writeDataFile(path, reg, sink, {false}) ? "saved\n" : "refused\n");
    return 0;
}
