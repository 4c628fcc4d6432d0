#include "screens/editor/TfrmCalendario.h"

#include "core/base/Clock.h"
#include "widgets/Colours.h"
#include "widgets/Controls.h"
#include "widgets/ItalianCalendar.h"
#include "widgets/Shape.h"
#include "widgets/WindowSetup.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>

TfrmCalendario::TfrmCalendario(QWidget* owner, QDate start)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmCalendario"));
    WindowSetup::fixed(this, QStringLiteral(" Importazione data"), QSize(253, 294),
                       WindowSetup::TitleButtons::None, WindowSetup::Placement::CentredOnOwner);
    WindowSetup::setVerticalGradient(this, Colours::SteelBlue, Colours::NightBlue);

    auto* panel = new Shape(QStringLiteral("panContainer"), this,
                            QRect((253 - 230) / 2, (294 - 266) / 2, 230, 266), Colours::PaleBlue,
                            Colours::Slate);

    auto* caption = Controls::label(panel, "lblCampo001", QStringLiteral("Importare una data:"),
                                    QPoint(12, 8), Fonts::verdana(8, true));
    caption->setStyleSheet(Colours::textColourSheet(Colours::NightBlue));

    new Shape(QStringLiteral("bkgCalendario"), panel, QRect(12, 28, 206, 188), Colours::LightBlue,
              Colours::SteelBlue);

    m_calAppuntamenti = makeItalianCalendar(panel, start.isValid() ? start : Clock::today());
    m_calAppuntamenti->setFont(Fonts::verdana(7));
    m_calAppuntamenti->setGeometry(24, 40, 182, 164);

    auto* annulla =
        Controls::button(panel, "btnAnnulla", QStringLiteral("Annulla"), QRect(12, 224, 96, 28),
                         Fonts::verdana(8, true), Controls::Cursor::Arrow);
    auto* importa =
        Controls::button(panel, "btnImportaData", QStringLiteral("Importa"),
                         QRect(122, 224, 96, 28), Fonts::verdana(8, true), Controls::Cursor::Arrow);
    importa->setDefault(true);

    // The hidden label for an opener's purpose tag. The picker needs none: its opener takes the
    // chosen date itself.
    auto* lblMemory = new QLabel(this);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    lblMemory->move(8, 2);
    lblMemory->hide();

    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(importa, &QPushButton::clicked, this, &TfrmCalendario::btnImportaDataClick);
    // A double click on a day, or Enter, imports it as the button does.
    connect(m_calAppuntamenti, &QCalendarWidget::activated, this,
            &TfrmCalendario::btnImportaDataClick);
    m_calAppuntamenti->setFocus();
}

QDate TfrmCalendario::chosenDate() const
{
    return m_calAppuntamenti->selectedDate();
}

void TfrmCalendario::btnImportaDataClick()
{
    accept();
}
