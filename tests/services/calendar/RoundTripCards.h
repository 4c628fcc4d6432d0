#pragma once

#include "core/archive/TScheda.h"

#include <QList>
#include <QString>

#include <utility>

// Cards as the card editor saves them, each with what makes it hard to carry through a
// calendar: whole days, an hour without its minute, notices, fulfilled cards, types with
// commas and semicolons, accents and the euro sign, each field at its capacity, amounts.
TScheda dentistCard();
QList<std::pair<QString, TScheda>> roundTripCards();

// `pattern` repeated up to `length` characters.
QString filled(const QString& pattern, qsizetype length);
