#pragma once

#include <QDate>
#include <QString>

#include <atomic>

// The daily backup copies of the archive, in the folder "Copie di sicurezza" beside it: at most
// one a day, named with the day, "Archivio_Appuntamenti AAAA-MM-GG.pro.gz", made only when the
// archive holds cards and differs from the copy made last, and the fourteen made last kept.
// Which copy came last is what the folder's register says (BackupRegister), not the day in its
// name: a clock set in the past or in the future for a while must not make the copy just
// written the first to go, nor keep an old copy as the one to compare with.
//
// A copy is the archive's whole records compressed in the gzip format, which every archive tool
// opens: archives are mostly the unused room of fixed-size fields, so the fourteen copies of a
// hundred thousand cards take some two thirds of the archive's own size, where plain copies
// would take fourteen times it. Each copy is written under a temporary name, synced to disk and
// then renamed, so a copy is either whole or absent; a temporary file that a killed copy of the
// program left behind goes at the next copy.
class BackupCopies final
{
public:
    enum class Outcome {
        Made,       // a new copy is there
        UpToDate,   // today's copy, or a newest copy equal to the archive, was already there
        NoCards,    // the archive holds no card in use: nothing to keep
        Failed,     // the folder or the copy could not be written; nothing else changed
        InUse,      // another program held the archive's lock beyond the wait's limit
        NotAFile,   // the archive's name leads to a folder, a pipe or a device
        Unreadable, // the archive could not be opened or read
        Stopped,    // the program is ending
    };

    static constexpr int Kept = 14;

    static QString folderName() { return QStringLiteral("Copie di sicurezza"); }
    // The folder beside the program's archive.
    static QString defaultFolder();
    static QString fileName(QDate day);

    BackupCopies(const QString& archivePath, const QString& folder);

    // Makes today's copy when one is due; stop, set by another thread, ends the work early.
    Outcome makeDailyCopy(QDate today, const std::atomic_bool& stop) const;

    // The path of the copy made last, empty when there is none.
    QString newest() const;

private:
    QString registerPath() const;

    QString m_archive;
    QString m_folder; // with a trailing '/'
};
