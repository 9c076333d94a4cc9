#pragma once
// Tests that print on real CUPS queues: one private server per test
// process (libcups keeps the first server it reaches), queues added by each
// test and removed after it, so every test starts with no printers.
#include "support/private_cups.h"
#include "support/printed_pages.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qev::test {

inline PrivateCups& printServer()
{
    static PrivateCups server;
    return server;
}

// The queues one test adds to the server, removed again by clear().
class TestQueues {
public:
    ~TestQueues() { clear(); }

    // A printer whose jobs are captured; the default printer when asked.
    ::testing::AssertionResult add(const std::string& name, bool makeDefault = false)
    {
        if (!printServer().addQueue(name, makeDefault))
            return ::testing::AssertionFailure() << printServer().failure();
        queues_.push_back(name);
        return ::testing::AssertionSuccess();
    }

    void clear()
    {
        for (const std::string& queue : queues_) {
            printServer().run({"lpadmin", "-x", queue});
            std::error_code ec;
            std::filesystem::remove_all(printServer().captureFolder(queue), ec);
        }
        queues_.clear();
    }

    // The `count`-th job the printer received (its bytes; empty, with a
    // failure, after the timeout).
    static std::string job(const std::string& queue, std::size_t count = 1)
    {
        const auto job = printServer().waitForJob(queue, count);
        EXPECT_TRUE(job) << "no job " << count << " on " << queue << ": " << printServer().errorLog();
        return job.value_or(std::string());
    }

    // Jobs the server was given for the queue, finished or not.
    static std::size_t submitted(const std::string& queue)
    {
        std::string out;
        printServer().run({"lpstat", "-W", "all", "-o", queue}, &out);
        std::size_t lines = 0;
        for (char c : out)
            lines += c == '\n';
        return lines;
    }

private:
    std::vector<std::string> queues_;
};

class PrintServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(printServer().ok()) << printServer().failure(); }
    void TearDown() override { queues_.clear(); }

    void addPrinter(const std::string& name, bool makeDefault = false) { ASSERT_TRUE(queues_.add(name, makeDefault)); }
    // The `count`-th job the printer received, read back (empty pages after
    // the timeout).
    PrintedPages printed(const std::string& queue, std::size_t count = 1)
    {
        return PrintedPages(TestQueues::job(queue, count));
    }
    std::size_t submitted(const std::string& queue) const { return TestQueues::submitted(queue); }

private:
    TestQueues queues_;
};

} // namespace qev::test
