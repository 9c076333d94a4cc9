// The atomic writer on files of the data file's size: bytes handed to it in
// small and big pieces arrive whole, and the file it replaces is let go.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

#include "register/safe_file.h"
#include "support/temp_folder.h"

using namespace qev;

namespace {

// How many of this process's descriptors name a deleted file.
int openDeletedFiles()
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
        if (!ec && target.size() > 10 && target.ends_with(" (deleted)"))
            ++count;
    }
    return count;
}

std::string pattern(std::size_t size, char seed)
{
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        s[i] = char(seed + i % 61);
    return s;
}

} // namespace

TEST(AtomicFileWriterBig, MixedPiecesArriveWholeAndTheReplacedFileIsClosed)
{
    qev::test::TempFolder dir;
    const std::string path = dir.file("QEVCLI.dat");
    dir.write("QEVCLI.dat", pattern(std::size_t(24) << 20, 'a'));
    const int deletedBefore = openDeletedFiles();

    // Small pieces that fill the writer's buffer, pieces bigger than it, and
    // small ones after, over more than one stretch handed to the disk.
    std::string want;
    {
        AtomicFileWriter writer(path, true);
        for (int round = 0; round < 6; ++round) {
            for (int i = 0; i < 3000; ++i) {
                const std::string small = pattern(std::size_t(100 + i % 900), char('A' + round));
                writer.write(small);
                want += small;
            }
            const std::string big = pattern((std::size_t(3) << 20) + std::size_t(round), char('0' + round));
            writer.write(big);
            want += big;
        }
        ASSERT_TRUE(writer.commit()) << writer.error();
    }
    EXPECT_EQ(dir.read("QEVCLI.dat"), want);

    // The old file's last descriptor goes away on its own thread: give it
    // a moment, then nothing of it may stay open.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (openDeletedFiles() > deletedBefore && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(openDeletedFiles(), deletedBefore);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}
