#include "core/archive/ArchiveFile.h"

#include "core/archive/FileCalls.h"
#include "core/archive/LockWait.h"
#include "core/base/ProgramFolder.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>

namespace ArchiveJournal {

// Where a whole journal of this archive holds its records and its companions.
struct Layout
{
    qint64 sizeBefore = -1; // -1 in the journals of one record, which do not say it
    qint64 records = 0;
    qint64 recordsAt = 0;
    qint64 singleOffset = -1; // a journal of one record: where it goes
    struct Part
    {
        QByteArray name;
        qint64 at = 0;
        qint64 size = 0;
    };
    std::vector<Part> companions;
};

} // namespace ArchiveJournal

namespace {

using JournalLayout = ArchiveJournal::Layout;

[[noreturn]] void fail(const char* what)
{
    throw ArchiveAccessError(what);
}

// A write or a sync that failed; `noRoom` as FileCalls::noRoom() said right after it.
[[noreturn]] void failWriting(const char* what, bool noRoom)
{
    throw ArchiveAccessError(what, noRoom ? ArchiveAccessError::Reason::NoRoom
                                          : ArchiveAccessError::Reason::Access);
}

std::atomic<void (*)(ArchiveFile::Step)> stepHook{nullptr};

void reached(ArchiveFile::Step step)
{
    if (const auto hook = stepHook.load())
        hook(step);
}

// The journal: a mark, the archive file's device and inode (a journal found beside another
// file is not its own), the archive's length before the write, how many records and companion
// files follow; each record with its offset; each companion with the lengths of its name and of
// its bytes, the name and the bytes; and a checksum of all of it. It is written and read a
// block at a time, so a batch may hold any number of cards. The journals of earlier versions
// (one record without the length and the counts; records without companions) are still played.
constexpr char JournalMark[8] = {'O', 'r', 'b', 'J', 'r', 'n', 'l', '3'};
constexpr qsizetype JournalHeader = 8 + 5 * 8;
constexpr char BatchJournalMark[8] = {'O', 'r', 'b', 'J', 'r', 'n', 'l', '2'};
constexpr qsizetype BatchJournalHeader = 8 + 4 * 8;
constexpr char SingleJournalMark[8] = {'O', 'r', 'b', 'J', 'r', 'n', 'l', '1'};
constexpr qsizetype SingleJournalHeader = 8 + 3 * 8;
constexpr qsizetype SingleJournalSize = SingleJournalHeader + TScheda::RecordSize + 8;
constexpr qint64 JournalEntry = 8 + TScheda::RecordSize;
constexpr qint64 CompanionHead = 2 * 8;
constexpr qint64 LongestName = 255;
constexpr qint64 BlockEntries = 256;
constexpr qint64 BlockBytes = BlockEntries * JournalEntry;
// A companion's bytes wait beside it under this suffix until the cards are written.
const QByteArray Staged = QByteArrayLiteral(".new");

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

class Checksum final // FNV-1a, kept as the bytes go by
{
public:
    void add(const char* bytes, qint64 size)
    {
        for (qint64 i = 0; i < size; ++i) {
            m_hash ^= static_cast<unsigned char>(bytes[i]);
            m_hash *= 1099511628211ULL;
        }
    }
    quint64 value() const { return m_hash; }

private:
    quint64 m_hash = 14695981039346656037ULL;
};

// The journal written front to back a block at a time, its checksum kept on the way.
class JournalWriter final
{
public:
    explicit JournalWriter(int fd)
        : m_fd(fd)
    {
        m_block.reserve(std::size_t(BlockBytes));
    }
    bool add(const char* bytes, qint64 size)
    {
        while (size > 0) {
            const qint64 n = qMin(size, BlockBytes - qint64(m_block.size()));
            m_block.insert(m_block.end(), bytes, bytes + n);
            bytes += n;
            size -= n;
            if (qint64(m_block.size()) == BlockBytes && !flush())
                return false;
        }
        return true;
    }
    bool add(quint64 value)
    {
        char bytes[8];
        put(bytes, value);
        return add(bytes, 8);
    }
    bool flush()
    {
        const qint64 size = qint64(m_block.size());
        m_sum.add(m_block.data(), size);
        const bool written = FileCalls::writeAt(m_fd, m_block.data(), size, m_at);
        m_at += size;
        m_block.clear();
        return written;
    }
    // After everything else.
    bool writeChecksum()
    {
        char bytes[8];
        put(bytes, m_sum.value());
        return FileCalls::writeAt(m_fd, bytes, 8, m_at);
    }

private:
    int m_fd;
    qint64 m_at = 0;
    std::vector<char> m_block;
    Checksum m_sum;
};

// A descriptor closed however the block that opened it ends.
struct ClosedAtTheEnd
{
    int fd;
    ~ClosedAtTheEnd() { FileCalls::close(fd); }
};

bool sameFile(const FileCalls::Status& archive, quint64 device, quint64 inode)
{
    return archive.device == device && archive.inode == inode;
}

bool validOffset(qint64 offset, qint64 limit)
{
    return offset >= 0 && offset % TScheda::RecordSize == 0 && offset <= limit;
}

// A companion's name: one file of the archive's folder, neither the archive nor its journal.
bool validName(const QByteArray& name, const QByteArray& archiveName)
{
    return !name.isEmpty() && !name.contains('/') && !name.contains('\0') && name != "." &&
           name != ".." && name != archiveName && name != archiveName + ".journal" &&
           !name.endsWith(Staged);
}

// The layout of the journal open as `journal`, `size` bytes long, when it is whole and of the
// archive `archive` (named `archiveName` in its folder); none for a journal cut short (it was
// being written: nothing else was touched yet), damaged, or of another file.
std::optional<JournalLayout> checkJournal(int journal, qint64 size,
                                          const FileCalls::Status& archive,
                                          const QByteArray& archiveName)
{
    char head[JournalHeader];
    if (size < 16 || !FileCalls::readAt(journal, head, 8, 0))
        return std::nullopt;
    JournalLayout layout;
    if (std::memcmp(head, SingleJournalMark, 8) == 0) {
        char whole[SingleJournalSize];
        if (size != SingleJournalSize || !FileCalls::readAt(journal, whole, size, 0))
            return std::nullopt;
        Checksum sum;
        sum.add(whole, SingleJournalSize - 8);
        const qint64 offset = qint64(take(whole + 24));
        if (take(whole + SingleJournalSize - 8) != sum.value() ||
            !sameFile(archive, take(whole + 8), take(whole + 16)) ||
            !validOffset(offset, archive.size))
            return std::nullopt;
        layout.records = 1;
        layout.recordsAt = SingleJournalHeader;
        layout.singleOffset = offset;
        return layout;
    }
    const bool batchOnly = std::memcmp(head, BatchJournalMark, 8) == 0;
    if (!batchOnly && std::memcmp(head, JournalMark, 8) != 0)
        return std::nullopt;
    const qint64 header = batchOnly ? BatchJournalHeader : JournalHeader;
    if (size < header + 8 || !FileCalls::readAt(journal, head, header, 0))
        return std::nullopt;
    const qint64 end = size - 8; // where the checksum lies
    const quint64 records = take(head + 32);
    const quint64 companions = batchOnly ? 0 : take(head + 40);
    layout.sizeBefore = qint64(take(head + 24));
    if (!sameFile(archive, take(head + 8), take(head + 16)) || layout.sizeBefore < 0 ||
        records > quint64((end - header) / JournalEntry))
        return std::nullopt;
    // The archive must still be at least as long as before the write, or it is not the file
    // the journal was made for.
    const qint64 whole = layout.sizeBefore - layout.sizeBefore % TScheda::RecordSize;
    if (archive.size < whole)
        return std::nullopt;
    layout.records = qint64(records);
    layout.recordsAt = header;

    qint64 at = header + layout.records * JournalEntry;
    for (quint64 i = 0; i < companions; ++i) {
        char lengths[CompanionHead];
        if (end - at < CompanionHead || !FileCalls::readAt(journal, lengths, CompanionHead, at))
            return std::nullopt;
        const quint64 nameSize = take(lengths);
        const quint64 bytesSize = take(lengths + 8);
        at += CompanionHead;
        if (nameSize == 0 || nameSize > quint64(LongestName) || nameSize > quint64(end - at) ||
            bytesSize > quint64(end - at) - nameSize)
            return std::nullopt;
        QByteArray name(qsizetype(nameSize), Qt::Uninitialized);
        if (!FileCalls::readAt(journal, name.data(), qint64(nameSize), at) ||
            !validName(name, archiveName))
            return std::nullopt;
        at += qint64(nameSize);
        layout.companions.push_back({name, at, qint64(bytesSize)});
        at += qint64(bytesSize);
    }
    if (at != end)
        return std::nullopt;

    // The checksum of all of it, read a block at a time; the records' offsets on the way.
    const qint64 limit = whole + (layout.records - 1) * TScheda::RecordSize;
    Checksum sum;
    sum.add(head, header);
    std::vector<char> block(static_cast<std::size_t>(BlockBytes));
    for (qint64 first = 0; first < layout.records; first += BlockEntries) {
        const qint64 n = qMin(BlockEntries, layout.records - first);
        if (!FileCalls::readAt(journal, block.data(), n * JournalEntry,
                               header + first * JournalEntry))
            return std::nullopt;
        for (qint64 i = 0; i < n; ++i) {
            if (!validOffset(qint64(take(block.data() + i * JournalEntry)), limit))
                return std::nullopt;
        }
        sum.add(block.data(), n * JournalEntry);
    }
    for (qint64 from = header + layout.records * JournalEntry; from < end; from += BlockBytes) {
        const qint64 n = qMin(BlockBytes, end - from);
        if (!FileCalls::readAt(journal, block.data(), n, from))
            return std::nullopt;
        sum.add(block.data(), n);
    }
    char stored[8];
    if (!FileCalls::readAt(journal, stored, 8, end) || take(stored) != sum.value())
        return std::nullopt;
    return layout;
}

} // namespace

