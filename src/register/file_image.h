#pragma once
// A file's bytes held whole in memory of our own. Records read from the
// data file point into it instead of copying their lines, so a register
// costs little more memory than its file; the image lives as long as any
// record still points into it. Nothing another program does to the file
// afterwards reaches it.
#include <cstddef>
#include <memory>
#include <string_view>

namespace qev {

class FileImage {
public:
    ~FileImage();
    FileImage(const FileImage&) = delete;
    FileImage& operator=(const FileImage&) = delete;

    static std::shared_ptr<const FileImage> copyOf(std::string_view bytes);
    // The open file `fd` from its start to its end, big ones read in
    // stretches by several threads at once. nullptr with `error` set (an
    // errno value) when a read fails.
    static std::shared_ptr<const FileImage> read(int fd, int& error);

    std::string_view bytes() const { return {data_, size_}; }

private:
    FileImage() = default;
    void reserve(std::size_t capacity);

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace qev
