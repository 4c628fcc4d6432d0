#pragma once

#include "core/archive/ArchiveFile.h"

#include <QString>

// What the user is told when the archive cannot be opened, read or written: by the card editor
// as an error, by the advanced search as a plain notice. The two paragraphs are parted by
// LF CR LF CR.
inline QString archiveAccessMessage()
{
    return QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                          "Accertarsi di possedere i privilegi di scrittura nella cartella di "
                          "installazione del programma.");
}

// When a save cannot make its journal beside the archive: the archive itself may be writable,
// but saving also writes a file of its own in the folder, so the folder must be writable too.
inline QString journalFolderMessage()
{
    return QStringLiteral(
        "Attenzione: il sistema non permette di salvare la scheda in archivio.\n\r\n\r"
        "Per salvare, il programma deve poter scrivere nella cartella di "
        "installazione e non soltanto nell'archivio: accertarsi di possedere i "
        "privilegi di scrittura sulla cartella.");
}

// The card editor's message for a failure.
inline QString accessMessageFor(const ArchiveAccessError& error)
{
    return error.reason() == ArchiveAccessError::Reason::JournalFolder ? journalFolderMessage()
                                                                       : archiveAccessMessage();
}
