#include "screens/print/CardPrintWindow.h"

#include "core/base/Clock.h"
#include "screens/print/CardReport.h"
#include "widgets/Colours.h"
#include "widgets/Controls.h"
#include "widgets/PictureCommand.h"
#include "widgets/Shape.h"
#include "widgets/WindowSetup.h"
#include "widgets/report/ReportOutput.h"

#include <QPushButton>

namespace {

struct Look
{
    const char16_t* objectName;
    const char16_t* caption;
    const char16_t* heading; // icoInf01
    QSize headingSize;
    QColor separatorTop; // shpSepara: solid when top and bottom are the same
    QColor separatorBottom;
    QSize separatorSize;
    const char16_t* section; // imgSezione04
    QSize sectionSize;
    const char16_t* note; // icoInf02
    QRect noteGeometry;
    const char16_t* printText; // btnStampa
};

Look lookOf(CardPrintWindow::Delivery delivery)
{
    if (delivery == CardPrintWindow::Delivery::Print)
        return {.objectName = u"frmStampaScadenza",
                .caption = u" Stampa scheda",
                .heading = u"print/titolo_stampa",
                .headingSize = QSize(240, 83),
                .separatorTop = Colours::DeepSteelBlue,
                .separatorBottom = Colours::DeepSteelBlue,
                .separatorSize = QSize(311, 4),
                .section = u"print/stampante",
                .sectionSize = QSize(82, 72),
                .note = u"print/nota_stampa",
                .noteGeometry = QRect(122, 140, 206, 71),
                .printText = u"Stampa"};
    return {.objectName = u"frmStartup",
            .caption = u" Anteprima di stampa",
            .heading = u"print/titolo_anteprima",
            .headingSize = QSize(225, 83),
            .separatorTop = Colours::SteelBlue,
            .separatorBottom = Qt::white,
            .separatorSize = QSize(311, 6),
            .section = u"print/stampante_lente",
            .sectionSize = QSize(66, 69),
            .note = u"print/nota_anteprima",
            .noteGeometry = QRect(112, 140, 209, 67),
            .printText = u"Mostra anteprima"};
}

} // namespace

CardPrintWindow::CardPrintWindow(QWidget* owner, Delivery delivery, const TScheda& card)
    : QDialog(owner)
    , m_delivery(delivery)
    , m_card(card)
    , m_repDocumento(CardReport::makeTemplate())
{
    const Look look = lookOf(delivery);
    setObjectName(QString::fromUtf16(look.objectName));
    WindowSetup::fixed(this, QString::fromUtf16(look.caption), QSize(364, 287),
                       WindowSetup::TitleButtons::None, WindowSetup::Placement::CentredOnOwner);
    WindowSetup::setVerticalGradient(this, Colours::SteelBlue, Qt::white);

    new Shape(QStringLiteral("shpSfondo"), this, QRect(18, 18, 326, 215), Qt::white,
              Colours::Slate);
    Picture* heading = Controls::picture(this, "icoInf01", QString::fromUtf16(look.heading),
                                         QRect(QPoint(28, 28), look.headingSize));
    Controls::picture(this, "imgLogo01", QStringLiteral("print/figura"), QRect(280, 31, 51, 81));
    auto* separator = new Shape(QStringLiteral("shpSepara"), this,
                                QRect(QPoint(26, 120), look.separatorSize), look.separatorTop);
    separator->setGradient(look.separatorTop, look.separatorBottom);
    Controls::picture(this, "imgSezione04", QString::fromUtf16(look.section),
                      QRect(QPoint(30, 140), look.sectionSize));
    Picture* note =
        Controls::picture(this, "icoInf02", QString::fromUtf16(look.note), look.noteGeometry);
    // The two pictures that carry words are read out with them.
    const bool print = delivery == Delivery::Print;
    heading->setAccessibleName(
        print ? QStringLiteral("Stampa scheda. La scheda corrente viene stampata su carta con i "
                               "dati inseriti.")
              : QStringLiteral("Anteprima di stampa. I dati da stampare vengono prima mostrati "
                               "sullo schermo."));
    note->setAccessibleName(
        print ? QStringLiteral("Premere Stampa per avviare la stampa della scheda oppure Annulla "
                               "per rinunciare.")
              : QStringLiteral("Fare clic su Mostra anteprima per vedere il documento sullo "
                               "schermo prima di stamparlo."));

    QPushButton* btnAnnulla =
        Controls::button(this, QStringLiteral("btnAnnulla"), QStringLiteral("Annulla"),
                         QRect(18, 243, 137, 28), Fonts::verdana(9));
    QPushButton* btnStampa =
        Controls::button(this, QStringLiteral("btnStampa"), QString::fromUtf16(look.printText),
                         QRect(208, 243, 137, 28), Fonts::verdana(9));
    btnStampa->setDefault(true);
    connect(btnAnnulla, &QPushButton::clicked, this, &CardPrintWindow::btnAnnullaClick);
    connect(btnStampa, &QPushButton::clicked, this, &CardPrintWindow::btnStampaClick);
}

void CardPrintWindow::btnAnnullaClick()
{
    close();
}

// The card as it stood in the editor when the window opened, saved or not: the editor waits
// while this window is open.
void CardPrintWindow::btnStampaClick()
{
    const QDateTime printedAt = Clock::now();
    CardReport::fill(m_repDocumento, m_card, printedAt);
    const PreparedReport report = prepareReport(m_repDocumento, printedAt.date());
    if (m_delivery == Delivery::Print)
        ReportOutput::print(this, report);
    else
        ReportOutput::preview(this, report);
    close();
}
