#include "tests/support/GuiSupport.h"
#include "widgets/ItalianTexts.h"
#include "widgets/MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// The real message boxes: Italian buttons, the answer rules of each button set, and the text
// as shown on screen.
class TestMessageBoxes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ItalianTexts::install(*qApp); }
    void cleanup() { closeAllWindows(); }

    void separatorsShowAsOneBlankLine_data();
    void separatorsShowAsOneBlankLine();
    void yesNoCancelsOnlyOnNo();
    void okCancelShowsItalianButtonsOkFirst();
    void plainNoticeHasOneButtonAndNoIcon();
};

void TestMessageBoxes::separatorsShowAsOneBlankLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addRow("LF CR LF CR") << QStringLiteral("Uno.\n\r\n\rDue.");
    QTest::addRow("CR LF CR LF") << QStringLiteral("Uno.\r\n\r\nDue.");
}

void TestMessageBoxes::separatorsShowAsOneBlankLine()
{
    QFETCH(QString, text);
    QCOMPARE(Messages::displayText(text), QStringLiteral("Uno.\n\nDue."));
}

namespace {

struct BoxSeen
{
    QStringList buttons;
    QString defaultButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
};

// Reads the box that the next call opens, then presses the button with the given text.
void readAndPress(BoxSeen* seen, const QString& press)
{
    whenModalShown([=](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        for (QAbstractButton* button : box->buttons()) {
            seen->buttons << button->text().remove(u'&');
        }
        seen->buttons.sort();
        seen->defaultButton =
            box->defaultButton() ? box->defaultButton()->text().remove(u'&') : QString();
        seen->icon = box->icon();
        seen->text = box->text();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text().remove(u'&') == press)
                button->click();
        }
    });
}

} // namespace

void TestMessageBoxes::yesNoCancelsOnlyOnNo()
{
    BoxSeen seen;
    readAndPress(&seen, QStringLiteral("No"));
    QVERIFY(!Messages::confirm(nullptr, QStringLiteral("Uno?\r\n\r\nDue?")));
    QCOMPARE(seen.buttons, QStringList({QStringLiteral("No"), QStringLiteral(u"S\u00EC")}));
    QCOMPARE(seen.icon, QMessageBox::Question);
    QCOMPARE(seen.text, QStringLiteral("Uno?\n\nDue?"));

    readAndPress(&seen, QStringLiteral(u"S\u00EC"));
    QVERIFY(Messages::confirm(nullptr, QStringLiteral("Ancora?")));

    whenModalShown([](QWidget* modal) { modal->close(); });
    QVERIFY(Messages::confirm(nullptr, QStringLiteral("Chiusa senza risposta?")));
}

void TestMessageBoxes::okCancelShowsItalianButtonsOkFirst()
{
    BoxSeen seen;
    readAndPress(&seen, QStringLiteral("Annulla"));
    Messages::error(nullptr, QStringLiteral("Errore."));
    QCOMPARE(seen.buttons, QStringList({QStringLiteral("Annulla"), QStringLiteral("OK")}));
    QCOMPARE(seen.defaultButton, QStringLiteral("OK"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
}

void TestMessageBoxes::plainNoticeHasOneButtonAndNoIcon()
{
    BoxSeen seen;
    readAndPress(&seen, QStringLiteral("OK"));
    Messages::notice(nullptr, QStringLiteral("Avviso semplice."));
    QCOMPARE(seen.buttons, QStringList({QStringLiteral("OK")}));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
}

QTEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"
