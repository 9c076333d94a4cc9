// A big data file is mapped under a read lease instead of read: another
// program that then writes, truncates or copies over the file must neither
// change the loaded bytes nor fault the register, and must not wait long.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <csignal>
#include <fstream>
#include <sys/vfs.h>
#include <unistd.h>

#include "register/data_file.h"
#include "register/file_image.h"
#include "register/register.h"
#include "support/fixture_records.h"
#include "support/recording_sink.h"
#include "support/temp_folder.h"

using namespace qev;

namespace {

std::string patternBytes(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 4099 + seed) & 0xff);
    return bytes;
}

std::shared_ptr<const FileImage> readImage(const std::string& path, int flags = O_RDONLY)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    int error = 0;
    auto image = FileImage::read(fd, error);
    ::close(fd);
    return image;
}

// The leases this process holds, as the kernel lists them.
int leasesHeld()
{
    std::ifstream locks("/proc/locks");
    const std::string pid = " " + std::to_string(::getpid()) + " ";
    int held = 0;
    for (std::string line; std::getline(locks, line);)
        held += line.find("LEASE") != std::string::npos && line.find(pid) != std::string::npos;
    return held;
}

// Whether a big file in `folder` must come mapped: on the local file systems
// a test machine has, where the kernel grants a read lease.
bool mappingExpected(const qev::test::TempFolder& folder)
{
    const std::string probe = folder.file("lease-probe");
    folder.write("lease-probe", "x");
    const int fd = ::open(probe.c_str(), O_RDONLY | O_CLOEXEC);
    struct statfs fs {};
    const bool local = fd >= 0 && ::fstatfs(fd, &fs) == 0 && (fs.f_type == 0xEF53 || fs.f_type == 0x01021994);
    const bool granted = local && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
    if (granted)
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
    if (fd >= 0)
        ::close(fd);
    ::unlink(probe.c_str());
    return granted;
}

// Runs a shell command as another program would; its seconds.
double runOutside(const std::string& command)
{
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

TEST(LeasedMap, AnotherProgramChangingTheFileWaitsForOurCopyAndChangesNothingLoaded)
{
    qev::test::TempFolder dir;
    const std::string original = patternBytes((std::size_t(3) << 20) + 17, 1);
    dir.write("other.dat", patternBytes(std::size_t(5) << 20, 2));
    const std::string file = dir.file("f.dat");
    const struct {
        const char* what;
        std::string command;
        std::size_t sizeAfter;
    } writers[] = {
        {"truncated", ": > '" + file + "'", 0},
        // A writer that opens without waiting is refused while our copy is
        // made, as the kernel does for a lease; it can try again at once.
        {"truncated without waiting",
         "for i in $(seq 100); do truncate -s 0 '" + file + "' 2>/dev/null && exit 0; sleep 0.1; done; exit 1", 0},
        {"copied over in place", "cp '" + dir.file("other.dat") + "' '" + file + "'", std::size_t(5) << 20},
        {"overwritten without truncating", "printf 'XYZ' | dd of='" + file + "' conv=notrunc status=none",
         original.size()},
        {"appended to", "printf 'XYZ' >> '" + file + "'", original.size() + 3},
    };
    if (!mappingExpected(dir))
        GTEST_SKIP() << "no read lease on this file system: files are read";
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.what);
        dir.write("f.dat", original);
        auto image = readImage(file);
        ASSERT_TRUE(image);
        ASSERT_TRUE(image->mapped());
        EXPECT_FALSE(image->mapped()->detached());
        EXPECT_EQ(leasesHeld(), 1);

        // Far below the 45 s after which the kernel would break the lease
        // itself and fault the mapping.
        EXPECT_LT(runOutside(writer.command), 20.0);
        EXPECT_TRUE(image->mapped()->detached());
        EXPECT_EQ(leasesHeld(), 0);
        EXPECT_TRUE(image->bytes() == original);
        EXPECT_EQ(dir.read("f.dat").size(), writer.sizeAfter);
    }
}

