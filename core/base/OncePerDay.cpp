#include "core/base/OncePerDay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace OncePerDay {

bool claim(const QStringList& files, QDate today)
{
    const QByteArray day = today.toString(Qt::ISODate).toLatin1();
    for (const QString& file : files) {
        QFile remembered(file);
        if (remembered.open(QIODevice::ReadOnly) && remembered.read(64).trimmed() == day)
            return false;
    }
    for (const QString& file : files) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QSaveFile writer(file);
        if (writer.open(QIODevice::WriteOnly) && writer.write(day + '\n') == day.size() + 1 &&
            writer.commit())
            break;
    }
    return true;
}

} // namespace OncePerDay
