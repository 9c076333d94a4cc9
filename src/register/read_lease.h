#pragma once
// A read lease on a descriptor open read-only (fcntl F_SETLEASE F_RDLCK).
// The system grants one only while no process has the file open for
// writing, and breaks it as soon as one opens the file for writing (that
// open then waits until the lease is let go): a read made under a lease
// that is still held saw no write. The break is told by a signal whose
// handler does nothing, so it neither ends nor stops the program.
namespace qev {

class ReadLease {
public:
    enum class Outcome {
        Granted,
        Busy,        // another descriptor has the file open for writing
        Unavailable, // not to be had here: a file of another user, a file system without leases
    };

    explicit ReadLease(int fd);
    ~ReadLease(); // lets go of a lease still held
    ReadLease(const ReadLease&) = delete;
    ReadLease& operator=(const ReadLease&) = delete;

    Outcome outcome() const { return outcome_; }
    // Granted, and no writer has asked for the file since.
    bool held() const;
    void release();

private:
    int fd_;
    Outcome outcome_ = Outcome::Unavailable;
    bool taken_ = false;
};

} // namespace qev
