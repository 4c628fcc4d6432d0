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

// When another program held the archive's lock for longer than the wait: nothing was done, and
// the same action may well work a moment later.
inline QString heldArchiveMessage(bool saving)
{
    return (saving ? QStringLiteral(u"Attenzione: l'archivio \u00E8 in uso da un altro programma "
                                    u"e la scheda non \u00E8 stata salvata.")
                   : QStringLiteral(u"Attenzione: l'archivio \u00E8 in uso da un altro programma "
                                    u"e non \u00E8 stato possibile leggerlo o modificarlo.")) +
           QStringLiteral(u"\n\r\n\rRiprovare fra qualche istante; se il messaggio si ripete, "
                          u"chiudere l'altro programma o l'altra copia di Orbelia che lo sta "
                          u"usando.");
}

// The card editor's message for a failure; saving: the failure of Salva.
inline QString accessMessageFor(const ArchiveAccessError& error, bool saving = false)
{
    switch (error.reason()) {
    case ArchiveAccessError::Reason::JournalFolder:
        return journalFolderMessage();
    case ArchiveAccessError::Reason::Held:
        return heldArchiveMessage(saving);
    case ArchiveAccessError::Reason::Access:
    case ArchiveAccessError::Reason::NoRoom:
        break;
    }
    return archiveAccessMessage();
}
