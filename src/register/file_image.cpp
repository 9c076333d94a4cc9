#include "register/file_image.h"

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <new>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "register/large_memory.h"
#include "register/parallel.h"

namespace qev {

namespace {

// Reads [offset, offset + want) or up to the file's end; returns the bytes
// read, or -1 with errno set.
long long readAt(int fd, char* into, std::size_t want, off_t offset)
{
    std::size_t got = 0;
    while (got < want) {
        const ssize_t n = ::pread(fd, into + got, want - got, offset + off_t(got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        got += std::size_t(n);
    }
    return (long long)got;
}

} // namespace

FileImage::~FileImage() { freeLarge(data_, capacity_); }

void FileImage::reserve(std::size_t capacity)
{
    if (capacity <= capacity_)
        return;
    char* bigger = static_cast<char*>(allocateLarge(capacity));
    if (size_ > 0)
        std::memcpy(bigger, data_, size_);
    freeLarge(data_, capacity_);
    data_ = bigger;
    capacity_ = capacity;
}

std::shared_ptr<const FileImage> FileImage::copyOf(std::string_view bytes)
{
    std::shared_ptr<FileImage> image(new FileImage);
    image->reserve(bytes.size() + 1);
    if (!bytes.empty())
        std::memcpy(image->data_, bytes.data(), bytes.size());
    image->size_ = bytes.size();
    return image;
}

std::shared_ptr<const FileImage> FileImage::read(int fd, int& error)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = errno;
        return nullptr;
    }
    std::shared_ptr<FileImage> image(new FileImage);
    const std::size_t expected = st.st_size > 0 ? std::size_t(st.st_size) : 0;
    // One byte more than the size: a read that fills it shows the file grew.
    image->reserve(expected + 1);

    // The stretches are whole huge pages, so no two threads fault in one.
    constexpr std::size_t kStretch = std::size_t(2) << 20;
    const std::size_t parts = partCount(expected, 2 * kStretch);
    const std::size_t stretch = (expected / parts + kStretch - 1) / kStretch * kStretch;
    struct Stretch {
        std::size_t from, to;
        long long got = 0;
        int error = 0;
    };
    std::vector<Stretch> stretches;
    for (std::size_t i = 0; i < parts; ++i) {
        const std::size_t from = std::min(expected, i * stretch);
        stretches.push_back({from, i + 1 == parts ? expected : std::min(expected, from + stretch)});
    }
    runParts(parts, [&](std::size_t i) {
        Stretch& s = stretches[i];
        s.got = readAt(fd, image->data_ + s.from, s.to - s.from, off_t(s.from));
        if (s.got < 0)
            s.error = errno;
    });
    std::size_t size = 0;
    for (const Stretch& s : stretches) {
        if (s.got < 0) {
            error = s.error;
            return nullptr;
        }
        if (std::size_t(s.got) != s.to - s.from) {
            // The file shrank while it was read: what follows the first
            // short stretch is not there any more.
            image->size_ = s.from + std::size_t(s.got);
            return image;
        }
        size = s.to;
    }
    // A file that grew meanwhile is read on to its end.
    while (true) {
        image->size_ = size; // what a bigger block must take along
        if (size == image->capacity_)
            image->reserve(image->capacity_ * 2);
        const long long n = readAt(fd, image->data_ + size, image->capacity_ - size, off_t(size));
        if (n < 0) {
            error = errno;
            return nullptr;
        }
        size += std::size_t(n);
        if (size < image->capacity_)
            break;
    }
    image->size_ = size;
    return image;
}

} // namespace qev
