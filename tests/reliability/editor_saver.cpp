// A copy of the program saving cards through the card editor, offscreen, the way the user does:
//
//   editor_saver <folder> <name> <cards> [<every> [delete]]
//
// For each of <cards> new cards it clicks Nuovo, picks a date, types the notice, the type, a
// reason "<name>-<i> v1" and notes that follow from the reason, and clicks Salva; after every
// <every> new cards it also goes back one card and saves it again with the next version of its
// reason, or, with delete, deletes the card it has just saved with Elimina. After each save that
// the editor confirms it writes "saved <number> <reason>" to its output, after each deletion
// "deleted <number>"; a save the editor does not confirm ends it with exit code 2.

#include "core/base/ProgramFolder.h"
#include "screens/editor/TfrmArchivio_Scadenze.h"
#include "tests/reliability/CardPattern.h"
#include "tests/support/GuiSupport.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

const QString Inserted = QStringLiteral(u"La scheda corrente \u00E8 stata inserita in archivio.");
const QString Changed =
    QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");

void report(const QByteArray& line)
{
    const QByteArray whole = line + '\n';
    if (::write(STDOUT_FILENO, whole.constData(), size_t(whole.size())) != whole.size())
        ::_exit(4);
}

class Saver final
{
public:
    explicit Saver(TfrmArchivio_Scadenze* editor)
        : m_editor(editor)
    {
    }

    void click(const char* name) const
    {
        QWidget* widget = NAMED(QWidget, m_editor, name);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }

    // While the other copy holds the archive, an action waits for it with the editor taking no
    // input; the next gesture comes once it is over.
    void settle() const
    {
        for (int waited = 0; !m_editor->isEnabled() && waited < 10000; waited += 5)
            QTest::qWait(5);
    }

    // Clicks the field and types over whatever it holds.
    void typeOver(const char* name, const QString& text) const
    {
        click(name);
        QWidget* field = QApplication::focusWidget();
        QTest::keyClick(field, Qt::Key_End);
        for (qsizetype i = NAMED(QLineEdit, m_editor, name)->text().size(); i > 0; --i)
            QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    void pickDate(QDate date) const
    {
        // Runs inside the picker's own event loop, as soon as it is shown.
        QTimer::singleShot(0, m_editor, [date] {
            QWidget* picker = QApplication::activeModalWidget();
            if (!picker)
                ::_exit(3);
            NAMED(QCalendarWidget, picker, "calAppuntamenti")->setSelectedDate(date);
            auto* importa = NAMED(QPushButton, picker, "btnImportaData");
            QTest::mouseClick(importa, Qt::LeftButton, {}, importa->rect().center());
        });
        click("impData");
        // Offscreen, no window manager hands the activation back.
        QApplication::setActiveWindow(m_editor);
    }

    void save(const QString& expected, FakeMessageBoxes& boxes) const
    {
        const qsizetype before = boxes.shown.size();
        click("cmdSalva");
        const QString number = NAMED(QLabel, m_editor, "lblPosizione")->text();
        if (boxes.shown.size() != before + 1 || boxes.shown.last().text != expected ||
            number.isEmpty()) {
            report("failed " + (boxes.shown.size() > before ? boxes.shown.last().text.toUtf8()
                                                            : QByteArray("without a message")));
            ::_exit(2);
        }
        report("saved " + number.toUtf8() + ' ' +
               NAMED(QLineEdit, m_editor, "txtCausale")->text().toUtf8());
    }

    void saveNew(const QString& name, int i, FakeMessageBoxes& boxes) const
    {
        click("cmdNuovo");
        pickDate(QDate(2025, 1, 1).addDays(i % 365));
        // The notice field takes digits and editing keys only.
        click("txtAvviso");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
        typeOver("txtTipologia", QStringLiteral("Visita"));
        const QString reason = CardPattern::reason(name, i, 1);
        typeOver("txtCausale", reason);
        typeOver("txtNote", CardPattern::noteFor(reason));
        save(Inserted, boxes);
    }

    // The card before the one on screen, saved again with its reason's next version.
    void saveAgainTheOneBefore(FakeMessageBoxes& boxes) const
    {
        click("cmdIndietro");
        QString who;
        const auto stamp =
            CardPattern::parseReason(NAMED(QLineEdit, m_editor, "txtCausale")->text(), &who);
        if (!stamp)
            return; // another copy's card, or none
        const QString reason = CardPattern::reason(who, stamp->id, stamp->version + 1);
        typeOver("txtCausale", reason);
        typeOver("txtNote", CardPattern::noteFor(reason));
        save(Changed, boxes);
    }

    // The card on screen deleted with Elimina, answering Yes to its question.
    void deleteShown(FakeMessageBoxes& boxes) const
    {
        const QString number = NAMED(QLabel, m_editor, "lblPosizione")->text();
        const qsizetype before = boxes.shown.size();
        click("cmdElimina");
        if (boxes.shown.size() != before + 1 ||
            boxes.shown.last().kind != MessageKind::Confirmation) {
            report("failed to delete");
            ::_exit(2);
        }
        report("deleted " + number.toUtf8());
    }

private:
    TfrmArchivio_Scadenze* m_editor;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4 || args.size() > 6) {
        std::fprintf(stderr, "usage: editor_saver <folder> <name> <cards> [<every> [delete]]\n");
        return 64;
    }
    ProgramFolder::setForTesting(args[1]);
    const QString name = args[2];
    const int cards = args[3].toInt();
    const int every = args.size() >= 5 ? args[4].toInt() : 0;
    const bool deleting = args.size() == 6 && args[5] == u"delete";

    FakeMessageBoxes boxes;
    TfrmArchivio_Scadenze editor;
    editor.show();
    QApplication::setActiveWindow(&editor);
    if (!QTest::qWaitForWindowActive(&editor))
        return 3;

    const Saver saver(&editor);
    for (int i = 1; i <= cards; ++i) {
        saver.saveNew(name, i, boxes);
        if (every > 0 && i % every == 0) {
            if (deleting)
                saver.deleteShown(boxes);
            else
                saver.saveAgainTheOneBefore(boxes);
        }
        boxes.shown.clear();
    }
    return 0;
}
