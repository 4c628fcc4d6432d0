#include "core/base/Clock.h"
#include "screens/editor/TfrmArchivio_Scadenze.h"
#include "screens/print/CardPrintWindow.h"
#include "screens/print/ListReport.h"
#include "tests/screens/print/PrintTestSupport.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/GuiSupport.h"
#include "widgets/Dialogs.h"
#include "widgets/PictureCommand.h"
#include "widgets/Pictures.h"
#include "widgets/Shape.h"
#include "widgets/report/ReportPreview.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <memory>
#include <optional>

using Opener = std::function<void(TfrmArchivio_Scadenze* editor)>;
using Factory = std::function<QDialog*(QWidget* owner)>;
Q_DECLARE_METATYPE(Opener)
Q_DECLARE_METATYPE(Factory)

namespace {

// Opens the window as the card editor does, handing it the card on the editor (or the card
// given), and clicks one of its buttons once it shows; the window must then close by itself, or
// the test fails instead of waiting for ever.
template <class Window>
bool openAndClick(TfrmArchivio_Scadenze* editor, const char* button,
                  const std::optional<TScheda>& card = std::nullopt)
{
    bool leftOpen = false;
    whenModalShown([&](QWidget* modal) {
        QTest::mouseClick(NAMED(QPushButton, modal, button), Qt::LeftButton);
        QTimer::singleShot(3000, modal, [&leftOpen, modal] {
            leftOpen = true;
            modal->close();
        });
    });
    openDialog<Window>(editor, card.value_or(editor->cardOnScreen()));
    return !leftOpen;
}

void typeInto(QWidget* editor, const char* name, const QString& text)
{
    if (auto* combo = editor->findChild<QComboBox*>(QString::fromLatin1(name))) {
        combo->lineEdit()->clear();
        QTest::keyClicks(combo->lineEdit(), text);
        return;
    }
    auto* edit = NAMED(QLineEdit, editor, name);
    if (edit->isReadOnly()) { // filled by the date picker
        edit->setText(text);
        return;
    }
    edit->clear();
    QTest::keyClicks(edit, text);
}

std::optional<QString> printedText(const PrintRecorder::Request& request, QString* error)
{
    const std::optional<int> pages = pdfPageCount(request.pdf, error);
    if (!pages)
        return std::nullopt;
    if (*pages != 1) {
        *error = QStringLiteral("%1 pages").arg(*pages);
        return std::nullopt;
    }
    const std::optional<QString> text = pdfText(request.pdf, error);
    return text ? std::optional<QString>(text->simplified()) : std::nullopt;
}

} // namespace

// The two card print windows, driven as a user does, and the preview window.
class TestCardPrintWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void stampaPrintsTheEditorCardAndCloses();
    void emptyCardPrintsLabelsColonAndNo();
    void mostraAnteprimaPreviewsAndCloses();
    void annullaClosesWithoutPrinting_data();
    void annullaClosesWithoutPrinting();
    void previewOffersItsToolsOnly();

private:
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<FakeAlertPlayer> m_player;
    std::unique_ptr<FakeMessageBoxes> m_boxes;
    std::unique_ptr<TfrmArchivio_Scadenze> m_editor;
    std::unique_ptr<PrintRecorder> m_printed;
};

void TestCardPrintWindow::init()
{
    m_folder = std::make_unique<TestFolder>();
    m_player = std::make_unique<FakeAlertPlayer>();
    m_boxes = std::make_unique<FakeMessageBoxes>();
    m_editor = std::make_unique<TfrmArchivio_Scadenze>();
    m_printed = std::make_unique<PrintRecorder>(m_folder->path());
    Clock::setNowForTesting(QDateTime(QDate(2024, 3, 5), QTime(16, 5, 9)));
}

