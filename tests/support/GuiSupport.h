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

// Collects what the program hands to the desktop.
class OpenedTargets final
{
public:
    OpenedTargets();
    ~OpenedTargets();

    QStringList targets;
};

// The named child of a screen, or a test failure naming what is missing.
template <class T> T* named(const QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// Runs action on the next modal window as soon as it is shown (the opener is then blocked in
// its exec()); action should close it.
void whenModalShown(std::function<void(QWidget* modal)> action, int timeoutMs = 5000);

// Leaves no window of one test behind for the next.
void closeAllWindows();
