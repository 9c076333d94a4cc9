#include "register/read_lease.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>

namespace qev {

namespace {

void leaseBroken(int) {}

// The break signal, with a handler that stays for the whole run: a signal
// still on its way after the lease was let go finds it too. The default
// lease-break signal, SIGIO, would end the program.
int breakSignal()
{
    static const int signal = [] {
        const int s = SIGRTMIN + 3;
        struct sigaction action {};
        action.sa_handler = leaseBroken;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        return ::sigaction(s, &action, nullptr) == 0 ? s : 0;
    }();
    return signal;
}

} // namespace

ReadLease::ReadLease(int fd)
    : fd_(fd)
{
    const int signal = breakSignal();
    if (signal == 0 || ::fcntl(fd_, F_SETSIG, signal) != 0)
        return;
    if (::fcntl(fd_, F_SETLEASE, F_RDLCK) == 0) {
        outcome_ = Outcome::Granted;
        taken_ = true;
    } else if (errno == EAGAIN) {
        outcome_ = Outcome::Busy;
    }
}

ReadLease::~ReadLease() { release(); }

bool ReadLease::held() const { return taken_ && ::fcntl(fd_, F_GETLEASE) == F_RDLCK; }

void ReadLease::release()
{
    if (taken_)
        ::fcntl(fd_, F_SETLEASE, F_UNLCK);
    taken_ = false;
}

} // namespace qev
