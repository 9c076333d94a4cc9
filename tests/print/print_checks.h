#pragma once
// What the print tests check outputs with: byte-exact expected outputs kept
// under tests/data/print (QEV_WRITE_GOLDEN=1 rewrites them from the current
// output; read the diff before committing), the output of the outside
// checkers (unzip, xmllint), and collected texts made by hand.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "print/print_base.h"

#include <gtest/gtest.h>

namespace qev::test {

inline std::string goldenPath(const std::string& name)
{
    return std::string(QEV_TEST_DATA_DIR) + "/print/" + name;
}

inline std::string readGolden(const std::string& name)
{
    std::ifstream in(goldenPath(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void expectGolden(const std::string& name, const std::string& bytes)
{
    if (const char* w = std::getenv("QEV_WRITE_GOLDEN"); w && std::string(w) == "1")
        std::ofstream(goldenPath(name), std::ios::binary) << bytes;
    EXPECT_EQ(bytes, readGolden(name)) << "golden file " << name;
}

// What a shell command writes on its standard output.
inline std::string commandOutput(const std::string& command)
{
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    char buf[4096];
    while (pipe && std::fgets(buf, sizeof buf, pipe.get()))
        out += buf;
    return out;
}

// One collected text as a back-end keeps it.
inline PrintCell cellAt(double row, double col, std::string text, std::string align = "L", double size = 10,
                        bool bold = false, std::string face = "Arial")
{
    PrintCell c;
    c.row = row;
    c.col = col;
    c.text = std::move(text);
    c.align = std::move(align);
    c.size = size;
    c.bold = bold;
    c.face = std::move(face);
    return c;
}

} // namespace qev::test
