#pragma once

#include <QDate>
#include <QDateTime>

// Today's date and the time of day for every rule of the program; tests fix them.
class Clock final
{
public:
    static QDate today();
    static QDateTime now();

    static void setNowForTesting(const QDateTime& fixed);
    static void resetForTesting();
};
