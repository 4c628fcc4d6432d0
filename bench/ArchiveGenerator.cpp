#include "bench/ArchiveGenerator.h"

#include "core/text/TextFormats.h"

#include <QFile>

#include <array>

namespace {

const std::array<const char16_t*, 12> Types = {
    u"Visita medica",        u"Appuntamento cliente", u"Riunione di lavoro",
    u"Controllo dentistico", u"Scadenza pagamento",   u"Cena con amici",
    u"Udienza in tribunale", u"Consegna merce",       u"Colloquio",
    u"Manutenzione auto",    u"Compleanno",           u"Corso di formazione"};

const std::array<const char16_t*, 16> Reasons = {
    u"Igiene dentale e controllo annuale",
    u"Otturazione molare inferiore destro",
    u"Preventivo per la ristrutturazione del bagno",
    u"Firma del contratto di locazione presso lo studio notarile",
    u"Tagliando auto",
    u"Revisione bilancio trimestrale con il commercialista",
    u"Ritiro referti analisi del sangue",
    u"Pagamento rata assicurazione casa",
    u"Incontro con il fornitore per il nuovo listino",
    u"Udienza di conciliazione causa civile",
    u"Consegna ordine n. 4521 al cliente",
    u"Visita oculistica",
    u"Rinnovo carta d'identit\u00E0",
    u"Festa di compleanno di Giulia",
    u"Corso di aggiornamento sulla sicurezza sul lavoro",
    u"Sopralluogo cantiere di via Garibaldi"};

const std::array<const char16_t*, 12> Contacts = {
    u"Dott. Marco Rossi",      u"Studio Bianchi & Associati",
    u"Officina F.lli Ferrari", u"Sig.ra Laura Esposito",
    u"Avv. Giovanni Romano",   u"Farmacia Colombo",
    u"Ricci Costruzioni srl",  u"Anna Marino",
    u"Banca Popolare",         u"Greco Arredamenti",
    u"Dott.ssa Chiara Conti",  u"Bruno Gallo"};

const std::array<const char16_t*, 10> Places = {
    u"Via Roma 12, Milano",       u"Piazza Duomo 3, Firenze", u"Corso Vittorio Emanuele 45",
    u"Studio, secondo piano",     u"Via Garibaldi 8, Torino", u"Tribunale di Bologna, aula 4",
    u"Viale Mazzini 120, Roma",   u"Sede del cliente",        u"Via Dante 27, Napoli",
    u"Centro commerciale Le Vele"};

const std::array<const char16_t*, 8> Notes = {
    u"",
    u"",
    u"Portare i documenti",
    u"Chiamare il giorno prima per conferma",
    u"Pagato in contanti",
    u"Ricordarsi della fattura",
    u"Parcheggio nel cortile interno, citofonare allo studio",
    u"Rinviato una volta: non spostare ancora"};

QString two(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

ArchiveGenerator::ArchiveGenerator(const Options& options)
    : m_options(options)
    , m_state(options.seed | 1)
{
}

std::uint64_t ArchiveGenerator::next()
{
    // xorshift64*: quick and the same on every machine
    m_state ^= m_state >> 12;
    m_state ^= m_state << 25;
    m_state ^= m_state >> 27;
    return m_state * 2685821657736338717ULL;
}

TScheda ArchiveGenerator::card(qint64 number)
{
    const bool forcedImminent =
        m_options.imminentShare >= 0 && double(next() % 10000) < m_options.imminentShare * 10000;
    const bool ordinary = m_options.imminentShare < 0;
    int offset = below(6 * 365) - 5 * 365; // days from today
    if (forcedImminent)
        offset = -below(365) - 1;
    else if (!ordinary)
        offset = below(365) + 31; // well beyond any notice
    const QDate date = m_options.today.addDays(offset);
    const bool past = offset < 0;
    bool fulfilled = past ? below(100) < 85 : below(100) < 5;
    if (forcedImminent)
        fulfilled = false;
    else if (!ordinary)
        fulfilled = below(100) < 50;

    const int hour = 8 + below(12);
    const int minute = below(4) * 15;
    TScheda card;
    card[TScheda::Data] = TextFormats::dateText(date);
    card[TScheda::OreApp] = two(hour);
    card[TScheda::MinutiApp] = two(minute);
    card[TScheda::Ora] = two(hour) + u':' + two(minute);
    card[TScheda::Avviso] = QString::number(below(31));
    card[TScheda::Tipologia] = QString::fromUtf16(Types[below(Types.size())]);
    card[TScheda::Causale] = QString::fromUtf16(Reasons[below(Reasons.size())]);
    card[TScheda::Dettagli] = below(3) == 0
                                  ? QString()
                                  : QStringLiteral("Scheda %1: ").arg(number) +
                                        QString::fromUtf16(Reasons[below(Reasons.size())]);
    card[TScheda::Contatto] = QString::fromUtf16(Contacts[below(Contacts.size())]);
    card[TScheda::Tel] = QStringLiteral("0%1 %2").arg(2 + below(8)).arg(1000000 + below(8999999));
    card[TScheda::Cel] =
        below(4) == 0 ? QString()
                      : QStringLiteral("3%1 %2").arg(20 + below(79)).arg(1000000 + below(8999999));
    card[TScheda::Email] =
        below(2) == 0 ? QString() : QStringLiteral("contatto%1@esempio.example").arg(below(500));
    card[TScheda::Luogo] = QString::fromUtf16(Places[below(Places.size())]);
    card[TScheda::Importo] = below(2) == 0
                                 ? QStringLiteral("0,00")
                                 : QStringLiteral("%1,%2").arg(below(2000)).arg(two(below(100)));
    card[TScheda::Note] = QString::fromUtf16(Notes[below(Notes.size())]);
    card[TScheda::Ottemperata] = fulfilled ? TScheda::fulfilled() : TScheda::notFulfilled();
    return card;
}

bool ArchiveGenerator::write(const QString& path, const Options& options)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    ArchiveGenerator generator(options);
    QByteArray block;
    constexpr qint64 PerBlock = 1024;
    block.reserve(PerBlock * TScheda::RecordSize);
    for (qint64 n = 1; n <= options.cards; ++n) {
        block += generator.card(n).encode();
        if (n % PerBlock == 0 || n == options.cards) {
            if (file.write(block) != block.size())
                return false;
            block.clear();
        }
    }
    return file.flush();
}
