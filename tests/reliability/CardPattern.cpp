#include "tests/reliability/CardPattern.h"

#include "core/text/TextFormats.h"

#include <QRegularExpression>

#include <algorithm>

namespace CardPattern {

namespace {

// text repeated and cut to exactly length characters
QString filled(const QString& text, qsizetype length)
{
    QString out;
    while (out.size() < length)
        out += text;
    return out.left(length);
}

} // namespace

TScheda card(int id, int version)
{
    const QString tag = QStringLiteral("%1.%2 ").arg(id).arg(version);
    TScheda c;
    c[TScheda::Data] = TextFormats::dateText(QDate(2025, 1, 1).addDays((id + version) % 700));
    c[TScheda::OreApp] = QStringLiteral("%1").arg(version % 24, 2, 10, QLatin1Char('0'));
    c[TScheda::MinutiApp] = QStringLiteral("%1").arg(id % 60, 2, 10, QLatin1Char('0'));
    c[TScheda::Ora] = c[TScheda::OreApp] + u':' + c[TScheda::MinutiApp];
    c[TScheda::Avviso] = QString::number((id * 7 + version) % 1000);
    c[TScheda::Tipologia] = filled(QStringLiteral("Tipo ") + tag, 50);
    c[TScheda::Causale] = QStringLiteral("Scheda %1 versione %2").arg(id).arg(version);
    c[TScheda::Dettagli] = filled(QStringLiteral("Dettagli ") + tag, 250);
    c[TScheda::Contatto] = filled(QStringLiteral("Contatto ") + tag, 50);
    c[TScheda::Tel] = filled(tag, 30);
    c[TScheda::Cel] = filled(tag, 30);
    c[TScheda::Email] = filled(QStringLiteral("posta") + tag, 50);
    c[TScheda::Luogo] = filled(QStringLiteral("Luogo ") + tag, 250);
    c[TScheda::Importo] =
        QStringLiteral("%1,%2").arg(id).arg(version % 100, 2, 10, QLatin1Char('0'));
    c[TScheda::Note] = filled(QStringLiteral("Nota ") + tag, 250);
    c[TScheda::Ottemperata] = version % 2 ? TScheda::notFulfilled() : TScheda::fulfilled();
    // Trimmed on the way in: a fill that ends in a blank would not read back the same.
    for (QString& field : c.fields)
        field = field.trimmed();
    return c;
}

std::optional<Stamp> stampOf(QByteArrayView record)
{
    if (record.size() != TScheda::RecordSize)
        return std::nullopt;
    static const QRegularExpression form(QStringLiteral("^Scheda (\\d+) versione (\\d+)$"));
    const auto match = form.match(RecordView(record).text(TScheda::Causale));
    if (!match.hasMatch())
        return std::nullopt;
    const Stamp stamp{match.captured(1).toInt(), match.captured(2).toInt()};
    if (card(stamp.id, stamp.version).encode() != record)
        return std::nullopt;
    return stamp;
}

QString reason(const QString& who, int id, int version)
{
    return QStringLiteral("%1-%2 v%3").arg(who).arg(id).arg(version);
}

QString noteFor(const QString& reason)
{
    QString reversed = reason;
    std::reverse(reversed.begin(), reversed.end());
    return QStringLiteral("Nota di ") + reason + QStringLiteral(" / ") + reversed;
}

std::optional<Stamp> parseReason(const QString& text, QString* who)
{
    static const QRegularExpression form(QStringLiteral("^([A-Za-z][A-Za-z0-9]*)-(\\d+) v(\\d+)$"));
    const auto match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    if (who)
        *who = match.captured(1);
    return Stamp{match.captured(2).toInt(), match.captured(3).toInt()};
}

bool isWholeEditorCard(const RecordView& record)
{
    const QString causale = record.text(TScheda::Causale);
    return parseReason(causale) && record.text(TScheda::Note) == noteFor(causale) &&
           TextFormats::parseDate(record.bytes(TScheda::Data)) &&
           record.text(TScheda::Ora) == u"00:00" && record.text(TScheda::Avviso) == u"7" &&
           record.text(TScheda::Tipologia) == u"Visita" &&
           record.text(TScheda::Importo) == u"0,00" &&
           record.text(TScheda::Ottemperata) == TScheda::notFulfilled();
}

} // namespace CardPattern
