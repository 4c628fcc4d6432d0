#include "core/base/Async.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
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
};
QTEST_GUILESS_MAIN(TestAsync)
#include "tst_async.moc"
