#include "services/calendar/CardUid.h"

namespace {

const QString Prefix = QStringLiteral("orbelia-");
const QString Card = QStringLiteral("scheda-");

// A card number as QString::number writes it, at most 18 digits so it fits in 64 bits.
std::optional<qint64> numberText(QStringView text)
{
    if (text.isEmpty() || text.size() > 18 || text.front() == u'0')
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

QString CardUid::of(QStringView archiveId, qint64 number)
{
    return Prefix + archiveId + u'-' + Card + QString::number(number);
}

QString CardUid::oldForm(qint64 number)
{
    return Prefix + Card + QString::number(number);
}

std::optional<qint64> CardUid::cardNumber(QStringView uid, QStringView archiveId)
{
    if (!uid.startsWith(Prefix))
        return std::nullopt;
    QStringView rest = uid.sliced(Prefix.size());
    if (!archiveId.isEmpty() && rest.startsWith(archiveId) &&
        rest.sliced(archiveId.size()).startsWith(u'-'))
        rest = rest.sliced(archiveId.size() + 1);
    if (!rest.startsWith(Card))
        return std::nullopt;
    return numberText(rest.sliced(Card.size()));
}
