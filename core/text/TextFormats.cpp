#include "core/text/TextFormats.h"

#include <QLocale>

#include <cmath>

namespace TextFormats {

QString dateText(QDate date)
{
    if (!date.isValid())
        return QString();
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString numberText(double value)
{
    QString text = QString::number(value, 'g', 15);
    text.replace(u'.', u',');
    return text;
}

std::optional<double> parseNumber(QStringView text)
{
    if (text.isEmpty() || text.count(u',') > 1)
        return std::nullopt;
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : text) {
        if (c == u',')
            plain += u'.';
        else if (c >= u'0' && c <= u'9')
            plain += c;
        else
            return std::nullopt;
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace TextFormats
