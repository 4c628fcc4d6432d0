#pragma once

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
