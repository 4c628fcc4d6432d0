#include "screens/help/TfrmGuida.h"

#include "core/base/ProgramFolder.h"
#include "widgets/Dialogs.h"
#include "widgets/LinkLabel.h"
#include "widgets/PictureCommand.h"
#include "widgets/Shape.h"
#include "widgets/TMisc.h"
#include "widgets/WindowSetup.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWindow>

namespace {

const QSize outerSize(676, 598);
const QSize containerSize(642, 540);
const QColor gradientTop(Qt::white);
const QColor gradientBottom(0xBF, 0xD8, 0xEF);

} // namespace

TfrmGuida::TfrmGuida(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmGuida"));
    WindowSetup::fixed(this, QStringLiteral(" Guida all'utilizzo del software"), QSize(670, 572),
                       WindowSetup::TitleButtons::None, WindowSetup::Placement::CentredOnScreen);
    WindowSetup::setVerticalGradient(this, gradientTop, gradientBottom);

    panContainer = new QWidget(this);
    panContainer->setObjectName(QStringLiteral("panContainer"));
    panContainer->resize(containerSize);

    new Shape(QStringLiteral("shpSfondo"), panContainer, QRect(8, 8, 625, 89), Qt::white,
              QColor(0xF5, 0xDE, 0xB3));
    auto* imgLogo =
        new Picture(QStringLiteral("imgLogo"), QStringLiteral("help/banner_guida"), panContainer);
    imgLogo->setGeometry(24, 16, 587, 69);

    lblTitolo = new QLabel(QStringLiteral("Argomento della guida."), panContainer);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    lblTitolo->setFont(Fonts::arial(16, true));
    QPalette crimson = lblTitolo->palette();
    crimson.setColor(QPalette::WindowText, QColor(0xDC, 0x14, 0x3C));
    lblTitolo->setPalette(crimson);
    lblTitolo->setTextFormat(Qt::PlainText);
    lblTitolo->move(8, 104);
    lblTitolo->adjustSize();

    txtGuida = new QPlainTextEdit(panContainer);
    txtGuida->setObjectName(QStringLiteral("txtGuida"));
    txtGuida->setGeometry(8, 128, 625, 350);
    txtGuida->setFont(Fonts::verdana(12, true));
    txtGuida->setReadOnly(true); // still scrolls with the wheel and the page keys
    txtGuida->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtGuida->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    txtGuida->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    imgPDF = new PictureCommand(QStringLiteral("imgPDF"), QStringLiteral("help/pdf"), panContainer);
    imgPDF->setGeometry(8, 496, 27, 27);

    lnkWeb = new LinkLabel(QStringLiteral("lnkWeb"),
                           QStringLiteral("Visualizza guida in formato PDF"), panContainer);
    lnkWeb->move(44, 500);

    btnChiudi = new QPushButton(QStringLiteral("Chiudi"), panContainer);
    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
    btnChiudi->setGeometry(472, 488, 161, 41);
    btnChiudi->setFont(Fonts::verdana(12));
    btnChiudi->setCursor(Qt::PointingHandCursor);

    connect(btnChiudi, &QPushButton::clicked, this, &TfrmGuida::btnChiudiClick);
    connect(lnkWeb, &LinkLabel::clicked, this, &TfrmGuida::lnkWebClick);
    connect(lnkWeb, &LinkLabel::pressed, this, &TfrmGuida::lnkWebMouseDown);
    connect(lnkWeb, &LinkLabel::released, this, &TfrmGuida::lnkWebMouseUp);
    connect(imgPDF, &PictureCommand::clicked, this, &TfrmGuida::lnkWebClick);
    connect(imgPDF, &PictureCommand::pressed, this, &TfrmGuida::lnkWebMouseDown);
    connect(imgPDF, &PictureCommand::released, this, &TfrmGuida::lnkWebMouseUp);

    panContainer->move((width() - containerSize.width()) / 2,
                       (height() - containerSize.height()) / 2);
}

void TfrmGuida::showTopic(QWidget* owner, HelpTopic topic)
{
    openDialog<TfrmGuida>(owner, [topic](TfrmGuida& help) { help.setTopic(helpText(topic)); });
}

void TfrmGuida::setTopic(const HelpText& topic)
{
    lblTitolo->setText(topic.title);
    lblTitolo->adjustSize();
    txtGuida->setPlainText(topic.body());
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
        WindowSetup::setVerticalGradient(this, gradientTop, gradientBottom);
        WindowSetup::centreOnScreen(this);
    }
    panContainer->move((width() - containerSize.width()) / 2,
                       (height() - containerSize.height()) / 2);
}

void TfrmGuida::btnChiudiClick()
{
    close();
}

void TfrmGuida::lnkWebClick()
{
    lnkWeb->setColor(LinkLabel::idle);
    TMisc::Open(u'"' + ProgramFolder::file(QStringLiteral("Guida.pdf")) + u'"');
}

void TfrmGuida::lnkWebMouseDown()
{
    lnkWeb->setColor(LinkLabel::held);
}

void TfrmGuida::lnkWebMouseUp()
{
    lnkWeb->setColor(LinkLabel::idle);
}
