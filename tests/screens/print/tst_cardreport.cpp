#include "screens/editor/TfrmArchivio_Scadenze.h"
#include "screens/print/CardReport.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/GuiSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

using ReportUnits::rectFromMm;
using Kind = ReportObject::Kind;

Q_DECLARE_METATYPE(ReportObject::Kind)
Q_DECLARE_METATYPE(TScheda)

namespace {

const QDateTime printedAt(QDate(2024, 3, 5), QTime(16, 5, 9));

QMap<QString, QString> printedTexts(const PreparedReport& report)
{
    QMap<QString, QString> texts;
    for (const PlacedItem& item : report.pages[0].items)
        if (item.kind == Kind::Text)
            texts.insert(item.name, item.text);
    return texts;
}

TScheda fullCard()
{
    return makeCard({{TScheda::Data, QStringLiteral("05/03/2024")},
                     {TScheda::OreApp, QStringLiteral("09")},
                     {TScheda::MinutiApp, QStringLiteral("30")},
                     {TScheda::Tipologia, QStringLiteral("Visita")},
                     {TScheda::Causale, QStringLiteral("Controllo annuale")},
                     {TScheda::Dettagli, QStringLiteral("Portare le analisi")},
                     {TScheda::Contatto, QStringLiteral("Studio Bianchi")},
                     {TScheda::Tel, QStringLiteral("011 123456")},
                     {TScheda::Cel, QStringLiteral("333 1234567")},
                     {TScheda::Email, QStringLiteral("studio@bianchi.example")},
                     {TScheda::Luogo, QStringLiteral("Torino")},
                     {TScheda::Importo, QStringLiteral("120,50")},
                     {TScheda::Note, QStringLiteral("Nessuna")},
                     {TScheda::Ottemperata, TScheda::fulfilled()}});
}

} // namespace

// The card report: every object where the printout puts it, and each value as it is printed.
class TestCardReport : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void templateIsOnePortraitPage();
    void objectsStandWhereThePrintoutPutsThem_data();
    void objectsStandWhereThePrintoutPutsThem();
    void valuesArePrinted_data();
    void valuesArePrinted();
    void footerCarriesDateAndTimeWhateverTheLocale();
    void longValuesAreCutAndStayOnOnePage();
    void valuesComeFromTheEditorAsItStands();
};

void TestCardReport::cleanup()
{
    QLocale::setDefault(QLocale::c());
    closeAllWindows();
}

void TestCardReport::templateIsOnePortraitPage()
{
    const ReportTemplate report = CardReport::makeTemplate();
    QCOMPARE(report.name(), QStringLiteral("Scheda Appuntamento"));
    QCOMPARE(report.page().name, QStringLiteral("Page1"));
    const QPageLayout layout = report.page().pageLayout();
    QCOMPARE(layout.pageSize().id(), QPageSize::A4);
    QCOMPARE(layout.orientation(), QPageLayout::Portrait);
    QCOMPARE(layout.margins(QPageLayout::Millimeter), QMarginsF(10, 10, 10, 10));
    QVERIFY(report.page().bands.empty());
    for (const char16_t* value : {u"txtData", u"txtOra", u"txtNote", u"txtOttemperata"})
        QCOMPARE(report.object(value)->text(), QString());
    QCOMPARE(report.object(u"txtCalce")->text(), QStringLiteral("Data e ora stampa"));

    const PreparedReport prepared = CardReport::prepare(TScheda(), printedAt);
    QCOMPARE(prepared.pageCount(), 1);
    QCOMPARE(prepared.pageLayout.orientation(), QPageLayout::Portrait);
    QCOMPARE(prepared.name, QStringLiteral("Scheda Appuntamento"));
}

