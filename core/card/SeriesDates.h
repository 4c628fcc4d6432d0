#pragma once

#include "core/archive/TScheda.h"

#include <QDate>
#include <QList>
#include <QString>

#include <vector>

// The dates of a series of appointments made in one step from one card. Every repetition is
// counted from the first date, never from the one before it: a monthly series from the 31st
// falls on the last day of a shorter month and comes back to the 31st where there is one, and a
// yearly one from 29 February falls on 28 February in the other years.
namespace SeriesDates {

enum class Interval { Day, Week, TwoWeeks, Month, ThreeMonths, SixMonths, Year };

// The most cards one series makes.
inline constexpr int MaxRepetitions = 500;

// The k-th repetition after first, k from 1.
QDate repetition(QDate first, Interval interval, int k);

struct Series
{
    QList<QDate> dates; // the new cards' dates, the first card's own not among them
    QString refusal;    // why nothing is made; empty when there are dates
};

// count repetitions, 1 to MaxRepetitions.
Series byCount(QDate first, Interval interval, int count);
// Every repetition up to last, last included.
Series until(QDate first, Interval interval, QDate last);

// What a series makes, in words: "3 appuntamenti, dal 28/02/2027 al 30/04/2027",
// "1 appuntamento, il 28/02/2027"; empty for no dates.
QString summary(const QList<QDate>& dates);

// The new cards of a series: each the first card on one of the dates, the time and every other
// field as they are, the commitment not yet fulfilled.
std::vector<TScheda> cardsOf(const TScheda& first, const QList<QDate>& dates);

} // namespace SeriesDates
