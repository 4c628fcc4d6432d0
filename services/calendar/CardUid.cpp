#include "services/calendar/CardUid.h"

#include "core/text/TextFormats.h"

namespace {

const QString Prefix = QStringLiteral("orbelia-");
const QString Card = QStringLiteral("scheda-");

// A card number as QString::number writes it: no leading zero, so no two UIDs name one card.
std::optional<qint64> numberText(QStringView text)
{
    if (text.startsWith(u'0'))
        return std::nullopt;
    return TextFormats::parseDigits(text);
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
