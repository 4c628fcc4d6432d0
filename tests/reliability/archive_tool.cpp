// A second program on the same archive, for the tests that need more than one process:
//
//   archive_tool save <archive> <seed> <cards>
//       saves for ever through the archive layer, as fast as it can: new cards until the archive
//       holds <cards>, updates of random cards meanwhile and afterwards. After each save that
//       returned it writes "A <card> <version>" or "U <card> <version>" to its output.
//   archive_tool read <archive> <stop file>
//       scans the archive over and over, a millisecond apart, until the stop file exists, checking
//       that every record is a whole card as the editor saver saves it; writes "scans <n> records
//       <n> bad <n>".
//   archive_tool backup <archive> <folder> <yyyy-mm-dd>
//       writes "started", then makes the day's backup copy of the archive in the folder and
//       writes "done <outcome>".
//   archive_tool hold <archive> <posix|ofd> <stop file>
//       takes an exclusive lock on the whole archive, a classic record lock of the process or a
//       lock of the open file, writes "held" and keeps it until the stop file exists (two
//       minutes at most), as a hung copy or a backup tool would.

#include "core/archive/ArchiveFile.h"
#include "services/backup/BackupCopies.h"
#include "tests/reliability/CardPattern.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// One line, whole, straight to the pipe: nothing waits in a buffer when the process is killed.
void report(const QByteArray& line)
{
    const QByteArray whole = line + '\n';
    if (::write(STDOUT_FILENO, whole.constData(), size_t(whole.size())) != whole.size())
        ::_exit(4);
}

int save(const QString& path, quint32 seed, qint64 cards)
{
    std::vector<int> versions; // versions[n - 1]: the version of card n
    {
        // Opening first mends what an earlier copy may have left half done.
        ArchiveFile archive(ArchiveFile::Access::ReadWrite, path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        const QByteArray bytes = file.read(archive.count() * TScheda::RecordSize);
        for (qsizetype at = 0; at < bytes.size(); at += TScheda::RecordSize) {
            const auto stamp =
                CardPattern::stampOf(QByteArrayView(bytes).sliced(at, TScheda::RecordSize));
            if (!stamp || stamp->id != int(versions.size()) + 1) {
                report("bad archive");
                return 3;
            }
            versions.push_back(stamp->version);
        }
    }
    QRandomGenerator random(seed);
    // Kept open, unlike the program's screens: the loop is then nearly all writes, and a kill
    // at a random moment often lands inside one.
    ArchiveFile archive(ArchiveFile::Access::ReadWrite, path);
    for (;;) {
        const bool append = qint64(versions.size()) < cards && random.bounded(2) == 0;
        if (append || versions.empty()) {
            const int id = int(versions.size()) + 1;
            if (archive.append(CardPattern::card(id, 1)) != id)
                return 5;
            versions.push_back(1);
            report("A " + QByteArray::number(id) + " 1");
        } else {
            const int id = int(random.bounded(quint32(versions.size()))) + 1;
            const int version = versions[id - 1] + 1;
            archive.update(id, CardPattern::card(id, version));
            versions[id - 1] = version;
            report("U " + QByteArray::number(id) + ' ' + QByteArray::number(version));
        }
    }
}

int read(const QString& path, const QString& stopFile)
{
    qint64 scans = 0;
    qint64 records = 0;
    qint64 bad = 0;
    qint64 lastCount = 0;
    while (!QFile::exists(stopFile)) {
        ArchiveFile archive(ArchiveFile::Access::Read, path);
        qint64 seen = 0;
        archive.scan([&](qint64, const RecordView& record) {
            ++seen;
            if (!CardPattern::isWholeEditorCard(record))
                ++bad;
        });
        if (seen < lastCount) // cards never go away
            ++bad;
        lastCount = seen;
        records += seen;
        ++scans;
        // A screen scans when the user asks; back to back, scans would keep writers waiting.
        QThread::msleep(1);
    }
    report("scans " + QByteArray::number(scans) + " records " + QByteArray::number(records) +
           " bad " + QByteArray::number(bad));
    return bad == 0 ? 0 : 1;
}

int hold(const QString& path, const QString& kind, const QString& stopFile)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return 2;
    struct flock request
    {
    };
    request.l_type = F_WRLCK;
    request.l_whence = SEEK_SET;
    if (::fcntl(fd, kind == u"ofd" ? F_OFD_SETLK : F_SETLK, &request) != 0)
        return 3;
    report("held");
    for (int waited = 0; waited < 120000 && !QFile::exists(stopFile); waited += 5)
        QThread::msleep(5);
    ::close(fd);
    return 0;
}

} // namespace

int backup(const QString& archive, const QString& folder, const QString& day)
{
    report("started");
    const std::atomic_bool stop = false;
    const auto outcome =
        BackupCopies(archive, folder).makeDailyCopy(QDate::fromString(day, Qt::ISODate), stop);
    report("done " + QByteArray::number(int(outcome)));
    return 0;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() == 5 && args[1] == u"save")
            return save(args[2], args[3].toUInt(), args[4].toLongLong());
        if (args.size() == 4 && args[1] == u"read")
            return read(args[2], args[3]);
        if (args.size() == 5 && args[1] == u"backup")
            return backup(args[2], args[3], args[4]);
        if (args.size() == 5 && args[1] == u"hold")
            return hold(args[2], args[3], args[4]);
    } catch (const ArchiveAccessError& error) {
        report(QByteArray("access failure: ") + error.what());
        return 2;
    }
    std::fprintf(stderr, "usage: archive_tool save <archive> <seed> <cards> | read <archive> "
                         "<stop file> | backup <archive> <folder> <yyyy-mm-dd> | hold <archive> "
                         "<posix|ofd> <stop file>\n");
    return 64;
}
