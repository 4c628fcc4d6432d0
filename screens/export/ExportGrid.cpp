#include "screens/export/ExportGrid.h"

#include "core/archive/ArchiveFile.h"
#include "core/base/Clock.h"
#include "core/export/ExportGridFiller.h"
#include "core/export/ExportGridModel.h"
#include "core/export/PeriodTitle.h"
#include "screens/export/CalendarExport.h"
#include "screens/export/ExportLook.h"
#include "screens/export/SpreadsheetExport.h"
#include "screens/help/TfrmGuida.h"
#include "widgets/Colours.h"
#include "widgets/CommandKeys.h"
#include "widgets/Controls.h"
#include "widgets/ExportGridView.h"
#include "widgets/LinesReading.h"
#include "widgets/PictureCommand.h"
#include "widgets/Shape.h"
#include "widgets/StatusLine.h"
#include "widgets/WindowSetup.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>

namespace {

// The day or month shown, over the banner picture's own title: the same red on its white,
// between its two drawings, as large as the room allows.
QLabel* periodTitle(QWidget* panContainer, const QString& title)
{
    const QRect room(13 + 56, 13 + 6, 444 - 56 - 4, 55 - 12);
    auto* label = new QLabel(title, panContainer);
    label->setObjectName(QStringLiteral("lblPeriodo"));
    label->setGeometry(room);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette colours = label->palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, QColor(0xC0, 0x39, 0x2B));
    label->setPalette(colours);
    QFont font = Fonts::verdana(15, true);
    while (font.pointSize() > 8 && QFontMetrics(font).horizontalAdvance(title) > room.width())
        font.setPointSize(font.pointSize() - 1);
    label->setFont(font);
    // The banner beneath keeps the mouse, as it is silent in the status line.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

ExportGrid::ExportGrid(QWidget* owner, ExportScreen screen, QDate chosen)
    : QDialog(owner)
    , m_profile(ExportProfile::of(screen))
    , m_model(new ExportGridModel(m_profile, this))
    , m_chosen(chosen)
{
    const ExportLook& look = ExportLook::of(screen);
    setObjectName(look.objectName);
    WindowSetup::fixed(this, look.caption, QSize(862, 560), WindowSetup::TitleButtons::None,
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
    auto* imgLogo = Controls::picture(panContainer, "imgLogo", look.banner, QRect(13, 13, 505, 55));
    if (const QString title = PeriodTitle::banner(m_profile.screen, chosen); !title.isEmpty())
        periodTitle(panContainer, title);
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

    m_grdRecords = new ExportGridView(look.columnWidths, m_model, panContainer);
    m_grdRecords->setGeometry(8, 80, 821, 409);
    // Over the empty grid, under its header: that the day or month has nothing.
    if (const QString nothing = PeriodTitle::nothingShown(m_profile.screen); !nothing.isEmpty()) {
        m_lblVuoto = new QLabel(nothing, panContainer);
        m_lblVuoto->setObjectName(QStringLiteral("lblVuoto"));
        m_lblVuoto->setGeometry(9, 80 + 60, 819, 30);
        m_lblVuoto->setAlignment(Qt::AlignCenter);
        m_lblVuoto->setFont(Fonts::tahoma(12));
        m_lblVuoto->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_lblVuoto->hide();
    }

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
    m_grdRecords->setAccessibleName(look.caption.trimmed());
    // The exports write the rows: they wait for them.
    m_reading = new LinesReading(m_grdRecords, {cmdEsporta, cmdCalendario});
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

// The rows are read, selected and sorted on a worker while the window shows; a failure keeps
// what was read, without a word.
void ExportGrid::FormShow()
{
    m_reading->start(
        [profile = &m_profile, today = Clock::today(), chosen = m_chosen,
         path = ArchiveFile::defaultPath()](const std::atomic_bool& stopped) {
            try {
                return ExportGridFiller::fill(*profile, today, chosen, path,
                                              ArchiveFile::Patience::WaitBriefly, stopped);
            } catch (const ArchiveAccessError&) {
                return ExportRows(); // held elsewhere beyond the wait
            }
        },
        [this](ExportRows rows) {
            m_model->setRows(std::move(rows));
            if (m_lblVuoto)
                m_lblVuoto->setVisible(m_model->rows() == 0);
        });
}

void ExportGrid::done(int result)
{
    m_reading->stop();
    QDialog::done(result);
}

void ExportGrid::cmdEsportaClick()
{
    m_grdRecords->commitEditing();
    SpreadsheetExport::run(this, m_profile, m_model->cellsShown());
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
