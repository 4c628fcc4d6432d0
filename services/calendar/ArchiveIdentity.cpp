#include "services/calendar/ArchiveIdentity.h"

#include <QRandomGenerator>
#include <QSettings>

namespace {

const QString Key = QStringLiteral("Calendario/Archivio");
constexpr int Digits = 12;

QString stored(const QString& path)
{
    const QSettings file(path, QSettings::IniFormat);
    const QString id = file.value(Key).toString();
    return ArchiveIdentity::isValid(id) ? id : QString();
}

QString madeAtRandom()
{
    const quint64 bits = QRandomGenerator::system()->generate64() >> (64 - 4 * Digits);
    return QStringLiteral("%1").arg(bits, Digits, 16, QLatin1Char('0'));
}

} // namespace

QString ArchiveIdentity::id(const QString& path)
{
    if (const QString kept = stored(path); !kept.isEmpty())
        return kept;
    {
        QSettings file(path, QSettings::IniFormat);
        file.setValue(Key, madeAtRandom());
        file.sync();
        if (file.status() != QSettings::NoError)
            return {};
    }
    // Read back: of two copies making one at the same moment, both go on with the one kept.
    return stored(path);
}

bool ArchiveIdentity::isValid(QStringView id)
{
    if (id.size() != Digits)
        return false;
    for (const QChar c : id) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}