void ArchiveFile::setStepHookForTesting(void (*hook)(Step))
{
    stepHook.store(hook);
}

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

QByteArray ArchiveFile::nameInFolder() const
{
    return m_name.mid(m_name.lastIndexOf('/') + 1);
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

void ArchiveFile::writeBatchOut(const Batch& batch, qint64 sizeBefore)
{
    if (batch.writes.empty() && batch.companions.empty() && batch.appended <= 0)
        return;
    const qint64 count = sizeBefore / TScheda::RecordSize;
    qint64 nextAppended = count + 1;
    for (const Write& write : batch.writes) {
        if (write.number > count) {
            if (write.number != nextAppended)
                fail("appended cards must follow the last one");
            ++nextAppended;
        } else if (write.number < 1) {
            fail("no such card");
        }
    }
    for (const Companion& companion : batch.companions) {
        const QFileInfo info(companion.path);
        if (info.absolutePath().toLocal8Bit() != m_folder ||
            !validName(info.fileName().toLocal8Bit(), nameInFolder()))
            fail("a companion file lies beside the archive, under a name of its own");
    }
    const JournalLayout layout = writeJournal(batch, sizeBefore);
    const int journal = FileCalls::open(m_journal, FileCalls::Open::Read);
    if (journal < 0) {
        dropJournal();
        fail("the archive's journal cannot be read");
    }
    const ClosedAtTheEnd closing{journal};
    playJournal(m_fd, journal, layout, true);
    if (batch.appended > 0)
        m_position = nextAppended - 1 + batch.appended;
    else if (!batch.writes.empty())
        m_position = batch.writes.back().number;
}

JournalLayout ArchiveFile::writeJournal(const Batch& batch, qint64 sizeBefore) const
{
    JournalLayout layout;
    layout.sizeBefore = sizeBefore;
    const qint64 appended = qMax<qint64>(0, batch.appended);
    layout.records = qint64(batch.writes.size()) + appended;
    layout.recordsAt = JournalHeader;
    qint64 at = JournalHeader + layout.records * JournalEntry;
    FileCalls::Status status;
    if (!FileCalls::status(m_fd, &status))
        fail("the archive's length cannot be read");
    const int fd = FileCalls::open(m_journal, FileCalls::Open::WriteNew);
    if (fd < 0) {
        // The folder does not let the journal be made, however writable the archive is.
        if (FileCalls::noRoom())
            failWriting("the archive's journal cannot be created", true);
        throw ArchiveAccessError("the archive's journal cannot be created",
                                 ArchiveAccessError::Reason::JournalFolder);
    }
    JournalWriter journal(fd);
    bool written = journal.add(JournalMark, 8) && journal.add(status.device) &&
                   journal.add(status.inode) && journal.add(quint64(sizeBefore)) &&
                   journal.add(quint64(layout.records)) &&
                   journal.add(quint64(batch.companions.size()));
    char record[TScheda::RecordSize];
    qint64 next = sizeBefore / TScheda::RecordSize + 1;
    for (std::size_t i = 0; written && i < batch.writes.size(); ++i) {
        batch.writes[i].card.encodeInto(record);
        written = journal.add(quint64((batch.writes[i].number - 1) * TScheda::RecordSize)) &&
                  journal.add(record, TScheda::RecordSize);
        next = qMax(next, batch.writes[i].number + 1);
    }
    // The cards made as they go: whatever stops their making leaves no journal behind.
    try {
        for (qint64 i = 0; written && i < appended; ++i) {
            batch.appendedCard(i).encodeInto(record);
            written = journal.add(quint64((next + i - 1) * TScheda::RecordSize)) &&
                      journal.add(record, TScheda::RecordSize);
        }
    } catch (...) {
        FileCalls::close(fd);
        dropJournal();
        throw;
    }
    for (std::size_t i = 0; written && i < batch.companions.size(); ++i) {
        const QByteArray name = QFileInfo(batch.companions[i].path).fileName().toLocal8Bit();
        const QByteArray& bytes = batch.companions[i].bytes;
        written = journal.add(quint64(name.size())) && journal.add(quint64(bytes.size())) &&
                  journal.add(name.constData(), name.size()) &&
                  journal.add(bytes.constData(), bytes.size());
        at += CompanionHead + name.size();
        layout.companions.push_back({name, at, bytes.size()});
        at += bytes.size();
    }
    written = written && journal.flush();
    if (written)
        reached(Step::JournalBegun);
    written = written && journal.writeChecksum() && FileCalls::syncData(fd);
    const bool noRoom = !written && FileCalls::noRoom();
    FileCalls::close(fd);
    if (!written) {
        dropJournal();
        failWriting("the archive's journal cannot be written", noRoom);
    }
    // The journal's name must reach the disk before the records it guards are touched.
    FileCalls::syncFolder(m_folder);
    reached(Step::JournalWritten);
    return layout;
}

void ArchiveFile::playJournal(int fd, int journal, const JournalLayout& layout, bool own) const
{
    const auto pathOf = [&](const JournalLayout::Part& part) -> QByteArray {
        return m_folder + '/' + part.name;
    };
    const auto dropStaged = [&] {
        for (const JournalLayout::Part& part : layout.companions)
            FileCalls::remove(pathOf(part) + Staged);
    };
    // What this copy was writing and the disk refused before the archive was touched goes
    // whole: no later opening finishes a write the user was told did not happen.
    const auto refused = [&](const char* what, bool noRoom) {
        if (own) {
            dropStaged();
            dropJournal();
        }
        failWriting(what, noRoom);
    };
    std::vector<char> block(static_cast<std::size_t>(BlockBytes));

    // The companions' new bytes beside them, on disk, before anything is replaced.
    for (const JournalLayout::Part& part : layout.companions) {
        const QByteArray target = pathOf(part);
        const int existing = FileCalls::open(target, FileCalls::Open::Read);
        FileCalls::Status was;
        const bool inTheWay = existing >= 0 && (!FileCalls::status(existing, &was) || !was.regular);
        FileCalls::close(existing);
        if (inTheWay)
            refused("a companion file cannot be replaced", false);
        const int staged = FileCalls::open(target + Staged, FileCalls::Open::WriteNew);
        bool written = staged >= 0;
        for (qint64 done = 0; written && done < part.size; done += BlockBytes) {
            const qint64 n = qMin(BlockBytes, part.size - done);
            written = FileCalls::readAt(journal, block.data(), n, part.at + done) &&
                      FileCalls::writeAt(staged, block.data(), n, done);
        }
        written = written && FileCalls::syncData(staged);
        const bool noRoom = !written && FileCalls::noRoom();
        FileCalls::close(staged);
        if (!written)
            refused("a companion file cannot be written", noRoom);
    }
    if (own)
        reached(Step::CompanionsStaged);

    // The appended records first: a disk that refuses them leaves no half record behind, for
    // the file goes back to its former length. Then the cards replaced, which take no new room:
    // a failure there keeps the journal, and the next opening finishes it rather than leave a
    // card half written.
    const qint64 whole = layout.sizeBefore < 0
                             ? std::numeric_limits<qint64>::max()
                             : layout.sizeBefore - layout.sizeBefore % TScheda::RecordSize;
    const auto writeWhere = [&](bool appended) {
        for (qint64 first = 0; first < layout.records; first += BlockEntries) {
            const qint64 n = qMin(BlockEntries, layout.records - first);
            const qint64 entry = layout.singleOffset >= 0 ? TScheda::RecordSize : JournalEntry;
            if (!FileCalls::readAt(journal, block.data(), n * entry,
                                   layout.recordsAt + first * entry))
                return false;
            for (qint64 i = 0; i < n; ++i) {
                const char* at = block.data() + i * entry;
                const qint64 offset =
                    layout.singleOffset >= 0 ? layout.singleOffset : qint64(take(at));
                const char* record = layout.singleOffset >= 0 ? at : at + 8;
                if ((offset >= whole) == appended &&
                    !FileCalls::writeAt(fd, record, TScheda::RecordSize, offset))
                    return false;
            }
        }
        return layout.records == 0 || FileCalls::syncData(fd);
    };
    if (!writeWhere(true)) {
        const bool noRoom = FileCalls::noRoom();
        if (own)
            (void)FileCalls::truncate(fd, layout.sizeBefore);
        refused("the archive cannot be written", noRoom);
    }
    if (own)
        reached(Step::CardsAppended);
    if (!writeWhere(false))
        failWriting("the archive cannot be written", FileCalls::noRoom());
    if (own)
        reached(Step::CardsReplaced);

    for (const JournalLayout::Part& part : layout.companions) {
        if (!FileCalls::rename(pathOf(part) + Staged, pathOf(part)))
            fail("a companion file cannot be put in its place");
    }
    if (!layout.companions.empty())
        FileCalls::syncFolder(m_folder);
    if (own)
        reached(Step::CompanionsPlaced);
    dropJournal();
}

void ArchiveFile::replayJournal(int fd) const
{
    const int journal = FileCalls::open(m_journal, FileCalls::Open::Read);
    if (journal < 0)
        return; // the usual case: no write was cut short
    const ClosedAtTheEnd closing{journal};
    FileCalls::Status status;
    FileCalls::Status archive;
    if (!FileCalls::status(journal, &status) || !FileCalls::status(fd, &archive))
        fail("the archive's journal cannot be read");
    const std::optional<JournalLayout> layout =
        checkJournal(journal, status.size, archive,
                     QFileInfo(QString::fromLocal8Bit(m_name)).fileName().toLocal8Bit());
    if (!layout) {
        dropJournal();
        return;
    }
    playJournal(fd, journal, *layout, false);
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
