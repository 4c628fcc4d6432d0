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
// file is not its own), the archive's length before the write, how many records follow, each
// record with its offset, and a checksum of all of them. The journals of earlier versions held
// one record without the length and the count; they are still played.
constexpr char JournalMark[8] = {'O', 'r', 'b', 'J', 'r', 'n', 'l', '2'};
constexpr qsizetype JournalHeader = 8 + 4 * 8;
constexpr qsizetype JournalEntry = 8 + TScheda::RecordSize;
constexpr qsizetype journalSize(qsizetype records)
{
    return JournalHeader + records * JournalEntry + 8;
}
constexpr char SingleJournalMark[8] = {'O', 'r', 'b', 'J', 'r', 'n', 'l', '1'};
constexpr qsizetype SingleJournalHeader = 8 + 3 * 8;
constexpr qsizetype SingleJournalSize = SingleJournalHeader + TScheda::RecordSize + 8;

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

void ArchiveFile::writeJournal(const std::vector<Entry>& entries, qint64 sizeBefore) const
{
    FileCalls::Status status;
    if (!FileCalls::status(m_fd, &status))
        fail("the archive's length cannot be read");
    const qsizetype total = journalSize(qsizetype(entries.size()));
    std::vector<char> journal(std::size_t(total), 0);
    char* const entry = journal.data();
    std::memcpy(entry, JournalMark, sizeof JournalMark);
    put(entry + 8, status.device);
    put(entry + 16, status.inode);
    put(entry + 24, quint64(sizeBefore));
    put(entry + 32, quint64(entries.size()));
    char* at = entry + JournalHeader;
    for (const Entry& e : entries) {
        put(at, quint64(e.offset));
        std::memcpy(at + 8, e.record, TScheda::RecordSize);
        at += JournalEntry;
    }
    put(entry + total - 8, checksum(entry, total - 8));

    const int fd = FileCalls::open(m_journal, FileCalls::Open::WriteNew);
    if (fd < 0) // the folder does not let the journal be made, however writable the archive is
        throw ArchiveAccessError("the archive's journal cannot be created",
                                 ArchiveAccessError::Reason::JournalFolder);
    const bool written = FileCalls::writeAt(fd, entry, total, 0) && FileCalls::syncData(fd);
    FileCalls::close(fd);
    if (!written) {
        dropJournal();
        fail("the archive's journal cannot be written");
    }
    // The journal's name must reach the disk before the records it guards are touched.
    FileCalls::syncFolder(m_folder);
}

namespace {

// The records a whole journal of this archive holds, by offset; none for a journal cut short
// (it was being written: the archive itself was not touched yet) or of another file.
std::vector<std::pair<qint64, const char*>> journalRecords(const std::vector<char>& journal, int fd)
{
    const char* const bytes = journal.data();
    const qsizetype size = qsizetype(journal.size());
    FileCalls::Status status;
    if (size < 8 || !FileCalls::status(fd, &status))
        return {};
    const auto valid = [&](qint64 offset, qint64 limit) {
        return offset >= 0 && offset % TScheda::RecordSize == 0 && offset <= limit;
    };
    if (std::memcmp(bytes, SingleJournalMark, 8) == 0) {
        if (size != SingleJournalSize ||
            take(bytes + SingleJournalSize - 8) != checksum(bytes, SingleJournalSize - 8) ||
            !sameFile(fd, take(bytes + 8), take(bytes + 16)))
            return {};
        const qint64 offset = qint64(take(bytes + 24));
        if (!valid(offset, status.size))
            return {};
        return {{offset, bytes + SingleJournalHeader}};
    }
    if (size < JournalHeader + 8 || std::memcmp(bytes, JournalMark, 8) != 0)
        return {};
    const quint64 records = take(bytes + 32);
    if (records > quint64(ArchiveFile::LargestBatch) || size != journalSize(qsizetype(records)) ||
        take(bytes + size - 8) != checksum(bytes, size - 8) ||
        !sameFile(fd, take(bytes + 8), take(bytes + 16)))
        return {};
    // The archive must still be at least as long as before the write, or it is not the file
    // the journal was made for.
    const qint64 before = qint64(take(bytes + 24));
    if (before < 0 || status.size < before - before % TScheda::RecordSize)
        return {};
    const qint64 limit =
        before - before % TScheda::RecordSize + qint64(records - 1) * TScheda::RecordSize;
    std::vector<std::pair<qint64, const char*>> found;
    for (quint64 i = 0; i < records; ++i) {
        const char* at = bytes + JournalHeader + qsizetype(i) * JournalEntry;
        const qint64 offset = qint64(take(at));
        if (!valid(offset, limit))
            return {};
        found.emplace_back(offset, at + 8);
    }
    return found;
}

} // namespace

