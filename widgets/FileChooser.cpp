#include "widgets/FileChooser.h"

#include "core/base/ProgramFolder.h"

#include <QFileDialog>
#include <QLocale>

namespace {

FileChooser::Chooser& testChooser()
{
    static FileChooser::Chooser chooser;
    return chooser;
}

} // namespace

namespace FileChooser {

QString fileToOpen(QWidget* parent, const QString& caption, const QString& filter)
{
    if (testChooser())
        return testChooser()(caption, filter);
    // Qt's own dialog rather than the desktop's: its words come from the program's Italian
    // translation, and it looks the same on every desktop.
    // It opens in the program's folder, where the exports are.
    QFileDialog dialog(parent, caption, ProgramFolder::path(), filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Apri"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Annulla"));
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Cerca in:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nome del file:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo di file:"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void setChooserForTesting(Chooser chooser)
{
    testChooser() = std::move(chooser);
}

} // namespace FileChooser
