#pragma once

#include <QString>

// A number with its noun, in agreement: "nessuna scheda", "una scheda", "2 schede"; "nessun
// appuntamento", "un appuntamento", "2 appuntamenti". None and one are words, as a sentence
// says them; the article follows the noun's first letters ("uno scontrino", "un'agenda").
namespace Counted {

enum class Gender { Masculine, Feminine };

struct Noun
{
    QString singular;
    QString plural;
    Gender gender;
};

// The program's nouns that take a count.
Noun scheda();
Noun appuntamento();

// "nessuna scheda", "una scheda", "2 schede".
QString words(qint64 count, const Noun& noun);
// "0 schede", "1 scheda", "2 schede": digits always, for a total beside others.
QString digits(qint64 count, const Noun& noun);

} // namespace Counted
