#include "widgets/Announcement.h"

Announcement::Announcement(QWidget* window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("annAvviso"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 1, 1);
    hide();
}

void Announcement::say(const QString& text)
{
    m_text = text;
    // Hidden and shown again, also for the same text: each showing is read.
    hide();
    raise();
    show();
}
