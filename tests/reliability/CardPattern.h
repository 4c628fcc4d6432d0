#pragma once

#include "core/archive/RecordView.h"
#include "core/archive/TScheda.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// Cards whose every byte follows from a few numbers, so that a record cut short or made of two
// writes is told apart from a whole one.
namespace CardPattern {

struct Stamp
{
    int id = 0;
    int version = 0;
};

// Card id at the given version: every text field carries both numbers, the long ones to their
// full capacity, so a record made of two versions differs from both.
TScheda card(int id, int version);
// The stamp of a record that is exactly card(id, version), nothing for any other record.
std::optional<Stamp> stampOf(QByteArrayView record);

// What the editor saver types: the reason names the copy, the card and its version; the notes
// follow from the reason, the other fields are fixed.
QString reason(const QString& who, int id, int version);
QString noteFor(const QString& reason);
// The parts of a reason, nothing for any other text.
std::optional<Stamp> parseReason(const QString& reason, QString* who = nullptr);
// Whether a record is a whole card as the editor saver saves it.
bool isWholeEditorCard(const RecordView& record);

} // namespace CardPattern