void TestCardReport::objectsStandWhereThePrintoutPutsThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<ReportObject::Kind>("kind");
    QTest::addColumn<QRectF>("mm");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("centred");
    QTest::addColumn<QString>("text");

    const auto row = [](const QString& name, Kind kind, QRectF mm, QColor fill = QColor(),
                        int pointSize = 0, bool centred = false, const QString& text = QString()) {
        QTest::newRow(qPrintable(name))
            << name << kind << mm << fill << pointSize << centred << text;
    };
    row(QStringLiteral("Shape1"), Kind::Rectangle, QRectF(1, 1, 188, 5.8),
        QColor(0xB0, 0xC4, 0xDE));
    row(QStringLiteral("titArcataSup"), Kind::Text, QRectF(2, 2, 185.8, 4.2), QColor(), 9, true,
        QStringLiteral("SCHEDA INFORMATIVA APPUNTAMENTO"));
    row(QStringLiteral("Line2"), Kind::Line, QRectF(42, 7, 0, 64.6));
    row(QStringLiteral("Shape23"), Kind::Rectangle, QRectF(1, 76, 188, 5.8),
        QColor(0xFF, 0xD7, 0x00));
    row(QStringLiteral("txtCalce"), Kind::Text, QRectF(2, 77, 185.8, 4.2), QColor(), 8, true,
        QStringLiteral("Stampa eseguita in data 05/03/2024 alle ore 16:05:09"));

    const QStringList frames{
        QStringLiteral("Shape2"),  QStringLiteral("Shape3"),  QStringLiteral("Shape4"),
        QStringLiteral("Shape6"),  QStringLiteral("Shape7"),  QStringLiteral("Shape8"),
        QStringLiteral("Shape9"),  QStringLiteral("Shape10"), QStringLiteral("Shape11"),
        QStringLiteral("Shape12"), QStringLiteral("Shape13"), QStringLiteral("Shape14"),
        QStringLiteral("Shape5")};
    const QStringList labels{
        QStringLiteral("Memo1"),  QStringLiteral("Memo2"),  QStringLiteral("Memo3"),
        QStringLiteral("Memo4"),  QStringLiteral("Memo5"),  QStringLiteral("Memo6"),
        QStringLiteral("Memo7"),  QStringLiteral("Memo8"),  QStringLiteral("Memo9"),
        QStringLiteral("Memo10"), QStringLiteral("Memo11"), QStringLiteral("Memo12"),
        QStringLiteral("Memo14")};
    const QStringList labelTexts{QStringLiteral("Data appuntamento:"),
                                 QStringLiteral("Ora:"),
                                 QStringLiteral("Tipologia:"),
                                 QStringLiteral("Causale:"),
                                 QStringLiteral("Dettagli:"),
                                 QStringLiteral("Persona / Ditta:"),
                                 QStringLiteral("Telefono:"),
                                 QStringLiteral("Cellulare:"),
                                 QStringLiteral("E-mail:"),
                                 QStringLiteral("Luogo:"),
                                 QStringLiteral("Importo:"),
                                 QStringLiteral("Note:"),
                                 QStringLiteral("Impegno assolto:")};
    const QStringList values{QStringLiteral("txtData"),       QStringLiteral("txtOra"),
                             QStringLiteral("txtTipologia"),  QStringLiteral("txtCausale"),
                             QStringLiteral("txtDettagli"),   QStringLiteral("txtContatto"),
                             QStringLiteral("txtTel"),        QStringLiteral("txtCel"),
                             QStringLiteral("txtEmail"),      QStringLiteral("txtLuogo"),
                             QStringLiteral("txtImporto"),    QStringLiteral("txtNote"),
                             QStringLiteral("txtOttemperata")};
    const QStringList printed{QStringLiteral("05/03/2024"),
                              QStringLiteral("09:30"),
                              QStringLiteral("Visita"),
                              QStringLiteral("Controllo annuale"),
                              QStringLiteral("Portare le analisi"),
                              QStringLiteral("Studio Bianchi"),
                              QStringLiteral("011 123456"),
                              QStringLiteral("333 1234567"),
                              QStringLiteral("studio@bianchi.example"),
                              QStringLiteral("Torino"),
                              QStringLiteral("120,50"),
                              QStringLiteral("Nessuna"),
                              QStringLiteral(u"S\u00EC")};
    for (int n = 0; n < 13; ++n) {
        const double top = 7.0 + 5.0 * n;
        const double textTop = top + (n == 12 ? 0.6 : 0.5);
        row(frames[n], Kind::Rectangle, QRectF(1, top, 188, 4.6));
        row(labels[n], Kind::Text, QRectF(2, textTop, 37.8, 3.5), QColor(), 7, false,
            labelTexts[n]);
        row(values[n], Kind::Text, QRectF(44, textTop, 144, 3.5), QColor(), 7, false, printed[n]);
    }
}

