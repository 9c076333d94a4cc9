#pragma once
// Shared pieces of the failure tests: a fixed machine, a box recorder and a
// fresh current folder per test.
#include "failure/call_trail.h"
#include "failure/environment.h"
#include "failure/error_handler.h"
#include "register/message_sink.h"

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

struct Box {
    BoxKind kind;
    std::string title;
    std::string text;
};

class RecordingSink : public MessageSink {
public:
    std::vector<Box> boxes;
    BoxAnswer show(BoxKind kind, const std::string& title, const std::string& text) override
    {
        boxes.push_back({kind, title, text});
        return BoxAnswer::Ok;
    }
};

// Runs each test in its own empty current folder, where the logs land.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char cwd[PATH_MAX];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        oldCwd_ = cwd;
        char tmpl[] = "/tmp/qev_failure_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        ASSERT_EQ(::chdir(dir_.c_str()), 0);
    }
    void TearDown() override
    {
        [[maybe_unused]] int rc = ::chdir(oldCwd_.c_str());
        std::string cmd = "rm -rf '" + dir_ + "'";
        rc = std::system(cmd.c_str());
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    std::string dir_;

private:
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
