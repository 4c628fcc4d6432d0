#pragma once

#include <QAccessibleWidget>

class Announcement;

// An announcement as a screen reader reads it: a notification named by what it says.
class AccessibleAnnouncement final : public QAccessibleWidget
{
public:
    explicit AccessibleAnnouncement(Announcement* announcement);

    QString text(QAccessible::Text kind) const override;
};
