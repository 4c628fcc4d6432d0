#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The identifiers cards carry in every calendar. A card's UID names its archive too,
// "orbelia-<archive>-scheda-<N>", so that two archives sharing a calendar never take each
// other's events for their own; "orbelia-scheda-<N>" is the form every archive wrote before
// archives had identifiers of their own.
namespace CardUid {

QString of(QStringView archiveId, qint64 number);
QString oldForm(qint64 number);

// N when the UID is card N's of this archive, in either form; std::nullopt for any other UID,
// another archive's included. N is written as the program writes it: digits from 1 up, no
// leading zero, so no two UIDs name the same card.
std::optional<qint64> cardNumber(QStringView uid, QStringView archiveId);

} // namespace CardUid
