// Writes a realistic calendar file of another diary (CalendarGenerator):
// make_calendar <events> <path> [first day, yyyy-mm-dd; default today]
#include "bench/CalendarGenerator.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: make_calendar <events> <path> [first day]\n");
        return 2;
    }
    const QDate first =
        args.size() > 3 ? QDate::fromString(args[3], Qt::ISODate) : QDate::currentDate();
    return CalendarGenerator::write(args[2], args[1].toLongLong(), first) ? 0 : 1;
}
