// Opens one screen on the archive of a folder, as the user does, and prints the process's peak
// resident memory in kilobytes. Usage: memory_probe grid|startlist <folder>
#include "core/base/ProgramFolder.h"
#include "screens/editor/TfrmArchivio_Scadenze.h"
#include "screens/export/ExportGrid.h"
#include "screens/start/TfrmAvvio.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/resource.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: memory_probe grid|startlist <folder>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ProgramFolder::setForTesting(QString::fromLocal8Bit(argv[2]));
    TfrmAvvio avvio;
    TfrmArchivio_Scadenze editor;
    std::unique_ptr<QWidget> screen;
    if (std::strcmp(argv[1], "grid") == 0) {
        screen = std::make_unique<TfrmExpScadenzario>(&editor);
        screen->show();
    } else {
        avvio.show();
    }
    QApplication::processEvents();
    struct rusage usage
    {
    };
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld\n", usage.ru_maxrss);
    screen.reset();
    return 0;
}
