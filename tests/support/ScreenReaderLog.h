#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// What a screen reader is told while a test runs, read where Qt's accessibility events come from
// (the offscreen platform sends none): each control that takes the focus, read through its
// accessible interface as a reader reads it (name, value, description; a list by its current
// line), and each notification shown, by its accessible name. One at a time; it installs the
// program's accessible controls.
class ScreenReaderLog final : public QObject
{
    Q_OBJECT

public:
    struct Told
    {
        enum class Kind { Focus, Announcement };
        Kind kind;
        QString object; // the objectName of the control
        QString text;   // a focus: what is read of the control; else what was said
    };

    ScreenReaderLog();
    ~ScreenReaderLog() override;

    void clear() { m_told.clear(); }
    QList<Told> told() const { return m_told; }
    // The announcements, in order.
    QStringList said() const;
    // The objectNames of the controls that took the focus, in order.
    QStringList focused() const;
    // What was read of the last control that took the focus; empty when none did.
    QString lastFocusRead() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<Told> m_told;
};
