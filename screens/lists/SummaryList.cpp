#include "screens/lists/SummaryList.h"

#include "app/WindowSetup.h"

SummaryList::SummaryList(QWidget* owner, const QString& objectName, const QString& caption)
    : QDialog(owner)
{
    setObjectName(objectName);
    WindowSetup::fixed(this, caption, QSize(862, 560), WindowSetup::TitleButtons::None,
                       WindowSetup::Placement::CentredOnScreen);
}

TfrmConfermati::TfrmConfermati(QWidget* owner)
    : SummaryList(owner, QStringLiteral("frmConfermati"), QStringLiteral(" Riepilogo impegni da assolvere"))
{
}

TfrmScaduti::TfrmScaduti(QWidget* owner)
    : SummaryList(owner, QStringLiteral("frmScaduti"), QStringLiteral(" Riepilogo impegni scaduti e non assolti"))
{
}

TfrmAssolti::TfrmAssolti(QWidget* owner)
    : SummaryList(owner, QStringLiteral("frmAssolti"), QStringLiteral(" Riepilogo impegni assolti"))
{
}
