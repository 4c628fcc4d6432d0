// The whole-archive grid's exports started as the user starts them, with the window's own
// commands, and what the user would see meanwhile: how long the export took from the click to
// its closing message, and the longest gap between two turns of the event loop in that time.
// Usage: export_stall <cards|archive> calendar|spreadsheet
// (cards: the benchmarks' archive of so many cards)
#include "bench/BenchSupport.h"
#include "bench/TurnWatch.h"
#include "core/archive/TScheda.h"
#include "screens/export/ExportGrid.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/GuiSupport.h"

#include <QApplication>
#include <QFile>
#include <QTableView>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: export_stall <cards|archive> calendar|spreadsheet\n");
        return 2;
    }
    bool number = false;
    const qint64 cards = QByteArray(argv[1]).toLongLong(&number);
    const QString archive = number ? Bench::archive(cards) : QString::fromLocal8Bit(argv[1]);
    const bool calendar = QByteArray(argv[2]) == "calendar";

    // The program's folder beside the archive, which it reads there through a second name.
    TestFolder folder;
    if (!Bench::placeArchive(archive, folder.archivePath())) {
        std::fprintf(stderr, "cannot place the archive\n");
        return 1;
    }
    FakeMessageBoxes boxes;
    OpenedTargets opened;
    TfrmExpScadenzario window(nullptr);
    window.show();
    auto* grid = window.findChild<QTableView*>(QStringLiteral("grdRecords"));
    const qint64 rows = QFile(folder.archivePath()).size() / TScheda::RecordSize;
    if (!QTest::qWaitFor([&] { return grid->model()->rowCount() == rows; }, 600000)) {
        std::fprintf(stderr, "the grid was not filled\n");
        return 1;
    }

    // The spreadsheet asks first; neither file is opened afterwards.
    if (!calendar)
        boxes.answerNext(MessageAnswer::Yes);
    boxes.answerNext(MessageAnswer::No);
    const qsizetype messages = boxes.shown.size() + (calendar ? 1 : 2);
    TurnWatch turns([&] { return boxes.shown.size() >= messages; });
    QTimer::singleShot(0, &window, [&] {
        turns.start();
        QTest::mouseClick(window.findChild<QWidget*>(calendar ? QStringLiteral("cmdCalendario")
                                                              : QStringLiteral("cmdEsporta")),
                          Qt::LeftButton);
    });
    application.exec();
    const QString file = folder.file(calendar ? QStringLiteral("Riepilogo_Appuntamenti.ics")
                                              : QStringLiteral("Riepilogo_Appuntamenti.xls"));
    std::printf("%s of %lld rows: %.1f MB in %.2f s; longest gap between two turns of the event "
                "loop %.1f ms, ending %.0f ms after the click (%ld turns)\n",
                calendar ? "calendar file" : "spreadsheet file", qlonglong(rows),
                double(QFile(file).size()) / 1e6, turns.elapsedMs() / 1000, turns.longestMs(),
                turns.longestEndedMs(), turns.turns());
    std::printf("closing message: %s\n", qPrintable(boxes.texts().last().left(60)));
    return 0;
}