TEST(LeasedMap, TheLeaseEndsWithTheImageAndImagesBeyondTheSlotsAreRead)
{
    qev::test::TempFolder dir;
    if (!mappingExpected(dir))
        GTEST_SKIP() << "no read lease on this file system: files are read";
    std::vector<std::string> contents;
    std::vector<std::shared_ptr<const FileImage>> images;
    int mapped = 0;
    for (unsigned i = 0; i < 12; ++i) {
        contents.push_back(patternBytes((std::size_t(1) << 20) + i, i));
        dir.write("f" + std::to_string(i), contents.back());
        images.push_back(readImage(dir.file("f" + std::to_string(i))));
        ASSERT_TRUE(images.back());
        mapped += images.back()->mapped() != nullptr;
    }
    EXPECT_EQ(mapped, 8);
    EXPECT_EQ(leasesHeld(), 8);
    for (std::size_t i = 0; i < images.size(); ++i)
        EXPECT_TRUE(images[i]->bytes() == contents[i]) << i;

    images.clear();
    EXPECT_EQ(leasesHeld(), 0);
    // A writer no longer waits, and the slots serve again.
    EXPECT_LT(runOutside("truncate -s 0 '" + dir.file("f0") + "'"), 5.0);
    auto again = readImage(dir.file("f1"));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->mapped());
    // A file open for writing anywhere gets no lease: it is read.
    auto writable = readImage(dir.file("f2"), O_RDWR);
    ASSERT_TRUE(writable);
    EXPECT_FALSE(writable->mapped());
    EXPECT_TRUE(writable->bytes() == contents[2]);
}

TEST(LeasedMap, ASaveAfterTheFileWasCopiedOverWritesTheRegisterAsLoaded)
{
    qev::test::TempFolder dir;
    std::vector<std::string> lines;
    for (int code = 1; lines.size() < 4000; ++code)
        lines.push_back(qev::test::employeeLine(code, "EMPREGADO " + std::to_string(code), "2020-01-15"));
    const std::string loadedBytes = qev::test::dataFile(lines);
    ASSERT_GT(loadedBytes.size(), std::size_t(1) << 20);
    dir.write("QEVCLI.dat", loadedBytes);
    dir.write("office.dat", qev::test::dataFile({qev::test::employeeLine(1, "OUTRO", "2021-02-02")}));

    qev::test::RecordingSink sink;
    Register reg;
    reg.adopt(LER_ARQ_IMP(dir.file("QEVCLI.dat"), sink));
    ASSERT_EQ(reg.size(), lines.size());
    if (mappingExpected(dir)) {
        EXPECT_EQ(leasesHeld(), 1); // the register lies in the mapped file
    }
    runOutside("cp '" + dir.file("office.dat") + "' '" + dir.file("QEVCLI.dat") + "'");

    EXPECT_EQ(reg.record(3999).raw(2), "EMPREGADO 4000");
    ASSERT_TRUE(writeDataFile(dir.file("QEVCLI.dat"), reg, sink, {false}));
    EXPECT_EQ(dir.read("QEVCLI.dat"), loadedBytes);
    EXPECT_TRUE(sink.boxes.empty());
}

TEST(LeasedMap, SignalsSentByHandCopyNothingAndAPlainSigioEndsNoProgram)
{
    qev::test::TempFolder dir;
    if (!mappingExpected(dir))
        GTEST_SKIP() << "no read lease on this file system: files are read";
    const std::string original = patternBytes(std::size_t(2) << 20, 3);
    dir.write("f.dat", original);
    auto image = readImage(dir.file("f.dat"));
    ASSERT_TRUE(image && image->mapped());

    // The lease's signal sent by hand, its value any descriptor number.
    for (int value = 0; value < 256; ++value)
        ASSERT_EQ(::sigqueue(::getpid(), SIGRTMIN + 4, sigval{value}), 0);
    EXPECT_FALSE(image->mapped()->detached());
    EXPECT_EQ(leasesHeld(), 1);

    // A plain SIGIO is what the system sends when the lease's signal cannot
    // be queued: it names no file, so the bytes are copied to be safe.
    ASSERT_EQ(::kill(::getpid(), SIGIO), 0);
    EXPECT_TRUE(image->mapped()->detached());
    EXPECT_EQ(leasesHeld(), 0);
    EXPECT_TRUE(image->bytes() == original);
}
