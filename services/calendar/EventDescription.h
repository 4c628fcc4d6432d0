#pragma once

#include "core/archive/TScheda.h"

#include <QMap>
#include <QString>
#include <QStringView>

#include <functional>

// The description of a card's event: the details, contact, telephone, mobile, e-mail, amount
// and notes, each on its own line after its label as the export grids title it ("Persona o
// Ditta: Studio Bianchi"); empty fields and an amount of zero are left out.
namespace EventDescription {

// `text` gives a field's text as the event shows it.
QString of(const std::function<QString(TScheda::Field)>& text);

// The fields a description names by their labels. A line without a label goes on the field of
// the line before (a text of several lines), or on the details when no label came before it:
// a description of another program is all details.
QMap<TScheda::Field, QString> fieldsOf(QStringView description);

// The description with new texts for some of its fields, the rest of it as it was: each of those
// fields' lines (after its label, or the unlabelled text at the start for the details) gives way
// to one with its new text, or to none for an empty text or an amount of zero; a field the
// description did not name is added at its end, the details at its start. The details keep the
// form they had: unlabelled, as another program writes them, unless the text would read as
// another field's.
QString withFields(QStringView description, const QMap<TScheda::Field, QString>& texts);

} // namespace EventDescription
