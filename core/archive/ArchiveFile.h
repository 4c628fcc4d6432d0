#pragma once

#include "core/archive/RecordView.h"
#include "core/archive/TScheda.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

namespace ArchiveJournal {
struct Layout; // where a journal holds its parts (ArchiveFile.cpp)
}

// Any failure to open, create, read, position or write the archive.
class ArchiveAccessError final : public std::runtime_error
{
public:
    enum class Reason {
        Access,        // the archive cannot be opened, read or written
        Held,          // another program held its lock beyond the wait's limit (LockWait)
        JournalFolder, // a write's journal cannot be made in the archive's folder
        NoRoom,        // the disk (a quota, a limit on file sizes) took no more: nothing written
    };

    explicit ArchiveAccessError(const char* what, Reason reason = Reason::Access)
        : std::runtime_error(what)
        , m_reason(reason)
    {
    }
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// The archive file: a bare sequence of 1265-byte records, card N at (N - 1) x 1265. Each action
// constructs one, works and lets it go; nothing is kept between actions. Every operation
// throws ArchiveAccessError on failure and then writes nothing further.
//
// Two copies of the program may share one archive: every write holds an exclusive lock on the
// file from the count to the flush, and a scan holds a shared one, so no two appends take the
// same slot and a reader never meets half a record. A lock held elsewhere is waited for up to
// LockWait::Limit, or not at all where the caller would rather try again later itself.
//
// A copy killed in the middle of a write may leave part of a record on disk: the kernel copies
// a write page by page and stops between two pages when the process receives a fatal signal.
// So the records of a write go first, whole and with a checksum, to a journal beside the
// archive, then into the archive; the journal goes once they are on disk. Whoever opens the
// archive next and finds a whole journal writes its records again, so a card is never left half
// old, half new, and a batch of cards is never left half written. Files that must change with
// the cards (Companion) travel in the same journal and are finished with them.
class ArchiveFile final
{
public:
    enum class Access { ReadWrite, Read };
    // Whether a lock held elsewhere is waited for, or fails the operation at once as Held.
    enum class Patience { WaitBriefly, TryOnce };

    static QString fileName() { return QStringLiteral("Archivio_Appuntamenti.pro"); }
    // The archive in the program's folder.
    static QString defaultPath();

    // Opens the file, creating it empty when it is missing. Read access leaves an existing file
    // read-only, so a screen that only lists cards also works on a write-protected archive.
    explicit ArchiveFile(Access access = Access::ReadWrite, const QString& path = defaultPath(),
                         Patience patience = Patience::WaitBriefly);
    ~ArchiveFile();
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    // Whole records only: a trailing fragment is neither counted nor read.
    qint64 count() const;

    // Card n, 1 <= n <= count(); afterwards position() is n.
    TScheda read(qint64 n);
    qint64 position() const { return m_position; }

    // Replaces card n; returns only once the record is on disk. Afterwards position() is n.
    void update(qint64 n, const TScheda& card);
    // Writes the card at count() x 1265, over any fragment; returns its number once on disk.
    qint64 append(const TScheda& card);

    // One card of a batch: number 1 to count() replaces that card, count() + 1 onwards appends
    // (the appended numbers follow one another from count() + 1).
    struct Write
    {
        qint64 number = 0;
        TScheda card;
    };
    // The archive as it stands under a batch's exclusive lock.
    class Locked
    {
    public:
        qint64 count() const { return m_count; }
        // Card n as on disk; a free slot reads as an empty card.
        TScheda read(qint64 n) const;

    private:
        friend class ArchiveFile;
        Locked(const ArchiveFile& file, qint64 count)
            : m_file(file)
            , m_count(count)
        {
        }
        const ArchiveFile& m_file;
        qint64 m_count;
    };
    // A file beside the archive that changes with a batch's cards (which appointment each card
    // came from, say), replaced whole by `bytes`. It travels in the batch's journal: a kill at
    // any instant leaves the cards and the file both as they were or both as written.
    struct Companion
    {
        QString path; // in the archive's folder
        QByteArray bytes;
    };
    struct Batch
    {
        std::vector<Write> writes;
        std::vector<Companion> companions;
        // Cards appended after those of `writes`, made one at a time as the journal is written,
        // so that a batch of any number of them takes the memory of one: appendedCard(i) for i
        // from 0 to appended - 1, in order, once each. Whatever it throws ends the write before
        // the archive is touched, leaving nothing of it.
        qint64 appended = 0;
        std::function<TScheda(qint64 index)> appendedCard = {};
    };
    // Under one exclusive lock, plan(const Locked&) looks at the archive as it stands and returns
    // the cards to write (std::vector<Write>), or those and their companions (Batch); they reach
    // the disk through one journal, all of them or none, however many: a copy killed midway
    // leaves a journal that the next opening plays whole, and what the disk refuses before the
    // archive is touched leaves everything as it was. Returns what was written.
    template <class Plan> std::vector<Write> writeBatch(Plan&& plan)
    {
        requireOpen();
        Lock lock(m_fd, Lock::Exclusive, m_patience);
        replayJournal(m_fd);
        const qint64 before = size();
        Batch batch = asBatch(plan(Locked(*this, before / TScheda::RecordSize)));
        writeBatchOut(batch, before);
        return std::move(batch.writes);
    }

