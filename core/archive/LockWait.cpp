#include "core/archive/LockWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace LockWait {

std::chrono::milliseconds pauseAfter(int tries)
{
    constexpr std::chrono::milliseconds Longest{5};
    return std::min(Longest, std::chrono::milliseconds(1 << std::min(tries, 3)));
}

void pause(std::chrono::milliseconds time)
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) {
        QThread::msleep(static_cast<unsigned long>(time.count()));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace LockWait
