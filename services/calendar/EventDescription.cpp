#include "services/calendar/EventDescription.h"

#include "core/export/ExportColumns.h"
#include "core/text/AmountRule.h"

#include <QStringList>

#include <array>
#include <optional>

namespace {

using namespace ExportColumns;

constexpr std::array<Index, 7> Labelled = {Dettagli, Contatto, Tel, Cel, Email, Importo, Note};

QString labelOf(Index column)
{
    return Table[column].header.toString() + QStringLiteral(": ");
}

bool isZero(const QString& amount)
{
    return normalisedAmount(amount) == QStringLiteral("0,00");
}

// The labelled field a line begins with.
std::optional<Index> labelledAt(QStringView line)
{
    for (const Index column : Labelled) {
        if (line.startsWith(labelOf(column)))
            return column;
    }
    return std::nullopt;
}

// A run of lines about one field: its labelled line and those after it without a label, or the
// unlabelled lines at the start.
struct Part
{
    TScheda::Field field = TScheda::Dettagli;
    bool labelled = false;
    QStringList lines;
};

QList<Part> partsOf(QStringView description)
{
    QList<Part> parts;
    if (description.isEmpty())
        return parts;
    for (const QStringView line : description.tokenize(u'\n')) {
        const std::optional<Index> label = labelledAt(line);
        if (label || parts.isEmpty())
            parts.append({label ? Table[*label].field : TScheda::Dettagli, bool(label), {}});
        parts.last().lines.append(line.toString());
    }
    return parts;
}

QString labelOfField(TScheda::Field field)
{
    for (const Index column : Labelled) {
        if (Table[column].field == field)
            return labelOf(column);
    }
    return {};
}

} // namespace

QString EventDescription::of(const std::function<QString(TScheda::Field)>& text)
{
    QStringList lines;
    for (const Index column : Labelled) {
        const TScheda::Field field = Table[column].field;
        const QString value = text(field);
        if (value.isEmpty() || (field == TScheda::Importo && isZero(value)))
            continue;
        lines << labelOf(column) + value;
    }
    return lines.join(u'\n');
}

QMap<TScheda::Field, QString> EventDescription::fieldsOf(QStringView description)
{
    QMap<TScheda::Field, QString> fields;
    TScheda::Field current = TScheda::Dettagli;
    bool first = true;
    for (const QStringView line : description.tokenize(u'\n')) {
        QStringView text = line;
        bool labelled = false;
        for (const Index column : Labelled) {
            const QString label = labelOf(column);
            if (line.startsWith(label)) {
                current = Table[column].field;
                text = line.sliced(label.size());
                labelled = true;
                break;
            }
        }
        QString& value = fields[current];
        // A label met twice keeps both texts.
        if (!first && (!labelled || !value.isEmpty()))
            value += u'\n';
        value += text;
        first = false;
    }
    return fields;
}

QString EventDescription::withFields(QStringView description,
                                     const QMap<TScheda::Field, QString>& texts)
{
    QList<Part> parts = partsOf(description);
    for (auto it = texts.constBegin(); it != texts.constEnd(); ++it) {
        const TScheda::Field field = it.key();
        // Where the field's first part was, and in which form; all of its parts go.
        qsizetype at = -1;
        bool unlabelled = false;
        for (qsizetype i = 0; i < parts.size();) {
            if (parts[i].field != field) {
                ++i;
                continue;
            }
            if (at < 0) {
                at = i;
                unlabelled = !parts[i].labelled;
            }
            parts.removeAt(i);
        }
        const QString& text = *it;
        if (text.isEmpty() || (field == TScheda::Importo && isZero(text)))
            continue;
        const bool details = field == TScheda::Dettagli;
        if (at < 0) {
            at = details ? 0 : parts.size();
            unlabelled = details;
        }
        // Unlabelled details that begin as another field's line would be read as that field.
        unlabelled = unlabelled && !labelledAt(text);
        parts.insert(at, {field, !unlabelled, {unlabelled ? text : labelOfField(field) + text}});
    }
    QStringList lines;
    for (const Part& part : std::as_const(parts))
        lines << part.lines;
    return lines.join(u'\n');
}
