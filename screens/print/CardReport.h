#pragma once

#include "widgets/report/ReportLayout.h"

#include <QDateTime>
#include <QString>

class QWidget;

// The card report: one A4 portrait page with a title bar, the thirteen fields of a card as
// label and value in framed rows, and a footer bar with the date and time of printing.
namespace CardReport {

// The card editor's fields as they stand, untrimmed.
struct Values
{
    QString data;
    QString oreApp;
    QString minutiApp;
    QString tipologia;
    QString causale;
    QString dettagli;
    QString contatto;
    QString tel;
    QString cel;
    QString email;
    QString luogo;
    QString importo;
    QString note;
    bool ottemperata = false;
};

// Read from the controls named txtData, txtOreApp, txtMinutiApp (combo edits), txtTipologia ...
// txtNote and chkOttemperata; a control that is missing reads as empty.
Values readEditor(const QWidget* editor);

// "Scheda Appuntamento", its page Page1 and every object with an empty value.
ReportTemplate makeTemplate();

// Sets the fourteen texts: the values trimmed, the time as hour ":" minute, the tick as "Sì" or
// "No", and txtCalce from printedAt.
void fill(ReportTemplate& repDocumento, const Values& values, const QDateTime& printedAt);

PreparedReport prepare(const Values& values, const QDateTime& printedAt);

} // namespace CardReport
