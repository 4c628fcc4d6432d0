#pragma once

#include "core/archive/DamagedCards.h"
#include "services/backup/BackupCopies.h"

#include <QDate>
#include <QFuture>
#include <QObject>

#include <atomic>
#include <memory>
#include <optional>

class QWidget;

// What the program does once a day for the archive's safety, after the start screen's first
// paint and off the GUI thread, so it never holds up the first sight of the program or the
// user's work: today's backup copy, and the report of the cards that no dated list shows. A copy
// that cannot be made is said in a warning that tells why; the report, given at the day's first
// start only, says how many cards to mend and the numbers of the first ten.
//
// Left open across midnight, the program makes the new day's copy at the first save of that
// day; a copy that another program's hold on the archive put off is tried again at the next
// save.
class DailyChecks final : public QObject
{
    Q_OBJECT

public:
    // firstReading: the damaged cards found by the start screen's first reading, where there was
    // one; the report then reads the archive no second time.
    explicit DailyChecks(QWidget* startScreen,
                         QFuture<std::optional<DamagedCards>> firstReading = {});
    // Ends the work early: a copy cut short leaves no file under its name.
    ~DailyChecks() override;

    // A card was saved: the day's copy, where it is still owed.
    void archiveChanged();

    // The texts said to the user.
    static QString copyFailedText();
    // The warning for a copy's outcome; empty where there is nothing to say.
    static QString outcomeText(BackupCopies::Outcome outcome);
    static QString damagedText(qint64 count, const QList<qint64>& first, bool fragment,
                               bool copyExists);

signals:
    // The work is done and what it had to say has been said (for tests).
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // withReport: the damaged cards too, as at the start.
    void check(bool withReport);

    QWidget* m_startScreen;
    QFuture<std::optional<DamagedCards>> m_firstReading;
    // Shared with the work, which may outlive this object by the moment it takes to stop.
    std::shared_ptr<std::atomic_bool> m_stop = std::make_shared<std::atomic_bool>(false);
    bool m_started = false;
    bool m_running = false;
    bool m_owedAgain = false; // a save came while a copy was being made
    QDate m_copied;           // the last day whose copy is settled, whatever the outcome
    QDate m_inUseSaid;        // the last day another program's hold on the archive was said
};
