// Work split over threads, and whole-file images read by several threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <fcntl.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

#include "register/file_image.h"
#include "register/large_memory.h"
#include "register/parallel.h"
#include "support/temp_folder.h"

using namespace qev;

TEST(RunParts, EveryPartRunsOnceAlsoNestedAndFromTwoThreads)
{
    auto check = [](std::size_t parts) {
        std::vector<std::atomic<int>> runs(parts);
        runParts(parts, [&](std::size_t i) {
            // A part that runs parts of its own gets them all done too.
            std::atomic<int> inner{0};
            runParts(3, [&](std::size_t) { ++inner; });
            if (inner == 3)
                ++runs[i];
        });
        for (std::size_t i = 0; i < parts; ++i)
            if (runs[i] != 1)
                return false;
        return true;
    };
    for (std::size_t parts : {0u, 1u, 2u, 7u, 8u, 33u})
        EXPECT_TRUE(check(parts)) << parts;

    std::atomic<bool> otherOk{true};
    std::thread other([&] {
        for (int round = 0; round < 50; ++round)
            otherOk = otherOk && check(9);
    });
    bool ok = true;
    for (int round = 0; round < 50; ++round)
        ok = ok && check(9);
    other.join();
    EXPECT_TRUE(ok);
    EXPECT_TRUE(otherOk);
}

TEST(RunParts, AFailingPartIsRethrownOnceAllHaveEnded)
{
    std::atomic<int> finished{0};
    EXPECT_THROW(runParts(8,
                          [&](std::size_t i) {
                              if (i == 3)
                                  throw std::runtime_error("part 3");
                              std::this_thread::sleep_for(std::chrono::milliseconds(5));
                              ++finished;
                          }),
                 std::runtime_error);
    EXPECT_EQ(finished, 7);
    // The workers serve the next call as before.
    std::atomic<int> again{0};
    runParts(8, [&](std::size_t) { ++again; });
    EXPECT_EQ(again, 8);
}

TEST(FileImage, ReadsWholeFilesOfEverySizeByteExact)
{
    qev::test::TempFolder dir;
    const std::size_t mib = std::size_t(1) << 20;
    for (std::size_t size : {std::size_t(0), std::size_t(1), 2 * mib - 1, 2 * mib, 4 * mib + 1, 9 * mib + 3}) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = char((i * 131 + i / 4099) & 0xff);
        dir.write("f.dat", bytes);
        const int fd = ::open(dir.file("f.dat").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        int error = 0;
        auto image = FileImage::read(fd, error);
        ::close(fd);
        ASSERT_TRUE(image) << size;
        EXPECT_TRUE(image->bytes() == bytes) << size;
    }
}

TEST(FileImage, ReadsOnPastTheSizeGivenAndReportsReadErrors)
{
    // A file whose size says 0 while it holds text, as one that grew
    // after its size was taken would.
    const int status = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(status, 0);
    int error = 0;
    auto image = FileImage::read(status, error);
    ::close(status);
    ASSERT_TRUE(image);
    EXPECT_NE(image->bytes().find("Name:"), std::string_view::npos);
    EXPECT_EQ(image->bytes().back(), '\n');

    qev::test::TempFolder dir;
    const int folder = ::open(dir.path().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    EXPECT_FALSE(FileImage::read(folder, error));
    EXPECT_EQ(error, EISDIR);
    ::close(folder);
}

namespace {

// Resident memory of this process, in MiB.
double residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1 << 20);
}

} // namespace

TEST(LargeMemory, PreparedBlocksServeTheirSizeOnceAndTheRestAreGivenBack)
{
    const std::size_t mib = std::size_t(1) << 20;
    if (!largeBlocksMapped())
        GTEST_SKIP() << "big blocks come from the checked heap here";
    const double start = residentMiB();
    prepareLarge({5 * mib, 5 * mib, 3 * mib});
    const double prepared = residentMiB();
    EXPECT_GT(prepared - start, 13.5); // 6 + 6 + 4 MiB of huge pages, faulted in

    // Two blocks of 5 MiB are taken, zeroed; the third one is mapped anew.
    std::vector<char*> blocks;
    for (int i = 0; i < 3; ++i) {
        blocks.push_back(static_cast<char*>(allocateLarge(5 * mib)));
        EXPECT_EQ(std::count(blocks.back(), blocks.back() + 5 * mib, '\0'), long(5 * mib));
        std::memset(blocks.back(), 1, 5 * mib);
    }
    EXPECT_LT(residentMiB() - prepared, 7.5);
    // The 3 MiB block nobody took is given back, and so are the others once freed.
    releasePreparedLarge();
    EXPECT_LT(residentMiB() - prepared, 7.5 - 3.5);
    for (char* block : blocks)
        freeLarge(block, 5 * mib);
    EXPECT_LT(residentMiB() - start, 1.0);
}
