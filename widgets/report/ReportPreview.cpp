#include "widgets/report/ReportPreview.h"

#include "widgets/Pictures.h"
#include "widgets/report/ReportOutput.h"
#include "widgets/report/ReportPainter.h"

#include <QAction>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QShowEvent>
#include <QSvgRenderer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QIcon iconFrom(const QString& picture)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        Pictures::renderer(picture)->render(&painter, QRectF(0, 0, size, size));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

ReportPreview::ReportPreview(const PreparedReport& report, QWidget* owner)
    : QDialog(owner)
    , m_report(report)
    , m_printer(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("frmAnteprima"));
    setWindowTitle(QStringLiteral(" Anteprima di stampa - ") + report.name);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::CustomizeWindowHint);

    m_printer.setOutputFormat(QPrinter::PdfFormat);
    m_printer.setPageLayout(report.pageLayout);
    m_printer.setDocName(report.name);

    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("tlbAnteprima"));
    tools->setAccessibleName(QStringLiteral("Strumenti dell'anteprima"));
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools->setMovable(false);
    tools->setFloatable(false);
    tools->setIconSize(QSize(24, 24));

    m_view = new QPrintPreviewWidget(&m_printer, this);
    m_view->setObjectName(QStringLiteral("prvDocumento"));
    m_view->setAccessibleName(QStringLiteral("Pagine del documento"));
    connect(m_view, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { ReportPainter::paint(m_report, *printer); });

    QAction* print = addTool("actStampa", QStringLiteral("Stampa"),
                             QStringLiteral("print/strumento_stampa"), QKeySequence::Print);
    connect(print, &QAction::triggered, this, &ReportPreview::actStampaTriggered);
    tools->addAction(print);
    tools->addSeparator();

    QAction* zoomOut = addTool("actRiduci", QStringLiteral("Riduci"),
                               QStringLiteral("print/strumento_riduci"), QKeySequence::ZoomOut);
    connect(zoomOut, &QAction::triggered, m_view, [this] { m_view->zoomOut(); });
    QAction* zoomIn = addTool("actIngrandisci", QStringLiteral("Ingrandisci"),
                              QStringLiteral("print/strumento_ingrandisci"), QKeySequence::ZoomIn);
    connect(zoomIn, &QAction::triggered, m_view, [this] { m_view->zoomIn(); });
    QAction* fit = addTool("actPaginaIntera", QStringLiteral("Pagina intera"),
                           QStringLiteral("print/strumento_pagina"), QKeySequence());
    connect(fit, &QAction::triggered, m_view, &QPrintPreviewWidget::fitInView);
    tools->addActions({zoomOut, zoomIn, fit});
    tools->addSeparator();

    QAction* thumbnails = addTool("actMiniature", QStringLiteral("Miniature"),
                                  QStringLiteral("print/strumento_miniature"), QKeySequence());
    thumbnails->setCheckable(true);
    connect(thumbnails, &QAction::toggled, this, &ReportPreview::actMiniatureToggled);
    m_fullScreen = addTool("actSchermoIntero", QStringLiteral("Schermo intero"),
                           QStringLiteral("print/strumento_schermo"), QKeySequence::FullScreen);
    m_fullScreen->setCheckable(true);
    connect(m_fullScreen, &QAction::toggled, this, &ReportPreview::actSchermoInteroToggled);
    tools->addActions({thumbnails, m_fullScreen});
    tools->addSeparator();

    QAction* close = addTool("actChiudi", QStringLiteral("Chiudi"),
                             QStringLiteral("print/strumento_chiudi"), QKeySequence());
    connect(close, &QAction::triggered, this, &QDialog::close);
    tools->addAction(close);
    if (auto* more = tools->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
        more->setAccessibleName(QStringLiteral("Altri strumenti"));
        more->setFocusPolicy(Qt::TabFocus);
    }
    // The tools are in the keyboard's order, and the keyboard starts on Stampa.
    for (QAction* action : tools->actions()) {
        if (QWidget* tool = tools->widgetForAction(action); tool && !action->isSeparator())
            tool->setFocusPolicy(Qt::TabFocus);
    }
    m_firstTool = tools->widgetForAction(print);
    // The pages' own view, which takes the keyboard after the tools, is named as its widget.
    for (QGraphicsView* pages : m_view->findChildren<QGraphicsView*>())
        pages->setAccessibleName(m_view->accessibleName());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(m_view, 1);

    if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        resize(screen->availableSize() * 0.85);
    m_view->fitInView();
}

QAction* ReportPreview::addTool(const char* objectName, const QString& text, const QString& picture,
                                const QKeySequence& shortcut)
{
    auto* action = new QAction(iconFrom(picture), text, this);
    action->setObjectName(QString::fromLatin1(objectName));
    action->setShortcut(shortcut);
    action->setToolTip(shortcut.isEmpty()
                           ? text
                           : text + QStringLiteral(" (") +
                                 shortcut.toString(QKeySequence::NativeText) + QStringLiteral(")"));
    return action;
}

void ReportPreview::actStampaTriggered()
{
    ReportOutput::print(this, m_report);
}

void ReportPreview::actMiniatureToggled(bool on)
{
    if (on) {
        m_view->setAllPagesViewMode();
    } else {
        m_view->setSinglePageViewMode();
        m_view->fitInView();
    }
}

void ReportPreview::actSchermoInteroToggled(bool on)
{
    if (on)
        showFullScreen();
    else
        showNormal();
}

// The pages' view takes the focus as it is shown: the keyboard starts on the first tool instead.
void ReportPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous() && m_firstTool)
        m_firstTool->setFocus(Qt::OtherFocusReason);
}

// Escape leaves full screen first, and closes the preview only from the normal window.
void ReportPreview::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_fullScreen->isChecked()) {
        m_fullScreen->setChecked(false);
        return;
    }
    QDialog::keyPressEvent(event);
}
