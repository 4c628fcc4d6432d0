// Starts the program's start screen on the archive of a given folder and ends at its first
// paint: run as a whole process, it measures what the user waits for at start-up.
// Usage: startup_paint <folder holding Archivio_Appuntamenti.pro>
#include "app/Application.h"
#include "core/base/ProgramFolder.h"
#include "screens/start/TfrmAvvio.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <cstdlib>

namespace {

class FirstPaint final : public QObject
{
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // Right after the paint, before anything the screen left for later (the chime):
            // the process ends here, as the user's wait does.
            QTimer::singleShot(0, qApp, [] { std::_Exit(0); });
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1)
        ProgramFolder::setForTesting(QString::fromLocal8Bit(argv[1]));
    FirstPaint firstPaint;
    return runApplication(argc, argv,
                          [&](TfrmAvvio& avvio) { avvio.installEventFilter(&firstPaint); });
}
