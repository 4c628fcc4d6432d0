#pragma once

#include "core/archive/TScheda.h"

#include <QStringView>

#include <array>

// The columns of an export grid, in grid order, which is also the order of the spreadsheet's
// cells: column 0 holds the row's number and is never exported, column 14 the date-and-time key.
namespace ExportColumns {

enum Index : int {
    Num,
    Data,
    Ora,
    Tipologia,
    Causale,
    Dettagli,
    Contatto,
    Tel,
    Cel,
    Email,
    Luogo,
    Importo,
    Ottemperata,
    Note,
    Codice,
};

constexpr int Count = 15;
// Columns 1 to 14 hold text; column 0 is the number.
constexpr int TextColumns = 14;

struct Column
{
    QStringView name;     // the column's own name ("colData" ...)
    QStringView header;   // its title, on screen and in the file
    int fileWidth;        // in the file's header cell
    TScheda::Field field; // the card field it shows (columns 1 to 13)
};

inline constexpr std::array<Column, Count> Table = {{
    {u"colNum", u"N.", 0, TScheda::Data},
    {u"colData", u"Data appuntamento", 180, TScheda::Data},
    {u"colOra", u"Ora", 150, TScheda::Ora},
    {u"colTipologia", u"Tipologia", 250, TScheda::Tipologia},
    {u"colCausale", u"Causale", 400, TScheda::Causale},
    {u"colDettagli", u"Dettagli", 400, TScheda::Dettagli},
    {u"colContatto", u"Persona o Ditta", 300, TScheda::Contatto},
    {u"colTel", u"Telefono", 200, TScheda::Tel},
    {u"colCel", u"Cellulare", 200, TScheda::Cel},
    {u"colEmail", u"E-mail", 250, TScheda::Email},
    {u"colLuogo", u"Luogo", 300, TScheda::Luogo},
    {u"colImporto", u"Importo", 200, TScheda::Importo},
    {u"colOttemperata", u"Impegno assolto", 200, TScheda::Ottemperata},
    {u"colNote", u"Note", 400, TScheda::Note},
    {u"colCodice", u"Codice univoco", 150, TScheda::Data},
}};

} // namespace ExportColumns
