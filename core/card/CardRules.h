#pragma once

#include "core/archive/RecordView.h"
#include "core/archive/TScheda.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// What a card must hold and how it is stored, whoever makes it: the card editor, a calendar
// object taken in, a series. The editor only asks and shows, and the store (CardStore) refuses
// what these rules refuse; these are the rules.
namespace CardRules {

// A field a card cannot be saved without, with what the user is told when it is empty.
struct Required
{
    TScheda::Field field;
    QStringView warning;
};

// In the order Salva checks them.
inline constexpr std::array<Required, 4> RequiredFields = {{
    {TScheda::Data, u"Attenzione: per salvare la scheda \u00E8 necessario indicare la data "
                    u"dell'appuntamento."},
    {TScheda::Avviso, u"Attenzione: per salvare la scheda \u00E8 necessario indicare i giorni di "
                      u"preavviso rispetto alla data dell'appuntamento."},
    {TScheda::Tipologia, u"Attenzione: per salvare la scheda \u00E8 necessario indicare la "
                         u"tipologia di impegno."},
    {TScheda::Causale, u"Attenzione: per salvare la scheda \u00E8 necessario indicare la causale "
                       u"dell'appuntamento."},
}};

// The first required field that the archive would hold empty, if any: one of blanks and
// control characters only is as empty as one of nothing.
std::optional<Required> firstMissing(const TScheda& card);

// What a new card holds on the editor before anything is typed.
inline QString defaultHour()
{
    return QStringLiteral("00");
}
inline QString defaultMinute()
{
    return QStringLiteral("00");
}
inline QString defaultNotice()
{
    return QStringLiteral("0");
}
inline QString defaultAmount()
{
    return QStringLiteral("0,00");
}

// What a card that comes from outside (a calendar's event, an imported file) holds where its
// source gives nothing for a required field: no days of notice (defaultNotice), this type and
// this reason. A date has no default.
inline QString defaultType()
{
    return QStringLiteral("Calendario");
}
inline QString defaultReason()
{
    return QStringLiteral("Appuntamento");
}
// The card with those defaults in the required fields it leaves empty. Its maker leaves out a
// card that still lacks one (firstMissing): the store would refuse it.
TScheda withDefaults(TScheda card);

// How many characters a field holds in the archive: the typing limit of its control too.
constexpr int capacity(TScheda::Field field)
{
    return int(TScheda::Layout[field].capacity);
}

// The most days of notice the archive's field holds: as many nines as it has characters.
constexpr int mostNoticeDays()
{
    int most = 0;
    for (int i = 0; i < capacity(TScheda::Avviso); ++i)
        most = most * 10 + 9;
    return most;
}

// The time of a card: hour, ':' and minute, each trimmed; an empty part stays empty.
QString composedTime(QStringView hour, QStringView minute);

// Whether the tick says the commitment is fulfilled ("Sì"), and whether it says it is not
// ("No"), on a card or on its stored record alike. A tick that says neither (a file of another
// program's) is in neither state and is stored as "No".
bool isFulfilled(const TScheda& card);
bool isFulfilled(const RecordView& record);
bool isNotFulfilled(const TScheda& card);
bool isNotFulfilled(const RecordView& record);
// The tick as the archive stores it.
QString storedTick(const TScheda& card);

// The card exactly as the archive would give it back once saved: an empty amount as "0,00",
// the time composed from hour and minute, the tick as "Sì" or "No", every text with its control
// characters as blanks, trimmed and cut to its field in the archive's code page.
TScheda normalised(const TScheda& card);

// What fitting a text to its field cost it.
struct Fit
{
    bool cut = false;  // longer than the field holds: the rest is left out
    bool lost = false; // it had characters the archive's code page lacks, each now a '?'
};

// The text as the archive holds it in `field`, whoever brings it (the card editor, an import, a
// calendar): each control character a blank, trimmed, composed (a letter and its combining
// accent as one character), a character outside the code page as '?', cut to the field's
// capacity and trimmed again. `fit`, where given, says what that cost the text.
QString fitted(TScheda::Field field, QStringView text, Fit* fit = nullptr);

} // namespace CardRules
