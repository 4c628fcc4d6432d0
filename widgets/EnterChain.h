#pragma once

#include <QHash>
#include <QObject>

class QWidget;

// Enter in a field moves the focus to the next control of a fixed chain; the field itself does
// not see the key. The text of the field the focus moves into is selected, so typing replaces it.
// Other keys pass unchanged.
class EnterChain final : public QObject
{
    Q_OBJECT

public:
    explicit EnterChain(QObject* parent);

    void link(QWidget* from, QWidget* to);
    // Links each widget to the one after it.
    void chain(std::initializer_list<QWidget*> widgets);

    static bool isEnter(const QEvent* event);
    // Moves the focus on as Enter does: into the field, its text selected.
    static void moveTo(QWidget* next);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHash<const QObject*, QWidget*> m_next;
};
