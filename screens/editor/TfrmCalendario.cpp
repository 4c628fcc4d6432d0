#include "screens/editor/TfrmCalendario.h"

#include "core/base/Clock.h"
#include "widgets/ItalianCalendar.h"
#include "widgets/Shape.h"
#include "widgets/WindowSetup.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setObjectName(QString::fromLatin1(name));
    pushButton->setFont(Fonts::verdana(8, true));
    pushButton->setGeometry(geometry);
    return pushButton;
}

} // namespace

TfrmCalendario::TfrmCalendario(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmCalendario"));
    WindowSetup::fixed(this, QStringLiteral(" Importazione data"), QSize(253, 294),
                       WindowSetup::TitleButtons::None, WindowSetup::Placement::CentredOnOwner);
    WindowSetup::setVerticalGradient(this, QColor(0x46, 0x82, 0xB4), QColor(0x1F, 0x3A, 0x5F));

    auto* panel = new Shape(QStringLiteral("panContainer"), this,
                            QRect((253 - 230) / 2, (294 - 266) / 2, 230, 266),
                            QColor(0xEE, 0xF3, 0xF9), QColor(0x2F, 0x4F, 0x6F));

    auto* caption = new QLabel(QStringLiteral("Importare una data:"), panel);
    caption->setObjectName(QStringLiteral("lblCampo001"));
    caption->setFont(Fonts::verdana(8, true));
    caption->setStyleSheet(QStringLiteral("color: #1F3A5F;"));
    caption->adjustSize();
    caption->move(12, 8);

    new Shape(QStringLiteral("bkgCalendario"), panel, QRect(12, 28, 206, 188),
              QColor(0xDC, 0xE8, 0xF4), QColor(0x46, 0x82, 0xB4));

    // A fresh picker at every opening, so it always starts on today.
    m_calAppuntamenti = makeItalianCalendar(panel, Clock::today());
    m_calAppuntamenti->setFont(Fonts::verdana(7));
    m_calAppuntamenti->setGeometry(24, 40, 182, 164);

    auto* annulla = button(panel, "btnAnnulla", QStringLiteral("Annulla"), QRect(12, 224, 96, 28));
    auto* importa =
        button(panel, "btnImportaData", QStringLiteral("Importa"), QRect(122, 224, 96, 28));
    importa->setDefault(true);

    // The purpose tag of the form this picker comes from; the opener now takes the date itself,
    // so the hidden label only keeps its place.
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
