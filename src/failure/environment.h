#pragma once
// What the failure handler asks of the machine, behind one interface so the
// logs can be compared byte for byte in tests.
#include <cstdint>
#include <string>

namespace qev {

struct LocalDateTime {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
};

class FailureEnvironment {
public:
    virtual ~FailureEnvironment() = default;
    virtual LocalDateTime now() const = 0;
    // The computer's network name (CP1252); empty when it has none.
    virtual std::string hostName() const = 0;
    // The current folder as a full path (CP1252).
    virtual std::string currentFolder() const = 0;
    // Free bytes on the current folder's file system; 0 when unknown.
    virtual std::uint64_t freeBytes() const = 0;
    // Folder of the program file, without a trailing separator, as the
    // file system spells it (UTF-8 bytes, not CP1252).
    virtual std::string programFolder() const = 0;
};

class SystemEnvironment final : public FailureEnvironment {
public:
    LocalDateTime now() const override;
    std::string hostName() const override;
    std::string currentFolder() const override;
    std::uint64_t freeBytes() const override;
    std::string programFolder() const override;
};

// The running program file as the system names it; "" when unknown.
std::string runningProgramPath();

} // namespace qev
