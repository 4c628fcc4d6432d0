#pragma once

#include "widgets/AlertPlayer.h"
#include "widgets/MessageBoxes.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <functional>
#include <source_location>

// Records every message box and answers as scripted (Ok or Yes when nothing is scripted).
class FakeMessageBoxes final : public MessageBoxes
{
public:
    struct Shown
    {
        MessageKind kind;
        MessageButtons buttons;
        QString text;
    };

    FakeMessageBoxes();
    ~FakeMessageBoxes() override;

    MessageAnswer show(QWidget* parent, MessageKind kind, MessageButtons buttons,
                       const QString& text) override;

    void answerNext(MessageAnswer answer) { m_answers.append(answer); }
    // Runs while the next box is "open", e.g. to check the screen beneath it.
    void onNext(std::function<void()> action) { m_actions.append(std::move(action)); }

    QList<Shown> shown;
    QStringList texts() const;

private:
    QList<MessageAnswer> m_answers;
    QList<std::function<void()>> m_actions;
};

// Records the sounds the program asks for.
class FakeAlertPlayer final : public AlertPlayer
{
public:
    FakeAlertPlayer();
    ~FakeAlertPlayer() override;

    void play(const QString& path) override { played.append(path); }
    void stop() override { ++stops; }

    QStringList played;
    int stops = 0;
};

// Collects what the program hands to the desktop; a desktop that opens nothing where opens is
// false.
class OpenedTargets final
{
public:
    OpenedTargets();
    ~OpenedTargets();

    QStringList targets;
    bool opens = true;
};

// The named child of a screen; where it is missing, nullptr and a failure of the running test that
// names it, at the line that asked. For helpers that return a value; a test function takes NAMED.
template <class T>
T* named(const QObject* parent, const char* name,
         std::source_location where = std::source_location::current())
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        QTest::qFail(qPrintable(QStringLiteral("no control %1").arg(QLatin1String(name))),
                     where.file_name(), int(where.line()));
    return found;
}

// Whether the named widget is visible; a missing one is a failure of the running test.
bool isShown(const QObject* parent, const char* name,
             std::source_location where = std::source_location::current());

// Inside a test function (or a lambda that returns nothing): the named child of a screen, or the
// end of that function with a failure that names the missing control. The other tests of the
// program still run.
#define NAMED(T, parent, name)                                                                     \
    ({                                                                                             \
        T* const namedControl = named<T>(parent, name);                                            \
        if (!namedControl)                                                                         \
            return;                                                                                \
        namedControl;                                                                              \
    })

// Whether a list or grid of the screen still says "Lettura dell'archivio…": its lines are on
// their way from the archive. A test waits for them as the user does, QTRY_VERIFY(!reading(w)).
bool reading(const QWidget* screen);

// Paints the widget at once and runs what its painting left for the event loop. The start screen
// asks for its chime right after a paint, so a chime not asked for by then is not owed: a test
// sees that without waiting for it.
void paintAndSettle(QWidget* widget);

// Runs action on the next modal window as soon as it is shown (the opener is then blocked in
// its exec()); action should close it. Where the test failed inside action, the window is closed
// after it, so that the opener goes on to the end of the test.
void whenModalShown(std::function<void(QWidget* modal)> action, int timeoutMs = 5000);

// Leaves no window of one test behind for the next.
void closeAllWindows();
