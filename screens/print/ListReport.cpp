#include "screens/print/ListReport.h"

void printListReport(QWidget* owner, const QString& title, const QStringList& lines)
{
    Q_UNUSED(owner);
    Q_UNUSED(title);
    Q_UNUSED(lines);
}
