#pragma once

#include <QDialog>

class QCalendarWidget;
class QLabel;

// The date picker: today at every opening; "Importa" writes the date into the card editor.
class TfrmCalendario final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmCalendario(QWidget* owner);

private:
    void btnImportaDataClick();

    QCalendarWidget* m_calAppuntamenti;
    QLabel* m_lblMemory;
};
