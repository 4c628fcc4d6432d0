#pragma once

#include <chrono>

// How an action waits for a lock on the archive that another program holds: a hung copy of
// Orbelia, a backup tool, a network file system. Our own copies hold a lock for one record
// written and synced, or for one reading of the archive; what holds it longer than the limit is
// not coming back soon, and the action then fails as when the archive cannot be reached.
namespace LockWait {

inline constexpr std::chrono::milliseconds Limit{3000};

// The pause before the next try: a few milliseconds, so that a copy waiting behind another one
// that saves card after card finds the lock in the moment between two saves.
std::chrono::milliseconds pauseAfter(int tries);

// Lets about the given time pass. On the program's main thread the event loop runs meanwhile
// (without the user's input, which waits for the action to end), so the windows keep drawing;
// elsewhere the thread sleeps.
void pause(std::chrono::milliseconds time);

} // namespace LockWait
