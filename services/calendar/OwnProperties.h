#pragma once

#include "core/archive/TScheda.h"

#include <QByteArray>
#include <QString>

// The program's own properties of an event (iCalendar X- properties), which calendar programs
// keep without showing: the card's texts that the standard properties cannot carry exactly.
namespace OwnProperties {

// The property of a field, or nullptr for those that the event's own properties give back
// exactly (the reason, the place, the details; an empty reason is no card's).
constexpr const char* nameOf(TScheda::Field f)
{
    switch (f) {
    case TScheda::Data:
        return "X-ORBELIA-DATA";
    case TScheda::OreApp:
        return "X-ORBELIA-ORE";
    case TScheda::MinutiApp:
        return "X-ORBELIA-MINUTI";
    case TScheda::Ora:
        return "X-ORBELIA-ORA";
    case TScheda::Avviso:
        return "X-ORBELIA-AVVISO";
    case TScheda::Tipologia:
        return "X-ORBELIA-TIPOLOGIA";
    case TScheda::Contatto:
        return "X-ORBELIA-CONTATTO";
    case TScheda::Tel:
        return "X-ORBELIA-TEL";
    case TScheda::Cel:
        return "X-ORBELIA-CEL";
    case TScheda::Email:
        return "X-ORBELIA-EMAIL";
    case TScheda::Importo:
        return "X-ORBELIA-IMPORTO";
    case TScheda::Note:
        return "X-ORBELIA-NOTE";
    case TScheda::Ottemperata:
        return "X-ORBELIA-ASSOLTO";
    case TScheda::Causale:
    case TScheda::Dettagli:
    case TScheda::Luogo:
        break;
    }
    return nullptr;
}

// The fields that only the description shows besides their own property, which always comes
// with the event; the others have it only where the standard properties would not give the
// field back as it is.
constexpr bool alwaysWritten(TScheda::Field f)
{
    return f == TScheda::Contatto || f == TScheda::Tel || f == TScheda::Cel ||
           f == TScheda::Email || f == TScheda::Importo || f == TScheda::Note ||
           f == TScheda::Ottemperata;
}

// A property's value for a text. libical writes the commas and semicolons of these properties
// bare, and servers take bare commas for list separators and keep the first item alone, so
// those, the backslash and the percent sign go percent-encoded (",": "%2C").
inline QByteArray valueOf(const QString& text)
{
    QByteArray value;
    for (const char c : text.toUtf8()) {
        if (c == ',' || c == ';' || c == '\\' || c == '%')
            value += '%' + QByteArray::number(uchar(c), 16).toUpper();
        else
            value += c;
    }
    return value;
}

// A value that reads as no text, where the property must be there all the same: a blank,
// percent-encoded so that no program trims it away.
inline QByteArray noText()
{
    return QByteArrayLiteral("%20");
}

inline QString textOf(const char* value)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(QByteArray(value)));
}

} // namespace OwnProperties
