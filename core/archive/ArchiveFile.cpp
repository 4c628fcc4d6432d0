#include "core/archive/ArchiveFile.h"

#include "core/base/ProgramFolder.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const char* what)
{
    throw ArchiveAccessError(what);
}

// The journal: a mark, the archive file's device and inode (a journal found beside another
// file is not its own), the record's offset, the record, and a checksum of all of them.
constexpr char JournalMark[8] = {'O', 'r', 'b', 'J', 'r', 'n', 'l', '1'};
constexpr qsizetype JournalHeader = 8 + 3 * 8;
constexpr qsizetype JournalSize = JournalHeader + TScheda::RecordSize + 8;

quint64 checksum(const char* bytes, qsizetype size)
{
    quint64 hash = 14695981039346656037ULL; // FNV-1a
    for (qsizetype i = 0; i < size; ++i) {
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= 1099511628211ULL;
    }
    return hash;
}

void put(char* at, quint64 value)
{
    std::memcpy(at, &value, sizeof value);
}

quint64 take(const char* at)
{
    quint64 value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

bool writeFully(int fd, const char* bytes, qsizetype size, off_t offset)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t written = ::pwrite(fd, bytes + done, size - done, offset + done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

qsizetype readFully(int fd, char* into, qsizetype size)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, into + done, size - done, done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

bool sameFile(int fd, quint64 device, quint64 inode)
{
    struct stat info
    {
    };
    return ::fstat(fd, &info) == 0 && quint64(info.st_dev) == device &&
           quint64(info.st_ino) == inode;
}

} // namespace

QString ArchiveFile::defaultPath()
{
    return ProgramFolder::path() + fileName();
}

ArchiveFile::ArchiveFile(Access access, const QString& path)
    : m_name(path.toLocal8Bit())
    , m_journal(m_name + ".journal")
    , m_folder(QFileInfo(path).absolutePath().toLocal8Bit())
{
    // Never blocking: a pipe in place of the archive would otherwise wait for a writer for ever.
    const int flags = O_CLOEXEC | O_NONBLOCK;
    if (access == Access::Read)
        m_fd = ::open(m_name.constData(), O_RDONLY | flags);
    if (m_fd < 0) {
        m_fd = ::open(m_name.constData(), O_RDWR | O_CREAT | flags, 0666);
        m_writable = m_fd >= 0;
    }
    if (m_fd < 0)
        fail("the archive cannot be opened or created");
    struct stat info
    {
    };
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close();
        fail("the archive is not a regular file");
    }
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
    mendInterruptedWrite();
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

ArchiveFile::Lock::Lock(int fd, Kind kind)
    : m_fd(fd)
{
    struct flock request
    {
    };
    request.l_type = kind == Shared ? F_RDLCK : F_WRLCK;
    request.l_whence = SEEK_SET;
    while (::fcntl(m_fd, F_OFD_SETLKW, &request) != 0) {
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
    ::fcntl(m_fd, F_OFD_SETLK, &request);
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
    requireOpen();
    Lock lock(m_fd, Lock::Shared);
    if (n < 1 || n > count())
        fail("no such card");
    char record[TScheda::RecordSize];
    readBlock(n - 1, 1, record);
    m_position = n;
    return TScheda::decode(QByteArrayView(record, TScheda::RecordSize));
}

void ArchiveFile::writeJournal(qint64 offset, const char* record) const
{
    struct stat info
    {
    };
    if (::fstat(m_fd, &info) != 0)
        fail("the archive's length cannot be read");
    char entry[JournalSize];
    std::memcpy(entry, JournalMark, sizeof JournalMark);
    put(entry + 8, quint64(info.st_dev));
    put(entry + 16, quint64(info.st_ino));
    put(entry + 24, quint64(offset));
    std::memcpy(entry + JournalHeader, record, TScheda::RecordSize);
    put(entry + JournalSize - 8, checksum(entry, JournalSize - 8));

    const int fd = ::open(m_journal.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        fail("the archive's journal cannot be created");
    bool written = writeFully(fd, entry, JournalSize, 0) && ::fdatasync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written) {
        dropJournal();
        fail("the archive's journal cannot be written");
    }
    // The journal's name must reach the disk before the record it guards is touched.
    const int folder = ::open(m_folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void ArchiveFile::replayJournal(int fd) const
{
    const int journal = ::open(m_journal.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (journal < 0)
        return; // the usual case: no write was cut short
    char entry[JournalSize + 1];
    const qsizetype got = readFully(journal, entry, sizeof entry);
    ::close(journal);
    struct stat info
    {
    };
    // A journal cut short was being written: the archive itself was not touched yet.
    const bool whole = got == JournalSize && std::memcmp(entry, JournalMark, 8) == 0 &&
                       take(entry + JournalSize - 8) == checksum(entry, JournalSize - 8) &&
                       sameFile(fd, take(entry + 8), take(entry + 16)) && ::fstat(fd, &info) == 0;
    const quint64 offset = take(entry + 24);
    if (whole && offset % TScheda::RecordSize == 0 && offset <= quint64(info.st_size)) {
        if (!writeFully(fd, entry + JournalHeader, TScheda::RecordSize, off_t(offset)) ||
            ::fdatasync(fd) != 0)
            fail("the archive cannot be written");
    }
    dropJournal();
}

void ArchiveFile::dropJournal() const
{
    ::unlink(m_journal.constData());
}

void ArchiveFile::mendInterruptedWrite() const
{
    if (::access(m_journal.constData(), F_OK) != 0)
        return;
    const int fd = m_writable ? m_fd : ::open(m_name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return; // read-only: the next copy that may write will mend it
    try {
        Lock lock(fd, Lock::Exclusive);
        replayJournal(fd);
    } catch (const ArchiveAccessError&) {
        // Left for the next write, which mends it or reports the failure.
    }
    if (fd != m_fd)
        ::close(fd);
}

void ArchiveFile::writeRecord(qint64 index, const TScheda& card, qint64 sizeBefore)
{
    char record[TScheda::RecordSize];
    card.encodeInto(record);
    const off_t offset = index * TScheda::RecordSize;
    writeJournal(offset, record);
    if (writeFully(m_fd, record, TScheda::RecordSize, offset) && ::fdatasync(m_fd) == 0) {
        dropJournal();
        return;
    }
    // A failed append leaves no half record behind: the file goes back to its former length,
    // and its journal goes, so that no later opening adds a card the user was told is not
    // saved. A failed update keeps its journal: the next opening finishes it rather than
    // leave the card half written.
    if (offset >= sizeBefore - sizeBefore % TScheda::RecordSize) {
        (void)::ftruncate(m_fd, sizeBefore);
        dropJournal();
    }
    fail("the archive cannot be written");
}

void ArchiveFile::update(qint64 n, const TScheda& card)
{
    requireOpen();
    Lock lock(m_fd, Lock::Exclusive);
    replayJournal(m_fd);
    const qint64 before = size();
    if (n < 1 || n > before / TScheda::RecordSize)
        fail("no such card");
    writeRecord(n - 1, card, before);
    m_position = n;
}

qint64 ArchiveFile::append(const TScheda& card)
{
    requireOpen();
    Lock lock(m_fd, Lock::Exclusive);
    replayJournal(m_fd);
    const qint64 before = size();
    const qint64 index = before / TScheda::RecordSize;
    writeRecord(index, card, before);
    m_position = index + 1;
    return index + 1;
}
