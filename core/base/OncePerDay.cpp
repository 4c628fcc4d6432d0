#include "core/base/OncePerDay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace OncePerDay {

bool claim(const QString& file, QDate today)
{
    const QByteArray day = today.toString(Qt::ISODate).toLatin1();
    QFile remembered(file);
    if (remembered.open(QIODevice::ReadOnly) && remembered.read(64).trimmed() == day)
        return false;
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile writer(file);
    if (writer.open(QIODevice::WriteOnly)) {
        writer.write(day + '\n');
        writer.commit();
    }
    return true;
}

} // namespace OncePerDay
