#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// Something said at most once a day: the day it was last said is kept in a small file, so the
// program stays portable.
namespace OncePerDay {

// True when none of files holds today; today is then remembered in the first of them that can
// be written, so a place that refuses it does not bring the notice back at every start. True
// also when none can be written (the notice is then given at every start rather than never).
bool claim(const QStringList& files, QDate today);

} // namespace OncePerDay
