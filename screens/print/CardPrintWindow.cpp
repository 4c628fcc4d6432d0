#include "screens/print/CardPrintWindow.h"

#include "core/base/Clock.h"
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
        return {u"frmStampaScadenza", u" Stampa scheda",        u"print/titolo_stampa",
                QSize(240, 83),       QColor(0x42, 0x7A, 0xA8), QColor(0x42, 0x7A, 0xA8),
                QSize(311, 4),        u"print/stampante",       QSize(82, 72),
                u"print/nota_stampa", QRect(122, 140, 206, 71), u"Stampa"};
    return {u"frmStartup",           u" Anteprima di stampa",  u"print/titolo_anteprima",
            QSize(225, 83),          QColor(0x46, 0x82, 0xB4), QColor(0xFF, 0xFF, 0xFF),
            QSize(311, 6),           u"print/stampante_lente", QSize(66, 69),
            u"print/nota_anteprima", QRect(112, 140, 209, 67), u"Mostra anteprima"};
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
    WindowSetup::setVerticalGradient(this, QColor(0x46, 0x82, 0xB4), Qt::white);

    new Shape(QStringLiteral("shpSfondo"), this, QRect(18, 18, 326, 215), Qt::white,
              QColor(0x2F, 0x4F, 0x6F));
    auto* heading = new Picture(QStringLiteral("icoInf01"), QString::fromUtf16(look.heading), this);
    heading->setGeometry(QRect(QPoint(28, 28), look.headingSize));
    auto* logo = new Picture(QStringLiteral("imgLogo01"), QStringLiteral("print/figura"), this);
    logo->setGeometry(280, 31, 51, 81);
    auto* separator = new Shape(QStringLiteral("shpSepara"), this,
                                QRect(QPoint(26, 120), look.separatorSize), look.separatorTop);
    separator->setGradient(look.separatorTop, look.separatorBottom);
    auto* section =
        new Picture(QStringLiteral("imgSezione04"), QString::fromUtf16(look.section), this);
    section->setGeometry(QRect(QPoint(30, 140), look.sectionSize));
    auto* note = new Picture(QStringLiteral("icoInf02"), QString::fromUtf16(look.note), this);
    note->setGeometry(look.noteGeometry);

    QPushButton* btnAnnulla = button(QStringLiteral("btnAnnulla"), QStringLiteral("Annulla"),
                                     QRect(18, 243, 137, 28), this);
    QPushButton* btnStampa = button(QStringLiteral("btnStampa"), QString::fromUtf16(look.printText),
                                    QRect(208, 243, 137, 28), this);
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
