#include "screens/editor/TfrmArchivio_Scadenze.h"

#include "app/Screens.h"
#include "app/WindowSetup.h"
#include "screens/start/TfrmAvvio.h"

#include <QCloseEvent>

TfrmArchivio_Scadenze::TfrmArchivio_Scadenze(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmArchivio_Scadenze"));
    WindowSetup::fixed(this, QStringLiteral(" Orbelia - Archivio Appuntamenti"), QSize(988, 660),
                       WindowSetup::TitleButtons::CloseAndMinimise);
}

void TfrmArchivio_Scadenze::showCard(qint64 number, const TScheda& card)
{
    Q_UNUSED(number);
    Q_UNUSED(card);
}

// Closing the editor, by its command or its close box, brings back the start screen.
void TfrmArchivio_Scadenze::closeEvent(QCloseEvent* event)
{
    if (TfrmAvvio* avvio = Screens::avvio())
        avvio->show();
    hide();
    event->accept();
}
