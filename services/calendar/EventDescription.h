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

} // namespace EventDescription
