#include "bench/CalendarGenerator.h"

#include <QByteArray>
#include <QFile>

#include <cstdint>

namespace {

struct Random
{
    std::uint64_t state = 20270120;
    std::uint64_t next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    int below(int bound) { return int(next() % std::uint64_t(bound)); }
};

const char* const Subjects[] = {
    "Riunione con il commercialista",
    "Dentista",
    "Consegna del preventivo al cliente",
    "Corso di inglese",
    "Cena con i colleghi",
    "Revisione dell'auto",
    "Colloquio di lavoro",
    "Assemblea di condominio",
    "Visita medica di controllo",
    "Telefonata con il fornitore",
    "Pagamento della rata del mutuo",
    "Scadenza della dichiarazione IVA",
    "Palestra",
    "Ritiro delle analisi",
    "Incontro con l'architetto per il progetto della cucina",
};
// Commas escaped, as RFC 5545 writes them in a text.
const char* const Places[] = {
    "Studio Bianchi\\, via Garibaldi 12\\, Torino",
    "Sala riunioni",
    "Ufficio",
    "Piazza Vittorio Veneto 3\\, Milano",
    "Ristorante Da Mario",
    "Officina Rossi",
    "Ospedale San Giovanni\\, reparto di cardiologia",
    "Casa",
};
const char* const Descriptions[] = {
    "Portare i documenti firmati e la copia del contratto",
    "Chiedere il preventivo aggiornato per la fornitura del prossimo trimestre",
    "Ricordarsi le lastre e la ricetta del medico di base",
    "Preparare la presentazione dei risultati dell'anno e le domande per la discussione",
};
const char* const Categories[] = {"Lavoro", "Personale", "Salute", "Famiglia", "Scadenze"};

QByteArray stamp(QDate day, int hour, int minute)
{
    return QByteArray::number(day.year()).rightJustified(4, '0') +
           QByteArray::number(day.month()).rightJustified(2, '0') +
           QByteArray::number(day.day()).rightJustified(2, '0') + 'T' +
           QByteArray::number(hour).rightJustified(2, '0') +
           QByteArray::number(minute).rightJustified(2, '0') + "00";
}

QByteArray date(QDate day)
{
    return stamp(day, 0, 0).left(8);
}

} // namespace

bool CalendarGenerator::write(const QString& path, qint64 events, QDate first)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray out;
    out += "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Agenda di prova//Misure 1.0//IT\r\n"
           "CALSCALE:GREGORIAN\r\n"
           "BEGIN:VTIMEZONE\r\nTZID:Europe/Rome\r\n"
           "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\n"
           "DTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\n"
           "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\n"
           "DTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\n"
           "END:STANDARD\r\nEND:VTIMEZONE\r\n";
    Random random;
    const QByteArray made = stamp(first, 8, 0) + 'Z';
    for (qint64 i = 0; i < events; ++i) {
        const QDate day = first.addDays(random.below(360));
        const int hour = 8 + random.below(11);
        const int minute = 15 * random.below(4);
        const bool wholeDay = i % 50 == 7;
        const bool series = i % 100 == 3;
        const QByteArray uid = "evento-" + QByteArray::number(i) + "@agenda.esempio";
        out += "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:" + made + "\r\n";
        if (wholeDay) {
            out += "DTSTART;VALUE=DATE:" + date(day) +
                   "\r\nDTEND;VALUE=DATE:" + date(day.addDays(1)) + "\r\n";
        } else {
            out += "DTSTART;TZID=Europe/Rome:" + stamp(day, hour, minute) +
                   "\r\nDTEND;TZID=Europe/Rome:" + stamp(day, hour + 1, minute) + "\r\n";
        }
        if (series)
            out += "RRULE:FREQ=WEEKLY;COUNT=5\r\n";
        out += QByteArray("SUMMARY:") + Subjects[random.below(15)] + "\r\n";
        out += QByteArray("CATEGORIES:") + Categories[random.below(5)] + "\r\n";
        if (random.below(2) == 0)
            out += QByteArray("LOCATION:") + Places[random.below(8)] + "\r\n";
        if (random.below(5) < 2)
            out += QByteArray("DESCRIPTION:") + Descriptions[random.below(4)] + "\r\n";
        if (random.below(10) < 3)
            out += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT30M\r\n"
                   "DESCRIPTION:Promemoria\r\nEND:VALARM\r\n";
        out += "END:VEVENT\r\n";
        if (series && i % 500 == 3 && !wholeDay) {
            // The third occurrence moved an hour later.
            const QDate third = day.addDays(14);
            out += "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:" + made +
                   "\r\nRECURRENCE-ID;TZID=Europe/Rome:" + stamp(third, hour, minute) +
                   "\r\nDTSTART;TZID=Europe/Rome:" + stamp(third, hour + 1, minute) +
                   "\r\nDTEND;TZID=Europe/Rome:" + stamp(third, hour + 2, minute) +
                   "\r\nSUMMARY:Spostato\r\nEND:VEVENT\r\n";
        }
        if (out.size() > (1 << 20)) {
            if (file.write(out) != out.size())
                return false;
            out.clear();
        }
    }
    out += "END:VCALENDAR\r\n";
    return file.write(out) == out.size() && file.flush();
}
