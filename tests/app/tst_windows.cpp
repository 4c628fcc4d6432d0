#include "screens/editor/TfrmArchivio_Scadenze.h"
#include "screens/editor/TfrmCalendario.h"
#include "screens/export/ExportGrid.h"
#include "screens/help/TfrmGuida.h"
#include "screens/help/TfrmInfo.h"
#include "screens/help/TfrmSplash.h"
#include "screens/lists/SummaryList.h"
#include "screens/lists/TfrmTrovaScadenze.h"
#include "screens/print/CardPrintAndPreview.h"
#include "screens/start/TfrmAvvio.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/ProgramScreens.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>

// The sixteen windows: captions, fixed client sizes and title-bar buttons.
class TestWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windows_data();
    void windows();
    void closingTheEditorBringsBackTheStartScreen();

private:
    std::unique_ptr<ProgramScreens> m_screens;
};

using Factory = std::function<QWidget*(QWidget* owner)>;
Q_DECLARE_METATYPE(Factory)

void TestWindows::init()
{
    m_screens = std::make_unique<ProgramScreens>();
}

void TestWindows::cleanup()
{
    m_screens.reset();
}

void TestWindows::windows_data()
{
    QTest::addColumn<Factory>("make");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("titleButtons");

    const auto dialog = [](auto* typeTag) {
        using T = std::remove_pointer_t<decltype(typeTag)>;
        return Factory([](QWidget* owner) -> QWidget* { return new T(owner); });
    };
    // The print windows are handed the card they print.
    const auto printWindow = [](auto* typeTag) {
        using T = std::remove_pointer_t<decltype(typeTag)>;
        return Factory([](QWidget* owner) -> QWidget* { return new T(owner, TScheda()); });
    };
    const QSize list(862, 560);
    QTest::addRow("TfrmAvvio") << Factory([](QWidget*) -> QWidget* { return new TfrmAvvio; })
                               << QStringLiteral("frmAvvio") << QStringLiteral(" Orbelia")
                               << QSize(988, 660) << true;
    QTest::addRow("TfrmArchivio_Scadenze")
        << Factory([](QWidget*) -> QWidget* { return new TfrmArchivio_Scadenze; })
        << QStringLiteral("frmArchivio_Scadenze")
        << QStringLiteral(" Orbelia - Archivio Appuntamenti") << QSize(988, 660) << true;
    QTest::addRow("TfrmAssolti") << dialog((TfrmAssolti*)nullptr) << QStringLiteral("frmAssolti")
                                 << QStringLiteral(" Riepilogo impegni assolti") << list << false;
    QTest::addRow("TfrmCalendario")
        << dialog((TfrmCalendario*)nullptr) << QStringLiteral("frmCalendario")
        << QStringLiteral(" Importazione data") << QSize(253, 294) << false;
    QTest::addRow("TfrmConfermati")
        << dialog((TfrmConfermati*)nullptr) << QStringLiteral("frmConfermati")
        << QStringLiteral(" Riepilogo impegni da assolvere") << list << false;
    QTest::addRow("TfrmExpGiornaliere")
        << dialog((TfrmExpGiornaliere*)nullptr) << QStringLiteral("frmExpGiornaliere")
        << QStringLiteral(" Appuntamenti del giorno") << list << false;
    QTest::addRow("TfrmExpImminenti")
        << dialog((TfrmExpImminenti*)nullptr) << QStringLiteral("frmExpImminenti")
        << QStringLiteral(" Appuntamenti imminenti") << list << false;
    QTest::addRow("TfrmExpMensili")
        << dialog((TfrmExpMensili*)nullptr) << QStringLiteral("frmExpMensili")
        << QStringLiteral(" Appuntamenti del mese") << list << false;
    QTest::addRow("TfrmExpScadenzario")
        << dialog((TfrmExpScadenzario*)nullptr) << QStringLiteral("frmExpScadenzario")
        << QStringLiteral(" Esportazione archivio appuntamenti") << list << false;
    QTest::addRow("TfrmGuida") << dialog((TfrmGuida*)nullptr) << QStringLiteral("frmGuida")
                               << QStringLiteral(" Guida all'utilizzo del software")
                               << QSize(670, 572) << false;
    QTest::addRow("TfrmInfo") << dialog((TfrmInfo*)nullptr) << QStringLiteral("frmInfo")
                              << QStringLiteral(" Informazioni su Orbelia") << QSize(473, 579)
                              << false;
    QTest::addRow("TfrmScaduti") << dialog((TfrmScaduti*)nullptr) << QStringLiteral("frmScaduti")
                                 << QStringLiteral(" Riepilogo impegni scaduti e non assolti")
                                 << list << false;
    QTest::addRow("TfrmSplash") << dialog((TfrmSplash*)nullptr) << QStringLiteral("frmSplash")
                                << QStringLiteral(
                                       u" Orbelia - \u00A9 Quintavo. Tutti i diritti riservati.")
                                << QSize(661, 467) << false;
    QTest::addRow("TfrmStampaScadenza")
        << printWindow((TfrmStampaScadenza*)nullptr) << QStringLiteral("frmStampaScadenza")
        << QStringLiteral(" Stampa scheda") << QSize(364, 287) << false;
    QTest::addRow("TfrmStartup") << printWindow((TfrmStartup*)nullptr)
                                 << QStringLiteral("frmStartup")
                                 << QStringLiteral(" Anteprima di stampa") << QSize(364, 287)
                                 << false;
    QTest::addRow("TfrmTrovaScadenze")
        << dialog((TfrmTrovaScadenze*)nullptr) << QStringLiteral("frmTrovaScadenze")
        << QStringLiteral(" Trova appuntamenti in archivio") << list << false;
}

void TestWindows::windows()
{
    QFETCH(Factory, make);
    QFETCH(QString, objectName);
    QFETCH(QString, caption);
    QFETCH(QSize, client);
    QFETCH(bool, titleButtons);

    std::unique_ptr<QWidget> window(make(m_screens->editor()));
    QCOMPARE(window->objectName(), objectName);
    QCOMPARE(window->windowTitle(), caption);
    QCOMPARE(window->minimumSize(), client);
    QCOMPARE(window->maximumSize(), client);
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(flags.testFlag(Qt::WindowCloseButtonHint), titleButtons);
    QCOMPARE(flags.testFlag(Qt::WindowMinimizeButtonHint), titleButtons);
}

void TestWindows::closingTheEditorBringsBackTheStartScreen()
{
    m_screens->editor()->show();
    m_screens->avvio()->hide();
    const QPointer<QWidget> editor = m_screens->editor();
    m_screens->editor()->close();
    QVERIFY(m_screens->avvio()->isVisible());
    QVERIFY(!m_screens->editor()->isVisible());
    QVERIFY(!editor.isNull()); // the instance lives on
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
