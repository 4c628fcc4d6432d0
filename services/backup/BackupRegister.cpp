#include "services/backup/BackupRegister.h"

#include <QFile>
#include <QSaveFile>

namespace {

// One line a fact, its parts apart by tabs: the names of the copies hold blanks.
constexpr char Heading[] = "# Orbelia: le copie di sicurezza nell'ordine in cui sono state fatte, "
                           "l'ultima in fondo.";
constexpr char CopyWord[] = "copia";
constexpr char SourceWord[] = "origine";

// A register is a few hundred bytes; what is far longer is not one.
constexpr qint64 Longest = 64 * 1024;

} // namespace

BackupRegister BackupRegister::read(const QString& path)
{
    BackupRegister found;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return found;
    const QByteArray text = file.read(Longest);
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() == 2 && parts[0] == CopyWord && !parts[1].isEmpty()) {
            found.made.append(QString::fromUtf8(parts[1]));
        } else if (parts.size() == 5 && parts[0] == SourceWord) {
            bool sizeRead = false;
            bool timeRead = false;
            bool crcRead = false;
            BackupRegister::Source source;
            source.size = parts[1].toLongLong(&sizeRead);
            source.modified = parts[2].toLongLong(&timeRead);
            source.crc = parts[3].toUInt(&crcRead, 16);
            source.copy = QString::fromUtf8(parts[4]);
            if (sizeRead && timeRead && crcRead && source.size >= 0)
                found.source = source;
        }
    }
    return found;
}

bool BackupRegister::write(const QString& path) const
{
    QByteArray text = QByteArray(Heading) + '\n';
    for (const QString& name : made)
        text += QByteArray(CopyWord) + '\t' + name.toUtf8() + '\n';
    if (source.known())
        text += QByteArray(SourceWord) + '\t' + QByteArray::number(source.size) + '\t' +
                QByteArray::number(source.modified) + '\t' + QByteArray::number(source.crc, 16) +
                '\t' + source.copy.toUtf8() + '\n';
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}
