#include "core/text/Counted.h"

namespace Counted {

namespace {

bool isVowel(QChar c)
{
    return QStringLiteral(u"aeiou\u00E0\u00E8\u00E9\u00EC\u00F2\u00F9").contains(c.toLower());
}

// Where the masculine article is "uno" and "nessuno": before s and a consonant, z, x, y, gn,
// pn and ps.
bool takesUno(const QString& noun)
{
    const QString word = noun.toLower();
    if (word.isEmpty())
        return false;
    if (word.startsWith(u'z') || word.startsWith(u'x') || word.startsWith(u'y'))
        return true;
    if (word.startsWith(QStringLiteral("gn")) || word.startsWith(QStringLiteral("pn")) ||
        word.startsWith(QStringLiteral("ps")))
        return true;
    return word.size() > 1 && word[0] == u's' && !isVowel(word[1]);
}

QString one(const Noun& noun, bool none)
{
    const QString& word = noun.singular;
    QString article = none ? QStringLiteral("nessun") : QStringLiteral("un");
    if (noun.gender == Gender::Feminine) {
        if (!word.isEmpty() && isVowel(word[0]))
            return article + u'\'' + word;
        article += u'a';
    } else if (takesUno(word)) {
        article += u'o';
    }
    return article + u' ' + word;
}

} // namespace

Noun scheda()
{
    return {QStringLiteral("scheda"), QStringLiteral("schede"), Gender::Feminine};
}

Noun appuntamento()
{
    return {QStringLiteral("appuntamento"), QStringLiteral("appuntamenti"), Gender::Masculine};
}

QString words(qint64 count, const Noun& noun)
{
    if (count == 0)
        return one(noun, true);
    if (count == 1)
        return one(noun, false);
    return digits(count, noun);
}

QString digits(qint64 count, const Noun& noun)
{
    return QString::number(count) + u' ' + (count == 1 ? noun.singular : noun.plural);
}

} // namespace Counted
