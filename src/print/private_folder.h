#pragma once
// A folder of our own in the system's temporary folder (mode 0700, unique
// name), removed with everything in it when the object goes. Scratch files
// of one job live there, never under a guessable name in the shared folder.
#include <string>

namespace qev {

class PrivateFolder {
public:
    PrivateFolder();
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; } // no trailing "/"
    // A new empty file "<prefix>XXXXXX<suffix>" made exclusively in the
    // folder; "" when it could not be made.
    std::string newFile(const std::string& prefix, const std::string& suffix);

private:
    std::string path_;
};

} // namespace qev
