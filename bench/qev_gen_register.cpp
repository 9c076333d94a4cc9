// qev_gen_register [--office] <count> <file> [save-text percent]: writes a
// realistic register of <count> employees as the program leaves QEVCLI.dat
// (2% of the lines as save texts unless told otherwise; 100 makes every line
// need its line form rebuilt at load), or with --office as the office's
// payroll product writes it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "register_generator.h"

int main(int argc, char** argv)
{
    const bool office = argc > 1 && std::strcmp(argv[1], "--office") == 0;
    if (office) {
        --argc;
        ++argv;
    }
    if (argc != 3 && (argc != 4 || office)) {
        std::fprintf(stderr, "usage: %s [--office] <count> <file> [save-text percent, our form only]\n", argv[0]);
        return 2;
    }
    char* end = nullptr;
    long count = std::strtol(argv[1], &end, 10);
    if (*end != '\0' || count < 0) {
        std::fprintf(stderr, "bad count: %s\n", argv[1]);
        return 2;
    }
    int saveTexts = 2;
    if (argc == 4) {
        saveTexts = int(std::strtol(argv[3], &end, 10));
        if (*end != '\0' || saveTexts < 0 || saveTexts > 100) {
            std::fprintf(stderr, "bad percent: %s\n", argv[3]);
            return 2;
        }
    }
    const std::string bytes =
        office ? qev::bench::generatedOfficeRegister(count) : qev::bench::generatedRegister(count, saveTexts);
    FILE* f = std::fopen(argv[2], "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    std::printf("%ld records, %zu bytes\n", count, bytes.size());
    return 0;
}