    // The steps of a batch's write, in their order, for the tests that stop a copy at each.
    enum class Step {
        JournalBegun,     // all of the journal but its checksum
        JournalWritten,   // whole and on disk
        CompanionsStaged, // their new bytes on disk beside them, not yet in their place
        CardsAppended,
        CardsReplaced,
        CompanionsPlaced, // the journal not yet gone
    };
    static void setStepHookForTesting(void (*hook)(Step));

    // Hands every card from the first to the last to onRecord(qint64 number, const RecordView&),
    // reading the file in large blocks. Free slots (deleted cards) are passed over.
    template <class OnRecord> void scan(OnRecord&& onRecord)
    {
        scanCards(0, std::numeric_limits<qint64>::max(), onRecord);
    }
    // The same for cards after + 1 to until, as far as the archive holds them.
    template <class OnRecord> void scanCards(qint64 after, qint64 until, OnRecord&& onRecord)
    {
        scanCards(after, until, onRecord, [] { return false; });
    }
    // The same, given up between two blocks once stopped() holds: the reader is no longer
    // wanted. Returns whether it read as far as it was asked.
    template <class OnRecord, class Stopped>
    bool scanCards(qint64 after, qint64 until, OnRecord&& onRecord, Stopped&& stopped)
    {
        requireOpen();
        Lock lock(m_fd, Lock::Shared, m_patience);
        const qint64 total = qMin(until, count());
        std::vector<char> block(BlockRecords * TScheda::RecordSize);
        for (qint64 first = after; first < total; first += BlockRecords) {
            if (stopped())
                return false;
            const qint64 n = qMin<qint64>(BlockRecords, total - first);
            readBlock(first, n, block.data());
            for (qint64 i = 0; i < n; ++i) {
                const RecordView view(
                    QByteArrayView(block.data() + i * TScheda::RecordSize, TScheda::RecordSize));
                if (!view.isFree())
                    onRecord(first + i + 1, view);
            }
        }
        return true;
    }

    void close();

private:
    static constexpr qint64 BlockRecords = 256;

    // Held over the whole file for the length of one operation.
    class Lock final
    {
    public:
        enum Kind { Shared, Exclusive };
        // A wait given up closes fd.
        Lock(int& fd, Kind kind, Patience patience);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        int m_fd;
    };

    static Batch asBatch(std::vector<Write>&& writes)
    {
        Batch batch;
        batch.writes = std::move(writes);
        return batch;
    }
    static Batch asBatch(Batch&& batch) { return std::move(batch); }

    void requireOpen() const;
    QByteArray nameInFolder() const; // the archive's file name, without its folder
    qint64 size() const;
    void readBlock(qint64 firstIndex, qint64 records, char* into) const;
    void writeBatchOut(const Batch& batch, qint64 sizeBefore);

    // The journal of the write in progress, written whole; all under the exclusive lock.
    ArchiveJournal::Layout writeJournal(const Batch& batch, qint64 sizeBefore) const;
    // Plays the whole journal open as `journal` on the archive open as fd. `own`: the one this
    // copy has just written, whose failures before the archive is touched drop it.
    void playJournal(int fd, int journal, const ArchiveJournal::Layout& layout, bool own) const;
    // Plays a journal found beside the archive, once it is found whole and the archive's.
    void replayJournal(int fd) const;
    void dropJournal() const;
    // At opening: a write that a killed copy left half done is finished, if the file allows.
    void mendInterruptedWrite() const;

    QByteArray m_name;    // the archive's path, in the system's encoding
    QByteArray m_journal; // the journal's path
    QByteArray m_folder;  // the folder holding both
    Patience m_patience;
    bool m_writable = false;
    int m_fd = -1;
    qint64 m_position = 0;
};
