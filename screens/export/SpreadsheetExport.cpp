#include "screens/export/SpreadsheetExport.h"

#include "core/base/ProgramFolder.h"
#include "core/export/SpreadsheetWriter.h"
#include "widgets/MessageBoxes.h"
#include "widgets/TMisc.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

namespace {

// Writes the whole file; false when it cannot be created, written or put in place. The new file
// is written beside the old one and takes its name only once whole and on the disk, so a failed
// export leaves the last good file as it was, and nothing of its own behind.
bool writeFile(const QString& path, const ExportProfile& profile, const ExportCells& cells)
{
    // A name that leads to a device, a pipe or a folder is no export's to replace.
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isFile())
        return false;
    QSaveFile file(path);
    // Unbuffered: the writer hands over large blocks itself, and each refused one shows at once.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const bool written =
        SpreadsheetWriter::write(&file, profile.worksheetName, profile.exportedColumns(), cells);
    QGuiApplication::restoreOverrideCursor();
    if (!written) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString askText()
{
    return QStringLiteral(u"L'esportazione dei dati in Excel pu\u00F2 richiedere diversi minuti a "
                          u"seconda del numero di schede presenti in archivio.\r\n\r\nSi vuole "
                          u"esportare i dati adesso?");
}

QString doneText()
{
    return QStringLiteral(
        "Le schede in archivio sono state esportate con successo.\r\n\r\nSi vuole "
        "aprire il file di Excel?");
}

QString failureText()
{
    return QStringLiteral(u"Attenzione: il sistema non permette di esportare i dati.\n\r\n\r"
                          u"Accertarsi che il file di Excel non sia gi\u00E0 aperto.");
}

} // namespace

void SpreadsheetExport::run(QWidget* owner, const ExportProfile& profile, const ExportCells& cells)
{
    if (!Messages::confirm(owner, askText()))
        return;
    const QString path = ProgramFolder::file(profile.fileName);
    if (!writeFile(path, profile, cells)) {
        Messages::notice(owner, failureText());
        return;
    }
    if (Messages::confirm(owner, doneText()))
        TMisc::Open(u'"' + path + u'"');
}
