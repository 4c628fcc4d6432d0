#pragma once

#include <QString>

// Small file systems that only this process sees, for filling a disk without touching the
// machine's own: a mount namespace of the process's own (as root; otherwise inside a user
// namespace of its own), where tmpfs can be mounted over a test folder.
namespace PrivateMount {

// Call before any thread starts. False when the system allows no namespace of one's own.
bool enter();

// A tmpfs of the given size over folder, which must exist; false when it cannot be mounted.
bool mountSmallDisk(const QString& folder, qint64 bytes);
void unmount(const QString& folder);

// Whether a small disk can be mounted here at all.
bool works();

// Files this process writes may grow to at most bytes (RLIM_INFINITY: no limit); a write past
// it fails, as on a full disk, where SIGXFSZ is ignored.
void limitFileSize(quint64 bytes);

} // namespace PrivateMount
