#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Prints the lines of a list box under a title, straight to the print dialog.
void printListReport(QWidget* owner, const QString& title, const QStringList& lines);
