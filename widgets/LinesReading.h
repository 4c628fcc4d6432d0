#pragma once

#include "core/base/Async.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <utility>

class QAbstractItemView;
class QLabel;
class QWidget;

// The lines of a list or a grid, read away from the GUI thread while the window is already on
// show. Meanwhile the view says "Lettura dell'archivio…" over its rows and, as its description,
// to a screen reader, and has the keyboard focus; the commands that work on its lines are
// disabled, so none acts on lines not yet there. A new reading, stop() (the window closes) or the
// end of the view ends a reading under way: its work is told to stop and its lines never come.
class LinesReading final : public QObject
{
    Q_OBJECT

public:
    // commands: the controls that wait for the lines.
    LinesReading(QAbstractItemView* view, QList<QWidget*> commands);

    static QString readingText();

    // work(const std::atomic_bool& stopped) reads on a worker; take(result), on the GUI thread,
    // shows what it read, the view out of its reading state by then.
    template <class Work, class Take> void start(Work work, Take take)
    {
        stop();
        begin();
        Async::runWhileWanted(m_reading, std::move(work),
                              [this, take = std::move(take)](auto result) mutable {
                                  end();
                                  take(std::move(result));
                              });
    }
    void stop();
    bool isReading() const { return m_reading != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void begin();
    void end();
    void showState(bool reading);

    QAbstractItemView* m_view;
    QWidget* m_rows; // the view's viewport
    QList<QWidget*> m_commands;
    QLabel* m_lblLettura;
    QString m_description;        // the view's own, said again once the lines are there
    QObject* m_reading = nullptr; // the reading under way goes with it
};
