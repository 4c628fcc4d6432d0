#pragma once

#include "core/card/SeriesDates.h"

#include <QDate>
#include <QDialog>
#include <QList>

class Announcement;
class DateField;
class PictureCommand;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

// "Ripeti appuntamento": the interval and the end of a series of cards made from the card of
// the first date. It writes nothing: after "Crea" the opener reads dates(), the new cards' dates
// in order, and makes the cards itself. A screen reader hears each interval chosen with the
// summary it gives, and reads the summary as the window's description.
class TfrmRipeti final : public QDialog
{
    Q_OBJECT

public:
    TfrmRipeti(QWidget* owner, QDate first);

    QList<QDate> dates() const { return m_dates; }

private:
    void buildChoices(QWidget* panel);
    void buildSummary(QWidget* panel);

    SeriesDates::Interval interval() const;
    // The series as the choices stand; a "Fino al" that is no date yet makes none.
    SeriesDates::Series series() const;
    void showSummary();
    void intervalChanged();
    void endChanged();

    void impFinoAlClick();
    void btnCreaClick();

    QDate m_first;
    QList<QDate> m_dates;

    QComboBox* m_lstIntervallo = nullptr;
    QRadioButton* m_optRipetizioni = nullptr;
    QSpinBox* m_txtRipetizioni = nullptr;
    QRadioButton* m_optFinoAl = nullptr;
    DateField* m_txtFinoAl = nullptr;
    PictureCommand* m_impFinoAl = nullptr;
    QLabel* m_lblRiepilogo = nullptr;
    QPushButton* m_btnAnnulla = nullptr;
    QPushButton* m_btnCrea = nullptr;
    Announcement* m_annRiepilogo = nullptr;
};
