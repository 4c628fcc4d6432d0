#include "archive/ArchiveFile.h"

#include "app/ProgramFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const char* what)
{
    throw ArchiveAccessError(what);
}

} // namespace

QString ArchiveFile::defaultPath()
{
    return ProgramFolder::path() + fileName();
}

ArchiveFile::ArchiveFile(Access access, const QString& path)
{
    const QByteArray name = path.toLocal8Bit();
    if (access == Access::Read)
        m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0)
        fail("the archive cannot be opened or created");
    struct stat info
    {
    };
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close();
        fail("the archive is not a regular file");
    }
}

ArchiveFile::~ArchiveFile()
{
    close();
}

void ArchiveFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void ArchiveFile::requireOpen() const
{
    if (m_fd < 0)
        fail("the archive is closed");
}

ArchiveFile::Lock::Lock(const ArchiveFile& file, Kind kind)
    : m_file(file)
{
    m_file.requireOpen();
    struct flock request
    {
    };
    request.l_type = kind == Shared ? F_RDLCK : F_WRLCK;
    request.l_whence = SEEK_SET;
    while (::fcntl(m_file.m_fd, F_OFD_SETLKW, &request) != 0) {
        if (errno != EINTR)
            fail("the archive cannot be locked");
    }
}

ArchiveFile::Lock::~Lock()
{
    struct flock request
    {
    };
    request.l_type = F_UNLCK;
    request.l_whence = SEEK_SET;
    ::fcntl(m_file.m_fd, F_OFD_SETLK, &request);
}

qint64 ArchiveFile::size() const
{
    requireOpen();
    struct stat info
    {
    };
    if (::fstat(m_fd, &info) != 0)
        fail("the archive's length cannot be read");
    return info.st_size;
}

qint64 ArchiveFile::count() const
{
    return size() / TScheda::RecordSize;
}
void ArchiveFile::readBlock(qint64 firstIndex, qint64 records, char* into) const
{
    const qint64 wanted = records * TScheda::RecordSize;
    qint64 done = 0;
    while (done < wanted) {
        const ssize_t got =
            ::pread(m_fd, into + done, wanted - done, firstIndex * TScheda::RecordSize + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            fail("the archive cannot be read");
        done += got;
    }
}

TScheda ArchiveFile::read(qint64 n)
{
    Lock lock(*this, Lock::Shared);
    if (n < 1 || n > count())
        fail("no such card");
    char record[TScheda::RecordSize];
    readBlock(n - 1, 1, record);
    m_position = n;
    return TScheda::decode(QByteArrayView(record, TScheda::RecordSize));
}

void ArchiveFile::writeRecord(qint64 index, const TScheda& card, qint64 sizeBefore)
{
    char record[TScheda::RecordSize];
    card.encodeInto(record);
    const off_t offset = index * TScheda::RecordSize;
    qint64 done = 0;
    while (done < TScheda::RecordSize) {
        const ssize_t put =
            ::pwrite(m_fd, record + done, TScheda::RecordSize - done, offset + done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        done += put;
    }
    if (done == TScheda::RecordSize && ::fdatasync(m_fd) == 0)
        return;
    // Leave no half record behind an append: the file goes back to its former length.
    if (offset >= sizeBefore - sizeBefore % TScheda::RecordSize)
        (void)::ftruncate(m_fd, sizeBefore);
    fail("the archive cannot be written");
}

void ArchiveFile::update(qint64 n, const TScheda& card)
{
    Lock lock(*this, Lock::Exclusive);
    const qint64 before = size();
    if (n < 1 || n > before / TScheda::RecordSize)
        fail("no such card");
    writeRecord(n - 1, card, before);
    m_position = n;
}

qint64 ArchiveFile::append(const TScheda& card)
{
    Lock lock(*this, Lock::Exclusive);
    const qint64 before = size();
    const qint64 index = before / TScheda::RecordSize;
    writeRecord(index, card, before);
    m_position = index + 1;
    return index + 1;
}
