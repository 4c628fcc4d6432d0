#include "core/archive/ArchiveFile.h"

#include "core/archive/FileCalls.h"
#include "core/archive/LockWait.h"
#include "core/base/ProgramFolder.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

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

bool sameFile(int fd, quint64 device, quint64 inode)
{
    FileCalls::Status status;
    return FileCalls::status(fd, &status) && status.device == device && status.inode == inode;
}

} // namespace

QString ArchiveFile::defaultPath()
{
    return ProgramFolder::path() + fileName();
}

ArchiveFile::ArchiveFile(Access access, const QString& path, Patience patience)
    : m_name(path.toLocal8Bit())
    , m_journal(m_name + ".journal")
    , m_folder(QFileInfo(path).absolutePath().toLocal8Bit())
    , m_patience(patience)
{
    if (access == Access::Read)
        m_fd = FileCalls::open(m_name, FileCalls::Open::Read);
    if (m_fd < 0) {
        m_fd = FileCalls::open(m_name, FileCalls::Open::ReadWriteCreate);
        m_writable = m_fd >= 0;
    }
    if (m_fd < 0)
        fail("the archive cannot be opened or created");
    FileCalls::Status status;
    if (!FileCalls::status(m_fd, &status) || !status.regular) {
        close();
        fail("the archive is not a regular file");
    }
    mendInterruptedWrite();
}

ArchiveFile::~ArchiveFile()
{
    close();
}

void ArchiveFile::close()
{
    FileCalls::close(m_fd);
    m_fd = -1;
}

void ArchiveFile::requireOpen() const
{
    if (m_fd < 0)
        fail("the archive is closed");
}

ArchiveFile::Lock::Lock(int& fd, Kind kind, Patience patience)
    : m_fd(fd)
{
    switch (LockWait::take(
        fd, kind == Shared ? FileCalls::LockKind::Shared : FileCalls::LockKind::Exclusive,
        patience == Patience::WaitBriefly)) {
    case LockWait::Outcome::Taken:
        return;
    case LockWait::Outcome::Failed:
        fail("the archive cannot be locked");
    case LockWait::Outcome::Held:
        break;
    }
    // The lock may still come to the thread that waited for it, which lets it go then; the
    // descriptor is no use for anything else from now on.
    if (patience == Patience::WaitBriefly) {
        FileCalls::close(fd);
        fd = -1;
    }
    throw ArchiveAccessError("another program holds the archive's lock",
                             ArchiveAccessError::Reason::Held);
}

ArchiveFile::Lock::~Lock()
{
    FileCalls::unlock(m_fd);
}

qint64 ArchiveFile::size() const
{
    requireOpen();
    FileCalls::Status status;
    if (!FileCalls::status(m_fd, &status))
        fail("the archive's length cannot be read");
    return status.size;
}

qint64 ArchiveFile::count() const
{
    return size() / TScheda::RecordSize;
}

void ArchiveFile::readBlock(qint64 firstIndex, qint64 records, char* into) const
{
    if (!FileCalls::readAt(m_fd, into, records * TScheda::RecordSize,
                           firstIndex * TScheda::RecordSize))
        fail("the archive cannot be read");
}

TScheda ArchiveFile::read(qint64 n)
{
    requireOpen();
    Lock lock(m_fd, Lock::Shared, m_patience);
    if (n < 1 || n > count())
        fail("no such card");
    char record[TScheda::RecordSize];
    readBlock(n - 1, 1, record);
    m_position = n;
    return TScheda::decode(QByteArrayView(record, TScheda::RecordSize));
}

void ArchiveFile::writeJournal(qint64 offset, const char* record) const
{
    FileCalls::Status status;
    if (!FileCalls::status(m_fd, &status))
        fail("the archive's length cannot be read");
    char entry[JournalSize];
    std::memcpy(entry, JournalMark, sizeof JournalMark);
    put(entry + 8, status.device);
    put(entry + 16, status.inode);
    put(entry + 24, quint64(offset));
    std::memcpy(entry + JournalHeader, record, TScheda::RecordSize);
    put(entry + JournalSize - 8, checksum(entry, JournalSize - 8));

    const int fd = FileCalls::open(m_journal, FileCalls::Open::WriteNew);
    if (fd < 0) // the folder does not let the journal be made, however writable the archive is
        throw ArchiveAccessError("the archive's journal cannot be created",
                                 ArchiveAccessError::Reason::JournalFolder);
    const bool written = FileCalls::writeAt(fd, entry, JournalSize, 0) && FileCalls::syncData(fd);
    FileCalls::close(fd);
    if (!written) {
        dropJournal();
        fail("the archive's journal cannot be written");
    }
    // The journal's name must reach the disk before the record it guards is touched.
    FileCalls::syncFolder(m_folder);
}

