#include "widgets/AccessibleAnnouncement.h"

#include "widgets/Announcement.h"

AccessibleAnnouncement::AccessibleAnnouncement(Announcement* announcement)
    : QAccessibleWidget(announcement, QAccessible::Notification)
{
}

QString AccessibleAnnouncement::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name)
        return static_cast<const Announcement*>(widget())->text();
    return QAccessibleWidget::text(kind);
}
