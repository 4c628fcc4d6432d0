#pragma once

#include <QObject>

#include <atomic>
#include <thread>

class QWidget;

// What the program does once a day for the archive's safety, after the start screen's first
// paint and on a thread of its own, so it never holds up the first sight of the program or the
// user's work: today's backup copy, and the report of the cards that no dated list shows. A copy
// that cannot be made is said in a warning; the report, given at the day's first start only,
// says how many cards to mend and the numbers of the first ten. Both are said on the start
// screen.
class DailyChecks final : public QObject
{
    Q_OBJECT

public:
    explicit DailyChecks(QWidget* startScreen);
    // Ends the work early and waits for it: a copy cut short leaves no file under its name.
    ~DailyChecks() override;

    // The texts said to the user.
    static QString copyFailedText();
    static QString damagedText(qint64 count, const QList<qint64>& first, bool fragment,
                               bool copyExists);

signals:
    // The work is done and what it had to say has been said (for tests).
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();

    QWidget* m_startScreen;
    std::atomic_bool m_stop = false;
    std::thread m_worker;
    bool m_started = false;
};
