#include "screens/help/TfrmInfo.h"

#include "core/base/Maker.h"
#include "core/base/ProgramVersion.h"
#include "widgets/Colours.h"
#include "widgets/CommandKeys.h"
#include "widgets/Controls.h"
#include "widgets/DesktopOpener.h"
#include "widgets/LinkLabel.h"
#include "widgets/PictureCommand.h"
#include "widgets/Shape.h"
#include "widgets/WindowSetup.h"

#include <QLabel>
#include <QPushButton>

namespace {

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

    auto* panContainer = new Shape(QStringLiteral("panContainer"), this, QRect(15, 15, 442, 490),
                                   Qt::white, Colours::Slate);
    panContainer->setGradient(Qt::white, Colours::LightBlue);

    new Shape(QStringLiteral("shpSfondo"), panContainer, QRect(8, 8, 425, 72), Qt::white,
              Qt::black);
    Controls::picture(panContainer, "imgLogo", QStringLiteral("help/banner_info"),
                      QRect(24, 16, 392, 54));

    auto* lblProdotto =
        Controls::label(panContainer, QStringLiteral("lblProdotto"), QStringLiteral("Orbelia"),
                        QPoint(24, 98), Fonts::verdana(22, true), Colours::NightBlue);

    Controls::label(
        panContainer, QStringLiteral("lblVersione"), QStringLiteral("Versione ") + programVersion(),
        QPoint(26, 98 + lblProdotto->height()), Fonts::verdana(10, true), Colours::Slate);

    auto* lblDescrizione = Controls::label(
        panContainer, QStringLiteral("lblDescrizione"),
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
        QPoint(), Fonts::verdana(10), Qt::black);
    lblDescrizione->setTextFormat(Qt::RichText);
    lblDescrizione->setWordWrap(true);
    lblDescrizione->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDescrizione->setGeometry(24, 170, 394, 250);

    auto* lblAssistenza = Controls::label(
        panContainer, QStringLiteral("lblAssistenza"),
        QStringLiteral(u"Per informazioni e assistenza scrivere all'indirizzo qui sotto."),
        QPoint(), Fonts::verdana(9), Colours::Slate);
    lblAssistenza->setWordWrap(true);
    lblAssistenza->setGeometry(24, 424, 394, 32);

    Controls::label(panContainer, QStringLiteral("lblDiritti"), Maker::rightsNotice(),
                    QPoint(24, 460), Fonts::verdana(9, true), Colours::NightBlue);

    // Below the panel's lower edge, on the window itself.
    m_btnChiudi = Controls::button(this, "btnChiudi", QStringLiteral("Chiudi"),
                                   QRect(295, 519, 161, 41), Fonts::verdana(12));

    m_imgEmail =
        Controls::command(this, "imgEmail", QStringLiteral("help/email"), QRect(15, 531, 23, 16));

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
    CommandKeys::give(this, PlainWindow::Information);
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
