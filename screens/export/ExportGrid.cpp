#include "screens/export/ExportGrid.h"

#include "core/archive/ArchiveFile.h"
#include "core/base/Clock.h"
#include "core/export/ExportGridFiller.h"
#include "core/export/ExportGridModel.h"
#include "screens/export/CalendarExport.h"
#include "screens/export/SpreadsheetExport.h"
#include "screens/help/TfrmGuida.h"
#include "widgets/ArchiveAction.h"
#include "widgets/Colours.h"
#include "widgets/CommandKeys.h"
#include "widgets/Controls.h"
#include "widgets/ExportGridView.h"
#include "widgets/PictureCommand.h"
#include "widgets/Shape.h"
#include "widgets/StatusLine.h"
#include "widgets/WindowSetup.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>

ExportGrid::ExportGrid(QWidget* owner, ExportScreen screen, QDate chosen)
    : QDialog(owner)
    , m_profile(ExportProfile::of(screen))
    , m_model(new ExportGridModel(m_profile, this))
    , m_chosen(chosen)
{
    setObjectName(m_profile.objectName);
    WindowSetup::fixed(this, m_profile.caption, QSize(862, 560), WindowSetup::TitleButtons::None,
                       WindowSetup::Placement::CentredOnScreen);
    QPalette background = palette();
    background.setColor(QPalette::Window, Colours::Mist);
    setPalette(background);
    setAutoFillBackground(true);

    auto* panContainer = new QWidget(this);
    panContainer->setObjectName(QStringLiteral("panContainer"));
    panContainer->setGeometry((862 - 837) / 2, (560 - 533) / 2, 837, 533);

    auto* shpSfondo = new Shape(QStringLiteral("shpSfondo"), panContainer, QRect(8, 8, 821, 65),
                                Qt::white, Colours::GreyBlue);
    auto* imgLogo =
        Controls::picture(panContainer, "imgLogo", m_profile.banner, QRect(13, 13, 505, 55));
    auto* icoHand = Controls::picture(panContainer, "icoHand", QStringLiteral("export/mano"),
                                      QRect(528, 32, 31, 25));
    auto* cmdEsporta = Controls::command(panContainer, "cmdEsporta",
                                         QStringLiteral("export/esporta"), QRect(566, 15, 49, 50));
    auto* cmdCalendario = Controls::command(
        panContainer, "cmdCalendario", QStringLiteral("export/calendario"), QRect(618, 15, 49, 50));
    auto* cmdGuida = Controls::command(panContainer, "cmdGuida", QStringLiteral("export/guida"),
                                       QRect(670, 13, 50, 55));
    auto* cmdEsci = Controls::command(panContainer, "cmdEsci", QStringLiteral("export/esci"),
                                      QRect(766, 15, 40, 50));

    m_grdRecords = new ExportGridView(m_profile, m_model, panContainer);
    m_grdRecords->setGeometry(8, 80, 821, 409);

    auto* shpInfo = new Shape(QStringLiteral("shpInfo"), panContainer, QRect(8, 493, 821, 32),
                              Colours::SteelBlue);
    shpInfo->setGradient(Colours::SteelBlue, Colours::NightBlue);
    auto* panInfo = new QLabel(panContainer);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    panInfo->setFont(Fonts::tahoma(12));
    QPalette white = panInfo->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    panInfo->setPalette(white);
    panInfo->setGeometry(14, 499, 809, 20);
    // The status bar beneath answers the mouse, over the text as well.
    panInfo->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* status =
        new StatusLine(panInfo, QStringLiteral("Esportazione archivio in Microsoft Excel."), this);
    status->addHint(cmdEsporta, QStringLiteral("Esporta l'archivio in formato Microsoft Excel."));
    status->addHint(cmdCalendario,
                    QStringLiteral("Esporta gli appuntamenti in formato iCalendar (.ics) per il "
                                   "telefono o un altro calendario."));
    status->addHint(cmdGuida,
                    QStringLiteral("Visualizza la pagina della guida sensibile al contesto."));
    status->addHint(cmdEsci, QStringLiteral("Esci da questo ambiente di lavoro."));
    for (QWidget* blank : QList<QWidget*>{
             this, panContainer, shpSfondo, shpInfo, m_grdRecords, m_grdRecords->viewport(),
             m_grdRecords->horizontalHeader(), m_grdRecords->horizontalHeader()->viewport()})
        status->addBlank(blank);
    status->addSilent(imgLogo);
    status->addSilent(icoHand);

    connect(cmdEsporta, &PictureCommand::clicked, this, &ExportGrid::cmdEsportaClick);
    connect(cmdCalendario, &PictureCommand::clicked, this, &ExportGrid::cmdCalendarioClick);
    connect(cmdGuida, &PictureCommand::clicked, this, &ExportGrid::cmdGuidaClick);
    connect(cmdEsci, &PictureCommand::clicked, this, &ExportGrid::cmdEsciClick);
    CommandKeys::give(this, m_profile.helpTopic);
    m_grdRecords->setAccessibleName(m_profile.caption.trimmed());
}

void ExportGrid::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_filled) {
        m_filled = true;
        FormShow();
    }
}

void ExportGrid::keyPressEvent(QKeyEvent* event)
{
    // The window closes through its exit command only, not on Escape.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ExportGrid::FormShow()
{
    ArchiveAction::run(
        this,
        [profile = &m_profile, today = Clock::today(),
         chosen = m_chosen](ArchiveFile::Patience patience) {
            return ExportGridFiller::fill(*profile, today, chosen, ArchiveFile::defaultPath(),
                                          patience);
        },
        [this](ArchiveAttempt<ExportRows> attempt) {
            m_model->setRows(std::move(attempt.result));
        });
}

void ExportGrid::cmdEsportaClick()
{
    m_grdRecords->commitEditing();
    SpreadsheetExport::run(this, m_profile, *m_model);
}

void ExportGrid::cmdCalendarioClick()
{
    m_grdRecords->commitEditing();
    CalendarExport::run(this, m_profile, *m_model);
}

void ExportGrid::cmdGuidaClick()
{
    TfrmGuida::showTopic(this, m_profile.helpTopic);
}

void ExportGrid::cmdEsciClick()
{
    close();
}
