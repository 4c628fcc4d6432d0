#include "tests/screens/editor/EditorFixture.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

EditorFixture::EditorFixture()
    : m_editor(std::make_unique<TfrmArchivio_Scadenze>())
{
    m_editor->show();
    QApplication::setActiveWindow(m_editor.get());
    if (!QTest::qWaitForWindowActive(m_editor.get()))
        QTest::qFail("the editor did not become active", __FILE__, __LINE__);
}

EditorFixture::~EditorFixture()
{
    closeAllWindows();
    m_editor.reset();
}

QString EditorFixture::text(const char* name) const
{
    if (auto* combo = m_editor->findChild<QComboBox*>(QString::fromLatin1(name)))
        return combo->currentText();
    const QLineEdit* field = control<QLineEdit>(name);
    return field ? field->text() : QString();
}

QString EditorFixture::position() const
{
    const QLabel* label = control<QLabel>("lblPosizione");
    return label ? label->text() : QString();
}

void EditorFixture::click(const char* name) const
{
    QWidget* widget = control<QWidget>(name);
    if (!widget)
        return; // the failure, with the control's name, is recorded
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void EditorFixture::typeInto(const char* name, const QString& text) const
{
    click(name);
    QWidget* field = QApplication::focusWidget();
    if (!field)
        return;
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(field, c.toLatin1());
        else // a character of another keyboard, as an input method would send it
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void EditorFixture::clickOpening(const char* name,
                                 const std::function<void(QWidget*)>& onDialog) const
{
    bool dialogOpened = false;
    // Whatever the dialog opened in turn is closed too, so that the command returns.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &closer, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    whenModalShown([&](QWidget* dialog) {
        dialogOpened = true;
        onDialog(dialog);
        closer.start(10);
    });
    click(name);
    if (!dialogOpened)
        QTest::qFail(qPrintable(QStringLiteral("%1 opened no dialog").arg(QLatin1String(name))),
                     __FILE__, __LINE__);
    // The offscreen platform has no window manager to hand the activation back.
    QApplication::setActiveWindow(m_editor.get());
    if (!QTest::qWaitForWindowActive(m_editor.get()))
        QTest::qFail("the editor did not become active again", __FILE__, __LINE__);
}

void EditorFixture::pickDate(QDate date) const
{
    clickOpening("impData", [&](QWidget* picker) {
        NAMED(QCalendarWidget, picker, "calAppuntamenti")->setSelectedDate(date);
        QPushButton* importa = NAMED(QPushButton, picker, "btnImportaData");
        QTest::mouseClick(importa, Qt::LeftButton, {}, importa->rect().center());
    });
}

void EditorFixture::fillRequired(const QString& causale) const
{
    pickDate(QDate(2025, 3, 5));
    click("txtAvviso");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
    typeInto("txtTipologia", QStringLiteral("Visita"));
    typeInto("txtCausale", causale);
}

QList<TScheda> EditorFixture::numberedCards(int n)
{
    QList<TScheda> cards;
    for (int i = 1; i <= n; ++i) {
        TScheda card = appointment(QStringLiteral("%1/04/2025").arg(i, 2, 10, QLatin1Char('0')),
                                   QStringLiteral("10:15"), QStringLiteral("2"),
                                   QStringLiteral("Causale %1").arg(i));
        card[TScheda::Note] = QStringLiteral("Nota della scheda %1").arg(i);
        cards.append(card);
    }
    return cards;
}
