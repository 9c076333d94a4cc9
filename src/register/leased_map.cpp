#include "register/leased_map.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace qev {

namespace {

enum State : int {
    Free,
    Opening,  // the lease is being taken and the file mapped
    Held,     // mapped under the lease
    Busy,     // being copied, or unmapped
    Detached, // our own copy; the lease is given up
};

// Plain words and atomics only: the lease-break handler reads them.
struct Slot {
    std::atomic<int> state{Free};
    std::atomic<int> fd{-1};
    std::atomic<bool> breakPending{false};
    char* data = nullptr;
    std::size_t size = 0;
    std::size_t length = 0; // whole pages
};

// A running program holds one register image; the tests hold a few.
constexpr int kSlots = 8;
Slot slots[kSlots];

// Puts an anonymous copy of the bytes in place of the file's pages, at the
// same addresses, in one step: a reader sees the same bytes before and after.
// Only calls that a signal handler may make. false when no copy could be
// made (no memory): the file's pages stay.
bool copyInPlace(Slot& s)
{
    void* copy = ::mmap(nullptr, s.length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (copy == MAP_FAILED)
        return false;
    std::memcpy(copy, s.data, s.size);
    ::mprotect(copy, s.length, PROT_READ);
    if (::mremap(copy, s.length, s.length, MREMAP_MAYMOVE | MREMAP_FIXED, s.data) == MAP_FAILED) {
        ::munmap(copy, s.length);
        return false;
    }
    return true;
}

void giveUpLease(Slot& s)
{
    const int fd = s.fd.exchange(-1);
    if (fd >= 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        ::close(fd);
    }
}

// false when the slot was not held under its lease. Without a copy the
// lease is kept: the other program then waits for the system's lease-break
// time instead of changing the pages under the register at once.
bool detachHeld(Slot& s)
{
    int held = Held;
    if (!s.state.compare_exchange_strong(held, Busy))
        return false;
    if (!copyInPlace(s)) {
        s.state.store(Held);
        return true;
    }
    giveUpLease(s);
    s.state.store(Detached);
    return true;
}

void detachForBreak(Slot& s)
{
    // Not held yet: the mapping's owner detaches as soon as it is.
    // Held meanwhile: then it is ours to detach after all.
    if (!detachHeld(s)) {
        s.breakPending.store(true);
        detachHeld(s);
    }
}

void onLeaseBreak(int signal, siginfo_t* info, void*)
{
    const int savedErrno = errno;
    if (signal == SIGIO) {
        // The system sends a plain SIGIO when our signal could not be
        // queued: it does not say which file, so every map is copied.
        for (Slot& s : slots)
            if (s.fd.load() >= 0)
                detachForBreak(s);
    } else if (info->si_code == POLL_MSG) { // a lease break, not a signal sent by hand
        for (Slot& s : slots)
            if (s.fd.load() == info->si_fd)
                detachForBreak(s);
    }
    errno = savedErrno;
}

// Installs onLeaseBreak for `signal` unless another part of the program
// already handles it.
bool handle(int signal)
{
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) != 0)
        return false;
    if (old.sa_flags & SA_SIGINFO)
        return old.sa_sigaction == onLeaseBreak;
    if (old.sa_handler != SIG_DFL)
        return false;
    struct sigaction action {};
    action.sa_sigaction = onLeaseBreak;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    return ::sigaction(signal, &action, nullptr) == 0;
}

// The signal a lease break sends; 0 when another part of the program
// already handles it, or SIGIO, which stands in for it when it cannot be
// queued and would otherwise end the program.
int leaseSignal()
{
    static const int signal = [] {
        const int candidate = SIGRTMIN + 4;
        if (candidate > SIGRTMAX || !handle(SIGIO) || !handle(candidate))
            return 0;
        return candidate;
    }();
    return signal;
}

// Leases are kept by the kernel that holds the file: on a network or
// user-space file system another machine or process can change the file
// without breaking them. Only file systems on this machine's disks and
// memory are mapped.
bool isLocalFileSystem(int fd)
{
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:     // ext2, ext3, ext4
    case 0x58465342: // xfs
    case 0x9123683E: // btrfs
    case 0xF2F52010: // f2fs
    case 0x01021994: // tmpfs
        return true;
    default:
        return false;
    }
}

int claimSlot()
{
    for (int i = 0; i < kSlots; ++i) {
        int free = Free;
        if (slots[i].state.compare_exchange_strong(free, Opening))
            return i;
    }
    return -1;
}

} // namespace

std::unique_ptr<LeasedMap> LeasedMap::map(int fd)
{
    const int signal = leaseSignal();
    if (signal == 0 || !isLocalFileSystem(fd))
        return nullptr;
    // Made first: nothing can fail once the lease is held.
    std::unique_ptr<LeasedMap> made(new LeasedMap(-1));
    const int index = claimSlot();
    if (index < 0)
        return nullptr;
    Slot& s = slots[index];
    s.breakPending.store(false);
    auto abandon = [&s] {
        giveUpLease(s);
        s.state.store(Free);
        return nullptr;
    };
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return abandon();
    s.fd.store(own);
    // A read lease is refused while anyone has the file open for writing.
    if (::fcntl(own, F_SETSIG, signal) != 0 || ::fcntl(own, F_SETLEASE, F_RDLCK) != 0)
        return abandon();
    // Under the lease the size can no longer change.
    struct stat st {};
    if (::fstat(own, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
        return abandon();
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    s.size = std::size_t(st.st_size);
    s.length = (s.size + page - 1) / page * page;
    void* mapped = ::mmap(nullptr, s.size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, own, 0);
    if (mapped == MAP_FAILED)
        return abandon();
    s.data = static_cast<char*>(mapped);
    s.state.store(Held);
    made->slot_ = index;
    if (s.breakPending.load())
        detachHeld(s);
    return made;
}

LeasedMap::~LeasedMap()
{
    if (slot_ < 0)
        return;
    Slot& s = slots[slot_];
    int held = Held;
    if (s.state.compare_exchange_strong(held, Busy)) {
        ::munmap(s.data, s.length);
        giveUpLease(s);
    } else {
        // A lease break copies the bytes on another thread right now.
        while (s.state.load() != Detached)
            ::sched_yield();
        ::munmap(s.data, s.length);
    }
    s.data = nullptr;
    s.state.store(Free);
}

std::string_view LeasedMap::bytes() const { return {slots[slot_].data, slots[slot_].size}; }

bool LeasedMap::detached() const { return slots[slot_].state.load() == Detached; }

} // namespace qev
