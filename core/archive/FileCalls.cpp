#include "core/archive/FileCalls.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileCalls {

int open(const QByteArray& path, Open how)
{
    int flags = O_CLOEXEC | O_NONBLOCK;
    switch (how) {
    case Open::Read:
        flags |= O_RDONLY;
        break;
    case Open::ReadWrite:
        flags |= O_RDWR;
        break;
    case Open::ReadWriteCreate:
        flags |= O_RDWR | O_CREAT;
        break;
    case Open::WriteNew:
        flags |= O_WRONLY | O_CREAT | O_TRUNC;
        break;
    }
    int fd = -1;
    do {
        fd = ::open(path.constData(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

void close(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

bool status(int fd, Status* into)
{
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
        return false;
    into->regular = S_ISREG(info.st_mode);
    into->size = info.st_size;
    into->device = quint64(info.st_dev);
    into->inode = quint64(info.st_ino);
    return true;
}

bool readAt(int fd, char* into, qint64 size, qint64 offset)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, into + done, size_t(size - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

qint64 readFromStart(int fd, char* into, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, into + done, size_t(size - done), off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

bool writeAt(int fd, const char* bytes, qint64 size, qint64 offset)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t written =
            ::pwrite(fd, bytes + done, size_t(size - done), off_t(offset + done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written == 0)
            errno = ENOSPC; // a file that takes nothing more has no room left
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

bool truncate(int fd, qint64 size)
{
    return ::ftruncate(fd, off_t(size)) == 0;
}

bool noRoom()
{
    return errno == ENOSPC || errno == EDQUOT || errno == EFBIG;
}

bool syncData(int fd)
{
    return ::fdatasync(fd) == 0;
}

void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool exists(const QByteArray& path)
{
    return ::access(path.constData(), F_OK) == 0;
}

void remove(const QByteArray& path)
{
    ::unlink(path.constData());
}

bool rename(const QByteArray& from, const QByteArray& to)
{
    return ::rename(from.constData(), to.constData()) == 0;
}

LockTry tryLock(int fd, LockKind kind)
{
    // A lock of the open file: held by this descriptor alone, not by the whole process, so two
    // archive objects of one program stand against each other as two programs do.
    struct flock request
    {
    };
    request.l_type = kind == LockKind::Shared ? F_RDLCK : F_WRLCK;
    request.l_whence = SEEK_SET;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &request) == 0)
            return LockTry::Taken;
        if (errno == EAGAIN || errno == EACCES)
            return LockTry::Held;
        if (errno != EINTR)
            return LockTry::Failed;
    }
}

bool waitForLock(int fd, LockKind kind)
{
    struct flock request
    {
    };
    request.l_type = kind == LockKind::Shared ? F_RDLCK : F_WRLCK;
    request.l_whence = SEEK_SET;
    while (::fcntl(fd, F_OFD_SETLKW, &request) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

int duplicate(int fd)
{
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

void unlock(int fd)
{
    struct flock request
    {
    };
    request.l_type = F_UNLCK;
    request.l_whence = SEEK_SET;
    ::fcntl(fd, F_OFD_SETLK, &request);
}

} // namespace FileCalls
