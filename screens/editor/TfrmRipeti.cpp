#include "screens/editor/TfrmRipeti.h"

#include "core/base/Clock.h"
#include "core/text/TextFormats.h"
#include "core/text/Trim.h"
#include "core/text/TypedDate.h"
#include "screens/editor/TfrmCalendario.h"
#include "widgets/AccessibleNames.h"
#include "widgets/Announcement.h"
#include "widgets/Colours.h"
#include "widgets/Controls.h"
#include "widgets/DateField.h"
#include "widgets/MessageBoxes.h"
#include "widgets/PictureCommand.h"
#include "widgets/Shape.h"
#include "widgets/WindowSetup.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using SeriesDates::Interval;

namespace {

constexpr QSize Client(400, 360);
// Where the inputs of the choices begin, right of their captions.
constexpr int InputLeft = 200;

const std::pair<Interval, const char16_t*> Intervals[] = {
    {Interval::Day, u"Ogni giorno"},
    {Interval::Week, u"Ogni settimana"},
    {Interval::TwoWeeks, u"Ogni due settimane"},
    {Interval::Month, u"Ogni mese"},
    {Interval::ThreeMonths, u"Ogni tre mesi"},
    {Interval::SixMonths, u"Ogni sei mesi"},
    {Interval::Year, u"Ogni anno"},
};

QLabel* caption(QWidget* parent, const char* name, const QString& text, QPoint at, int size = 8)
{
    return Controls::label(parent, name, text, at, Fonts::verdana(size, true), Colours::NightBlue);
}

QRadioButton* option(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    return Controls::option(parent, name, text, geometry, Fonts::verdana(8, true),
                            Colours::NightBlue);
}

QString askForLastDate()
{
    return QStringLiteral("Indicare fino a quale data ripetere l'appuntamento, ad esempio "
                          "31/12/2027, oppure sceglierla dal calendario.");
}

} // namespace

TfrmRipeti::TfrmRipeti(QWidget* owner, QDate first)
    : QDialog(owner)
    , m_first(first)
{
    setObjectName(QStringLiteral("frmRipeti"));
    WindowSetup::fixed(this, QStringLiteral(" Ripeti appuntamento"), Client,
                       WindowSetup::TitleButtons::None, WindowSetup::Placement::CentredOnOwner);
    WindowSetup::setVerticalGradient(this, Colours::SteelBlue, Colours::NightBlue);

    auto* panel = new Shape(QStringLiteral("panContainer"), this,
                            QRect(12, 12, Client.width() - 24, Client.height() - 24),
                            Colours::PaleBlue, Colours::Slate);
    caption(panel, "lblTitolo", QStringLiteral("Ripeti appuntamento"), QPoint(16, 12), 11);
    auto* lblSpiegazione = caption(
        panel, "lblSpiegazione",
        QStringLiteral(u"Le nuove schede copiano la scheda del %1, ora compresa, e ne cambiano "
                       u"soltanto la data; la casella Impegno assolto resta vuota.")
            .arg(TextFormats::dateText(first)),
        QPoint(16, 40));
    lblSpiegazione->setFont(Fonts::verdana(8));
    lblSpiegazione->setWordWrap(true);
    lblSpiegazione->setGeometry(16, 40, panel->width() - 32, 44);

    buildChoices(panel);
    buildSummary(panel);
    m_annRiepilogo = new Announcement(this);
    showSummary();
    m_lstIntervallo->setFocus();
}

