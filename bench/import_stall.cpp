// Importa calendario started as the user starts it, on a calendar file of another diary
// (CalendarGenerator), into an archive of 1,000 cards, the question answered Yes: how long from
// the click to the closing message, the longest gap between two turns of the event loop in that
// time, and the peak resident memory of the import against the file's size.
// Usage: import_stall <events|file.ics>
#include "bench/ArchiveGenerator.h"
#include "bench/BenchSupport.h"
#include "bench/CalendarGenerator.h"
#include "bench/TurnWatch.h"
#include "core/base/Clock.h"
#include "screens/editor/TfrmArchivio_Scadenze.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/GuiSupport.h"
#include "widgets/FileChooser.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <cstdio>

namespace {

// From /proc/self/status, in kB: the resident memory now (VmRSS) or its peak (VmHWM).
qint64 statusKb(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(qsizetype(qstrlen(name))).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The peak starts again from the memory in use now.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: import_stall <events|file.ics>\n");
        return 2;
    }
    bool number = false;
    const qint64 events = QByteArray(argv[1]).toLongLong(&number);
    QString path = QString::fromLocal8Bit(argv[1]);
    if (number) {
        path = Bench::dataFolder() + QStringLiteral("/calendar-%1.ics").arg(events);
        if (!QFile::exists(path) && !CalendarGenerator::write(path, events, Clock::today())) {
            std::fprintf(stderr, "cannot write the calendar file\n");
            return 1;
        }
    }

    TestFolder folder;
    ArchiveGenerator::Options options;
    options.cards = 1000;
    if (!ArchiveGenerator::write(folder.archivePath(), options)) {
        std::fprintf(stderr, "cannot write the archive\n");
        return 1;
    }
    FakeMessageBoxes boxes; // Yes to the question, Ok to the closing message
    FakeAlertPlayer player;
    OpenedTargets opened;
    FileChooser::setChooserForTesting([&](const QString&, const QString&) { return path; });
    TfrmArchivio_Scadenze editor;
    editor.show();
    QTest::qWait(200);

    const qint64 before = statusKb("VmRSS:");
    resetPeak();
    TurnWatch turns([&] { return boxes.shown.size() >= 2 && editor.isEnabled(); });
    QTimer::singleShot(0, &editor, [&] {
        turns.start();
        QTest::mouseClick(editor.findChild<QWidget*>(QStringLiteral("cmdImporta")), Qt::LeftButton);
    });
    application.exec();
    const qint64 peak = statusKb("VmHWM:");
    const double fileMb = double(QFile(path).size()) / 1e6;
    const double aboveMb = double(peak - before) * 1024 / 1e6;
    std::printf("import of %s (%.1f MB): %.2f s from the click to the closing message; longest "
                "gap between two turns of the event loop %.1f ms, ending %.0f ms after the click "
                "(%ld turns)\n",
                qPrintable(path), fileMb, turns.elapsedMs() / 1000, turns.longestMs(),
                turns.longestEndedMs(), turns.turns());
    std::printf("peak resident memory %.1f MB, %.1f MB above the editor before the click: %.2f "
                "times the file\n",
                double(peak) * 1024 / 1e6, aboveMb, aboveMb / fileMb);
    for (const FakeMessageBoxes::Shown& shown : boxes.shown)
        std::printf("message: %s\n", qPrintable(shown.text.left(100).replace(u'\n', u' ')));
    return 0;
}
