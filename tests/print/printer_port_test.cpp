// The printer port: a raw job through lp, received byte for byte by the
// private print server's capture queue.
#include "print/printer_port.h"
#include "print/private_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "support/private_cups.h"

namespace qev {
namespace {

TEST(PrinterPort, RawJobArrivesByteForByte)
{
    test::PrivateCups cups;
    ASSERT_TRUE(cups.ok()) << cups.failure();
    // The queue is made the default destination, which the job reaches without naming a queue.
    ASSERT_TRUE(cups.addQueue("capture", true)) << cups.failure();

    PrivateFolder folder;
    ASSERT_TRUE(folder.ok());
    const std::string file = folder.newFile("T", ".prn");
    std::string bytes = "\x0fLINHA 1\r\n   Jos\xe9\f\r";
    // NUL and ESC are appended with an explicit length of two, because inside a literal the NUL
    // would end the string.
    bytes += std::string("\0\x1b", 2);
    std::ofstream(file, std::ios::binary) << bytes;

    const PortResult r = sendToPrinterPort(file);
    EXPECT_TRUE(r.ok) << r.why;
    const auto got = cups.waitForJob("capture");
    ASSERT_TRUE(got) << cups.errorLog();
    // Every byte must arrive unchanged: control codes, a Latin-1 byte, form feed, NUL and ESC.
    EXPECT_EQ(*got, bytes);
}

TEST(PrinterPort, FailedJobTellsWhy)
{
    test::PrivateCups cups; // no queue, hence no default destination
    ASSERT_TRUE(cups.ok()) << cups.failure();
    PrivateFolder folder;
    const std::string file = folder.newFile("T", ".prn");
    const PortResult r = sendToPrinterPort(file);
    EXPECT_FALSE(r.ok);
    // The reason names lp, the command the job goes through.
    EXPECT_THAT(r.why, testing::HasSubstr("lp"));
}

TEST(PrivateFolderFiles, OwnFolderAndFreshFilesRemovedAtTheEnd)
{
    std::string where, first;
    {
        PrivateFolder folder;
        ASSERT_TRUE(folder.ok());
        where = folder.path();
        struct stat st {};
        ASSERT_EQ(::stat(where.c_str(), &st), 0);
        // Only the owner may read, write or enter the folder.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        first = folder.newFile("T", ".prn");
        const std::string second = folder.newFile("T", ".prn");
        EXPECT_NE(first, second);
        EXPECT_TRUE(std::filesystem::exists(first));
        EXPECT_EQ(first.substr(first.size() - 4), ".prn");
    }
    // Leaving the scope removes the folder together with the files made in it.
    EXPECT_FALSE(std::filesystem::exists(where));
}

} // namespace
} // namespace qev
