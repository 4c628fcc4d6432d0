#include "services/backup/BackupCopies.h"

#include "core/archive/ArchiveFile.h"
#include "core/archive/CardsInUse.h"
#include "core/base/ProgramFolder.h"
#include "services/backup/BackupRegister.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <exception>
#include <zlib.h>

namespace {

constexpr qsizetype Chunk = 256 * 1024;
// gzip's wrapper around the deflate stream, in zlib's terms.
constexpr int GzipWindowBits = 15 + 16;

// Records read under one hold of the archive's lock: a save in the editor never waits for more
// than the reading of these, and nothing is compressed while the lock is held.
constexpr qint64 Stretch = 1024;

// Hands every whole record of the archive to onRecord(QByteArrayView), free slots included;
// false when stopped or when onRecord says so. Each record is whole; a card saved meanwhile may
// be in the copy as it was or as it is.
template <class OnRecord>
bool eachRecord(ArchiveFile& archive, qint64 count, const std::atomic_bool& stop,
                OnRecord&& onRecord)
{
    QByteArray stretch;
    for (qint64 from = 0; from < count; from += Stretch) {
        const qint64 until = qMin(from + Stretch, count);
        // The scan passes over free slots: they stay zeros here.
        stretch.fill('\0', (until - from) * TScheda::RecordSize);
        archive.scanCards(from, until, [&](qint64 number, const RecordView& record) {
            std::memcpy(stretch.data() + (number - 1 - from) * TScheda::RecordSize,
                        record.whole().data(), TScheda::RecordSize);
        });
        for (qint64 i = 0; i < until - from; ++i) {
            if (stop || !onRecord(QByteArrayView(stretch).sliced(i * TScheda::RecordSize,
                                                                 TScheda::RecordSize)))
                return false;
        }
    }
    return true;
}

// The uncompressed bytes of a gzip file, read a stretch at a time.
class GzipReader final
{
public:
    explicit GzipReader(const QString& path)
        : m_file(path)
    {
        m_open =
            m_file.open(QIODevice::ReadOnly) && inflateInit2(&m_stream, GzipWindowBits) == Z_OK;
    }
    ~GzipReader()
    {
        if (m_open)
            inflateEnd(&m_stream);
    }

    // Exactly size bytes into into; false at the end, on damage or a short read.
    bool read(char* into, qsizetype size)
    {
        if (!m_open)
            return false;
        m_stream.next_out = reinterpret_cast<Bytef*>(into);
        m_stream.avail_out = uInt(size);
        while (m_stream.avail_out > 0) {
            if (m_stream.avail_in == 0) {
                m_input = m_file.read(Chunk);
                if (m_input.isEmpty())
                    return false;
                m_stream.next_in = reinterpret_cast<Bytef*>(m_input.data());
                m_stream.avail_in = uInt(m_input.size());
            }
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            if (result == Z_STREAM_END)
                return m_stream.avail_out == 0;
            if (result != Z_OK)
                return false;
        }
        return true;
    }

    // Whether nothing follows what was read.
    bool atEnd()
    {
        char byte = 0;
        return !read(&byte, 1);
    }

private:
    QFile m_file;
    QByteArray m_input;
    z_stream m_stream{};
    bool m_open = false;
};

// Writes a gzip file under a temporary name; commit() syncs it to disk and gives it its name.
class GzipWriter final
{
public:
    explicit GzipWriter(const QString& path)
        : m_file(path)
    {
        m_open = m_file.open(QIODevice::WriteOnly) &&
                 deflateInit2(&m_stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GzipWindowBits, 8,
                              Z_DEFAULT_STRATEGY) == Z_OK;
        m_output.resize(Chunk);
    }
    ~GzipWriter()
    {
        if (m_open)
            deflateEnd(&m_stream);
    }

    bool write(QByteArrayView bytes) { return pump(bytes, Z_NO_FLUSH); }

    bool commit() { return pump({}, Z_FINISH) && m_file.commit(); }

