#include "core/archive/TScheda.h"
#include "core/text/Windows1252.h"

#include <QTest>

// The card record's bytes: what lands on disk for each field.
class TestRecord : public QObject
{
    Q_OBJECT

private slots:
    void fieldBytes_data();
    void fieldBytes();
    void spareBytesAreZero();
    void decodeReadsWhatEncodeWrote();
    void decodeTakesAtMostTheCapacity();
    void decodeIgnoresSpareBytesAndTrims();
    void codePage_data();
    void codePage();
};

void TestRecord::fieldBytes_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("expected"); // length byte and text

    const QByteArray causale250(250, 'c');
    QTest::addRow("Data") << int(TScheda::Data) << QStringLiteral("05/03/2025") << 0
                          << QByteArray("\x0a"
                                        "05/03/2025");
    QTest::addRow("OreApp") << int(TScheda::OreApp) << QStringLiteral("09") << 11
                            << QByteArray("\x02"
                                          "09");
    QTest::addRow("MinutiApp") << int(TScheda::MinutiApp) << QStringLiteral("30") << 14
                               << QByteArray("\x02"
                                             "30");
    QTest::addRow("Ora") << int(TScheda::Ora) << QStringLiteral("09:30") << 17
                         << QByteArray("\x05"
                                       "09:30");
    QTest::addRow("Avviso") << int(TScheda::Avviso) << QStringLiteral("10") << 23
                            << QByteArray("\x02"
                                          "10");
    QTest::addRow("Tipologia") << int(TScheda::Tipologia) << QStringLiteral("Visita") << 27
                               << QByteArray("\x06"
                                             "Visita");
    QTest::addRow("Causale full") << int(TScheda::Causale) << QString::fromLatin1(causale250) << 78
                                  << QByteArray("\xfa") + causale250;
    QTest::addRow("Causale cut to 250")
        << int(TScheda::Causale) << QString::fromLatin1(causale250 + "xyz") << 78
        << QByteArray("\xfa") + causale250;
    QTest::addRow("Dettagli") << int(TScheda::Dettagli) << QStringLiteral("d") << 329
                              << QByteArray("\x01"
                                            "d");
    QTest::addRow("Contatto") << int(TScheda::Contatto) << QStringLiteral("Officina") << 580
                              << QByteArray("\x08"
                                            "Officina");
    QTest::addRow("Tel") << int(TScheda::Tel) << QStringLiteral("0612345") << 631
                         << QByteArray("\x07"
                                       "0612345");
    QTest::addRow("Cel") << int(TScheda::Cel) << QStringLiteral("333") << 662
                         << QByteArray("\x03"
                                       "333");
    QTest::addRow("Email") << int(TScheda::Email) << QStringLiteral("a@b.it") << 693
                           << QByteArray("\x06"
                                         "a@b.it");
    QTest::addRow("Luogo") << int(TScheda::Luogo) << QStringLiteral("Roma") << 744
                           << QByteArray("\x04"
                                         "Roma");
    QTest::addRow("Importo") << int(TScheda::Importo) << QStringLiteral("125,50") << 995
                             << QByteArray("\x06"
                                           "125,50");
    QTest::addRow("Importo cut to 15")
        << int(TScheda::Importo) << QStringLiteral("999999999999999,00") << 995
        << QByteArray("\x0f"
                      "999999999999999");
    QTest::addRow("Note") << int(TScheda::Note) << QStringLiteral("n") << 1011
                          << QByteArray("\x01"
                                        "n");
    QTest::addRow("Ottemperata S\u00EC")
        << int(TScheda::Ottemperata) << TScheda::fulfilled() << 1262 << QByteArray("\x02\x53\xec");
    QTest::addRow("Ottemperata No") << int(TScheda::Ottemperata) << TScheda::notFulfilled() << 1262
                                    << QByteArray("\x02\x4e\x6f");
    QTest::addRow("trimmed at both ends")
        << int(TScheda::Tipologia) << QStringLiteral(" \t Visita \r\n") << 27
        << QByteArray("\x06"
                      "Visita");
    QTest::addRow("control characters trimmed, inner blanks kept")
        << int(TScheda::Luogo) << QStringLiteral("\x01Via  Roma\x1f") << 744
        << QByteArray("\x09"
                      "Via  Roma");
    QTest::addRow("control characters inside become blanks")
        << int(TScheda::Luogo)
        << QString::fromUtf16(u"Via\tRoma\n1\r2\x1b"
                              u"3\x7f"
                              u"4\u0085"
                              u"5\0"
                              u"6\0",
                              21)
        << 744
        << QByteArray("\x14"
                      "Via Roma 1 2 3 4 5 6");
    QTest::addRow("blank only is empty")
        << int(TScheda::Note) << QStringLiteral("   ") << 1011 << QByteArray("\x00", 1);
}

