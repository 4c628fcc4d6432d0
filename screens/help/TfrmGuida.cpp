#include "screens/help/TfrmGuida.h"

#include "core/base/ProgramFolder.h"
#include "widgets/Colours.h"
#include "widgets/CommandKeys.h"
#include "widgets/Controls.h"
#include "widgets/DesktopOpener.h"
#include "widgets/LinkLabel.h"
#include "widgets/PictureCommand.h"
#include "widgets/Shape.h"
#include "widgets/WindowSetup.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWindow>

namespace {

const QSize outerSize(676, 598);
const QSize containerSize(642, 540);

} // namespace

TfrmGuida::TfrmGuida(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmGuida"));
    WindowSetup::fixed(this, QStringLiteral(" Guida all'utilizzo del software"), QSize(670, 572),
                       WindowSetup::TitleButtons::None, WindowSetup::Placement::CentredOnScreen);
    WindowSetup::setVerticalGradient(this, Qt::white, Colours::SkyBlue);

    m_panContainer = new QWidget(this);
    m_panContainer->setObjectName(QStringLiteral("panContainer"));
    m_panContainer->resize(containerSize);

    new Shape(QStringLiteral("shpSfondo"), m_panContainer, QRect(8, 8, 625, 89), Qt::white,
              Colours::Wheat);
    Controls::picture(m_panContainer, "imgLogo", QStringLiteral("help/banner_guida"),
                      QRect(24, 16, 587, 69));

    m_lblTitolo =
        Controls::label(m_panContainer, "lblTitolo", QStringLiteral("Argomento della guida."),
                        QPoint(8, 104), Fonts::arial(16, true), Colours::Crimson);
    m_lblTitolo->setTextFormat(Qt::PlainText);

    m_txtGuida = new QPlainTextEdit(m_panContainer);
    m_txtGuida->setObjectName(QStringLiteral("txtGuida"));
    m_txtGuida->setGeometry(8, 128, 625, 350);
    m_txtGuida->setFont(Fonts::verdana(12, true));
    m_txtGuida->setReadOnly(true);        // still scrolls with the wheel and the page keys
    m_txtGuida->setTabChangesFocus(true); // Tab goes on to the link
    m_txtGuida->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_txtGuida->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_txtGuida->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_imgPDF = Controls::command(m_panContainer, "imgPDF", QStringLiteral("help/pdf"),
                                 QRect(8, 496, 27, 27));

    m_lnkWeb = new LinkLabel(QStringLiteral("lnkWeb"),
                             QStringLiteral("Visualizza guida in formato PDF"), m_panContainer);
    m_lnkWeb->move(44, 500);

    m_btnChiudi = Controls::button(m_panContainer, "btnChiudi", QStringLiteral("Chiudi"),
                                   QRect(472, 488, 161, 41), Fonts::verdana(12));

    connect(m_btnChiudi, &QPushButton::clicked, this, &TfrmGuida::btnChiudiClick);
    connect(m_lnkWeb, &LinkLabel::clicked, this, &TfrmGuida::lnkWebClick);
    connect(m_lnkWeb, &LinkLabel::pressed, this, &TfrmGuida::lnkWebMouseDown);
    connect(m_lnkWeb, &LinkLabel::released, this, &TfrmGuida::lnkWebMouseUp);
    connect(m_imgPDF, &PictureCommand::clicked, this, &TfrmGuida::lnkWebClick);
    connect(m_imgPDF, &PictureCommand::pressed, this, &TfrmGuida::lnkWebMouseDown);
    connect(m_imgPDF, &PictureCommand::released, this, &TfrmGuida::lnkWebMouseUp);
    CommandKeys::give(this, PlainWindow::Help);
    m_txtGuida->setAccessibleName(QStringLiteral("Testo della guida"));

    m_panContainer->move((width() - containerSize.width()) / 2,
                         (height() - containerSize.height()) / 2);
}

void TfrmGuida::showTopic(QWidget* owner, HelpTopic topic)
{
    TfrmGuida help(owner);
    help.setTopic(helpText(topic));
    help.exec();
}

void TfrmGuida::setTopic(const HelpText& topic)
{
    m_lblTitolo->setText(topic.title);
    m_lblTitolo->adjustSize();
    m_txtGuida->setPlainText(topic.body());
}

void TfrmGuida::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmGuida::FormShow()
{
    // The window is 676 x 598 with its frame. Where the window system does not know the frame
    // yet, a classic one is assumed (3 px borders, 23 px caption), which keeps the client area
    // at 670 x 572.
    QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull())
        frame = QMargins(3, 23, 3, 3);
    const QSize client = outerSize.shrunkBy(frame);
    if (client != size()) {
        setFixedSize(client);
        WindowSetup::setVerticalGradient(this, Qt::white, Colours::SkyBlue);
        WindowSetup::centreOnScreen(this);
    }
    m_panContainer->move((width() - containerSize.width()) / 2,
                         (height() - containerSize.height()) / 2);
}

void TfrmGuida::btnChiudiClick()
{
    close();
}

void TfrmGuida::lnkWebClick()
{
    m_lnkWeb->setColor(LinkLabel::idle);
    TMisc::Open(u'"' + ProgramFolder::file(QStringLiteral("Guida.pdf")) + u'"');
}

void TfrmGuida::lnkWebMouseDown()
{
    m_lnkWeb->setColor(LinkLabel::held);
}

void TfrmGuida::lnkWebMouseUp()
{
    m_lnkWeb->setColor(LinkLabel::idle);
}
