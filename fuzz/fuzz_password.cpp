// libFuzzer target of the stored mail password: any stored text reads
// without a crash, a protected one that was not made with the key never
// reads (not even as empty), and any password comes back from its protected
// form.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "dispatch/password_protection.h"
#include "fuzz_require.h"

using namespace qev::dispatch;
using qev::fuzz::require;

namespace {

std::string scratch;

void removeScratch()
{
    ::unlink((scratch + "/qevcli/" + std::string(kKeyFileName)).c_str());
    ::rmdir((scratch + "/qevcli").c_str());
    ::rmdir(scratch.c_str());
}

const PasswordProtection& protection()
{
    static const PasswordProtection p = [] {
        char folder[] = "/tmp/qevfuzzXXXXXX";
        const char* made = ::mkdtemp(folder);
        require(made != nullptr, "a scratch folder");
        scratch = made;
        std::atexit(removeScratch);
        return PasswordProtection(scratch + "/qevcli");
    }();
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const PasswordProtection& p = protection();

    // A clear value of an earlier version is the password itself.
    if (!PasswordProtection::isProtected(bytes))
        require(p.reveal(bytes) == bytes, "a clear value reads as itself");
    // Made-up protected values never decrypt (the odds of a forged tag are nil).
    require(!p.reveal(std::string(kProtectedMarker) + bytes), "a forged value never reads");

    std::string stored, error;
    require(p.protect(bytes, stored, error), "protection works with a key folder");
    require(bytes.empty() == stored.empty(), "only an empty password is stored empty");
    require(stored.empty() || PasswordProtection::isProtected(stored), "the stored form carries the marker");
    require(stored.find_first_of(std::string("\r\n\0", 3)) == std::string::npos, "the stored form is one line");
    require(p.reveal(stored) == bytes, "the password comes back");
    return 0;
}
