#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Runs a field's rule when the user leaves it for another control of the same window. A drop-down
// list opening or another window coming to the front is no leaving.
class LeaveRule final : public QObject
{
    Q_OBJECT

public:
    LeaveRule(QWidget* field, std::function<void()> rule);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_rule;
};
