// How long the lists take with a large archive: filling, sorting, finding and scrolling.
// list_windows [cards], 100,000 by default; prints one line per step.
#include "core/base/Clock.h"
#include "screens/lists/SummaryList.h"
#include "screens/lists/TfrmTrovaScadenze.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/GuiSupport.h"
#include "widgets/LineListModel.h"
#include "widgets/LineListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {

// The lines come from a worker a moment after the window shows.
void waitFor(const QWidget* window)
{
    if (!QTest::qWaitFor([&] { return !reading(window); }, 600000)) {
        std::fprintf(stderr, "the lines did not come\n");
        std::exit(1);
    }
}

void report(const char* step, const QElapsedTimer& timer)
{
    std::printf("%-48s %8.1f ms\n", step, double(timer.nsecsElapsed()) / 1e6);
}

QByteArray archiveOf(int cards)
{
    static const char16_t* const reasons[] = {
        u"Igiene dentale e controllo annuale",    u"Tagliando auto",
        u"Firma del contratto di locazione",      u"Visita oculistica",
        u"Udienza di conciliazione causa civile", u"Consegna ordine"};
    static const char16_t* const contacts[] = {u"Dott. Marco Rossi", u"Officina F.lli Ferrari",
                                               u"Studio Bianchi & Associati", u"Anna Marino"};
    QByteArray bytes;
    bytes.reserve(qsizetype(cards) * TScheda::RecordSize);
    const QDate first(2021, 1, 1);
    for (int i = 0; i < cards; ++i) {
        const QDate date = first.addDays(i % 2200);
        TScheda card =
            appointment(date.toString(QStringLiteral("dd/MM/yyyy")),
                        QStringLiteral("%1:%2")
                            .arg(8 + i % 11, 2, 10, QLatin1Char('0'))
                            .arg(i % 4 * 15, 2, 10, QLatin1Char('0')),
                        QString::number(i % 30), QString::fromUtf16(reasons[i % 6]), i % 2 == 0);
        card[TScheda::Contatto] = QString::fromUtf16(contacts[i % 4]);
        card[TScheda::Cel] = QStringLiteral("333 %1").arg(1000000 + i);
        bytes += card.encode();
    }
    return bytes;
}

template <class Screen> void measureList(const char* name, QWidget* owner)
{
    QElapsedTimer timer;
    timer.start();
    Screen screen(owner);
    screen.show();
    waitFor(&screen);
    const int lines =
        screen.template findChild<LineListView*>(QStringLiteral("lstRecords"))->lines()->rowCount();
    std::printf("%s: %d lines\n", name, lines);
    report("  fill and sort, the window open meanwhile", timer);

    auto* list = screen.template findChild<LineListView*>(QStringLiteral("lstRecords"));
    auto* find = screen.template findChild<QLineEdit*>(QStringLiteral("txtTrova"));
    auto* trova = screen.template findChild<QPushButton*>(QStringLiteral("btnTrova"));
    find->setText(QStringLiteral("nessuna corrispondenza"));
    timer.start();
    trova->click();
    report("  find without a match (whole list)", timer);
    find->setText(QStringLiteral("tagliando"));
    trova->click();
    timer.start();
    for (int i = 0; i < 10; ++i)
        trova->click();
    report("  find the next match, ten times", timer);

    timer.start();
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    list->viewport()->grab();
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
    list->viewport()->grab();
    report("  scroll to the end and the middle, painted", timer);
    timer.start();
    screen.close();
    report("  close", timer);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const int cards = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    Clock::setNowForTesting(QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
    TestFolder folder;
    folder.writeArchiveBytes(archiveOf(cards));
    std::printf("%d cards\n", cards);

    QWidget owner;
    measureList<TfrmConfermati>("TfrmConfermati", &owner);
    measureList<TfrmScaduti>("TfrmScaduti", &owner);
    measureList<TfrmAssolti>("TfrmAssolti", &owner);

    TfrmTrovaScadenze search(&owner);
    search.show();
    QElapsedTimer timer;
    timer.start();
    search.findChild<QPushButton*>(QStringLiteral("btnCerca"))->click();
    waitFor(&search);
    std::printf("TfrmTrovaScadenze: %d lines\n",
                search.findChild<LineListView*>(QStringLiteral("lstRecords"))->lines()->rowCount());
    report("  search without criteria (every card)", timer);
    search.close();

    TfrmTrovaScadenze narrow(&owner);
    narrow.show();
    narrow.findChild<QLineEdit*>(QStringLiteral("txtCausale"))->setText(QStringLiteral("visita"));
    narrow.findChild<QLineEdit*>(QStringLiteral("txtContatto"))->setText(QStringLiteral("rossi"));
    timer.start();
    narrow.findChild<QPushButton*>(QStringLiteral("btnCerca"))->click();
    waitFor(&narrow);
    std::printf("TfrmTrovaScadenze: %d lines\n",
                narrow.findChild<LineListView*>(QStringLiteral("lstRecords"))->lines()->rowCount());
    report("  search with two criteria", timer);
    return 0;
}
