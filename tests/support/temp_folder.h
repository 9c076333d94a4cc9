/*
 * Makes a uniquely named folder under the system temporary directory, gives paths inside it,
 * writes and reads whole files there as bytes, and deletes the folder with all its contents when
 * destroyed.
 */
#pragma once
// A private temporary folder removed with everything in it.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace qev::test {

class TempFolder {
public:
    TempFolder()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qevtestXXXXXX").string();
        // mkdtemp replaces the XXXXXX in tmpl in place and creates the folder with mode 0700.
        path_ = ::mkdtemp(tmpl.data());
    }
    ~TempFolder()
    {
        std::error_code ec;
        // The owner's rights are restored first, so a test that closed the folder can still have
        // it removed; errors go into ec and are ignored.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    // The folder, ending in "/".
    std::string path() const { return path_ + "/"; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

private:
    std::string path_;
};

} // namespace qev::test