void TestCardReport::objectsStandWhereThePrintoutPutsThem()
{
    QFETCH(QString, name);
    QFETCH(ReportObject::Kind, kind);
    QFETCH(QRectF, mm);
    QFETCH(QColor, fill);
    QFETCH(int, pointSize);
    QFETCH(bool, centred);
    QFETCH(QString, text);

    const PreparedReport prepared = CardReport::prepare(fullCard(), printedAt);
    const auto items = prepared.pages[0].itemsOf(name);
    QCOMPARE(items.size(), 1u);
    const PlacedItem& item = items[0];
    QCOMPARE(item.kind, kind);
    const QRectF expected = rectFromMm(mm.left(), mm.top(), mm.width(), mm.height());
    QVERIFY2(qAbs(item.rect.left() - expected.left()) < 1e-9 &&
                 qAbs(item.rect.top() - expected.top()) < 1e-9 &&
                 qAbs(item.rect.width() - expected.width()) < 1e-9 &&
                 qAbs(item.rect.height() - expected.height()) < 1e-9,
             qPrintable(QStringLiteral("at %1,%2 %3x%4 mm")
                            .arg(ReportUnits::toMm(item.rect.left()))
                            .arg(ReportUnits::toMm(item.rect.top()))
                            .arg(ReportUnits::toMm(item.rect.width()))
                            .arg(ReportUnits::toMm(item.rect.height()))));
    QCOMPARE(item.fill, fill);
    if (kind == Kind::Text) {
        QCOMPARE(item.font.family(), QStringLiteral("Arial"));
        QCOMPARE(item.font.pointSize(), pointSize);
        QVERIFY(!item.font.bold());
        QCOMPARE(item.colour, QColor(Qt::black));
        QCOMPARE(bool(item.alignment & Qt::AlignHCenter), centred);
        QCOMPARE(item.text, text);
    } else {
        QCOMPARE(item.outline, QColor(Qt::black));
    }
}

void TestCardReport::valuesArePrinted_data()
{
    QTest::addColumn<TScheda>("card");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("printed");

    const TScheda empty;
    QTest::addRow("empty time fields: the colon alone")
        << empty << QStringLiteral("txtOra") << QStringLiteral(":");
    QTest::addRow("unticked: No") << empty << QStringLiteral("txtOttemperata")
                                  << QStringLiteral("No");
    QTest::addRow("empty value stays empty") << empty << QStringLiteral("txtCausale") << QString();
    QTest::addRow("label of an empty card")
        << empty << QStringLiteral("Memo14") << QStringLiteral("Impegno assolto:");

    TScheda card = fullCard();
    QTest::addRow("ticked") << card << QStringLiteral("txtOttemperata")
                            << QStringLiteral(u"S\u00EC");
    card[TScheda::OreApp] = QStringLiteral(" 9 ");
    card[TScheda::MinutiApp] = QStringLiteral("7\t");
    QTest::addRow("time built as typed, each part trimmed")
        << card << QStringLiteral("txtOra") << QStringLiteral("9:7");
    card[TScheda::Contatto] = QStringLiteral("  Mario   Rossi \t\r\n");
    QTest::addRow("outer blanks go, inner stay")
        << card << QStringLiteral("txtContatto") << QStringLiteral("Mario   Rossi");
    card[TScheda::Causale] = QStringLiteral("[DATE] [Causale] <%= x %>");
    QTest::addRow("brackets print as typed")
        << card << QStringLiteral("txtCausale") << QStringLiteral("[DATE] [Causale] <%= x %>");
    card[TScheda::Importo] = QStringLiteral(" 1.234,5 ");
    QTest::addRow("amount as it stands")
        << card << QStringLiteral("txtImporto") << QStringLiteral("1.234,5");
    card[TScheda::Data] = QStringLiteral("\x01 05/03/2024 ");
    QTest::addRow("control characters at the ends go")
        << card << QStringLiteral("txtData") << QStringLiteral("05/03/2024");
}

