#pragma once
// A data file mapped read-only under a read lease, so a big register loads
// without copying its file: the pages the system already caches serve as the
// image. While the lease is held no program can open the file for writing or
// truncate it; when one tries, the kernel signals us and holds that program
// back until the mapped bytes have been copied into memory of our own (in
// their place, at the same addresses) and the lease is given up. So the bytes
// never change under the records that point into them, and no later change
// of the file can fault the register.
#include <cstddef>
#include <memory>
#include <string_view>

namespace qev {

class LeasedMap {
public:
    // nullptr when the file cannot be mapped so (not our file, open for
    // writing somewhere, a file system without leases, no slot free): the
    // caller then reads it.
    static std::unique_ptr<LeasedMap> map(int fd);
    ~LeasedMap();
    LeasedMap(const LeasedMap&) = delete;
    LeasedMap& operator=(const LeasedMap&) = delete;

    std::string_view bytes() const;
    // True once the bytes are our own copy and the lease is given up.
    bool detached() const;

private:
    explicit LeasedMap(int slot) : slot_(slot) {}
    int slot_;
};

} // namespace qev
