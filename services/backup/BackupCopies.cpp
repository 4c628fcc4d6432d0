#include "services/backup/BackupCopies.h"

#include "core/archive/ArchiveFile.h"
#include "core/archive/CardsInUse.h"
#include "core/base/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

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
        QStringLiteral("^Archivio_Appuntamenti \\d{4}-\\d{2}-\\d{2}\\.pro\\.gz\\.\\w{6}$"));
    return name;
}

// The copies, newest first: their names sort as their days.
QStringList copiesIn(const QDir& folder)
{
    QStringList copies = folder.entryList(QDir::Files, QDir::Name | QDir::Reversed);
    copies.removeIf([](const QString& name) { return !copyName().match(name).hasMatch(); });
    return copies;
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

QString BackupCopies::newest() const
{
    const QStringList copies = copiesIn(QDir(m_folder));
    return copies.isEmpty() ? QString() : m_folder + copies.first();
}

BackupCopies::Outcome BackupCopies::makeDailyCopy(QDate today, const std::atomic_bool& stop) const
{
    try {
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
        const QString todays = m_folder + fileName(today);
        if (QFile::exists(todays))
            return Outcome::UpToDate;

        // Unchanged since the newest copy: nothing to keep twice.
        if (const QString last = newest(); !last.isEmpty()) {
            GzipReader copy(last);
            QByteArray stored(TScheda::RecordSize, Qt::Uninitialized);
            const bool same = eachRecord(archive, count, stop, [&](QByteArrayView record) {
                return copy.read(stored.data(), stored.size()) && record == stored;
            });
            if (stop)
                return Outcome::Stopped;
            if (same && copy.atEnd())
                return Outcome::UpToDate;
        }

        GzipWriter writer(todays);
        if (!eachRecord(archive, count, stop,
                        [&](QByteArrayView record) { return writer.write(record); }))
            return stop ? Outcome::Stopped : Outcome::Failed;
        if (!writer.commit())
            return Outcome::Failed;
        archive.close();

        const QStringList copies = copiesIn(folder);
        for (qsizetype i = Kept; i < copies.size(); ++i)
            QFile::remove(m_folder + copies[i]);
        return Outcome::Made;
    } catch (const std::exception&) {
        return Outcome::Failed;
    }
}