    // Of what was written, as the gzip trailer holds it: zlib keeps it as it compresses.
    quint32 crc() const { return quint32(m_stream.adler); }

private:
    bool pump(QByteArrayView bytes, int flush)
    {
        if (!m_open)
            return false;
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        m_stream.avail_in = uInt(bytes.size());
        int result = Z_OK;
        do {
            m_stream.next_out = reinterpret_cast<Bytef*>(m_output.data());
            m_stream.avail_out = uInt(m_output.size());
            result = deflate(&m_stream, flush);
            if (result == Z_STREAM_ERROR)
                return false;
            const qsizetype produced = m_output.size() - m_stream.avail_out;
            if (produced > 0 && m_file.write(m_output.constData(), produced) != produced)
                return false;
        } while (m_stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
        return true;
    }

    QSaveFile m_file;
    QByteArray m_output;
    z_stream m_stream{};
    bool m_open = false;
};

// The end of a gzip file: the CRC-32 of what it holds and its length modulo 2^32.
struct Trailer
{
    quint32 crc = 0;
    quint32 length = 0;
    bool read = false;
};

Trailer trailerOf(const QString& path)
{
    QFile file(path);
    Trailer trailer;
    if (!file.open(QIODevice::ReadOnly) || file.size() < 8 || !file.seek(file.size() - 8))
        return trailer;
    const QByteArray bytes = file.read(8);
    if (bytes.size() != 8)
        return trailer;
    const auto at = [&](int i) {
        return quint32(static_cast<unsigned char>(bytes[i]));
    };
    trailer.crc = at(0) | at(1) << 8 | at(2) << 16 | at(3) << 24;
    trailer.length = at(4) | at(5) << 8 | at(6) << 16 | at(7) << 24;
    trailer.read = true;
    return trailer;
}

// The archive's length and time of change, taken before it is read.
struct Stamp
{
    qint64 size = -1;
    qint64 modified = 0;

    static Stamp of(const QString& path)
    {
        const QFileInfo info(path);
        return {info.size(), info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch()};
    }
    bool operator==(const Stamp&) const = default;
};

// A change within the file system's tick of the stamp's time would leave that time as it was,
// so a stamp this recent may not stand for what was read. Against the system's own clock, which
// the file times come from, whatever day the program takes as today.
bool settled(const Stamp& stamp)
{
    constexpr qint64 Margin = 2000;
    return stamp.modified < QDateTime::currentMSecsSinceEpoch() - Margin;
}

const QRegularExpression& copyName()
{
    static const QRegularExpression name(
        QStringLiteral("^Archivio_Appuntamenti \\d{4}-\\d{2}-\\d{2}\\.pro\\.gz$"));
    return name;
}

// What QSaveFile leaves when the process ends before the rename: the name and six characters.
const QRegularExpression& leftoverName()
{
    static const QRegularExpression name(
        QStringLiteral("^(Archivio_Appuntamenti \\d{4}-\\d{2}-\\d{2}\\.pro\\.gz|Registro delle "
                       "copie\\.txt)\\.\\w{6}$"));
    return name;
}

// The copies in the folder in the order they were made, the last at the end: those the register
// names in its order, after those it does not know (of an earlier version of the program, or
// put there by hand), which go by their file times.
QStringList inOrderMade(const QDir& folder, const QStringList& registered)
{
    QFileInfoList found = folder.entryInfoList(QDir::Files, QDir::NoSort);
    found.removeIf(
        [](const QFileInfo& file) { return !copyName().match(file.fileName()).hasMatch(); });
    QStringList listed;
    for (const QString& name : registered) {
        const bool present = std::any_of(found.cbegin(), found.cend(), [&](const QFileInfo& file) {
            return file.fileName() == name;
        });
        if (present && !listed.contains(name))
            listed.append(name);
    }
    found.removeIf([&](const QFileInfo& file) { return listed.contains(file.fileName()); });
    std::sort(found.begin(), found.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime timeA = a.fileTime(QFileDevice::FileModificationTime);
        const QDateTime timeB = b.fileTime(QFileDevice::FileModificationTime);
        return timeA != timeB ? timeA < timeB : a.fileName() < b.fileName();
    });
    QStringList order;
    for (const QFileInfo& file : found)
        order.append(file.fileName());
    return order + listed;
}

} // namespace

QString BackupCopies::defaultFolder()
{
    return ProgramFolder::file(folderName());
}

