#pragma once

#include <QString>
#include <QStringList>

// What the folder of the copies remembers about them, in a small text file beside them.
//
// The order in which the copies were made, the last at the end: neither their names (the day
// the clock gave) nor their file times (the same clock) say it once the clock has been wrong,
// in the past or in the future. And the archive as it was when the newest copy was found equal
// to it or made from it: its length, its time of change and the checksum of the records (the
// CRC-32 that gzip keeps at the end of the copy), so an archive left as it was needs no
// comparison at the next start.
struct BackupRegister
{
    static QString fileName() { return QStringLiteral("Registro delle copie.txt"); }

    struct Source
    {
        qint64 size = -1;    // of the archive file, fragment included; -1: nothing known
        qint64 modified = 0; // the archive's time of change, in milliseconds since 1970 (UTC)
        quint32 crc = 0;     // of the records copied, as the copy's gzip trailer holds it
        QString copy;        // the copy it was equal to

        bool known() const { return size >= 0 && !copy.isEmpty(); }
    };

    QStringList made; // the names of the copies, oldest first
    Source source;

    // An empty register where the file is missing or unreadable; lines it does not know are
    // passed over.
    static BackupRegister read(const QString& path);
    // Whole or not at all; false when the file cannot be written.
    bool write(const QString& path) const;
};
