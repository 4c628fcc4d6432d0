#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QLabel;
class QWidget;

// The status line of a screen: moving the mouse over a command shows its hint, moving it over
// the background or a decorative element empties the line. Nothing clears it on a timer.
class StatusLine final : public QObject
{
    Q_OBJECT

public:
    StatusLine(QLabel* panInfo, const QString& initialText, QObject* parent);

    void addHint(QWidget* control, const QString& hint);
    // A background or decorative element: the mouse over it empties the line.
    void addBlank(QWidget* element);
    // An element without a handler: the mouse over it leaves the line as it is.
    void addSilent(QWidget* element);

    void clear();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QWidget* widget);

    QLabel* m_panInfo;
    QHash<const QObject*, QString> m_texts; // a null string leaves the line unchanged
};
