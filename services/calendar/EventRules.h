#pragma once

#include "core/archive/TScheda.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTime>

#include <optional>

// The rules by which a card becomes an event and an event a card, shared by both ways so that
// what one writes the other reads back.
namespace EventRules {

// When an appointment starts, as this machine's clock shows it: a day, and a time of day
// unless it lasts the whole day.
struct LocalStart
{
    QDate date;
    std::optional<QTime> time;
    bool operator==(const LocalStart&) const = default;
};

// The card's start: its date, and its time when both hour and minute read; std::nullopt when
// the date does not read.
std::optional<LocalStart> startOf(const TScheda& card);

// A card's date and time fields for a start, as the card editor fills them: an appointment of
// the whole day has neither hour nor minute.
void setStart(TScheda& card, const LocalStart& start);

// Days of notice: a whole number, none below zero; a text that is no number gives none.
int noticeDays(QStringView notice);

// The calendar's categories of a type: its parts between commas, trimmed, the empty ones left
// out. And back: the categories joined by ", ", or the type of a card from outside without one
// (CardRules::defaultType) for an event without any, since a card must have a type.
QStringList categoriesOf(QStringView type);
QString typeOf(const QStringList& categories);

// The reason of an event's summary; that of a card from outside without one
// (CardRules::defaultReason) for an event without a summary.
QString reasonOf(const QString& summary);

} // namespace EventRules
