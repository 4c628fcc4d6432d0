#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>

// The longest time between two turns of the event loop: a timer of no interval fires at every
// turn, so the gap between two firings is what ran in between on the GUI thread. Given a
// condition, it also ends the loop at the first turn that finds it true.
class TurnWatch final : public QObject
{
public:
    using Clock = std::chrono::steady_clock;

    explicit TurnWatch(std::function<bool()> until = {})
        : m_until(std::move(until))
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const auto now = Clock::now();
            if (msBetween(m_last, now) > m_longest) {
                m_longest = msBetween(m_last, now);
                m_longestEnded = msBetween(m_started, now);
            }
            m_last = now;
            ++m_turns;
            if (m_until && m_until()) {
                m_timer.stop();
                m_ended = now;
                QCoreApplication::quit();
            }
        });
    }
    void start()
    {
        m_started = m_last = Clock::now();
        m_timer.start();
    }
    double longestMs() const { return m_longest; }
    // When the longest gap ended, from start().
    double longestEndedMs() const { return m_longestEnded; }
    long turns() const { return m_turns; }
    // From start() to the turn that found the condition true.
    double elapsedMs() const { return msBetween(m_started, m_ended); }

    static double msBetween(Clock::time_point from, Clock::time_point to)
    {
        return std::chrono::duration<double, std::milli>(to - from).count();
    }

private:
    std::function<bool()> m_until;
    QTimer m_timer;
    Clock::time_point m_started, m_last, m_ended;
    double m_longest = 0;
    double m_longestEnded = 0;
    long m_turns = 0;
};
