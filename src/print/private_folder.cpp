/*
 * Creates a private temporary folder with mkdtemp, hands out empty files made exclusively inside
 * it, and removes the whole tree on destruction. An empty path_ marks a folder that could not be
 * made.
 */
#include "print/private_folder.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace qev {

PrivateFolder::PrivateFolder()
{
    std::error_code ec;
    std::string tmpl = (std::filesystem::temp_directory_path(ec) / "qevprintXXXXXX").string();
    if (ec)
        tmpl = "/tmp/qevprintXXXXXX";
    if (::mkdtemp(tmpl.data()))
        path_ = tmpl; // mkdtemp makes it 0700
}

PrivateFolder::~PrivateFolder()
{
    if (path_.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string PrivateFolder::newFile(const std::string& prefix, const std::string& suffix)
{
    if (path_.empty())
        return {};
    std::string name = path_ + "/" + prefix + "XXXXXX" + suffix;
    // The suffix length tells mkstemps where the six X's end, as in "jobXXXXXX.txt" with a suffix
    // length of 4.
    const int fd = ::mkstemps(name.data(), int(suffix.size()));
    if (fd < 0)
        return {};
    ::close(fd);
    return name;
}

} // namespace qev