void ArchiveFile::replayJournal(int fd) const
{
    const int journal = FileCalls::open(m_journal, FileCalls::Open::Read);
    if (journal < 0)
        return; // the usual case: no write was cut short
    FileCalls::Status status;
    const bool sized =
        FileCalls::status(journal, &status) && status.size <= journalSize(LargestBatch);
    std::vector<char> bytes(sized ? std::size_t(status.size) : 0);
    const qint64 got = sized ? FileCalls::readFromStart(journal, bytes.data(), status.size) : 0;
    FileCalls::close(journal);
    bytes.resize(std::size_t(std::max<qint64>(got, 0)));
    const auto records = journalRecords(bytes, fd);
    for (const auto& [offset, record] : records) {
        if (!FileCalls::writeAt(fd, record, TScheda::RecordSize, offset))
            fail("the archive cannot be written");
    }
    if (!records.empty() && !FileCalls::syncData(fd))
        fail("the archive cannot be written");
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

void ArchiveFile::writeCards(const std::vector<Write>& writes, qint64 sizeBefore)
{
    if (writes.empty())
        return;
    if (qsizetype(writes.size()) > LargestBatch)
        fail("too many cards for one write");
    const qint64 count = sizeBefore / TScheda::RecordSize;
    std::vector<char> records(writes.size() * std::size_t(TScheda::RecordSize));
    std::vector<Entry> entries;
    entries.reserve(writes.size());
    qint64 nextAppended = count + 1;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const qint64 n = writes[i].number;
        if (n > count) {
            if (n != nextAppended)
                fail("appended cards must follow the last one");
            ++nextAppended;
        } else if (n < 1) {
            fail("no such card");
        }
        char* record = records.data() + i * std::size_t(TScheda::RecordSize);
        writes[i].card.encodeInto(record);
        entries.push_back({(n - 1) * TScheda::RecordSize, record});
    }
    writeRecords(entries, sizeBefore);
    m_position = writes.back().number;
}

void ArchiveFile::writeRecords(const std::vector<Entry>& entries, qint64 sizeBefore)
{
    writeJournal(entries, sizeBefore);
    const qint64 whole = sizeBefore - sizeBefore % TScheda::RecordSize;
    // The appended records first: a disk that refuses them leaves no half record behind, for
    // the file goes back to its former length and its journal goes, so that no later opening
    // adds a card the user was told is not saved; then the cards replaced, which take no new
    // room. A failed replacement keeps its journal: the next opening finishes it rather than
    // leave a card half written.
    const auto writeWhere = [&](bool appended) {
        for (const Entry& e : entries) {
            if ((e.offset >= whole) == appended &&
                !FileCalls::writeAt(m_fd, e.record, TScheda::RecordSize, e.offset))
                return false;
        }
        return FileCalls::syncData(m_fd);
    };
    if (!writeWhere(true)) {
        (void)FileCalls::truncate(m_fd, sizeBefore);
        dropJournal();
        fail("the archive cannot be written");
    }
    if (!writeWhere(false))
        fail("the archive cannot be written");
    dropJournal();
}

TScheda ArchiveFile::Locked::read(qint64 n) const
{
    if (n < 1 || n > m_count)
        fail("no such card");
    char record[TScheda::RecordSize];
    m_file.readBlock(n - 1, 1, record);
    return TScheda::decode(QByteArrayView(record, TScheda::RecordSize));
}

void ArchiveFile::update(qint64 n, const TScheda& card)
{
    writeBatch([&](const Locked& archive) {
        if (n < 1 || n > archive.count())
            fail("no such card");
        return std::vector<Write>{{n, card}};
    });
}

qint64 ArchiveFile::append(const TScheda& card)
{
    return writeBatch([&](const Locked& archive) {
               return std::vector<Write>{{archive.count() + 1, card}};
           })
        .back()
        .number;
}