void TfrmRipeti::buildChoices(QWidget* panel)
{
    new Shape(QStringLiteral("bkgScelte"), panel, QRect(12, 92, panel->width() - 24, 122),
              Colours::LightBlue, Colours::SteelBlue);

    auto* lblIntervallo =
        caption(panel, "lblIntervallo", QStringLiteral("Intervallo:"), QPoint(24, 108));
    m_lstIntervallo = new QComboBox(panel);
    m_lstIntervallo->setObjectName(QStringLiteral("lstIntervallo"));
    m_lstIntervallo->setFont(Fonts::verdana(9));
    m_lstIntervallo->setGeometry(InputLeft, 104, 152, 24);
    for (const auto& [interval, text] : Intervals)
        m_lstIntervallo->addItem(QString::fromUtf16(text), int(interval));
    m_lstIntervallo->setCurrentIndex(m_lstIntervallo->findData(int(Interval::Month)));
    AccessibleNames::nameAfterLabel(lblIntervallo, m_lstIntervallo);

    m_optRipetizioni = option(panel, "optRipetizioni", QStringLiteral("Numero di ripetizioni"),
                              QRect(24, 140, InputLeft - 30, 24));
    m_optRipetizioni->setChecked(true);
    m_txtRipetizioni = new QSpinBox(panel);
    m_txtRipetizioni->setObjectName(QStringLiteral("txtRipetizioni"));
    m_txtRipetizioni->setFont(Fonts::verdana(9));
    m_txtRipetizioni->setGeometry(InputLeft, 140, 100, 24);
    m_txtRipetizioni->setRange(1, SeriesDates::MaxRepetitions);
    m_txtRipetizioni->setValue(12);
    m_txtRipetizioni->setAlignment(Qt::AlignCenter);
    m_txtRipetizioni->setAccessibleName(QStringLiteral("Numero di ripetizioni"));

    m_optFinoAl =
        option(panel, "optFinoAl", QStringLiteral("Fino al"), QRect(24, 176, InputLeft - 30, 24));
    m_txtFinoAl = new DateField(QStringLiteral("txtFinoAl"), panel);
    m_txtFinoAl->setGeometry(InputLeft, 176, 100, 24);
    m_txtFinoAl->setFont(Fonts::verdana(9));
    m_txtFinoAl->setAlignment(Qt::AlignCenter);
    m_txtFinoAl->setMaxLength(10);
    m_txtFinoAl->setAccessibleName(QStringLiteral("Fino al"));
    m_txtFinoAl->setEnabled(false);
    m_impFinoAl = Controls::command(panel, "impFinoAl", QStringLiteral("editor/impData"),
                                    QRect(InputLeft + 106, 177, 22, 22),
                                    QStringLiteral("Importa la data dal calendario."));
    m_impFinoAl->setAccessibleName(QStringLiteral("Calendario"));
    m_impFinoAl->setAccessibleDescription(QStringLiteral("Importa la data dal calendario."));

    connect(m_lstIntervallo, &QComboBox::currentIndexChanged, this, &TfrmRipeti::intervalChanged);
    connect(m_txtRipetizioni, &QSpinBox::valueChanged, this, &TfrmRipeti::showSummary);
    connect(m_optFinoAl, &QRadioButton::toggled, this, &TfrmRipeti::endChanged);
    // Choosing an end, also again, takes the keyboard to it.
    connect(m_optRipetizioni, &QRadioButton::clicked, m_txtRipetizioni,
            [this] { m_txtRipetizioni->setFocus(Qt::OtherFocusReason); });
    connect(m_optFinoAl, &QRadioButton::clicked, m_txtFinoAl,
            [this] { m_txtFinoAl->setFocus(Qt::OtherFocusReason); });
    connect(m_txtFinoAl, &QLineEdit::textChanged, this, &TfrmRipeti::showSummary);
    connect(m_impFinoAl, &PictureCommand::clicked, this, &TfrmRipeti::impFinoAlClick);
    connect(m_txtFinoAl, &DateField::pickerRequested, this, &TfrmRipeti::impFinoAlClick);
}

