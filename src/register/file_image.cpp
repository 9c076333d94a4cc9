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
    std::vector<long long> got(parts, 0);
    std::vector<int> errors(parts, 0);
    runParts(parts, [&](std::size_t i) {
        const std::size_t from = std::min(expected, i * stretch);
        const std::size_t to = i + 1 == parts ? expected : std::min(expected, from + stretch);
        got[i] = readAt(fd, image->data_ + from, to - from, off_t(from));
        if (got[i] < 0)
            errors[i] = errno;
    });
    std::size_t size = 0;
    for (std::size_t i = 0; i < parts; ++i) {
        if (got[i] < 0) {
            error = errors[i];
            return nullptr;
        }
        const std::size_t from = std::min(expected, i * stretch);
        const std::size_t to = i + 1 == parts ? expected : std::min(expected, from + stretch);
        if (std::size_t(got[i]) != to - from) {
            // The file shrank while it was read: what follows the first
            // short stretch is not there any more.
            size = from + std::size_t(got[i]);
            image->size_ = size;
            return image;
        }
        size = to;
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
