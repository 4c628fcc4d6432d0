// Starts the program's start screen on the archive of a given folder and prints how long the user
// waited for its complete first paint: the last paint of its list of appointments, the last
// control to settle, once nothing has painted it again for half a second. A paint the list
// makes again after its lines are laid out, or after what the start did once the window showed
// (the chime), counts: the window was not done before it. Run as a whole process; the time is
// counted from
// $ORBELIA_BENCH_START_NS, the shell's clock (date +%s%N) just before it started the process,
// or else from main().
// Usage: startup_paint <folder holding Archivio_Appuntamenti.pro>; prints milliseconds.
#include "app/Application.h"
#include "core/base/ProgramFolder.h"
#include "screens/start/TfrmAvvio.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using WallClock = std::chrono::system_clock;

WallClock::time_point startOfProcess()
{
    bool given = false;
    const qint64 ns = qEnvironmentVariable("ORBELIA_BENCH_START_NS").toLongLong(&given);
    return given ? WallClock::time_point(std::chrono::nanoseconds(ns)) : WallClock::now();
}

class LastPaint final : public QObject
{
public:
    LastPaint(TfrmAvvio& avvio, WallClock::time_point start)
        : m_list(avvio.findChild<QWidget*>(QStringLiteral("lstRecords")))
        , m_start(start)
    {
        // The list or any part of it (its lines, its scroll bars): each may be painted alone.
        qApp->installEventFilter(this);
        m_quiet.setSingleShot(true);
        m_quiet.setInterval(500);
        connect(&m_quiet, &QTimer::timeout, this, [this] {
            std::printf("%.1f\n",
                        std::chrono::duration<double, std::milli>(m_last - m_start).count());
            std::fflush(stdout);
            std::_Exit(0);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Taken as each part begins to paint, the last of them within a moment of the end: the
        // next turn of the loop would come after what the start left for it (the chime).
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            (watched == m_list || m_list->isAncestorOf(static_cast<QWidget*>(watched)))) {
            m_last = WallClock::now();
            m_quiet.start();
        }
        return false;
    }

private:
    const QWidget* m_list;
    WallClock::time_point m_start;
    WallClock::time_point m_last;
    QTimer m_quiet;
};

} // namespace

int main(int argc, char** argv)
{
    const WallClock::time_point start = startOfProcess();
    if (argc > 1)
        ProgramFolder::setForTesting(QString::fromLocal8Bit(argv[1]));
    std::unique_ptr<LastPaint> last;
    return runApplication(
        argc, argv, [&](TfrmAvvio& avvio) { last = std::make_unique<LastPaint>(avvio, start); });
}
