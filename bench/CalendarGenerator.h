#pragma once

#include <QDate>
#include <QString>

// A realistic calendar file of another diary, as a phone or a desktop calendar exports it: one
// VTIMEZONE (Europe/Rome), then the events spread over the twelve months from the first day at
// varied hours: most timed, with an end, a place, often a description and an alarm; one in
// fifty a whole day; one in a hundred a weekly series of five, one occurrence of every fifth
// series moved. Every event has its UID and DTSTAMP. The same arguments give the same file.
namespace CalendarGenerator {

bool write(const QString& path, qint64 events, QDate first);

} // namespace CalendarGenerator