void TestCardPrintWindow::cleanup()
{
    closeAllWindows();
    Clock::resetForTesting();
    m_printed.reset();
    m_editor.reset();
    m_boxes.reset();
    m_player.reset();
    m_folder.reset();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestCardPrintWindow::controls_data()
{
    QTest::addColumn<Factory>("make");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("content"); // a picture's name or a button's text

    const Factory stampa = [](QWidget* owner) -> QDialog* {
        return new TfrmStampaScadenza(owner, TScheda());
    };
    const Factory anteprima = [](QWidget* owner) -> QDialog* {
        return new TfrmStartup(owner, TScheda());
    };
    struct Row
    {
        const char* control;
        QRect stampa;
        QString stampaContent;
        QRect anteprima;
        QString anteprimaContent;
    };
    const QList<Row> rows{
        {"shpSfondo", {18, 18, 326, 215}, {}, {18, 18, 326, 215}, {}},
        {"icoInf01",
         {28, 28, 240, 83},
         QStringLiteral("print/titolo_stampa"),
         {28, 28, 225, 83},
         QStringLiteral("print/titolo_anteprima")},
        {"imgLogo01",
         {280, 31, 51, 81},
         QStringLiteral("print/figura"),
         {280, 31, 51, 81},
         QStringLiteral("print/figura")},
        {"shpSepara", {26, 120, 311, 4}, {}, {26, 120, 311, 6}, {}},
        {"imgSezione04",
         {30, 140, 82, 72},
         QStringLiteral("print/stampante"),
         {30, 140, 66, 69},
         QStringLiteral("print/stampante_lente")},
        {"icoInf02",
         {122, 140, 206, 71},
         QStringLiteral("print/nota_stampa"),
         {112, 140, 209, 67},
         QStringLiteral("print/nota_anteprima")},
        {"btnAnnulla",
         {18, 243, 137, 28},
         QStringLiteral("Annulla"),
         {18, 243, 137, 28},
         QStringLiteral("Annulla")},
        {"btnStampa",
         {208, 243, 137, 28},
         QStringLiteral("Stampa"),
         {208, 243, 137, 28},
         QStringLiteral("Mostra anteprima")},
    };
    for (const Row& row : rows) {
        QTest::addRow("TfrmStampaScadenza %s", row.control)
            << stampa << QString::fromLatin1(row.control) << row.stampa << row.stampaContent;
        QTest::addRow("TfrmStartup %s", row.control)
            << anteprima << QString::fromLatin1(row.control) << row.anteprima
            << row.anteprimaContent;
    }
}

void TestCardPrintWindow::controls()
{
    QFETCH(Factory, make);
    QFETCH(QString, control);
    QFETCH(QRect, geometry);
    QFETCH(QString, content);

    std::unique_ptr<QDialog> window(make(m_editor.get()));
    QWidget* widget = window->findChild<QWidget*>(control);
    QVERIFY2(widget, qPrintable(control));
    QCOMPARE(widget->geometry(), geometry);
    if (auto* picture = qobject_cast<Picture*>(widget)) {
        QCOMPARE(picture->pictureName(), content);
        QVERIFY(Pictures::renderer(content)->isValid());
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QCOMPARE(button->text(), content);
        QCOMPARE(button->font().family(), QStringLiteral("Verdana"));
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    } else {
        QVERIFY(qobject_cast<Shape*>(widget));
    }
}

void TestCardPrintWindow::stampaPrintsTheEditorCardAndCloses()
{
    QWidget* editor = m_editor.get();
    typeInto(editor, "txtData", QStringLiteral("05/03/2024"));
    typeInto(editor, "txtOreApp", QStringLiteral("09"));
    typeInto(editor, "txtMinutiApp", QStringLiteral("30"));
    typeInto(editor, "txtTipologia", QStringLiteral("Visita"));
    typeInto(editor, "txtCausale", QStringLiteral("  Controllo [DATE] annuale  "));
    typeInto(editor, "txtDettagli", QStringLiteral("Portare le analisi"));
    typeInto(editor, "txtContatto", QStringLiteral("Studio Bianchi"));
    typeInto(editor, "txtTel", QStringLiteral("011 123456"));
    typeInto(editor, "txtCel", QStringLiteral("333 1234567"));
    typeInto(editor, "txtEmail", QStringLiteral("studio@bianchi.example"));
    typeInto(editor, "txtLuogo", QStringLiteral("Torino"));
    typeInto(editor, "txtImporto", QStringLiteral("120,50"));
    typeInto(editor, "txtNote", QStringLiteral("Nessuna"));
    QTest::mouseClick(NAMED(QCheckBox, editor, "chkOttemperata"), Qt::LeftButton);
    QVERIFY(NAMED(QCheckBox, editor, "chkOttemperata")->isChecked());

    QVERIFY2(openAndClick<TfrmStampaScadenza>(m_editor.get(), "btnStampa"),
             "the window stayed open");
    QCOMPARE(m_printed->requests.size(), 1);
    QCOMPARE(m_printed->requests[0].kind, ReportOutput::Request::Print);
    QString error;
    const std::optional<QString> text = printedText(m_printed->requests[0], &error);
    QVERIFY2(text, qPrintable(error));
    for (const QString& expected :
         {QStringLiteral("Data appuntamento: 05/03/2024"), QStringLiteral("Ora: 09:30"),
          QStringLiteral("Causale: Controllo [DATE] annuale"), QStringLiteral("Importo: 120,50"),
          QStringLiteral("E-mail: studio@bianchi.example"),
          QStringLiteral(u"Impegno assolto: S\u00EC"),
          QStringLiteral("Stampa eseguita in data 05/03/2024 alle ore 16:05:09")})
        QVERIFY2(text->contains(expected), qPrintable(expected + QStringLiteral(" in ") + *text));
    // The editor keeps what was typed, unsaved.
    QCOMPARE(NAMED(QLineEdit, editor, "txtCausale")->text(),
             QStringLiteral("  Controllo [DATE] annuale  "));
    QVERIFY(m_folder->archiveBytes().isEmpty());
}

void TestCardPrintWindow::emptyCardPrintsLabelsColonAndNo()
{
    // A card with every value empty, as on a card whose fields were all cleared.
    QVERIFY2(openAndClick<TfrmStampaScadenza>(m_editor.get(), "btnStampa", TScheda()),
             "the window stayed open");
    QCOMPARE(m_printed->requests.size(), 1);
    QString error;
    const std::optional<QString> text = printedText(m_printed->requests[0], &error);
    QVERIFY2(text, qPrintable(error));
    QCOMPARE(*text,
             QStringLiteral("SCHEDA INFORMATIVA APPUNTAMENTO Data appuntamento: Ora: : Tipologia: "
                            "Causale: Dettagli: Persona / Ditta: Telefono: Cellulare: E-mail: "
                            "Luogo: Importo: Note: Impegno assolto: No "
                            "Stampa eseguita in data 05/03/2024 alle ore 16:05:09"));
}

void TestCardPrintWindow::mostraAnteprimaPreviewsAndCloses()
{
    QVERIFY2(openAndClick<TfrmStartup>(m_editor.get(), "btnStampa"), "the window stayed open");
    QCOMPARE(m_printed->requests.size(), 1);
    const PrintRecorder::Request& request = m_printed->requests[0];
    QCOMPARE(request.kind, ReportOutput::Request::Preview);
    QCOMPARE(request.report.name, QStringLiteral("Scheda Appuntamento"));
    QCOMPARE(request.report.pageCount(), 1);
    QCOMPARE(request.report.pageLayout.orientation(), QPageLayout::Portrait);
}

void TestCardPrintWindow::annullaClosesWithoutPrinting_data()
{
    QTest::addColumn<Opener>("open");
    QTest::addRow("TfrmStampaScadenza") << Opener([](TfrmArchivio_Scadenze* editor) {
        QVERIFY(openAndClick<TfrmStampaScadenza>(editor, "btnAnnulla"));
    });
    QTest::addRow("TfrmStartup") << Opener([](TfrmArchivio_Scadenze* editor) {
        QVERIFY(openAndClick<TfrmStartup>(editor, "btnAnnulla"));
    });
}

void TestCardPrintWindow::annullaClosesWithoutPrinting()
{
    QFETCH(Opener, open);
    open(m_editor.get());
    QCOMPARE(m_printed->requests.size(), 0);
    QCOMPARE(m_editor->findChildren<QDialog*>().size(), 0);
}

void TestCardPrintWindow::previewOffersItsToolsOnly()
{
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines.append(QStringLiteral("Riga %1").arg(i));
    const PreparedReport report =
        ListReport::prepare(QStringLiteral("Riepilogo"), lines, Clock::today());
    ReportPreview preview(report, m_editor.get());
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));

    auto* tools = NAMED(QToolBar, &preview, "tlbAnteprima");
    QStringList offered;
    for (const QAction* action : tools->actions())
        if (!action->isSeparator())
            offered.append(action->text());
    QCOMPARE(offered, (QStringList{QStringLiteral("Stampa"), QStringLiteral("Riduci"),
                                   QStringLiteral("Ingrandisci"), QStringLiteral("Pagina intera"),
                                   QStringLiteral("Miniature"), QStringLiteral("Schermo intero"),
                                   QStringLiteral("Chiudi")}));
    // The keyboard starts on a named tool and Tab goes through the tools, then the pages.
    QApplication::setActiveWindow(&preview);
    QVERIFY(QTest::qWaitForWindowActive(&preview));
    // A tool the window is too narrow for is behind "Altri strumenti".
    QStringList shown;
    for (QAction* action : tools->actions()) {
        if (!action->isSeparator() && tools->widgetForAction(action)->isVisible())
            shown.append(action->text());
    }
    if (shown.size() < offered.size())
        shown.append(QStringLiteral("Altri strumenti"));
    shown.append(QStringLiteral("Pagine del documento"));
    QStringList reached;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        reached << QAccessible::queryAccessibleInterface(focused)->text(QAccessible::Name);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    QCOMPARE(reached, shown);
    const auto click = [&](const char* name) {
        QTest::mouseClick(tools->widgetForAction(NAMED(QAction, &preview, name)), Qt::LeftButton);
    };

    QPrintPreviewWidget* view = preview.view();
    QCOMPARE(view->pageCount(), 3);
    const qreal fitted = view->zoomFactor();
    click("actIngrandisci");
    QVERIFY(view->zoomFactor() > fitted);
    click("actRiduci");
    click("actRiduci");
    QVERIFY(view->zoomFactor() < fitted);
    click("actPaginaIntera");
    QCOMPARE(view->zoomMode(), QPrintPreviewWidget::FitInView);

    click("actMiniature");
    QCOMPARE(view->viewMode(), QPrintPreviewWidget::AllPagesView);
    click("actMiniature");
    QCOMPARE(view->viewMode(), QPrintPreviewWidget::SinglePageView);

    click("actSchermoIntero");
    QVERIFY(preview.windowState() & Qt::WindowFullScreen);
    QTest::keyClick(&preview, Qt::Key_Escape); // leaves full screen, keeps the preview
    QVERIFY(!(preview.windowState() & Qt::WindowFullScreen));
    QVERIFY(preview.isVisible());

    click("actStampa");
    QCOMPARE(m_printed->requests.size(), 1);
    QCOMPARE(m_printed->requests[0].kind, ReportOutput::Request::Print);
    QCOMPARE(m_printed->requests[0].owner.data(), &preview);
    QCOMPARE(m_printed->requests[0].report.pageCount(), 3);
    QVERIFY(preview.isVisible());

    click("actChiudi");
    QVERIFY(!preview.isVisible());
}

QTEST_MAIN(TestCardPrintWindow)
#include "tst_cardprintwindow.moc"