void TestCardReport::valuesArePrinted()
{
    QFETCH(TScheda, card);
    QFETCH(QString, field);
    QFETCH(QString, printed);

    QCOMPARE(printedTexts(CardReport::prepare(card, printedAt))
                 .value(field, QStringLiteral("<missing>")),
             printed);
}

void TestCardReport::footerCarriesDateAndTimeWhateverTheLocale()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDateTime afternoon(QDate(2024, 12, 1), QTime(7, 2, 3));
    QCOMPARE(
        printedTexts(CardReport::prepare(fullCard(), afternoon)).value(QStringLiteral("txtCalce")),
        QStringLiteral("Stampa eseguita in data 01/12/2024 alle ore 07:02:03"));
}

void TestCardReport::longValuesAreCutAndStayOnOnePage()
{
    TScheda card = fullCard();
    card[TScheda::Causale] = QStringLiteral("Causale ") + QString(242, u'W');
    card[TScheda::Note] = QString(250, u'M');
    const PreparedReport prepared = CardReport::prepare(card, printedAt);
    QCOMPARE(prepared.pageCount(), 1);
    for (const QString& name : {QStringLiteral("txtCausale"), QStringLiteral("txtNote")}) {
        const auto items = prepared.pages[0].itemsOf(name);
        QCOMPARE(items.size(), 1u);
        const QString& full =
            card[name == QStringLiteral("txtCausale") ? TScheda::Causale : TScheda::Note];
        QVERIFY2(items[0].text.size() < full.size(), qPrintable(name));
        QVERIFY(full.startsWith(items[0].text));
        QVERIFY(!items[0].text.isEmpty());
        QCOMPARE(items[0].rect.height(), ReportUnits::fromMm(3.5));
    }
    // The row below keeps its place and its own text.
    QCOMPARE(prepared.pages[0].first(u"txtDettagli")->text, QStringLiteral("Portare le analisi"));
}

void TestCardReport::valuesComeFromTheEditorAsItStands()
{
    TfrmArchivio_Scadenze editor;
    TScheda shown = fullCard();
    shown[TScheda::OreApp] = QStringLiteral(" 7");
    shown[TScheda::MinutiApp] = QStringLiteral("5");
    shown[TScheda::Causale] = QStringLiteral(" Causale ");
    editor.showCard(3, shown);
    // Typed and not saved: printed all the same.
    auto* luogo = NAMED(QLineEdit, &editor, "txtLuogo");
    luogo->setText(QStringLiteral("  Milano"));
    NAMED(QCheckBox, &editor, "chkOttemperata")->setChecked(false);

    const QMap<QString, QString> texts =
        printedTexts(CardReport::prepare(editor.cardOnScreen(), printedAt));
    QCOMPARE(texts.value(QStringLiteral("txtOra")), QStringLiteral("7:5"));
    QCOMPARE(texts.value(QStringLiteral("txtCausale")), QStringLiteral("Causale"));
    QCOMPARE(texts.value(QStringLiteral("txtLuogo")), QStringLiteral("Milano"));
    QCOMPARE(texts.value(QStringLiteral("txtOttemperata")), QStringLiteral("No"));
    QCOMPARE(texts.value(QStringLiteral("txtData")), QStringLiteral("05/03/2024"));
    QCOMPARE(texts.value(QStringLiteral("txtNote")), QStringLiteral("Nessuna"));
}

QTEST_MAIN(TestCardReport)
#include "tst_cardreport.moc"
