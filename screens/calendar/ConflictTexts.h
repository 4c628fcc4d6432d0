#pragma once

#include "services/caldav/PublishState.h"

#include <QString>

// What "Calendario in rete" says of an appointment changed both here and in the calendar: its
// line in the list (date, time and reason of the side that has them, and which side deleted
// it), both versions side by side, the same in words for a screen reader, and the two choices
// named by what they do.
namespace ConflictTexts {

enum class Kind { BothChanged, DeletedHere, DeletedThere };
Kind kindOf(const PublishState::Conflict& conflict);

QString line(const PublishState::Conflict& conflict);
// The two versions as a table of two columns, "Scheda" and "Calendario", in rich text.
QString sideBySide(const PublishState::Conflict& conflict);
// The line and both versions, as a screen reader reads the line.
QString spoken(const PublishState::Conflict& conflict);

struct Choice
{
    QString text; // the button's
    QString tip;  // what it does
};
// The choice that keeps the card (SyncPlan::Choice::KeepCard) and the one that keeps the
// calendar's event.
Choice keepCard(Kind kind);
Choice keepCalendar(Kind kind);

// "Calendario in rete: 2 appuntamenti da decidere", or the command's word alone with none.
QString commandName(qsizetype conflicts);

} // namespace ConflictTexts
