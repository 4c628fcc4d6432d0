#pragma once

#include "core/archive/TScheda.h"

#include <QList>

#include <libical/ical.h>

// Events made into cards, as the card editor's Salva would store them.
namespace EventReader {

// The card of `event` starting at `start` (its DTSTART, or one occurrence's of a series), with
// the defaults of a card from outside (CardRules::withDefaults) where the event gives nothing
// for a required field. The fields cut to their capacity, a notice beyond what the field holds
// included, are added to `cut`; those that lost characters the archive's code page lacks to
// `lost`.
TScheda card(icalcomponent* event, const icaltimetype& start, QList<TScheda::Field>* cut,
             QList<TScheda::Field>* lost = nullptr);

} // namespace EventReader
