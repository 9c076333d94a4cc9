#pragma once
// A file's bytes held whole in memory of our own. Records read from the
// data file point into it instead of copying their lines, so a register
// costs little more memory than its file; the image lives as long as any
// record still points into it. A big file is mapped under a lease instead of
// read, when the system allows it (see leased_map.h).
#include <cstddef>
#include <memory>
#include <string_view>

#include "register/leased_map.h"

namespace qev {

class FileImage {
public:
    ~FileImage();
    FileImage(const FileImage&) = delete;
    FileImage& operator=(const FileImage&) = delete;

    static std::shared_ptr<const FileImage> copyOf(std::string_view bytes);
    // The open file `fd` from its start to its end: a regular file of a
    // megabyte and more mapped under a lease when one is to be had, any
    // other read, big ones in stretches by several threads at once. nullptr
    // with `error` set (an errno value) when a read fails.
    static std::shared_ptr<const FileImage> read(int fd, int& error);

    std::string_view bytes() const { return mapped_ ? mapped_->bytes() : std::string_view(data_, size_); }
    // The mapping under its lease, when the bytes came so.
    const LeasedMap* mapped() const { return mapped_.get(); }

private:
    FileImage() = default;
    void reserve(std::size_t capacity);

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::unique_ptr<LeasedMap> mapped_;
};

} // namespace qev
