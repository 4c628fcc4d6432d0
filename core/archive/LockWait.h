#pragma once

#include "core/archive/FileCalls.h"

#include <chrono>

// How an action takes a lock on the archive that another program may hold: a copy of Orbelia
// saving, or one that hangs, a backup tool, a network file system. Our own copies hold a lock
// for one record written and synced, or for one reading of the archive; what holds it longer
// than the limit is not coming back soon, and the action then fails as when the archive cannot
// be reached.
namespace LockWait {

inline constexpr std::chrono::milliseconds Limit{3000};

enum class Outcome { Taken, Held, Failed };

// Takes the lock on fd at once when it is free. Otherwise, when patient, a thread of its own
// waits for it in the system, which hands it over the moment it is let go, and the caller waits
// for that thread up to the limit. The caller is blocked meanwhile, so the windows never wait
// here: they try once, and wait away from the GUI thread when the lock is held (ArchiveAction).
// Held when it was not had: fd must then be closed, for the waiting thread may still get the
// lock later, and lets it go at once.
Outcome take(int fd, FileCalls::LockKind kind, bool patient);

} // namespace LockWait
