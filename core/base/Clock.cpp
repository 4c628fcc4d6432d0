#include "core/base/Clock.h"

namespace {
QDateTime fixedNow;
} // namespace

QDate Clock::today()
{
    return now().date();
}

QDateTime Clock::now()
{
    return fixedNow.isValid() ? fixedNow : QDateTime::currentDateTime();
}

void Clock::setNowForTesting(const QDateTime& fixed)
{
    fixedNow = fixed;
}

void Clock::resetForTesting()
{
    fixedNow = QDateTime();
}
