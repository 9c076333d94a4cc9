#include "register/parallel.h"

#include <algorithm>
#include <cstdint>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
#include <unistd.h>

namespace qev {

namespace {

// Workers started on first use and kept: starting threads is slow in some
// virtual machines, and a load runs several rounds of parts.
class WorkerPool {
public:
    // Never torn down: idle workers simply end with the process, and exit
    // paths need not wait for them.
    static WorkerPool& instance()
    {
        static WorkerPool* pool = new WorkerPool;
        return *pool;
    }

    // false when the pool is busy with another round (a part that runs
    // parts of its own, or a second thread): the caller then does the work.
    bool run(std::size_t parts, const std::function<void(std::size_t)>& work)
    {
        // A forked child has none of the workers (and maybe a held lock).
        if (workers_.empty() || ::getpid() != owner_)
            return false;
        bool idle = false;
        if (!busy_.compare_exchange_strong(idle, true))
            return false;
        struct Release {
            std::atomic<bool>& busy;
            ~Release() { busy = false; }
        } release{busy_};
        Round round{&work, parts, parts, std::vector<std::exception_ptr>(parts)};
        {
            std::lock_guard lock(mutex_);
            round_ = &round;
            ++generation_;
        }
        wake_.notify_all();
        takeParts(round);
        {
            std::unique_lock lock(mutex_);
            done_.wait(lock, [&] { return round.unfinished == 0 && round.inside == 0; });
            round_ = nullptr;
        }
        for (const std::exception_ptr& e : round.errors)
            if (e)
                std::rethrow_exception(e);
        return true;
    }

private:
    // One call's parts. Workers join it only while it is posted, and it is
    // taken down only when no worker is inside it any more.
    struct Round {
        const std::function<void(std::size_t)>* work;
        std::size_t parts;
        std::size_t unfinished;
        std::vector<std::exception_ptr> errors;
        std::atomic<std::size_t> next{0};
        int inside = 0;
    };

    WorkerPool()
    {
        const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
        const std::size_t wanted = std::min<std::size_t>(cores, 8) - 1;
        workers_.reserve(wanted); // so a started worker is never moved or dropped
        for (std::size_t i = 0; i < wanted; ++i) {
            try {
                workers_.emplace_back([this] { serve(); });
            } catch (...) {
                break; // fewer workers: the callers do more themselves
            }
        }
    }

    void serve()
    {
        std::uint64_t seen = 0;
        while (true) {
            Round* round = nullptr;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return generation_ != seen && round_; });
                seen = generation_;
                round = round_;
                ++round->inside;
            }
            takeParts(*round);
            std::lock_guard lock(mutex_);
            if (--round->inside == 0 && round->unfinished == 0)
                done_.notify_all();
        }
    }

    // Parts are taken one at a time by whoever is free, the caller too.
    void takeParts(Round& round)
    {
        while (true) {
            const std::size_t i = round.next.fetch_add(1);
            if (i >= round.parts)
                return;
            try {
                (*round.work)(i);
            } catch (...) {
                round.errors[i] = std::current_exception();
            }
            std::lock_guard lock(mutex_);
            if (--round.unfinished == 0 && round.inside == 0)
                done_.notify_all();
        }
    }

    std::atomic<bool> busy_{false}; // a flag, not a mutex: the caller's own parts test it too
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> workers_;
    Round* round_ = nullptr;
    std::uint64_t generation_ = 0;
    const pid_t owner_ = ::getpid();
};

} // namespace

namespace {

std::size_t partsOf(std::size_t items, std::size_t minPerPart, std::size_t perCore)
{
    const std::size_t cores = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), 8);
    return std::max<std::size_t>(1, std::min(cores * perCore, items / std::max<std::size_t>(1, minPerPart)));
}

} // namespace

std::size_t partCount(std::size_t items, std::size_t minPerPart) { return partsOf(items, minPerPart, 1); }

std::size_t balancedPartCount(std::size_t items, std::size_t minPerPart) { return partsOf(items, minPerPart, 8); }

void runParts(std::size_t parts, const std::function<void(std::size_t)>& work)
{
    if (parts > 1 && WorkerPool::instance().run(parts, work))
        return;
    // One part, or no pool to be had: in order on this thread.
    std::exception_ptr first;
    for (std::size_t i = 0; i < parts; ++i) {
        try {
            work(i);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

void runRanges(std::size_t count, std::size_t parts,
               const std::function<void(std::size_t part, std::size_t from, std::size_t to)>& work)
{
    runParts(parts, [&](std::size_t p) { work(p, count * p / parts, count * (p + 1) / parts); });
}

} // namespace qev
