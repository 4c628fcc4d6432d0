// Writes a realistic archive: make_archive <cards> <path> [imminent share 0..1]
#include "bench/ArchiveGenerator.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: make_archive <cards> <path> [imminent share]\n");
        return 2;
    }
    ArchiveGenerator::Options options;
    options.cards = args[1].toLongLong();
    if (args.size() > 3)
        options.imminentShare = args[3].toDouble();
    return ArchiveGenerator::write(args[2], options) ? 0 : 1;
}
