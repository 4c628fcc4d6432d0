#pragma once

#include <QString>
#include <QWidget>

// What a window tells a screen reader while the keyboard stays where it is: the result of a
// command that runs on, a card that came on screen. Qt 6.4 has no announcement event, and a
// label's change, or a change of the focused control's name or description, reaches no reader
// there; a notification being shown does, read with its text. So say() shows the window's
// notification anew with the text. It takes one pixel of its window, draws nothing and never
// takes the focus.
class Announcement final : public QWidget
{
    Q_OBJECT

public:
    explicit Announcement(QWidget* window);

    void say(const QString& text);
    // What was said last.
    QString text() const { return m_text; }

private:
    QString m_text;
};
