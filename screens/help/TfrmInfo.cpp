#include "screens/help/TfrmInfo.h"

#include "core/base/Maker.h"
#include "core/base/ProgramVersion.h"
#include "widgets/LinkLabel.h"
#include "widgets/PictureCommand.h"
#include "widgets/Shape.h"
#include "widgets/TMisc.h"
#include "widgets/WindowSetup.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QColor darkBlue(0x1F, 0x3A, 0x5F);
const QColor slate(0x2F, 0x4F, 0x6F);

QLabel* label(const QString& objectName, const QString& text, const QFont& font, QColor colour,
              QWidget* parent)
{
    auto* created = new QLabel(text, parent);
    created->setObjectName(objectName);
    created->setFont(font);
    QPalette colours = created->palette();
    colours.setColor(QPalette::WindowText, colour);
    created->setPalette(colours);
    return created;
}

// The support mail link as handed to the desktop: recipient, subject and body, unencoded (the
// shell open operation encodes what the mail program needs), quoted.
QString supportMailLink()
{
    const QString link = QStringLiteral("mailto:") + Maker::supportEmail() +
                         QStringLiteral("?subject=") + QStringLiteral("Software Orbelia") +
                         QStringLiteral("&body=") +
                         QStringLiteral("Salve, desidererei avere le seguenti informazioni sul "
                                        "software in oggetto:");
    return u'"' + link + u'"';
}

} // namespace

TfrmInfo::TfrmInfo(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmInfo"));
    WindowSetup::fixed(this, QStringLiteral(" Informazioni su Orbelia"), QSize(473, 579),
                       WindowSetup::TitleButtons::None, WindowSetup::Placement::CentredOnScreen);
    WindowSetup::setVerticalGradient(this, Qt::black, Qt::white);

    auto* panContainer =
        new Shape(QStringLiteral("panContainer"), this, QRect(15, 15, 442, 490), Qt::white, slate);
    panContainer->setGradient(Qt::white, QColor(0xDC, 0xE8, 0xF4));

    new Shape(QStringLiteral("shpSfondo"), panContainer, QRect(8, 8, 425, 72), Qt::white,
              Qt::black);
    auto* imgLogo =
        new Picture(QStringLiteral("imgLogo"), QStringLiteral("help/banner_info"), panContainer);
    imgLogo->setGeometry(24, 16, 392, 54);

    auto* lblProdotto = label(QStringLiteral("lblProdotto"), QStringLiteral("Orbelia"),
                              Fonts::verdana(22, true), darkBlue, panContainer);
    lblProdotto->move(24, 98);
    lblProdotto->adjustSize();

    auto* lblVersione =
        label(QStringLiteral("lblVersione"), QStringLiteral("Versione ") + programVersion(),
              Fonts::verdana(10, true), slate, panContainer);
    lblVersione->move(26, 98 + lblProdotto->height());
    lblVersione->adjustSize();

    auto* lblDescrizione = label(
        QStringLiteral("lblDescrizione"),
        QStringLiteral(
            u"<p>L'agenda degli appuntamenti e degli impegni che avvisa per tempo quando una "
            u"data si avvicina.</p>"
            u"<p>Ogni appuntamento è una scheda con data e ora, giorni di preavviso, tipologia, "
            u"causale, contatto, luogo, importo e note. All'avvio Orbelia elenca gli appuntamenti "
            u"imminenti e li annuncia con un breve avviso sonoro.</p>"
            u"<p>I riepiloghi degli impegni da assolvere, scaduti e assolti, la ricerca avanzata, "
            u"gli appuntamenti del giorno e del mese, l'esportazione in Microsoft Excel e la "
            u"stampa di elenchi e schede completano il quadro.</p>"
            u"<p>Tutti i dati restano nella cartella del programma: basta copiarla, anche su una "
            u"chiavetta USB, per portarli con sé.</p>"),
        Fonts::verdana(10), Qt::black, panContainer);
    lblDescrizione->setTextFormat(Qt::RichText);
    lblDescrizione->setWordWrap(true);
    lblDescrizione->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDescrizione->setGeometry(24, 170, 394, 250);

    auto* lblAssistenza =
        label(QStringLiteral("lblAssistenza"),
              QStringLiteral(u"Per informazioni e assistenza scrivere all'indirizzo qui sotto."),
              Fonts::verdana(9), slate, panContainer);
    lblAssistenza->setWordWrap(true);
    lblAssistenza->setGeometry(24, 424, 394, 32);

    auto* lblDiritti = label(QStringLiteral("lblDiritti"), Maker::rightsNotice(),
                             Fonts::verdana(9, true), darkBlue, panContainer);
    lblDiritti->move(24, 460);
    lblDiritti->adjustSize();

    // Below the panel's lower edge, on the window itself.
    m_btnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    m_btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
    m_btnChiudi->setGeometry(295, 519, 161, 41);
    m_btnChiudi->setFont(Fonts::verdana(12));
    m_btnChiudi->setCursor(Qt::PointingHandCursor);

    m_imgEmail = new PictureCommand(QStringLiteral("imgEmail"), QStringLiteral("help/email"), this);
    m_imgEmail->setGeometry(15, 531, 23, 16);

    m_lnkWeb = new LinkLabel(QStringLiteral("lnkWeb"), Maker::supportEmail(), this);
    // The address must not run under Chiudi, whatever its length and the fonts at hand.
    m_lnkWeb->fitWidth(m_btnChiudi->x() - 8 - 46);
    m_lnkWeb->move(46, m_imgEmail->geometry().center().y() - m_lnkWeb->height() / 2);

    connect(m_btnChiudi, &QPushButton::clicked, this, &TfrmInfo::btnChiudiClick);
    connect(m_lnkWeb, &LinkLabel::clicked, this, &TfrmInfo::lnkWebClick);
    connect(m_lnkWeb, &LinkLabel::pressed, this, &TfrmInfo::lnkWebMouseDown);
    connect(m_lnkWeb, &LinkLabel::released, this, &TfrmInfo::lnkWebMouseUp);
    connect(m_imgEmail, &PictureCommand::clicked, this, &TfrmInfo::lnkWebClick);
    connect(m_imgEmail, &PictureCommand::pressed, this, &TfrmInfo::lnkWebMouseDown);
    connect(m_imgEmail, &PictureCommand::released, this, &TfrmInfo::lnkWebMouseUp);
}

void TfrmInfo::btnChiudiClick()
{
    close();
}

void TfrmInfo::lnkWebClick()
{
    m_lnkWeb->setColor(LinkLabel::idle);
    TMisc::Open(supportMailLink());
}

void TfrmInfo::lnkWebMouseDown()
{
    m_lnkWeb->setColor(LinkLabel::held);
}

void TfrmInfo::lnkWebMouseUp()
{
    m_lnkWeb->setColor(LinkLabel::idle);
}
