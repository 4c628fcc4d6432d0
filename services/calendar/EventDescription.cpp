#include "services/calendar/EventDescription.h"

#include "core/export/ExportColumns.h"
#include "core/text/AmountRule.h"

#include <QStringList>

#include <array>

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
