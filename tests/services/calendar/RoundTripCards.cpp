#include "tests/services/calendar/RoundTripCards.h"

#include "tests/support/ArchiveFixture.h"

QString filled(const QString& pattern, qsizetype length)
{
    return pattern.repeated(length / pattern.size() + 1).left(length);
}

TScheda dentistCard()
{
    return makeCard({
        {TScheda::Data, QStringLiteral("25/12/2026")},
        {TScheda::OreApp, QStringLiteral("09")},
        {TScheda::MinutiApp, QStringLiteral("30")},
        {TScheda::Ora, QStringLiteral("09:30")},
        {TScheda::Avviso, QStringLiteral("30")},
        {TScheda::Tipologia, QStringLiteral("Salute")},
        {TScheda::Causale, QStringLiteral("Visita dal dentista")},
        {TScheda::Dettagli, QStringLiteral("Controllo annuale")},
        {TScheda::Contatto, QStringLiteral("Studio Bianchi")},
        {TScheda::Tel, QStringLiteral("011 123456")},
        {TScheda::Cel, QStringLiteral("333 1234567")},
        {TScheda::Email, QStringLiteral("studio@bianchi.example")},
        {TScheda::Luogo, QStringLiteral("Via Roma 1, Torino")},
        {TScheda::Importo, QStringLiteral("80,00")},
        {TScheda::Note, QStringLiteral("Portare le lastre")},
        {TScheda::Ottemperata, TScheda::notFulfilled()},
    });
}

QList<std::pair<QString, TScheda>> roundTripCards()
{
    QList<std::pair<QString, TScheda>> cards;
    const auto add = [&](const char* name, const TScheda& card) {
        cards.append({QString::fromUtf8(name), card});
    };
    add("timed, 30 days of notice", dentistCard());
    TScheda card = dentistCard();
    card[TScheda::OreApp].clear();
    card[TScheda::MinutiApp].clear();
    card[TScheda::Ora] = QStringLiteral(":");
    add("whole day", card);
    card = dentistCard();
    card[TScheda::MinutiApp].clear();
    card[TScheda::Ora] = QStringLiteral("09:");
    add("an hour without its minute: a whole day keeping the hour", card);
    card = dentistCard();
    card[TScheda::Avviso] = QStringLiteral("0");
    add("no notice", card);
    card = dentistCard();
    card[TScheda::Ottemperata] = TScheda::fulfilled();
    card[TScheda::Avviso] = QStringLiteral("15");
    add("fulfilled, with notice and no alarm", card);
    card = dentistCard();
    card[TScheda::Avviso] = QStringLiteral("007");
    card[TScheda::Data] = QStringLiteral("1/2/2027");
    add("date and notice written otherwise", card);
    card = dentistCard();
    card[TScheda::Importo] = QStringLiteral("0,00");
    add("amount of zero", card);
    card[TScheda::Importo] = QStringLiteral("1250,75");
    add("amount", card);
    card = dentistCard();
    card[TScheda::Data] = QStringLiteral("28/03/2027");
    card[TScheda::OreApp] = QStringLiteral("00");
    card[TScheda::MinutiApp] = QStringLiteral("00");
    card[TScheda::Ora] = QStringLiteral("00:00");
    add("midnight of the day summer time starts", card);
    card[TScheda::Data] = QStringLiteral("31/10/2027");
    card[TScheda::OreApp] = QStringLiteral("23");
    card[TScheda::MinutiApp] = QStringLiteral("59");
    card[TScheda::Ora] = QStringLiteral("23:59");
    add("last minute of the day summer time ends", card);
    card[TScheda::Data] = QStringLiteral("28/03/2027");
    card[TScheda::OreApp] = QStringLiteral("02");
    card[TScheda::MinutiApp] = QStringLiteral("30");
    card[TScheda::Ora] = QStringLiteral("02:30");
    add("a time the clock skips", card);
    card[TScheda::Data] = QStringLiteral("31/12/2999");
    card[TScheda::OreApp] = QStringLiteral("23");
    card[TScheda::MinutiApp] = QStringLiteral("59");
    card[TScheda::Ora] = QStringLiteral("23:59");
    add("the last minute of 2999", card);
    card[TScheda::Data] = QStringLiteral("31/12/9999");
    card[TScheda::OreApp] = QStringLiteral("10");
    card[TScheda::MinutiApp] = QStringLiteral("00");
    card[TScheda::Ora] = QStringLiteral("10:00");
    add("the last year", card);
    for (const QString& type :
         {QStringLiteral("Casa, ufficio"), QStringLiteral("Casa,ufficio; privato"),
          QStringLiteral("Casa ,, ufficio ;"), QStringLiteral(u"Spese; \\ €, varie")}) {
        card = dentistCard();
        card[TScheda::Tipologia] = type;
        add(qPrintable(QStringLiteral("type ") + type), card);
    }
    card = dentistCard();
    const QString accents = QStringLiteral(u"àèéìòù ÀÈÉÌÒÙ çñ € «» “” ‘’ – — …");
    for (const TScheda::Field f : {TScheda::Tipologia, TScheda::Causale, TScheda::Dettagli,
                                   TScheda::Contatto, TScheda::Luogo, TScheda::Note})
        card[f] = accents;
    add("accents and the euro sign of the code page", card);
    card = dentistCard();
    card[TScheda::Avviso] = QStringLiteral("365");
    card[TScheda::Importo] = QStringLiteral("123456789012,50");
    const QString words = QStringLiteral(u"Città, ufficio; è € \"x\" \\ a: ");
    for (const TScheda::Field f :
         {TScheda::Tipologia, TScheda::Causale, TScheda::Dettagli, TScheda::Contatto, TScheda::Tel,
          TScheda::Cel, TScheda::Email, TScheda::Luogo, TScheda::Note})
        card[f] = filled(words, TScheda::Layout[f].capacity - 1) + u'Z';
    add("each field at its capacity", card);
    return cards;
}
