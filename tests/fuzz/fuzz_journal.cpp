#include "core/archive/ArchiveFile.h"
#include "tests/fuzz/FuzzChecks.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

quint64 fnv(const char* bytes, std::size_t size)
{
    quint64 hash = 14695981039346656037ULL;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= 1099511628211ULL;
    }
    return hash;
}

} // namespace

// A journal of arbitrary bytes beside an archive of three cards, as a killed copy may leave one,
// its device and inode made the archive's and its checksum made right where it has room for
// them, so that the reading goes past them: the next opening plays it whole or drops it, keeps
// every card, and leaves whole records only.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString folder =
        QStringLiteral("/tmp/orbelia-fuzz-journal-%1/").arg(static_cast<qint64>(::getpid()));
    static const QString archivePath = folder + ArchiveFile::fileName();
    QDir(folder).removeRecursively();
    require(QDir().mkpath(folder), "the archive's folder");
    QByteArray cards;
    for (int n = 1; n <= 3; ++n) {
        QByteArray record(TScheda::RecordSize, '\0');
        record[0] = 1;
        record[1] = char('0' + n);
        cards += record;
    }
    QFile archive(archivePath);
    require(archive.open(QIODevice::WriteOnly) && archive.write(cards) == cards.size(),
            "the archive written");
    archive.close();

    QByteArray journal(reinterpret_cast<const char*>(data), qsizetype(size));
    struct stat info
    {
    };
    require(::stat(QFile::encodeName(archivePath).constData(), &info) == 0, "the archive's inode");
    if (journal.size() >= 32) {
        const quint64 device = quint64(info.st_dev);
        const quint64 inode = quint64(info.st_ino);
        std::memcpy(journal.data() + 8, &device, 8);
        std::memcpy(journal.data() + 16, &inode, 8);
        const quint64 sum = fnv(journal.constData(), std::size_t(journal.size() - 8));
        std::memcpy(journal.data() + journal.size() - 8, &sum, 8);
    }
    QFile file(archivePath + QStringLiteral(".journal"));
    require(file.open(QIODevice::WriteOnly) && file.write(journal) == journal.size(),
            "the journal written");
    file.close();

    try {
        ArchiveFile opened(ArchiveFile::Access::ReadWrite, archivePath);
        require(opened.count() >= 3, "no card lost");
    } catch (const ArchiveAccessError&) {
    }
    require(QFileInfo(archivePath).size() % TScheda::RecordSize == 0, "whole records only");
    return 0;
}
