#pragma once

#include "core/archive/TScheda.h"
#include "services/calendar/CalendarOccurrences.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

// Events as a phone writes them, each with what a card cannot hold: two alarms, emoji and
// Japanese, a description of 700 characters, a description of its own with several lines,
// none or no categories, attendees, properties of its own, a series with an occurrence moved,
// a zone far away, several days.
struct PhoneEvent
{
    QString name;
    QString file;      // the object's name on a server
    OccurrenceKey key; // the appointment whose card is changed
    QByteArray object; // a VCALENDAR
};
// Their dates from `from` on.
QList<PhoneEvent> phoneEvents(QDate from);

// A change made to a card in the editor, and the properties of the event that it may change.
struct FieldChange
{
    QString name;
    std::function<void(TScheda&)> change;
    QSet<QByteArray> properties; // besides DTSTAMP; VALARM for the alarms
    bool zones = false;          // may add a time zone's definition to the calendar
    QByteArray line;             // the description's line of a field it shows under a label
};
QList<FieldChange> fieldChanges();

// Where `after` differs from `before`, property by property as libical reads them: each
// VEVENT by its UID and RECURRENCE-ID, the other components of the calendar by their text. A
// property named in `allowed`, and DTSTAMP, may differ; VALARM stands for the event's alarms.
// Empty when they are alike.
QStringList differences(const QByteArray& before, const QByteArray& after,
                        const QSet<QByteArray>& allowed, bool zones);

// The VEVENT of a calendar's appointment as libical writes it: its properties, and their
// values by name.
struct EventText
{
    bool found = false;
    QList<QByteArray> properties;                   // as libical writes each
    QByteArray value(const QByteArray& name) const; // the first one's value, unescaped
    int alarms = 0;
    QList<QByteArray> triggers; // of its alarms, in order
};
EventText eventOf(const QByteArray& calendar, const OccurrenceKey& key);
