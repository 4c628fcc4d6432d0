#include "screens/export/ExportGrid.h"

#include "app/WindowSetup.h"

ExportGrid::ExportGrid(QWidget* owner, const QString& objectName, const QString& caption)
    : QDialog(owner)
{
    setObjectName(objectName);
    WindowSetup::fixed(this, caption, QSize(862, 560), WindowSetup::TitleButtons::None,
                       WindowSetup::Placement::CentredOnScreen);
}

TfrmExpScadenzario::TfrmExpScadenzario(QWidget* owner)
    : ExportGrid(owner, QStringLiteral("frmExpScadenzario"), QStringLiteral(" Esportazione archivio appuntamenti"))
{
}

TfrmExpImminenti::TfrmExpImminenti(QWidget* owner)
    : ExportGrid(owner, QStringLiteral("frmExpImminenti"), QStringLiteral(" Appuntamenti imminenti"))
{
}

TfrmExpGiornaliere::TfrmExpGiornaliere(QWidget* owner)
    : ExportGrid(owner, QStringLiteral("frmExpGiornaliere"), QStringLiteral(" Appuntamenti del giorno"))
{
}

TfrmExpMensili::TfrmExpMensili(QWidget* owner)
    : ExportGrid(owner, QStringLiteral("frmExpMensili"), QStringLiteral(" Appuntamenti del mese"))
{
}
