// Loading and replacing a file when memory runs out: whichever allocation
// fails, the failure comes back as std::bad_alloc, no file descriptor or
// temporary file stays, and the register and the old file keep what they held.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>
#include <new>

#include "register/order.h"
#include "register/safe_file.h"
#include "support/fixture_records.h"
#include "support/recording_sink.h"
#include "support/temp_folder.h"

namespace {

// While armed, the allocation numbered `failAt` (counted from arming, on
// any thread) fails.
std::atomic<bool> armed{false};
std::atomic<long> countdown{0};

void* allocate(std::size_t size)
{
    if (armed && countdown.fetch_sub(1) == 0)
        throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

int openDescriptors()
{
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d))
            ++n;
        ::closedir(d);
    }
    return n;
}

} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace qev;

TEST(AllocationFailure, EveryFailingAllocationOfALoadLeavesNothingBehind)
{
    // Big enough for the parts, the worker threads and the big blocks.
    std::string bytes;
    for (int code = 1; code <= 9000; ++code)
        bytes += test::canonicalLine(code) + "\r\n";
    test::TempFolder dir;
    dir.write("QEVCLI.dat", bytes);
    const std::string path = dir.file("QEVCLI.dat");

    Register reg;
    {
        test::RecordingSink sink;
        adoptSorted(reg, LER_ARQ_IMP(path, sink), "1");
    }
    const std::vector<std::string> before = test::codesOf(reg);
    const int descriptors = openDescriptors();

    // A load and its adoption allocate a few dozen times, each grid row once
    // or twice: every one of the first, a sample of the rows. Failures the
    // load can do without (a head start on faulting in pages) are let go.
    int failures = 0;
    for (long failAt = 0; failAt < 10000; failAt += failAt < 64 ? 1 : 997) {
        test::RecordingSink sink;
        bool adopted = false;
        countdown = failAt;
        armed = true;
        try {
            LoadResult loaded = LER_ARQ_IMP(path, sink);
            adoptSorted(reg, std::move(loaded), "2");
            adopted = true;
            GridRows rows = buildGridRows(reg, "");
            armed = false;
        } catch (const std::bad_alloc&) {
            armed = false;
            ++failures;
            ASSERT_EQ(openDescriptors(), descriptors) << "failing allocation " << failAt;
            if (!adopted) {
                ASSERT_EQ(test::codesOf(reg), before) << "failing allocation " << failAt;
            }
        }
        if (adopted)
            adoptSorted(reg, LER_ARQ_IMP(path, sink), "1"); // as before, for the next round
    }
    EXPECT_GT(failures, 40);
    EXPECT_EQ(reg.size(), 9000u);
}

TEST(AllocationFailure, AWriterThatFailsLeavesAWholeFileAndNoTemporary)
{
    test::TempFolder dir;
    dir.write("LogInst.Htm", "old log");
    const std::string path = dir.file("LogInst.Htm");
    const std::string big(3u << 20, 'x'); // past the writer's buffer
    const int descriptors = openDescriptors();
    int failures = 0;
    for (long failAt = 0; failAt < 64; ++failAt) {
        countdown = failAt;
        armed = true;
        try {
            AtomicFileWriter writer(path);
            writer.write("<HTML>");
            writer.write(big);
            writer.commit();
            armed = false;
            break; // every allocation went through
        } catch (const std::bad_alloc&) {
            armed = false;
            ++failures;
        }
        const std::string now = dir.read("LogInst.Htm");
        ASSERT_TRUE(now == "old log" || now == "<HTML>" + big) << "failing allocation " << failAt;
        ASSERT_EQ(openDescriptors(), descriptors) << "failing allocation " << failAt;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            ASSERT_EQ(entry.path().filename(), "LogInst.Htm") << "failing allocation " << failAt;
    }
    EXPECT_GE(failures, 2);
}
