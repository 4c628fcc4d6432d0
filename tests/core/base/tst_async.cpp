#include "core/base/Async.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

// Work whose last copy, when the worker lets go of it, waits until its hold's `release` is
// given: the callback then runs while the worker is between the end of the work and its cleanup.
struct HeldWork
{
    struct Hold
    {
        std::shared_ptr<QSemaphore> release;
        ~Hold()
        {
            if (release)
                release->acquire();
        }
    };
    std::shared_ptr<Hold> hold;
    std::unique_ptr<int> operator()() { return std::make_unique<int>(5); }
};

} // namespace

class TestAsync : public QObject
{
    Q_OBJECT
private slots:
    void callsBackOnTheContextsThread()
    {
        QObject context;
        QThread* worker = nullptr;
        int result = 0;
        Async::run(
            &context,
            [&] {
                worker = QThread::currentThread();
                return 42;
            },
            [&](int value) {
                result = value;
                QCOMPARE(QThread::currentThread(), context.thread());
            });
        QTRY_COMPARE(result, 42);
        QVERIFY(worker != context.thread());
    }
    void noCallbackOnceTheContextIsGone()
    {
        bool called = false;
        std::atomic<bool> finished = false;
        {
            QObject context;
            Async::run(
                &context,
                [&] {
                    QThread::msleep(50);
                    finished = true;
                },
                [&] { called = true; });
        }
        QTRY_VERIFY(finished.load());
        QTest::qWait(20);
        QVERIFY(!called);
    }
    // Work no longer wanted is told so when its context goes, and ends early.
    void workOfAContextGoneIsToldToStop()
    {
        std::atomic_bool begun = false;
        std::atomic_bool sawStop = false;
        std::atomic_bool ended = false;
        bool called = false;
        auto context = std::make_unique<QObject>();
        Async::runWhileWanted(
            context.get(),
            [&](const std::atomic_bool& stopped) {
                begun = true;
                const QDeadlineTimer bound(10000); // only should the stop never come
                while (!stopped && !bound.hasExpired())
                    QThread::yieldCurrentThread();
                sawStop = stopped.load();
                ended = true;
                return 1;
            },
            [&](int) { called = true; });
        QTRY_VERIFY(begun.load());
        context.reset();
        QTRY_VERIFY(ended.load());
        QVERIFY(sawStop.load());
        QCoreApplication::processEvents();
        QVERIFY(!called);

        // Wanted to the end, its result comes as run()'s does.
        QObject kept;
        int result = 0;
        Async::runWhileWanted(
            &kept, [](const std::atomic_bool& stopped) { return stopped ? -1 : 5; },
            [&](int value) { result = value; });
        QTRY_COMPARE(result, 5);
    }
    void moveOnlyResults()
    {
        QObject context;
        std::unique_ptr<int> got;
        Async::run(
            &context, [] { return std::make_unique<int>(7); },
            [&](std::unique_ptr<int> v) { got = std::move(v); });
        QTRY_VERIFY(got);
        QCOMPARE(*got, 7);
    }
    // The worker's cleanup after the callback has taken the result told the watcher a second
    // time that the work was over; a callback holding a box open (its own event loop) got it
    // and took a result that was no longer there.
    void eachResultTakenOnce()
    {
        QObject context;
        auto release = std::make_shared<QSemaphore>();
        HeldWork work{std::make_shared<HeldWork::Hold>()};
        work.hold->release = release;
        int calls = 0;
        int taken = 0;
        Async::run(&context, std::move(work), [&](std::unique_ptr<int> value) {
            ++calls;
            taken = value ? *value : -1;
            // What a modal box does: the worker finishes its cleanup while this loop runs.
            release->release();
            Async::workers()->waitForDone();
            QEventLoop inner;
            QCoreApplication::sendPostedEvents();
            inner.processEvents(QEventLoop::AllEvents);
        });
        QTRY_COMPARE(calls, 1);
        Async::workers()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(calls, 1);
        QCOMPARE(taken, 5);
    }
};
QTEST_GUILESS_MAIN(TestAsync)
#include "tst_async.moc"
