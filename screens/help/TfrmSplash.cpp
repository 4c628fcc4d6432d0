#include "screens/help/TfrmSplash.h"

#include "core/base/Maker.h"
#include "widgets/Colours.h"
#include "widgets/CommandKeys.h"
#include "widgets/Controls.h"
#include "widgets/DesktopOpener.h"
#include "widgets/LinkLabel.h"
#include "widgets/PictureCommand.h"
#include "widgets/Shape.h"
#include "widgets/WindowSetup.h"

#include <QPushButton>

TfrmSplash::TfrmSplash(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSplash"));
    WindowSetup::fixed(this, QStringLiteral(" Orbelia - ") + Maker::rightsNotice(), QSize(661, 467),
                       WindowSetup::TitleButtons::None, WindowSetup::Placement::CentredOnOwner);
    WindowSetup::setVerticalGradient(this, Qt::white, Colours::DarkBrown);

    const QSize containerSize(642, 448);
    auto* panContainer = new Shape(QStringLiteral("panContainer"), this,
                                   QRect(QPoint((width() - containerSize.width()) / 2,
                                                (height() - containerSize.height()) / 2),
                                         containerSize),
                                   Qt::white, Colours::Slate);
    panContainer->setGradient(Qt::white, Colours::LightBlue);

    Controls::picture(panContainer, "imgLogo", QStringLiteral("help/quintavo"),
                      QRect(8, 8, 625, 380));
    m_imgWeb = Controls::command(panContainer, "imgWeb", QStringLiteral("help/web"),
                                 QRect(8, 400, 39, 36));

    m_lnkWeb = new LinkLabel(QStringLiteral("lnkWeb"), Maker::webHost(), panContainer);
    m_lnkWeb->move(54, 409);

    m_btnChiudi = Controls::button(panContainer, "btnChiudi", QStringLiteral("Chiudi"),
                                   QRect(408, 400, 225, 36), Fonts::verdana(12));

    // Chiudi takes the keyboard first, so that Enter closes the window; Tab then reaches the link.
    setTabOrder(m_btnChiudi, m_lnkWeb);
    m_btnChiudi->setFocus();

    connect(m_btnChiudi, &QPushButton::clicked, this, &TfrmSplash::btnChiudiClick);
    connect(m_lnkWeb, &LinkLabel::clicked, this, &TfrmSplash::lnkWebClick);
    connect(m_lnkWeb, &LinkLabel::pressed, this, &TfrmSplash::lnkWebMouseDown);
    connect(m_lnkWeb, &LinkLabel::released, this, &TfrmSplash::lnkWebMouseUp);
    connect(m_imgWeb, &PictureCommand::clicked, this, &TfrmSplash::lnkWebClick);
    CommandKeys::give(this, PlainWindow::Splash);
    connect(m_imgWeb, &PictureCommand::pressed, this, &TfrmSplash::lnkWebMouseDown);
    connect(m_imgWeb, &PictureCommand::released, this, &TfrmSplash::lnkWebMouseUp);
}

void TfrmSplash::btnChiudiClick()
{
    close();
}

void TfrmSplash::lnkWebClick()
{
    m_lnkWeb->setColor(LinkLabel::idle);
    TMisc::Open(Maker::webSite());
}

void TfrmSplash::lnkWebMouseDown()
{
    m_lnkWeb->setColor(LinkLabel::held);
}

void TfrmSplash::lnkWebMouseUp()
{
    m_lnkWeb->setColor(LinkLabel::idle);
}
