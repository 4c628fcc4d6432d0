#include "widgets/ItalianCalendar.h"

#include "core/base/Clock.h"
#include "widgets/Colours.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTextCharFormat>
#include <QToolButton>

int monthButtonArrowWidth(const QToolButton* button)
{
    QStyleOptionToolButton option;
    option.initFrom(button);
    return button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button);
}

namespace {

// The month button opens its list from a small arrow drawn in its right-hand corner, over the
// end of a centred name: the button is made wide enough for the longest name to stand clear of
// the arrow on both sides, whatever font the calendar is given.
class MonthButtonFit final : public QObject
{
public:
    explicit MonthButtonFit(QToolButton* button)
        : QObject(button)
    {
        button->installEventFilter(this);
        fit(button);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            fit(static_cast<QToolButton*>(watched));
        return false;
    }

private:
    static void fit(QToolButton* button)
    {
        const QFontMetrics metrics(button->font());
        int widest = 0;
        for (int month = 1; month <= 12; ++month)
            widest = qMax(widest,
                          metrics.horizontalAdvance(button->locale().standaloneMonthName(month)));
        button->setMinimumWidth(widest + 2 * monthButtonArrowWidth(button) + 8);
    }
};

} // namespace

QCalendarWidget* makeItalianCalendar(QWidget* parent, QDate selected)
{
    auto* calendar = new QCalendarWidget(parent);
    calendar->setObjectName(QStringLiteral("calAppuntamenti"));
    calendar->setAccessibleName(QStringLiteral("Calendario"));
    // Its own controls, named for a screen reader.
    const std::pair<const char*, const char*> parts[] = {
        {"qt_calendar_navigationbar", "Mese e anno"},
        {"qt_calendar_prevmonth", "Mese precedente"},
        {"qt_calendar_nextmonth", "Mese successivo"},
        {"qt_calendar_calendarview", "Giorni del mese"},
    };
    for (const auto& [part, name] : parts)
        if (auto* control = calendar->findChild<QWidget*>(QString::fromLatin1(part)))
            control->setAccessibleName(QString::fromLatin1(name));
    calendar->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    calendar->setGridVisible(false);
    // Digits typed on the calendar would go to its hidden date editor, which reads them its own
    // way and jumps to another day; a date is typed into the date field instead.
    calendar->setDateEditEnabled(false);
    calendar->setSelectedDate(selected);
    markToday(calendar);
    if (auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton")))
        new MonthButtonFit(month);
    return calendar;
}

void markToday(QCalendarWidget* calendar)
{
    QTextCharFormat today;
    today.setFontWeight(QFont::Bold);
    today.setForeground(Colours::Brick);
    calendar->setDateTextFormat(QDate(), QTextCharFormat()); // no day marked
    calendar->setDateTextFormat(Clock::today(), today);
}
