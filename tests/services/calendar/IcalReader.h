#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// An event of an iCalendar text as libical reads it back, each field as a calendar program
// would see it.
struct ReadEvent
{
    QString uid;
    QString stamp;         // as written, e.g. 20261224T083534Z
    QString start;         // 20261225T093000 or 20261225
    bool floating = false; // no time zone and no UTC mark
    QString tzid;          // of the start, when it names a zone
    bool wholeDay = false;
    QString duration; // PT1H, P1D
    QString summary;
    QStringList categories;
    QString location;
    QString description;
    int alarms = 0;
    QString alarmAction;
    QString alarmText;
    QString trigger; // -P30D, PT0S
};

// The events of one VCALENDAR, in order. `errors` gets the problems libical met while reading.
QList<ReadEvent> readCalendar(const QByteArray& text, QStringList* errors);
