#pragma once

#include "core/base/Async.h"

#include <QSemaphore>

#include <memory>

// Keeps every worker of the program busy until released, so that work started meanwhile waits
// its turn: a test acts on the window of a piece of work before the work has begun.
class HeldWorkers final
{
public:
    HeldWorkers()
        : m_count(Async::workers()->maxThreadCount())
    {
        for (int i = 0; i < m_count; ++i) {
            Async::workers()->start([started = m_started, held = m_held] {
                started->release();
                held->acquire();
            });
        }
        m_started->acquire(m_count);
    }
    ~HeldWorkers() { release(); }
    HeldWorkers(const HeldWorkers&) = delete;
    HeldWorkers& operator=(const HeldWorkers&) = delete;

    void release()
    {
        m_held->release(m_count);
        m_count = 0;
    }

private:
    int m_count;
    std::shared_ptr<QSemaphore> m_started = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> m_held = std::make_shared<QSemaphore>();
};
