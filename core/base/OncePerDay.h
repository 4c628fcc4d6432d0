#pragma once

#include <QDate>
#include <QString>

// Something said at most once a day: the day it was last said is kept in a small file, so the
// program stays portable.
namespace OncePerDay {

// True, and today remembered in file, when file does not already hold today; true also when
// the file cannot be written (the notice is then given at every start rather than never).
bool claim(const QString& file, QDate today);

} // namespace OncePerDay
