// Prints the imminent appointments of an archive as the start screen lists them, one summary
// line each, in archive order. Usage: imminent_lines <archive> [dd/mm/yyyy as today]
#include "core/archive/ArchiveFile.h"
#include "core/base/Clock.h"
#include "core/lists/Selections.h"
#include "core/lists/SummaryLine.h"
#include "core/text/TextFormats.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: imminent_lines <archive> [dd/mm/yyyy]\n");
        return 2;
    }
    QDate today = Clock::today();
    if (argc > 2)
        today =
            TextFormats::parseDate(QStringView(QString::fromLocal8Bit(argv[2]))).value_or(today);
    try {
        const Selector imminent(Selection::Imminent, today);
        ArchiveFile archive(ArchiveFile::Access::Read, QString::fromLocal8Bit(argv[1]));
        QByteArray out;
        archive.scan([&](qint64, const RecordView& record) {
            if (!imminent(record))
                return;
            out += RigaRiepilogo(record).toUtf8();
            out += '\n';
            if (out.size() > (1 << 20)) {
                std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
                out.clear();
            }
        });
        std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
    } catch (const ArchiveAccessError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