void TestRecord::fieldBytes()
{
    QFETCH(int, field);
    QFETCH(QString, value);
    QFETCH(int, offset);
    QFETCH(QByteArray, expected);

    TScheda card;
    card[TScheda::Field(field)] = value;
    const QByteArray record = card.encode();
    QCOMPARE(record.size(), 1265);
    QCOMPARE(record.mid(offset, expected.size()), expected);
    QCOMPARE(TScheda::decode(record)[TScheda::Field(field)], Windows1252::decode(expected.mid(1)));
}

void TestRecord::spareBytesAreZero()
{
    TScheda small;
    small[TScheda::Causale] = QStringLiteral("ab");
    const QByteArray record = small.encode();
    QCOMPARE(record.count('\0'), 1265 - 3);
    QCOMPARE(record.mid(78, 3), QByteArray("\x02"
                                           "ab"));
}

void TestRecord::decodeReadsWhatEncodeWrote()
{
    TScheda card;
    for (int f = 0; f < TScheda::FieldCount; ++f)
        card.fields[f] = QString::number(f);
    card[TScheda::Causale] = QStringLiteral(u"Caff\u00E8 \u20AC 5");
    QCOMPARE(TScheda::decode(card.encode()), card);
}

void TestRecord::decodeTakesAtMostTheCapacity()
{
    QByteArray record(1265, 'z');
    record[17] = char(200); // Ora: capacity 5
    const TScheda card = TScheda::decode(record);
    QCOMPARE(card[TScheda::Ora], QStringLiteral("zzzzz"));
}

void TestRecord::decodeIgnoresSpareBytesAndTrims()
{
    QByteArray record(1265, '\0');
    const QByteArray contatto = "\x05"
                                "  Ugo"
                                "rest of an older card";
    record.replace(580, contatto.size(), contatto);
    QCOMPARE(TScheda::decode(record)[TScheda::Contatto], QStringLiteral("Ugo"));
}

void TestRecord::codePage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("accents") << QStringLiteral(u"\u00E0\u00E8\u00E9\u00EC\u00F2\u00F9")
                             << QByteArray("\xe0\xe8\xe9\xec\xf2\xf9");
    QTest::addRow("euro and quotes")
        << QStringLiteral(u"\u20AC\u201C\u201D") << QByteArray("\x80\x93\x94");
    QTest::addRow("lacking: Greek, Cyrillic")
        << QStringLiteral(u"\u03A9\u0416") << QByteArray("??");
    QTest::addRow("lacking: one emoji is one '?'")
        << QStringLiteral(u"a\U0001F600b") << QByteArray("a?b");
    QTest::addRow("right-to-left") << QStringLiteral(u"\u05E9\u05DC") << QByteArray("??");
    // Composed before encoding: only what still has no character of the code page is '?'.
    QTest::addRow("decomposed accents") << QStringLiteral(u"caffe\u0301 E\u0300 pero\u0300 n\u0303")
                                        << QByteArray("caff\xe9 \xc8 per\xf2 \xf1");
    QTest::addRow("a sign that composes to a letter")
        << QStringLiteral(u"\u212B") << QByteArray("\xc5");
    QTest::addRow("an accent with no composed letter")
        << QStringLiteral(u"q\u0301a\u0301\u0301") << QByteArray("q?\xe1?");
}

void TestRecord::codePage()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Windows1252::encode(text), bytes);
}

QTEST_APPLESS_MAIN(TestRecord)
#include "tst_record.moc"
