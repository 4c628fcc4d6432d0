// Writes the appointments of an archive as a remind(1) file, each with its advance notice as a
// +N delta, so the two programs list the same appointments side by side.
// Usage: make_remind <archive> <out.rem>
#include "core/archive/ArchiveFile.h"
#include "core/text/TextFormats.h"

#include <QFile>

#include <array>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_remind <archive> <out.rem>\n");
        return 2;
    }
    static const std::array<const char*, 12> Months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    ArchiveFile archive(ArchiveFile::Access::Read, QString::fromLocal8Bit(argv[1]));
    archive.scan([&](qint64, const RecordView& record) {
        const auto date = TextFormats::parseDate(record.bytes(TScheda::Data));
        const auto notice = TextFormats::parseWholeNumber(record.bytes(TScheda::Avviso));
        if (!date || !notice)
            return;
        QByteArray line = "REM " + QByteArray::number(date->day()) + ' ' +
                          Months[std::size_t(date->month() - 1)] + ' ' +
                          QByteArray::number(date->year()) + " +" + QByteArray::number(*notice);
        const QByteArray time = record.bytes(TScheda::Ora).toByteArray();
        if (time.size() == 5)
            line += " AT " + time;
        line += " MSG " + record.text(TScheda::Causale).toUtf8().replace('%', "%%") + '\n';
        out.write(line);
    });
    return out.flush() ? 0 : 1;
}
