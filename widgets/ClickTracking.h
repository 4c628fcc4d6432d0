#pragma once

#include <QMouseEvent>
#include <QRect>

// The left button on a picture command or a link: a press on it, then a release, which is a
// click when it happens over the control.
class ClickTracking final
{
public:
    enum class Release { Ignored, Away, Click };

    // True for the left button.
    bool press(const QMouseEvent* event)
    {
        m_down = event->button() == Qt::LeftButton;
        return m_down;
    }

    Release release(const QMouseEvent* event, const QRect& area)
    {
        if (event->button() != Qt::LeftButton || !m_down)
            return Release::Ignored;
        m_down = false;
        return area.contains(event->position().toPoint()) ? Release::Click : Release::Away;
    }

private:
    bool m_down = false;
};
