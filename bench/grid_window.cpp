// The whole-archive grid with 100,000 cards: time to open, time to export, memory it holds.
// Run: grid_window [cards] [full]   ("full" fills every field to its capacity)

#include "core/base/Clock.h"
#include "screens/export/ExportGrid.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/GuiSupport.h"
#include "widgets/PictureCommand.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>

namespace {

// The rows come from a worker a moment after the window shows.
void waitFor(const QWidget* window)
{
    if (!QTest::qWaitFor([&] { return !reading(window); }, 600000)) {
        std::fprintf(stderr, "the rows did not come\n");
        std::exit(1);
    }
}

qint64 heapInUse()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

TScheda benchCard(int i, bool full)
{
    TScheda card = appointment(
        QStringLiteral("%1/%2/2025")
            .arg(1 + i % 28, 2, 10, QChar(u'0'))
            .arg(1 + i % 12, 2, 10, QChar(u'0')),
        QStringLiteral("%1:%2").arg(i % 24, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0')),
        QStringLiteral("10"), QStringLiteral("Controllo periodico n. %1").arg(i));
    card[TScheda::Contatto] = QStringLiteral("Studio Rossi & Figli");
    card[TScheda::Tel] = QStringLiteral("06 1234567");
    card[TScheda::Luogo] = QStringLiteral("Via Roma 1, Perugia");
    if (full) {
        for (int f = TScheda::Tipologia; f <= TScheda::Note; ++f)
            card.fields[f] = QString(TScheda::Layout[f].capacity, QChar(u'a' + f));
    }
    return card;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int cards = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const bool full = argc > 2 && QByteArray(argv[2]) == "full";

    TestFolder folder;
    FakeMessageBoxes boxes;
    OpenedTargets opened;
    {
        QFile archive(folder.archivePath());
        archive.open(QIODevice::WriteOnly);
        for (int i = 0; i < cards; ++i)
            archive.write(benchCard(i, full).encode());
    }
    const qint64 archiveSize = QFile(folder.archivePath()).size();

    {
        TfrmExpScadenzario warmUp(nullptr); // pictures, fonts and styles loaded once
        warmUp.show();
        waitFor(&warmUp);
    }
    const qint64 before = heapInUse();
    QElapsedTimer clock;
    clock.start();
    auto window = std::make_unique<TfrmExpScadenzario>(nullptr);
    window->show();
    waitFor(window.get());
    const qint64 openMs = clock.elapsed();
    const qint64 held = heapInUse() - before;

    boxes.answerNext(MessageAnswer::Yes);
    boxes.answerNext(MessageAnswer::No);
    clock.restart();
    QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("cmdEsporta")), Qt::LeftButton);
    // A long grid is written away from the GUI thread: the export ends with its closing message.
    if (!QTest::qWaitFor([&] { return boxes.shown.size() >= 2; }, 600000)) {
        std::fprintf(stderr, "the export did not end\n");
        return 1;
    }
    const qint64 exportMs = clock.elapsed();
    const qint64 exported = QFile(folder.file(QStringLiteral("Riepilogo_Appuntamenti.xls"))).size();

    std::printf("cards %d%s, archive %.1f MB\n", cards, full ? " (every field full)" : "",
                archiveSize / 1e6);
    std::printf("open the grid: %lld ms, %d rows\n", openMs,
                window->findChild<QTableView*>(QStringLiteral("grdRecords"))->model()->rowCount());
    std::printf("held by the grid: %.1f MB\n", held / 1e6);
    std::printf("export: %lld ms, %.1f MB written, %s\n", exportMs, exported / 1e6,
                qPrintable(boxes.texts().value(1).left(40)));
    return 0;
}
