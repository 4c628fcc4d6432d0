#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <type_traits>
#include <utility>

// The one way off the GUI thread, in two forms. run(): run this on a worker, then call that back
// on the thread of `context` (the GUI thread, for a window); the callback belongs to `context`
// and goes with it, so a window may close while its work is still running. Nothing there waits:
// whatever must not be pressed meanwhile is disabled by the caller and enabled again in the
// callback. start(): run this on a worker and take its result later from the future, for work
// begun before there is any window (the first listing) or split into parts that are joined.
// runWhileWanted(): run() for long work that is of no use once its context is gone (the lines of
// a window closed meanwhile): the work is told, and ends early.
namespace Async {

// The workers. Work on one may wait for work started on another (the parts of a listing), so
// there are never fewer than a few of them, whatever the number of processors. They are the
// program's own, not the toolkit's global pool: the toolkit shares out the painting of a window
// there and waits for it, and a window would not be drawn while long work held every thread.
// The pool lives as long as the program; its threads end with it.
inline QThreadPool* workers()
{
    static QThreadPool* const pool = [] {
        auto* own = new QThreadPool;
        own->setMaxThreadCount(qMax(QThread::idealThreadCount(), 4));
        return own;
    }();
    return pool;
}

template <class Work> auto start(Work work) -> QFuture<std::invoke_result_t<Work&>>
{
    using Result = std::invoke_result_t<Work&>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    workers()->start([promise, work = std::move(work)]() mutable {
        if constexpr (std::is_void_v<Result>)
            work();
        else
            promise->addResult(work());
        promise->finish();
    });
    return future;
}

namespace Detail {

// Calls done with the future's result on the thread of context, unless context is gone by then;
// the watcher returned goes with the callback.
template <class Result, class Done>
QFutureWatcher<Result>* watch(QObject* context, QFuture<Result> future, Done done)
{
    auto* watcher = new QFutureWatcher<Result>(context);
    // The watcher may say twice that the work is over: taking the result empties the future,
    // and the worker, letting go of its promise afterwards, reports the end once more. So the
    // first report alone counts, the result is taken only when it is there, and the callback
    // runs from the event loop once this has returned and the watcher is gone: a box it opens
    // (a loop of its own) finds nothing of this still running.
    QObject::connect(
        watcher, &QFutureWatcherBase::finished, context,
        [watcher, context, done = std::move(done)]() mutable {
            QObject::disconnect(watcher, nullptr, context, nullptr);
            QFuture<Result> ended = watcher->future();
            if constexpr (std::is_void_v<Result>) {
                QMetaObject::invokeMethod(
                    context,
                    [watcher, done = std::move(done)]() mutable {
                        delete watcher;
                        done();
                    },
                    Qt::QueuedConnection);
            } else {
                if (ended.resultCount() == 0) {
                    watcher->deleteLater(); // ended without a result: nothing to hand over
                    return;
                }
                auto result = std::make_shared<Result>(ended.takeResult());
                QMetaObject::invokeMethod(
                    context,
                    [watcher, result, done = std::move(done)]() mutable {
                        delete watcher;
                        done(std::move(*result));
                    },
                    Qt::QueuedConnection);
            }
        });
    watcher->setFuture(std::move(future));
    return watcher;
}

} // namespace Detail

template <class Work, class Done> void run(QObject* context, Work work, Done done)
{
    Detail::watch(context, start(std::move(work)), std::move(done));
}

// The flag of work that nobody stops.
inline const std::atomic_bool neverStopped{false};

// work(const std::atomic_bool& stopped) looks at stopped now and then and, once it is set, ends
// as soon as it can with whatever it has: stopped is set when context is destroyed, and done is
// then never called. Once done has been called, stopped is set too, to no effect.
template <class Work, class Done> void runWhileWanted(QObject* context, Work work, Done done)
{
    auto stopped = std::make_shared<std::atomic_bool>(false);
    auto* watcher = Detail::watch(context, start([stopped, work = std::move(work)]() mutable {
                                      return work(std::as_const(*stopped));
                                  }),
                                  std::move(done));
    QObject::connect(watcher, &QObject::destroyed, [stopped] { *stopped = true; });
}

} // namespace Async