QString BackupCopies::fileName(QDate day)
{
    return QStringLiteral("Archivio_Appuntamenti ") + day.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".pro.gz");
}

BackupCopies::BackupCopies(const QString& archivePath, const QString& folder)
    : m_archive(archivePath)
    , m_folder(folder.endsWith(u'/') ? folder : folder + u'/')
{
}

QString BackupCopies::registerPath() const
{
    return m_folder + BackupRegister::fileName();
}

QString BackupCopies::newest() const
{
    const QStringList copies =
        inOrderMade(QDir(m_folder), BackupRegister::read(registerPath()).made);
    return copies.isEmpty() ? QString() : m_folder + copies.last();
}

BackupCopies::Outcome BackupCopies::makeDailyCopy(QDate today, const std::atomic_bool& stop) const
{
    // A folder, a pipe or a device under the archive's name is nothing to copy.
    if (const QFileInfo info(m_archive); info.exists() && !info.isFile())
        return Outcome::NotAFile;
    try {
        const Stamp before = Stamp::of(m_archive);
        ArchiveFile archive(ArchiveFile::Access::Read, m_archive);
        const qint64 count = archive.count();
        if (!CardsInUse::firstAfter(archive, 0))
            return Outcome::NoCards;
        const QDir folder(m_folder);
        if (!folder.exists() && !QDir().mkpath(m_folder))
            return Outcome::Failed;
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
            if (leftoverName().match(name).hasMatch())
                QFile::remove(m_folder + name);
        }
        BackupRegister kept = BackupRegister::read(registerPath());
        QStringList order = inOrderMade(folder, kept.made);
        const QString todays = fileName(today);
        const QString last = order.isEmpty() ? QString() : order.last();
        if (last == todays)
            return Outcome::UpToDate; // once a day

        // Unchanged since the copy made last: nothing to keep twice.
        if (!last.isEmpty()) {
            const Trailer trailer = trailerOf(m_folder + last);
            const BackupRegister::Source& source = kept.source;
            if (source.known() && source.copy == last && source.size == before.size &&
                source.modified == before.modified && trailer.read && trailer.crc == source.crc &&
                trailer.length == quint32(count * TScheda::RecordSize))
                return Outcome::UpToDate;

            GzipReader copy(m_folder + last);
            QByteArray stored(TScheda::RecordSize, Qt::Uninitialized);
            const bool same = eachRecord(archive, count, stop, [&](QByteArrayView record) {
                return copy.read(stored.data(), stored.size()) && record == stored;
            });
            if (stop)
                return Outcome::Stopped;
            if (same && copy.atEnd()) {
                // Said in the register, so the next start need not compare again.
                if (settled(before) && Stamp::of(m_archive) == before && trailer.read) {
                    kept.made = order;
                    kept.source = {before.size, before.modified, trailer.crc, last};
                    kept.write(registerPath());
                }
                return Outcome::UpToDate;
            }
        }

        GzipWriter writer(m_folder + todays);
        if (!eachRecord(archive, count, stop,
                        [&](QByteArrayView record) { return writer.write(record); }))
            return stop ? Outcome::Stopped : Outcome::Failed;
        if (!writer.commit())
            return Outcome::Failed;
        archive.close();

        // The new copy is the last made, even where the clock once gave a later day; the first
        // made go, never the one just written.
        order.removeAll(todays);
        order.append(todays);
        while (order.size() > Kept)
            QFile::remove(m_folder + order.takeFirst());
        kept.made = order;
        kept.source = {};
        if (settled(before) && Stamp::of(m_archive) == before)
            kept.source = {before.size, before.modified, writer.crc(), todays};
        // A register that cannot be written costs a comparison at the next start, no copy.
        kept.write(registerPath());
        return Outcome::Made;
    } catch (const ArchiveAccessError& error) {
        if (error.reason() == ArchiveAccessError::Reason::Held)
            return Outcome::InUse;
        if (const QFileInfo info(m_archive); info.exists() && !info.isFile())
            return Outcome::NotAFile;
        return Outcome::Unreadable;
    } catch (const std::exception&) {
        return Outcome::Failed;
    }
}
