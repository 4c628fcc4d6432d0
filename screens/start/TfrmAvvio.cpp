#include "screens/start/TfrmAvvio.h"

#include "app/Clock.h"
#include "app/WindowSetup.h"
#include "archive/ArchiveFile.h"

TfrmAvvio::TfrmAvvio(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAvvio"));
    WindowSetup::fixed(this, QStringLiteral(" Orbelia"), QSize(988, 660),
                       WindowSetup::TitleButtons::CloseAndMinimise);
}

QDate TfrmAvvio::chosenDate() const
{
    return Clock::today();
}

void TfrmAvvio::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    try {
        ArchiveFile archive(ArchiveFile::Access::Read);
    } catch (const ArchiveAccessError&) {
    }
}
