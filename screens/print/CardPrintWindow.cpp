#include "screens/print/CardPrintWindow.h"

#include "core/base/Clock.h"
#include "screens/Screens.h"
#include "screens/editor/TfrmArchivio_Scadenze.h"
#include "screens/print/CardReport.h"
#include "widgets/PictureCommand.h"
#include "widgets/Shape.h"
#include "widgets/WindowSetup.h"
#include "widgets/report/ReportOutput.h"

#include <QPushButton>

namespace {

QPushButton* button(const QString& objectName, const QString& text, const QRect& geometry,
                    QWidget* parent)
{
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setObjectName(objectName);
    pushButton->setGeometry(geometry);
    pushButton->setFont(Fonts::verdana(9));
    pushButton->setCursor(Qt::PointingHandCursor);
    return pushButton;
}

} // namespace

CardPrintWindow::CardPrintWindow(QWidget* owner, const Look& look)
    : QDialog(owner)
    , m_repDocumento(CardReport::makeTemplate())
{
    setObjectName(look.objectName);
    WindowSetup::fixed(this, look.caption, QSize(364, 287), WindowSetup::TitleButtons::None,
                       WindowSetup::Placement::CentredOnOwner);
    WindowSetup::setVerticalGradient(this, QColor(0x46, 0x82, 0xB4), Qt::white);

    new Shape(QStringLiteral("shpSfondo"), this, QRect(18, 18, 326, 215), Qt::white,
              QColor(0x2F, 0x4F, 0x6F));
    auto* heading = new Picture(QStringLiteral("icoInf01"), look.heading, this);
    heading->setGeometry(QRect(QPoint(28, 28), look.headingSize));
    auto* logo = new Picture(QStringLiteral("imgLogo01"), QStringLiteral("print/figura"), this);
    logo->setGeometry(280, 31, 51, 81);
    auto* separator =
        new Shape(QStringLiteral("shpSepara"), this, QRect(QPoint(26, 120), look.separatorSize),
                  QColor(look.separatorTop));
    separator->setGradient(QColor(look.separatorTop), QColor(look.separatorBottom));
    auto* section = new Picture(QStringLiteral("imgSezione04"), look.section, this);
    section->setGeometry(QRect(QPoint(30, 140), look.sectionSize));
    auto* note = new Picture(QStringLiteral("icoInf02"), look.note, this);
    note->setGeometry(look.noteGeometry);

    QPushButton* btnAnnulla = button(QStringLiteral("btnAnnulla"), QStringLiteral("Annulla"),
                                     QRect(18, 243, 137, 28), this);
    QPushButton* btnStampa =
        button(QStringLiteral("btnStampa"), look.printText, QRect(208, 243, 137, 28), this);
    btnStampa->setDefault(true);
    connect(btnAnnulla, &QPushButton::clicked, this, &CardPrintWindow::btnAnnullaClick);
    connect(btnStampa, &QPushButton::clicked, this, &CardPrintWindow::btnStampaClick);
}

void CardPrintWindow::btnAnnullaClick()
{
    close();
}

// The card as it stands in the editor, saved or not.
void CardPrintWindow::btnStampaClick()
{
    const CardReport::Values values = CardReport::readEditor(Screens::editor());
    const QDateTime printedAt = Clock::now();
    CardReport::fill(m_repDocumento, values, printedAt);
    deliver(prepareReport(m_repDocumento, printedAt.date()));
    close();
}

TfrmStampaScadenza::TfrmStampaScadenza(QWidget* owner)
    : CardPrintWindow(owner, {
                                 QStringLiteral("frmStampaScadenza"),
                                 QStringLiteral(" Stampa scheda"),
                                 QStringLiteral("print/titolo_stampa"),
                                 QSize(240, 83),
                                 QStringLiteral("#427AA8"),
                                 QStringLiteral("#427AA8"),
                                 QSize(311, 4),
                                 QStringLiteral("print/stampante"),
                                 QSize(82, 72),
                                 QStringLiteral("print/nota_stampa"),
                                 QRect(122, 140, 206, 71),
                                 QStringLiteral("Stampa"),
                             })
{
}

void TfrmStampaScadenza::deliver(const PreparedReport& report)
{
    ReportOutput::print(this, report);
}

TfrmStartup::TfrmStartup(QWidget* owner)
    : CardPrintWindow(owner, {
                                 QStringLiteral("frmStartup"),
                                 QStringLiteral(" Anteprima di stampa"),
                                 QStringLiteral("print/titolo_anteprima"),
                                 QSize(225, 83),
                                 QStringLiteral("#4682B4"),
                                 QStringLiteral("#FFFFFF"),
                                 QSize(311, 6),
                                 QStringLiteral("print/stampante_lente"),
                                 QSize(66, 69),
                                 QStringLiteral("print/nota_anteprima"),
                                 QRect(112, 140, 209, 67),
                                 QStringLiteral("Mostra anteprima"),
                             })
{
}

void TfrmStartup::deliver(const PreparedReport& report)
{
    ReportOutput::preview(this, report);
}
