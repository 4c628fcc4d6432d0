#pragma once

#include <QString>
#include <QStringView>

// The finds of the lists and the search ignore the case of the letters A-Z and of nothing else:
// an accented letter matches only itself.
namespace LetterCase {

constexpr char16_t lowerAZ(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
}

inline QString lowerAZ(QStringView text)
{
    QString lowered(text.size(), Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(lowered.data());
    for (const QChar c : text)
        *to++ = lowerAZ(c.unicode());
    return lowered;
}

// Whether piece, already lowered, occurs in text as one run once text is lowered too. An empty
// piece occurs nowhere.
inline bool contains(QStringView text, QStringView loweredPiece)
{
    const qsizetype n = loweredPiece.size();
    if (n == 0 || n > text.size())
        return false;
    const char16_t first = loweredPiece[0].unicode();
    for (qsizetype at = 0; at + n <= text.size(); ++at) {
        if (lowerAZ(text[at].unicode()) != first)
            continue;
        qsizetype i = 1;
        while (i < n && lowerAZ(text[at + i].unicode()) == loweredPiece[i].unicode())
            ++i;
        if (i == n)
            return true;
    }
    return false;
}

} // namespace LetterCase
