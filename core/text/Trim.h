#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The trimming rule of the whole program: a text loses its leading and trailing characters of
// code 0 to 32 (blanks and control characters); characters inside it are untouched.
namespace Trim {

constexpr bool isTrimmable(char16_t c)
{
    return c <= 32;
}

inline QStringView view(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmable(text[begin].unicode()))
        ++begin;
    while (end > begin && isTrimmable(text[end - 1].unicode()))
        --end;
    return text.sliced(begin, end - begin);
}

inline QByteArrayView view(QByteArrayView bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && static_cast<unsigned char>(bytes[begin]) <= 32)
        ++begin;
    while (end > begin && static_cast<unsigned char>(bytes[end - 1]) <= 32)
        --end;
    return bytes.sliced(begin, end - begin);
}

inline QString text(QStringView text)
{
    return view(text).toString();
}

} // namespace Trim
