#pragma once

#include <QByteArray>
#include <QtGlobal>

// The operating system's calls on the archive and its journal, and nothing else: opening,
// positioned reads and writes, syncing, record locks. Paths are in the system's encoding; a
// descriptor is an int, -1 for none. Every call retries when a signal interrupts it.
namespace FileCalls {

enum class Open {
    Read,            // an existing file, read only
    ReadWrite,       // an existing file, read and write
    ReadWriteCreate, // read and write, created empty when missing
    WriteNew,        // write only, created or emptied
};

// Never blocks: a pipe in place of the file would otherwise wait for a writer for ever. -1 when
// the file cannot be opened.
int open(const QByteArray& path, Open how);
void close(int fd);

struct Status
{
    bool regular = false;
    qint64 size = 0;
    quint64 device = 0;
    quint64 inode = 0;
};
bool status(int fd, Status* into);

// Exactly size bytes at offset, or false.
bool readAt(int fd, char* into, qint64 size, qint64 offset);
// Up to size bytes from the start of the file, fewer at its end; how many were read.
qint64 readFromStart(int fd, char* into, qint64 size);
// All of size bytes at offset, or false.
bool writeAt(int fd, const char* bytes, qint64 size, qint64 offset);
bool truncate(int fd, qint64 size);
// Whether the write or sync that just failed found no room: a full disk, a quota, a limit on
// the size of files. Asked at once, before any other call.
bool noRoom();

// The file's data on the disk.
bool syncData(int fd);
// The folder's names on the disk (a file just created there, or removed).
void syncFolder(const QByteArray& folder);

bool exists(const QByteArray& path);
void remove(const QByteArray& path);
// Puts `from` in place of `to` in one step, whatever `to` was; false when it cannot.
bool rename(const QByteArray& from, const QByteArray& to);

// A lock over the whole file, held by this descriptor: shared for reading, exclusive for
// writing. It stands against the locks of other descriptors and other programs, both the
// classic record locks and those of an open file.
enum class LockKind { Shared, Exclusive };
enum class LockTry { Taken, Held, Failed }; // Held: someone else has a lock that stands against
LockTry tryLock(int fd, LockKind kind);
// Blocks until the lock is had, handed over by the system the moment it is let go; false on a
// failure. For a thread of its own only.
bool waitForLock(int fd, LockKind kind);
void unlock(int fd);

// A second descriptor of the same open file: its locks are those of fd.
int duplicate(int fd);

} // namespace FileCalls