void ArchiveFile::replayJournal(int fd) const
{
    const int journal = FileCalls::open(m_journal, FileCalls::Open::Read);
    if (journal < 0)
        return; // the usual case: no write was cut short
    char entry[JournalSize + 1];
    const qint64 got = FileCalls::readFromStart(journal, entry, sizeof entry);
    FileCalls::close(journal);
    FileCalls::Status status;
    // A journal cut short was being written: the archive itself was not touched yet.
    const bool whole = got == JournalSize && std::memcmp(entry, JournalMark, 8) == 0 &&
                       take(entry + JournalSize - 8) == checksum(entry, JournalSize - 8) &&
                       sameFile(fd, take(entry + 8), take(entry + 16)) &&
                       FileCalls::status(fd, &status);
    const quint64 offset = take(entry + 24);
    if (whole && offset % TScheda::RecordSize == 0 && offset <= quint64(status.size)) {
        if (!FileCalls::writeAt(fd, entry + JournalHeader, TScheda::RecordSize, qint64(offset)) ||
            !FileCalls::syncData(fd))
            fail("the archive cannot be written");
    }
    dropJournal();
}

void ArchiveFile::dropJournal() const
{
    FileCalls::remove(m_journal);
}

void ArchiveFile::mendInterruptedWrite() const
{
    if (!FileCalls::exists(m_journal))
        return;
    int fd = m_writable ? m_fd : FileCalls::open(m_name, FileCalls::Open::ReadWrite);
    if (fd < 0)
        return; // read-only: the next copy that may write will mend it
    try {
        Lock lock(fd, Lock::Exclusive, Patience::TryOnce);
        replayJournal(fd);
    } catch (const ArchiveAccessError&) {
        // Left for the next write, which mends it or reports the failure.
    }
    if (fd != m_fd)
        FileCalls::close(fd);
}

void ArchiveFile::writeRecord(qint64 index, const TScheda& card, qint64 sizeBefore)
{
    char record[TScheda::RecordSize];
    card.encodeInto(record);
    const qint64 offset = index * TScheda::RecordSize;
    writeJournal(offset, record);
    if (FileCalls::writeAt(m_fd, record, TScheda::RecordSize, offset) &&
        FileCalls::syncData(m_fd)) {
        dropJournal();
        return;
    }
    // A failed append leaves no half record behind: the file goes back to its former length,
    // and its journal goes, so that no later opening adds a card the user was told is not
    // saved. A failed update keeps its journal: the next opening finishes it rather than
    // leave the card half written.
    if (offset >= sizeBefore - sizeBefore % TScheda::RecordSize) {
        (void)FileCalls::truncate(m_fd, sizeBefore);
        dropJournal();
    }
    fail("the archive cannot be written");
}

void ArchiveFile::update(qint64 n, const TScheda& card)
{
    updateCard(n, card, nullptr);
}

bool ArchiveFile::updateIfUnchanged(qint64 n, const TScheda& card, const TScheda& expected)
{
    return updateCard(n, card, &expected);
}

bool ArchiveFile::updateCard(qint64 n, const TScheda& card, const TScheda* expected)
{
    requireOpen();
    Lock lock(m_fd, Lock::Exclusive, m_patience);
    replayJournal(m_fd);
    const qint64 before = size();
    if (n < 1 || n > before / TScheda::RecordSize)
        fail("no such card");
    if (expected) {
        char record[TScheda::RecordSize];
        readBlock(n - 1, 1, record);
        if (TScheda::decode(QByteArrayView(record, TScheda::RecordSize)) != *expected)
            return false;
    }
    writeRecord(n - 1, card, before);
    m_position = n;
    return true;
}

qint64 ArchiveFile::append(const TScheda& card)
{
    requireOpen();
    Lock lock(m_fd, Lock::Exclusive, m_patience);
    replayJournal(m_fd);
    const qint64 before = size();
    const qint64 index = before / TScheda::RecordSize;
    writeRecord(index, card, before);
    m_position = index + 1;
    return index + 1;
}
