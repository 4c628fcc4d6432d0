#include "core/archive/LockWait.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace LockWait {

namespace {

struct Waiting
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool taken = false;
    bool abandoned = false;
};

} // namespace

Outcome take(int fd, FileCalls::LockKind kind, bool patient)
{
    switch (FileCalls::tryLock(fd, kind)) {
    case FileCalls::LockTry::Taken:
        return Outcome::Taken;
    case FileCalls::LockTry::Failed:
        return Outcome::Failed;
    case FileCalls::LockTry::Held:
        break;
    }
    if (!patient)
        return Outcome::Held;
    // The second descriptor shares fd's locks, and keeps the file open for the waiting thread
    // however long the wait.
    const int second = FileCalls::duplicate(fd);
    if (second < 0)
        return Outcome::Failed;
    const auto waiting = std::make_shared<Waiting>();
    std::thread([waiting, second, kind] {
        const bool taken = FileCalls::waitForLock(second, kind);
        const std::lock_guard guard(waiting->mutex);
        if (taken && waiting->abandoned)
            FileCalls::unlock(second);
        FileCalls::close(second);
        waiting->taken = taken;
        waiting->done = true;
        waiting->finished.notify_all();
    }).detach();

    std::unique_lock guard(waiting->mutex);
    if (waiting->finished.wait_for(guard, Limit, [&] { return waiting->done; }))
        return waiting->taken ? Outcome::Taken : Outcome::Failed;
    waiting->abandoned = true;
    return Outcome::Held;
}

} // namespace LockWait
