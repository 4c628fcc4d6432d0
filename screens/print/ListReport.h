#pragma once

#include "core/lists/CardLineStore.h"
#include "widgets/report/ReportLayout.h"

#include <QDate>
#include <QString>
#include <QStringList>

class QWidget;

// The report of a list box: the list's lines in a fixed-pitch font, one under another, under a
// title bar on the first page and above a footer bar with the date of printing.
namespace ListReport {

// In report units: the height of each line, and what the body band adds below its text.
constexpr double linePitch = 12.822;
constexpr double bandAllowance = 10;

// "Riepilogo dati": A4 landscape, the bands ReportTitle, MasterData and Footer with txtTitolo,
// txtRiepilogo and txtPagina.
ReportTemplate makeTemplate();

// The title and the lines, unchanged, with the body sized to hold them. A list box's lines are
// read where the list keeps them, shared rather than copied.
void fill(ReportTemplate& frxReport, const QString& title, const QStringList& lines);
void fill(ReportTemplate& frxReport, const QString& title, const CardLineStore& lines);

PreparedReport prepare(const QString& title, const QStringList& lines, QDate today);
PreparedReport prepare(const QString& title, const CardLineStore& lines, QDate today);

} // namespace ListReport

// Prints the lines of a list box under a title, straight to the print dialog.
void printListReport(QWidget* owner, const QString& title, const CardLineStore& lines);