void TfrmRipeti::buildSummary(QWidget* panel)
{
    const int width = panel->width() - 24;
    new Shape(QStringLiteral("shpRiepilogo"), panel, QRect(12, 224, width, 60), Qt::white,
              Colours::SteelBlue);
    m_lblRiepilogo = caption(panel, "lblRiepilogo", QString(), QPoint(20, 228));
    m_lblRiepilogo->setGeometry(20, 228, width - 16, 52);
    m_lblRiepilogo->setWordWrap(true);
    m_lblRiepilogo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    const int bottom = panel->height() - 42;
    m_btnAnnulla = Controls::button(panel, "btnAnnulla", QStringLiteral("Annulla"),
                                    QRect(width - 200, bottom, 96, 30), Fonts::verdana(8, true),
                                    Controls::Cursor::Arrow);
    m_btnCrea = Controls::button(panel, "btnCrea", QStringLiteral("Crea"),
                                 QRect(width - 92, bottom, 104, 30), Fonts::verdana(8, true),
                                 Controls::Cursor::Arrow);
    m_btnCrea->setDefault(true);
    // A click leaves a date being typed to Crea, which says what is wrong with it; Tab checks it
    // on the way, as everywhere.
    for (QPushButton* button : {m_btnAnnulla, m_btnCrea})
        button->setFocusPolicy(Qt::TabFocus);
    // Enter after a date typed is Crea, as in any field of the window.
    connect(m_txtFinoAl, &DateField::typedDateEntered, this, &TfrmRipeti::btnCreaClick);
    connect(m_btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_btnCrea, &QPushButton::clicked, this, &TfrmRipeti::btnCreaClick);
}

Interval TfrmRipeti::interval() const
{
    return Interval(m_lstIntervallo->currentData().toInt());
}

SeriesDates::Series TfrmRipeti::series() const
{
    if (m_optRipetizioni->isChecked())
        return SeriesDates::byCount(m_first, interval(), m_txtRipetizioni->value());
    const auto typed = TypedDate::read(m_txtFinoAl->text(), Clock::today());
    if (!typed || typed->reading != TypedDate::Reading::Date)
        return {{}, askForLastDate()};
    return SeriesDates::until(m_first, interval(), typed->date);
}

void TfrmRipeti::showSummary()
{
    const SeriesDates::Series made = series();
    const QString text = made.dates.isEmpty() ? made.refusal : SeriesDates::summary(made.dates);
    m_lblRiepilogo->setText(text);
    setAccessibleDescription(text);
    // Read with the list as the keyboard reaches it: the value, which Qt's list does not tell.
    m_lstIntervallo->setAccessibleDescription(m_lstIntervallo->currentText());
}

// The list's value changes in silence for a screen reader: it is said, with what it makes.
void TfrmRipeti::intervalChanged()
{
    showSummary();
    m_annRiepilogo->say(m_lstIntervallo->currentText() + QStringLiteral(": ") +
                        m_lblRiepilogo->text());
}

// Only the chosen end can be typed into.
void TfrmRipeti::endChanged()
{
    const bool untilDate = m_optFinoAl->isChecked();
    m_txtRipetizioni->setEnabled(!untilDate);
    m_txtFinoAl->setEnabled(untilDate);
    showSummary();
}

// The picture chooses "Fino al" too: a date picked is the end of the series.
void TfrmRipeti::impFinoAlClick()
{
    m_optFinoAl->setChecked(true);
    TfrmCalendario picker(this, m_txtFinoAl->shownDate());
    if (picker.exec() == QDialog::Accepted)
        m_txtFinoAl->setText(TextFormats::dateText(picker.chosenDate()));
}

void TfrmRipeti::btnCreaClick()
{
    if (m_optFinoAl->isChecked()) {
        const QString text = m_txtFinoAl->text();
        const auto typed = TypedDate::read(text, Clock::today());
        if (!typed || typed->reading != TypedDate::Reading::Date) {
            Messages::warning(
                this, Trim::text(text).isEmpty()
                          ? QStringLiteral(u"Attenzione: per creare la serie \u00E8 necessario "
                                           u"indicare fino a quale data ripetere "
                                           u"l'appuntamento.")
                          : TypedDate::notADateText(text));
            m_txtFinoAl->setFocus(Qt::OtherFocusReason);
            return;
        }
        m_txtFinoAl->setText(TextFormats::dateText(typed->date));
    }
    const SeriesDates::Series made = series();
    if (made.dates.isEmpty()) {
        Messages::warning(this, made.refusal);
        return;
    }
    m_dates = made.dates;
    accept();
}
