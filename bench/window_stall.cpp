// A list or grid opened as the user opens it, on a large archive, and what the user sees
// meanwhile: how long until the window has painted its lines, and the longest gap between two
// turns of the event loop from the click to that paint.
// Usage: window_stall <cards|archive> <window>
// (cards: the benchmarks' archive of so many cards; window: confermati, scaduti, assolti, trova,
// archivio, imminenti, giorno, mese; trova is timed from the click on Cerca, without criteria;
// avvio is the start screen shown again, as when the card editor closes; mezzanotte is the start
// screen on show, its lines there, as the day changes: timed from the change to the new lines)
#include "bench/BenchSupport.h"
#include "bench/TurnWatch.h"
#include "core/archive/TScheda.h"
#include "core/base/Clock.h"
#include "core/lists/LiveRefresh.h"
#include "screens/export/ExportGrid.h"
#include "screens/lists/SummaryList.h"
#include "screens/lists/TfrmTrovaScadenze.h"
#include "screens/start/TfrmAvvio.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/GuiSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

using Make = std::function<std::unique_ptr<QWidget>()>;

struct Window
{
    Make make;
    const char* view; // the list or the grid
};

// The first paint of the view's rows; with newRows, of the rows put in after it was made.
class RowsPainted final : public QObject
{
public:
    explicit RowsPainted(QAbstractItemView* view, bool newRows = false)
        : m_view(view)
        , m_armed(!newRows)
    {
        view->viewport()->installEventFilter(this);
        connect(view->model(), &QAbstractItemModel::modelReset, this, [this] { m_armed = true; });
    }
    bool seen() const { return m_seen; }
    TurnWatch::Clock::time_point when() const { return m_when; }
    int rows() const { return m_rows; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_armed && !m_seen &&
            m_view->model()->rowCount() > 0) {
            m_seen = true;
            m_rows = m_view->model()->rowCount();
            m_when = TurnWatch::Clock::now();
        }
        return false;
    }

private:
    QAbstractItemView* m_view;
    bool m_armed;
    bool m_seen = false;
    TurnWatch::Clock::time_point m_when;
    int m_rows = 0;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::map<QByteArray, Window> windows = {
        {"confermati", {[] { return std::make_unique<TfrmConfermati>(nullptr); }, "lstRecords"}},
        {"scaduti", {[] { return std::make_unique<TfrmScaduti>(nullptr); }, "lstRecords"}},
        {"assolti", {[] { return std::make_unique<TfrmAssolti>(nullptr); }, "lstRecords"}},
        {"trova", {[] { return std::make_unique<TfrmTrovaScadenze>(nullptr); }, "lstRecords"}},
        {"archivio", {[] { return std::make_unique<TfrmExpScadenzario>(nullptr); }, "grdRecords"}},
        {"imminenti", {[] { return std::make_unique<TfrmExpImminenti>(nullptr); }, "grdRecords"}},
        {"giorno",
         {[] { return std::make_unique<TfrmExpGiornaliere>(nullptr, Clock::today()); },
          "grdRecords"}},
        {"mese",
         {[] { return std::make_unique<TfrmExpMensili>(nullptr, Clock::today()); }, "grdRecords"}},
        {"avvio", {[] { return std::make_unique<TfrmAvvio>(); }, "lstRecords"}},
        {"mezzanotte", {[] { return std::make_unique<TfrmAvvio>(); }, "lstRecords"}},
    };
    if (argc < 3 || !windows.count(argv[2])) {
        std::fprintf(stderr, "usage: window_stall <cards|archive> confermati|scaduti|assolti|"
                             "trova|archivio|imminenti|giorno|mese|avvio|mezzanotte\n");
        return 2;
    }
    bool number = false;
    const qint64 cards = QByteArray(argv[1]).toLongLong(&number);
    const QString archive = number ? Bench::archive(cards) : QString::fromLocal8Bit(argv[1]);
    // The day the benchmarks' archives are made for.
    Clock::setNowForTesting(QDateTime(QDate(2026, 12, 24), QTime(10, 0)));

    TestFolder folder;
    if (!Bench::placeArchive(archive, folder.archivePath())) {
        std::fprintf(stderr, "cannot place the archive\n");
        return 1;
    }
    FakeMessageBoxes boxes;
    const bool search = QByteArray(argv[2]) == "trova";
    const bool midnight = QByteArray(argv[2]) == "mezzanotte";
    std::unique_ptr<QWidget> window;
    std::unique_ptr<RowsPainted> painted;
    const Window& chosen = windows.at(argv[2]);
    const Make& make = chosen.make;
    const auto view = [&] {
        return window->findChild<QAbstractItemView*>(QString::fromLatin1(chosen.view));
    };
    const auto watchRows = [&] {
        painted = std::make_unique<RowsPainted>(view(), midnight);
    };
    if (search || midnight) {
        window = make();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return 1;
        // The lines of the day before are there when the day changes.
        while (midnight && !window->findChild<QWidget*>(QStringLiteral("lblLettura"))->isHidden())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    TurnWatch turns([&] { return painted && painted->seen(); });
    TurnWatch::Clock::time_point clicked;
    QTimer::singleShot(0, &application, [&] {
        turns.start();
        clicked = TurnWatch::Clock::now();
        if (search) {
            watchRows();
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnCerca")),
                              Qt::LeftButton);
        } else if (midnight) {
            // What the screen's watch of the date says at midnight.
            watchRows();
            Clock::setNowForTesting(QDateTime(QDate(2026, 12, 25), QTime(0, 0)));
            emit window->findChild<LiveRefresh*>()->refreshDue();
        } else {
            window = make();
            watchRows();
            window->show();
        }
    });
    application.exec();
    std::printf("%s of %lld cards: %d lines painted %.0f ms after the click; longest gap between "
                "two turns of the event loop %.1f ms, ending %.0f ms after the click (%ld turns)\n",
                argv[2], qlonglong(QFile(folder.archivePath()).size() / TScheda::RecordSize),
                painted->rows(), TurnWatch::msBetween(clicked, painted->when()), turns.longestMs(),
                turns.longestEndedMs(), turns.turns());
    std::fflush(stdout);
    // The lines of a million cards are many; the process lets them go at once. (Quitting the
    // loop has closed the window already.) The folder, with its link to the archive, goes first.
    QDir(folder.path()).removeRecursively();
    std::_Exit(0);
}
