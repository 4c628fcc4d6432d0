#pragma once

#include <QLabel>

// The base of the kit's pictures and links. As a command it shows the hand cursor and reports
// the left button: pressed, then released, with clicked when the release comes over the control.
// As decoration it lets the mouse through to what lies beneath. It never takes the keyboard
// focus.
class Clickable : public QLabel
{
    Q_OBJECT

signals:
    void pressed();
    void released();
    void clicked();

protected:
    enum class Role { Decoration, Command };

    Clickable(const QString& objectName, Role role, QWidget* parent);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Role m_role;
    bool m_down = false;
};
