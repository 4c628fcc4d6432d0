// Opens one screen on the archive of a folder, as the user does, and prints the process's peak
// resident memory in kilobytes. Usage: memory_probe grid|startlist|tofulfil|print <folder>
// (tofulfil: the list of the commitments to fulfil; print: the same list, then its print dialog)
#include "core/base/ProgramFolder.h"
#include "screens/editor/TfrmArchivio_Scadenze.h"
#include "screens/export/ExportGrid.h"
#include "screens/lists/SummaryList.h"
#include "screens/start/TfrmAvvio.h"

#include <QApplication>
#include <QEventLoop>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/resource.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: memory_probe grid|startlist|tofulfil|print <folder>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ProgramFolder::setForTesting(QString::fromLocal8Bit(argv[2]));
    TfrmAvvio avvio;
    TfrmArchivio_Scadenze editor;
    const auto peak = [] {
        struct rusage usage
        {
        };
        ::getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    };
    std::unique_ptr<QWidget> screen;
    if (std::strcmp(argv[1], "grid") == 0) {
        screen = std::make_unique<TfrmExpScadenzario>(&editor);
        screen->show();
    } else if (std::strcmp(argv[1], "tofulfil") == 0 || std::strcmp(argv[1], "print") == 0) {
        screen = std::make_unique<TfrmConfermati>(&editor);
        screen->show();
    } else {
        avvio.show();
    }
    QApplication::processEvents();
    // A list or grid takes its lines from a worker a moment after it shows.
    const auto reading = [&] {
        const QWidget* shown = screen ? screen.get() : &avvio;
        const QWidget* state = shown->findChild<QWidget*>(QStringLiteral("lblLettura"));
        return state && state->isVisible();
    };
    while (reading())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (std::strcmp(argv[1], "print") == 0) {
        // The print dialog runs its own loop: the peak is read once it is up.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                std::printf("%ld\n", peak());
                std::fflush(stdout);
                std::_Exit(0);
            }
        });
        watch.start(10);
        screen->findChild<QPushButton*>(QStringLiteral("btnStampa"))->click();
        return 1;
    }
    std::printf("%ld\n", peak());
    screen.reset();
    return 0;
}
