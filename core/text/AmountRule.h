#pragma once

#include <QString>
#include <QStringView>

// The form of every amount the card editor stores: digits, one ',' and exactly two decimals.
// The text is read as a double and rounded half up to cents on the double's exact value, so
// 2,675 (stored as 2,67499999...) stays 2,67 while 12,345 becomes 12,35. Anything that does not
// read as such a number, an empty text included, becomes "0,00".
QString normalisedAmount(QStringView text);
