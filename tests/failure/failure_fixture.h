#pragma once
// Shared pieces of the failure tests: a fixed machine, a box recorder and a
// fresh current folder per test.
#include "register/call_trail.h"
#include "failure/environment.h"
#include "failure/error_handler.h"
#include "register/message_sink.h"
#include "support/recording_sink.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace qev::test {

class FixedEnvironment : public FailureEnvironment {
public:
    LocalDateTime clock{2024, 3, 5, 14, 7, 9};
    std::string host = "ESTACAO01";
    std::string folder = "/home/rh/qevcli";
    std::uint64_t free = 1234567890;
    std::string program = "/opt/qevcli";

    LocalDateTime now() const override { return clock; }
    std::string hostName() const override { return host; }
    std::string currentFolder() const override { return folder; }
    std::uint64_t freeBytes() const override { return free; }
    std::string programFolder() const override { return program; }
};

// Runs each test in its own empty current folder, where the logs land.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char cwd[PATH_MAX];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        oldCwd_ = cwd;
        dir_ = folder_.path();
        dir_.pop_back(); // no trailing "/"
        ASSERT_EQ(::chdir(dir_.c_str()), 0);
    }
    // Back out of the folder before the fixture removes it.
    void TearDown() override { [[maybe_unused]] int rc = ::chdir(oldCwd_.c_str()); }
    std::string path(const std::string& name) const { return folder_.file(name); }

    std::string dir_;

private:
    TempFolder folder_; // removed with the fixture
    std::string oldCwd_;
};

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline bool fileExists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

} // namespace qev::test
