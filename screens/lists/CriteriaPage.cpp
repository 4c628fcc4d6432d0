#include "screens/lists/CriteriaPage.h"

#include "screens/lists/ListPanel.h"
#include "widgets/AccessibleNames.h"
#include "widgets/Colours.h"
#include "widgets/Controls.h"
#include "widgets/EnterChain.h"
#include "widgets/PictureCommand.h"
#include "widgets/Shape.h"
#include "widgets/WindowSetup.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

struct FieldPlace
{
    const char* name;
    const char16_t* label;
    QPoint at;
    TScheda::Field cardField;
    const char* frame;
};

// In the order of the Enter key; after the last, Enter goes back to the first.
constexpr FieldPlace Fields[] = {
    {"Data", u"Data appuntamento (gg/mm/aaaa):", {144, 141}, TScheda::Data, "effCampo01"},
    {"Ora", u"Ora (hh:mm):", {488, 141}, TScheda::Ora, "effCampo02"},
    {"Tipologia", u"Tipologia:", {144, 211}, TScheda::Tipologia, "effCampo09"},
    {"Causale", u"Causale:", {488, 211}, TScheda::Causale, "effCampo10"},
    {"Dettagli", u"Dettagli:", {144, 281}, TScheda::Dettagli, "effCampo05"},
    {"Contatto", u"Persona / Ditta:", {488, 281}, TScheda::Contatto, "effCampo06"},
    {"Tel", u"Telefono:", {144, 351}, TScheda::Tel, "effCampo07"},
    {"Cel", u"Cellulare:", {488, 351}, TScheda::Cel, "effCampo08"},
    {"Luogo", u"Luogo:", {144, 421}, TScheda::Luogo, "effCampo03"},
    {"Note", u"Note:", {488, 421}, TScheda::Note, "effCampo04"},
};

const QSize FieldSize(320, 22);

} // namespace

CriteriaPage::CriteriaPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("panAvvio"));
    ListPanel::make(this);

    new Shape(QStringLiteral("shpSpiega"), this, QRect(8, 8, 817, 78), Qt::white);
    auto* spiega = new Picture(QStringLiteral("imgSpiega"), QStringLiteral("lists/spiega"), this);
    spiega->setGeometry(18, 16, 58, 55);
    Controls::label(this, QStringLiteral("lblRigo04"),
                    QStringLiteral(u"Immettere nei campi prescelti una o pi\u00F9 parole "
                                   u"consecutive presenti nelle schede da trovare e premere il "
                                   u"pulsante Cerca."),
                    QPoint(88, 18), Fonts::verdana(8));
    Controls::label(this, QStringLiteral("lblRigo05"),
                    QStringLiteral("Lasciare in bianco tutti gli altri campi."), QPoint(88, 38),
                    Fonts::verdana(8));
    Controls::label(this, QStringLiteral("lblRigo06"),
                    QStringLiteral(u"Per ogni ricerca \u00E8 possibile utilizzare uno o pi\u00F9 "
                                   u"campi contemporaneamente."),
                    QPoint(88, 58), Fonts::verdana(8));

    auto* sfondo =
        new Shape(QStringLiteral("shpSfondoCampi"), this, QRect(8, 96, 817, 382), Qt::lightGray);
    sfondo->setGradient(Colours::CoolGrey, Qt::white);
    new Shape(QStringLiteral("shpCampi"), this, QRect(24, 112, 97, 349), Qt::white);
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("trova0%1").arg(i + 1);
        auto* icon = new Picture(QStringLiteral("icoTrova0%1").arg(i + 1),
                                 QStringLiteral("lists/") + name, this);
        icon->setGeometry(36, 145 + i * 105, 72, 72);
    }

    auto* enter = new EnterChain(this);
    QLineEdit* previous = nullptr;
    for (const FieldPlace& place : Fields) {
        const QString name = QString::fromLatin1(place.name);
        QLabel* label =
            Controls::label(this, QStringLiteral("lbl") + name, QString::fromUtf16(place.label),
                            place.at - QPoint(0, 24), Fonts::verdana(12));
        auto* frame =
            new Shape(QString::fromLatin1(place.frame), this,
                      QRect(place.at - QPoint(4, 4), QSize(328, 30)), Colours::FocusYellow);
        frame->setGradient(Colours::FocusYellow, Qt::white);
        frame->hide();
        QLineEdit* field = Controls::edit(this, QStringLiteral("txt") + name,
                                          QRect(place.at, FieldSize), Fonts::verdana(12, true));
        field->installEventFilter(this);
        // A field never given a text tells a screen reader of its caret before its focus, and
        // the reader then takes the focus as known and says nothing: given one, it says the
        // field at each Tab.
        field->setText(QString());
        AccessibleNames::nameAfterLabel(label, field);
        if (previous)
            enter->link(previous, field);
        previous = field;
        m_criteria.push_back({field, place.cardField, frame});
    }
    enter->link(previous, m_criteria.front().field);

    m_btnAnnulla = Controls::button(this, QStringLiteral("btnAnnulla"), QStringLiteral("Chiudi"),
                                    QRect(8, 488, 150, 30), Fonts::verdana(9));
    m_btnCerca = Controls::button(this, QStringLiteral("btnCerca"), QStringLiteral("Cerca"),
                                  QRect(675, 488, 150, 30), Fonts::verdana(9));

    m_lblAttendere = Controls::label(this, QStringLiteral("lblAttendere"),
                                     QStringLiteral("Ricerca schede in corso. Attendere..."),
                                     QPoint(177, 494), Fonts::verdana(9, true));
    Controls::setTextColour(m_lblAttendere, Colours::DarkCyan);
    m_lblAttendere->hide();
    m_lblConta = Controls::label(this, QStringLiteral("lblConta"), QStringLiteral("0"),
                                 QPoint(644, 494), Fonts::verdana(8));
    m_lblConta->hide();
    // The hidden label for an opener's purpose tag. The search needs none: a double click hands
    // the card to whoever takes it.
    Controls::label(this, QStringLiteral("lblMemory"), QStringLiteral("lblMemory"),
                    QPoint(537, 493), Fonts::verdana(8))
        ->hide();
}

SearchCriteria CriteriaPage::criteria() const
{
    SearchCriteria criteria;
    for (const Criterion& criterion : m_criteria)
        criteria.add(criterion.cardField, criterion.field->text());
    return criteria;
}

void CriteriaPage::focusFirstField()
{
    m_criteria.front().field->setFocus(Qt::OtherFocusReason);
}

bool CriteriaPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        for (const Criterion& criterion : m_criteria) {
            if (criterion.field == watched)
                criterion.frame->setVisible(event->type() == QEvent::FocusIn);
        }
    }
    return QWidget::eventFilter(watched, event);
}
