#include "screens/export/SpreadsheetExport.h"

#include "core/base/Async.h"
#include "core/base/ProgramFolder.h"
#include "core/export/SpreadsheetWriter.h"
#include "screens/export/ExportProgress.h"
#include "widgets/DesktopOpener.h"
#include "widgets/MessageBoxes.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

namespace {

enum class Written { Whole, NotReplaceable, WriteFailed, Cancelled };

// Writes the whole file. The new file is written beside the old one and takes its name only
// once whole and on the disk, so a failed or cancelled export leaves the last good file as it
// was, and nothing of its own behind.
Written writeFile(const QString& path, const ExportProfile& profile, const ExportCells& cells,
                  ExportProgress& progress)
{
    // A name that leads to a device, a pipe or a folder is no export's to replace, nor is a file
    // that refuses to be written.
    const QFileInfo existing(path);
    if (existing.exists() && (!existing.isFile() || !existing.isWritable()))
        return Written::NotReplaceable;
    QSaveFile file(path);
    // Unbuffered: the writer hands over large blocks itself, and each refused one shows at once.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Written::WriteFailed;
    SpreadsheetWriter::Control control;
    control.progress = [&progress](qint64 done) {
        progress.done = done;
    };
    control.cancelled = &progress.cancelled;
    const bool written = SpreadsheetWriter::write(&file, profile.worksheetName,
                                                  profile.exportedColumns(), cells, control);
    if (!written) {
        file.cancelWriting();
        return progress.cancelled ? Written::Cancelled : Written::WriteFailed;
    }
    if (file.commit())
        return Written::Whole;
    return file.error() == QFileDevice::RenameError ? Written::NotReplaceable
                                                    : Written::WriteFailed;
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

// The file could not be written at all or not to its end: a full disk, most of the time.
QString writeFailedText()
{
    return QStringLiteral(u"Attenzione: il sistema non permette di esportare i dati.\n\r\n\r"
                          u"Accertarsi che il disco non sia pieno e che la cartella del programma "
                          u"sia scrivibile.");
}

// What the user is told once the file is written, or why it is not.
void tell(QWidget* owner, const QString& path, Written written)
{
    switch (written) {
    case Written::Whole:
        if (Messages::confirm(owner, doneText()))
            TMisc::Open(u'"' + path + u'"');
        return;
    case Written::NotReplaceable:
        Messages::notice(owner, failureText());
        return;
    case Written::WriteFailed:
        Messages::notice(owner, writeFailedText());
        return;
    case Written::Cancelled: // the user's own doing: the file of before stays
        return;
    }
}

} // namespace

void SpreadsheetExport::run(QWidget* owner, const ExportProfile& profile,
                            const ExportGridCells& cells)
{
    if (!Messages::confirm(owner, askText()))
        return;
    const QString path = ProgramFolder::file(profile.fileName);
    auto progress = std::make_shared<ExportProgress>();
    const QPointer<ProgressWindow> window =
        ExportProgress::windowFor(owner, cells.rows(), progress);
    if (!window) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        const Written written = writeFile(path, profile, cells, *progress);
        QGuiApplication::restoreOverrideCursor();
        tell(owner, path, written);
        return;
    }
    Async::run(
        owner,
        [path, profile, cells, progress] { return writeFile(path, profile, cells, *progress); },
        [owner, path, window](Written written) {
            if (window)
                window->finish(written == Written::Whole);
            tell(owner, path, written);
        });
}
