#include "core/base/Async.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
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
