#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;

// The date picker, on the date its opener hands it, or on today where that is no date. "Importa",
// a double click or Enter on a day accepts it; the opener then reads chosenDate().
class TfrmCalendario final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmCalendario(QWidget* owner, QDate start = QDate());

    QDate chosenDate() const;

private:
    void btnImportaDataClick();

    QCalendarWidget* m_calAppuntamenti;
};
