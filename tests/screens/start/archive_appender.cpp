// Another copy of the program saving new cards: archive_appender <archive> <date> <count>
// appends count cards of that date, each in a save of its own (open, append, close), as fast as
// it can; each card's reason is "Da un'altra copia <i>".

#include "core/archive/ArchiveFile.h"
#include "tests/support/ArchiveFixture.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const int count = args[3].toInt();
    for (int i = 1; i <= count; ++i) {
        ArchiveFile archive(ArchiveFile::Access::ReadWrite, args[1]);
        archive.append(appointment(args[2], QStringLiteral("09:00"), QStringLiteral("0"),
                                   QStringLiteral("Da un'altra copia %1").arg(i)));
    }
    return 0;
}
