#include "core/archive/ArchiveFile.h"
#include "core/card/CardStore.h"
#include "screens/calendar/TfrmCalendarioInRete.h"
#include "screens/start/TfrmAvvio.h"
#include "services/caldav/CalendarPublishing.h"
#include "services/caldav/ConnectionCheck.h"
#include "services/caldav/PublishState.h"
#include "services/calendar/CalendarEvents.h"
#include "tests/screens/editor/EditorFixture.h"
#include "tests/services/caldav/FakePasswordStore.h"
#include "tests/services/caldav/MockDavServer.h"
#include "tests/services/caldav/PublishedNames.h"
#include "tests/services/caldav/RadicaleServer.h"
#include "tests/support/ScreenReaderLog.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace {

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// A tick box answers on its box and its text, not on the rest of its width.
void tick(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

void typeInto(QWidget* window, const char* name, const QString& text)
{
    auto* edit = NAMED(QLineEdit, window, name);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A name of this machine that does not read as a loopback address, though it leads to one.
QString ownHostName()
{
    const QString host = QHostInfo::localHostName();
    return QHostInfo::fromName(host).addresses().contains(QHostAddress(QStringLiteral("127.0.0.1")))
               ? host
               : QString();
}

} // namespace

// The "Calendario in rete" window and publishing as the user meets them: the editor's save
// published in the background, the start screen's sign, the window's check and "Sincronizza ora".
class TestCalendarioInRete final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void settingsKeepTheAddressInTheFolderAndThePasswordInTheKeyring();
    void theDirectionIsChosenByKeyboardAndKept();
    void connectionCheck_data();
    void connectionCheck();
    void anAddressOfAnotherKindIsRefusedAlike_data();
    void anAddressOfAnotherKindIsRefusedAlike();
    void salvaWarnsOfAPasswordInClear_data();
    void salvaWarnsOfAPasswordInClear();
    void theFirstRunWarnsOfAPasswordInClear();
    void aScreenReaderReadsTheFieldsAndHearsTheAnswer_data();
    void aScreenReaderReadsTheFieldsAndHearsTheAnswer();
    void eachResultIsHeardWhereTheKeyboardIs_data();
    void eachResultIsHeardWhereTheKeyboardIs();
    void synchronisingKeepsTheKeyboardOnTheCommand();
    void publishNowUsesTheTypedSettingsAndOnlySalvaKeepsThem();
    void publishNowShowsProgressAndAClosingReport();
    void aSavedCardReachesTheCalendarAndTheSignFollows();
    void withoutKeyringThePasswordIsAskedOncePerRun();
    void theStartScreenOpensTheWindowByPictureAndKey();
    void aConflictIsShownAndSettledByTheUsersChoice();
    void eachConflictShowsBothVersionsAndNamedChoices_data();
    void eachConflictShowsBothVersionsAndNamedChoices();
    void anEventPutOnThePhoneIsACardInTheEditor();

private:
    CalendarPublisher::Files files() const
    {
        return {m_editor->folder.archivePath(), m_editor->folder.file(PublishState::fileName())};
    }
    QString settingsPath() const { return m_editor->folder.file(CalendarSettings::fileName()); }
    std::unique_ptr<CalendarPublishing> makePublishing()
    {
        return std::make_unique<CalendarPublishing>(m_keyring, files(), settingsPath());
    }
    void configure(bool autoPublish)
    {
        CalendarSettings{m_calendar, RadicaleServer::user(), autoPublish}.save(settingsPath());
        m_keyring.kept.insert(CalendarSettings{m_calendar, RadicaleServer::user()}.account(),
                              RadicaleServer::password());
    }

    std::unique_ptr<EditorFixture> m_editor; // the folder, the boxes and the editor
    std::unique_ptr<RadicaleServer> m_server;
    FakePasswordStore m_keyring;
    QUrl m_calendar;
};

void TestCalendarioInRete::init()
{
    m_editor = std::make_unique<EditorFixture>();
    m_server = std::make_unique<RadicaleServer>();
    QVERIFY2(m_server->start(), "radicale did not start (scripts/install-deps.sh installs it)");
    m_calendar = m_server->calendar();
    m_keyring = FakePasswordStore();
}

void TestCalendarioInRete::cleanup()
{
    m_server.reset();
    m_editor.reset();
    closeAllWindows();
}

void TestCalendarioInRete::settingsKeepTheAddressInTheFolderAndThePasswordInTheKeyring()
{
    const auto publishing = makePublishing();
    {
        TfrmCalendarioInRete window(*publishing, nullptr);
        window.show();
        typeInto(&window, "txtIndirizzo", m_calendar.toString());
        typeInto(&window, "txtUtente", RadicaleServer::user());
        typeInto(&window, "txtPassword", RadicaleServer::password());
        tick(NAMED(QCheckBox, &window, "chkPubblicaAutomaticamente"));
        click(NAMED(QPushButton, &window, "btnSalva"));
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }
    const QByteArray file = fileBytes(settingsPath());
    QVERIFY(file.contains(m_calendar.toString().toUtf8()));
    QVERIFY(file.contains("prova"));
    QVERIFY(!file.contains(RadicaleServer::password().toUtf8()));
    const CalendarSettings saved = CalendarSettings::load(settingsPath());
    QCOMPARE(saved, (CalendarSettings{m_calendar, RadicaleServer::user(), true}));
    QTRY_COMPARE(m_keyring.kept.value(saved.account()), RadicaleServer::password());
    // Nothing else in the folder carries it either.
    QVERIFY(!fileBytes(files().state).contains(RadicaleServer::password().toUtf8()));

    // Another run of the program reads the address from the file and the password from the
    // keyring.
    const auto again = makePublishing();
    TfrmCalendarioInRete window(*again, nullptr);
    window.show();
    QCOMPARE(NAMED(QLineEdit, &window, "txtIndirizzo")->text(), m_calendar.toString());
    QVERIFY(NAMED(QCheckBox, &window, "chkPubblicaAutomaticamente")->isChecked());
    QTRY_COMPARE(NAMED(QLineEdit, &window, "txtPassword")->text(), RadicaleServer::password());
}

void TestCalendarioInRete::theDirectionIsChosenByKeyboardAndKept()
{
    // A file of the time before the choice publishes only.
    QFile old(settingsPath());
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("[Calendario]\nIndirizzo=" + m_calendar.toString().toUtf8() +
              "\nUtente=prova\nPubblicaAutomaticamente=false\n");
    old.close();
    m_keyring.kept.insert(CalendarSettings{m_calendar, RadicaleServer::user()}.account(),
                          RadicaleServer::password());
    const auto publishing = makePublishing();
    QCOMPARE(publishing->settings().direction, CalendarSettings::Direction::Publish);
    {
        TfrmCalendarioInRete window(*publishing, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* one = NAMED(QRadioButton, &window, "optSoloPubblica");
        auto* both = NAMED(QRadioButton, &window, "optEntrambiISensi");
        QVERIFY(one->isChecked());
        const auto accessibleName = [](QWidget* widget) {
            return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
        };
        QCOMPARE(accessibleName(one), QStringLiteral(u"Solo dall'archivio al calendario"));
        QCOMPARE(accessibleName(both), QStringLiteral(u"In entrambi i sensi"));

        // Tab goes through the fields as they read, then the commands.
        NAMED(QLineEdit, &window, "txtIndirizzo")->setFocus();
        QStringList visited;
        for (int i = 0; i < 9; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.append(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(visited.join(u' '),
                 QStringLiteral("txtUtente txtPassword chkPubblicaAutomaticamente optSoloPubblica "
                                "btnProvaCollegamento btnSincronizzaOra btnAnnulla btnSalva "
                                "txtIndirizzo"));
        // The arrow moves the choice within the group and the keyboard with it; Tab into the
        // group then reaches the option chosen, and the next Tab leaves the group.
        one->setFocus();
        QTest::keyClick(one, Qt::Key_Down);
        QVERIFY(both->isChecked());
        QCOMPARE(QApplication::focusWidget(), both);
        NAMED(QCheckBox, &window, "chkPubblicaAutomaticamente")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), both);
        QTest::keyClick(both, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("btnProvaCollegamento"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), both);
        click(NAMED(QPushButton, &window, "btnSalva"));
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }
    QVERIFY(fileBytes(settingsPath()).contains("Direzione=entrambe"));
    QCOMPARE(publishing->settings().direction, CalendarSettings::Direction::Both);
    const auto again = makePublishing();
    TfrmCalendarioInRete window(*again, nullptr);
    QVERIFY(NAMED(QRadioButton, &window, "optEntrambiISensi")->isChecked());
}

void TestCalendarioInRete::connectionCheck_data()
{
    QTest::addColumn<QString>("address"); // %1 the server's port
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("answer");

    const QString calendar = QStringLiteral("http://127.0.0.1:%1/prova/agenda/");
    QTest::addRow("all well")
        << calendar << RadicaleServer::password()
        << QStringLiteral(u"Il server risponde, le credenziali sono accettate e l'indirizzo è "
                          u"un calendario.");
    QTest::addRow("wrong password")
        << calendar << QStringLiteral("sbagliata")
        << QStringLiteral(u"Il server risponde, ma ha rifiutato il nome utente o la password.");
    QTest::addRow("not a calendar")
        << QStringLiteral("http://127.0.0.1:%1/prova/") << RadicaleServer::password()
        << QStringLiteral(u"Il server risponde e le credenziali sono accettate, ma l'indirizzo "
                          u"non è quello di un calendario.");
    QTest::addRow("server down")
        << QStringLiteral("down") << RadicaleServer::password()
        << QStringLiteral(u"Il server non risponde: controllare l'indirizzo e il collegamento "
                          u"alla rete.");
    QTest::addRow("not an address")
        << QStringLiteral("agenda di casa") << RadicaleServer::password()
        << QStringLiteral(u"Indicare l'indirizzo completo del calendario, che comincia con "
                          u"https:// oppure http://.");
    QTest::addRow("https where the server speaks plain HTTP")
        << QStringLiteral("https://127.0.0.1:%1/prova/agenda/") << RadicaleServer::password()
        << QStringLiteral(u"A questo indirizzo il server non usa https: controllare "
                          u"l'indirizzo del calendario e la porta. Non è stato inviato nulla.");
}

void TestCalendarioInRete::connectionCheck()
{
    QFETCH(QString, address);
    QFETCH(QString, password);
    QFETCH(QString, answer);

    if (address == u"down") {
        address = m_calendar.toString();
        m_server->stop();
    }
    const auto publishing = makePublishing();
    TfrmCalendarioInRete window(*publishing, nullptr);
    window.show();
    typeInto(&window, "txtIndirizzo",
             address.contains(u"%1") ? address.arg(m_calendar.port()) : address);
    typeInto(&window, "txtUtente", RadicaleServer::user());
    typeInto(&window, "txtPassword", password);
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* button = NAMED(QPushButton, &window, "btnProvaCollegamento");
    click(button);
    QTRY_COMPARE_WITH_TIMEOUT(NAMED(QLabel, &window, "lblEsito")->text(), answer, 20000);
    // The keyboard is where it was when the button was pressed, or, after a refusal, in the
    // field at fault.
    const QString atFault = address.contains(u"%1") && password != RadicaleServer::password()
                                ? QStringLiteral("txtPassword")
                            : answer.startsWith(QStringLiteral(u"Il server risponde, le"))
                                ? QStringLiteral("btnProvaCollegamento")
                                : QStringLiteral("txtIndirizzo");
    QCOMPARE(QApplication::focusWidget()->objectName(), atFault);
    // Only a check: nothing saved.
    QVERIFY(!QFile::exists(settingsPath()));
}

void TestCalendarioInRete::anAddressOfAnotherKindIsRefusedAlike_data()
{
    QTest::addColumn<QString>("address");
    QTest::addRow("ftp") << QStringLiteral("ftp://127.0.0.1/prova/agenda/");
    QTest::addRow("mail") << QStringLiteral("mailto:prova@example.it");
    QTest::addRow("no host") << QStringLiteral("http:///prova/agenda/");
    QTest::addRow("words") << QStringLiteral("agenda di casa");
}

void TestCalendarioInRete::anAddressOfAnotherKindIsRefusedAlike()
{
    QFETCH(QString, address);

    const auto publishing = makePublishing();
    TfrmCalendarioInRete window(*publishing, nullptr);
    window.show();
    typeInto(&window, "txtIndirizzo", address);
    typeInto(&window, "txtUtente", RadicaleServer::user());
    typeInto(&window, "txtPassword", RadicaleServer::password());
    auto* esito = NAMED(QLabel, &window, "lblEsito");
    for (const char* command : {"btnProvaCollegamento", "btnSincronizzaOra", "btnSalva"}) {
        esito->clear();
        click(NAMED(QPushButton, &window, command));
        QTRY_COMPARE(esito->text(), ConnectionCheck::invalidAddressText());
    }
    QVERIFY(window.isVisible());
    QVERIFY(!QFile::exists(settingsPath()));
    QVERIFY(m_keyring.kept.isEmpty());
    QVERIFY(!publishing->running());
}

void TestCalendarioInRete::salvaWarnsOfAPasswordInClear_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("warned");
    QTest::addRow("http to another machine")
        << QStringLiteral("http://calendario.example.it/prova/agenda/") << true;
    QTest::addRow("http on this machine")
        << QStringLiteral("http://127.0.0.1:5232/prova/agenda/") << false;
    QTest::addRow("https") << QStringLiteral("https://calendario.example.it/prova/agenda/")
                           << false;
}

void TestCalendarioInRete::salvaWarnsOfAPasswordInClear()
{
    QFETCH(QString, address);
    QFETCH(bool, warned);

    const auto publishing = makePublishing();
    TfrmCalendarioInRete window(*publishing, nullptr);
    window.show();
    typeInto(&window, "txtIndirizzo", address);
    typeInto(&window, "txtUtente", RadicaleServer::user());
    typeInto(&window, "txtPassword", RadicaleServer::password());
    click(NAMED(QPushButton, &window, "btnSalva"));
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(m_editor->boxes.texts(),
             warned ? QStringList({ConnectionCheck::plainTextWarning()}) : QStringList());
    if (warned)
        QCOMPARE(m_editor->boxes.shown.first().kind, MessageKind::Warning);
    QCOMPARE(CalendarSettings::load(settingsPath()).address, QUrl(address));
}

void TestCalendarioInRete::theFirstRunWarnsOfAPasswordInClear()
{
    const QString host = ownHostName();
    if (host.isEmpty())
        QSKIP("this machine's name does not lead to 127.0.0.1");
    MockDavServer server;
    QUrl address = server.calendar();
    address.setHost(host);
    CalendarSettings{address, RadicaleServer::user(), true}.save(settingsPath());
    m_keyring.kept.insert(CalendarSettings{address, RadicaleServer::user()}.account(),
                          RadicaleServer::password());
    m_editor->folder.writeArchive(EditorFixture::numberedCards(1));
    const auto publishing = makePublishing();
    TfrmAvvio avvio;
    avvio.attachCalendar(*publishing);
    QSignalSpy finished(publishing.get(), &CalendarPublishing::finished);
    publishing->startUp();
    QVERIFY(finished.wait(10000));
    QCOMPARE(m_editor->boxes.texts(), QStringList({ConnectionCheck::plainTextWarning()}));
    QCOMPARE(m_editor->boxes.shown.first().kind, MessageKind::Warning);
    // Once in a run of the program, not at every save.
    publishing->archiveChanged();
    QVERIFY(finished.wait(10000));
    QCOMPARE(m_editor->boxes.texts().size(), 1);
    QVERIFY(finished.last().value(0).value<PublishReport>().complete());
}

void TestCalendarioInRete::aScreenReaderReadsTheFieldsAndHearsTheAnswer_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");
    QTest::addRow("address") << QStringLiteral("txtIndirizzo")
                             << QStringLiteral("Indirizzo del calendario");
    QTest::addRow("user") << QStringLiteral("txtUtente") << QStringLiteral("Nome utente");
    QTest::addRow("password") << QStringLiteral("txtPassword") << QStringLiteral("Password");
}

void TestCalendarioInRete::aScreenReaderReadsTheFieldsAndHearsTheAnswer()
{
    QFETCH(QString, field);
    QFETCH(QString, name);

    const auto publishing = makePublishing();
    TfrmCalendarioInRete window(*publishing, nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* edit = window.findChild<QLineEdit*>(field);
    QVERIFY(edit);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(edit);
    QVERIFY(read);
    QCOMPARE(read->text(QAccessible::Name), name);
    QCOMPARE(read->role(), QAccessible::EditableText);

    typeInto(&window, "txtIndirizzo", m_calendar.toString());
    typeInto(&window, "txtUtente", RadicaleServer::user());
    typeInto(&window, "txtPassword", RadicaleServer::password());
    click(NAMED(QPushButton, &window, "btnProvaCollegamento"));
    const QString answer = QStringLiteral(u"Il server risponde, le credenziali sono accettate e "
                                          u"l'indirizzo è un calendario.");
    auto* esito = NAMED(QLabel, &window, "lblEsito");
    QTRY_COMPARE_WITH_TIMEOUT(esito->text(), answer, 20000);
    // What a screen reader reads of the answer, which is announced as it changes.
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(esito);
    QVERIFY(told);
    QCOMPARE(told->text(QAccessible::Name), answer);
}

void TestCalendarioInRete::eachResultIsHeardWhereTheKeyboardIs_data()
{
    QTest::addColumn<QString>("address"); // %1 the server's port
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("focus"); // where the keyboard is once the answer is in
    QTest::addColumn<QString>("told");  // announced, or read with the field at fault

    const QString calendar = QStringLiteral("http://127.0.0.1:%1/prova/agenda/");
    const QString invalid = ConnectionCheck::invalidAddressText();
    QTest::addRow("an address without http")
        << QStringLiteral("127.0.0.1/prova/agenda/") << RadicaleServer::password()
        << QStringLiteral("btnProvaCollegamento") << QStringLiteral("txtIndirizzo") << invalid;
    QTest::addRow("no server") << QStringLiteral("down") << RadicaleServer::password()
                               << QStringLiteral("btnProvaCollegamento")
                               << QStringLiteral("txtIndirizzo")
                               << QStringLiteral(u"Il server non risponde: controllare "
                                                 u"l'indirizzo e il collegamento alla rete.");
    QTest::addRow("a wrong password")
        << calendar << QStringLiteral("sbagliata") << QStringLiteral("btnProvaCollegamento")
        << QStringLiteral("txtPassword")
        << QStringLiteral(u"Il server risponde, ma ha rifiutato il nome utente o la password.");
    QTest::addRow("the right settings")
        << calendar << RadicaleServer::password() << QStringLiteral("btnProvaCollegamento")
        << QStringLiteral("btnProvaCollegamento")
        << QStringLiteral(u"Il server risponde, le credenziali sono accettate e l'indirizzo è "
                          u"un calendario.");
    QTest::addRow("ftp on Salva") << QStringLiteral("ftp://127.0.0.1/prova/agenda/")
                                  << RadicaleServer::password() << QStringLiteral("btnSalva")
                                  << QStringLiteral("txtIndirizzo") << invalid;
    QTest::addRow("ftp on Sincronizza ora")
        << QStringLiteral("ftp://127.0.0.1/prova/agenda/") << RadicaleServer::password()
        << QStringLiteral("btnSincronizzaOra") << QStringLiteral("txtIndirizzo") << invalid;
}

// Each answer reaches a screen reader: a refusal with the field the keyboard goes to, any
// other answer announced while the keyboard stays on the command.
void TestCalendarioInRete::eachResultIsHeardWhereTheKeyboardIs()
{
    QFETCH(QString, address);
    QFETCH(QString, password);
    QFETCH(QString, command);
    QFETCH(QString, focus);
    QFETCH(QString, told);

    if (address == u"down") {
        address = m_calendar.toString();
        m_server->stop();
    }
    const auto publishing = makePublishing();
    TfrmCalendarioInRete window(*publishing, nullptr);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    typeInto(&window, "txtIndirizzo",
             address.contains(u"%1") ? address.arg(m_calendar.port()) : address);
    typeInto(&window, "txtUtente", RadicaleServer::user());
    typeInto(&window, "txtPassword", password);
    auto* pressed = NAMED(QPushButton, &window, qPrintable(command));
    pressed->setFocus();
    ScreenReaderLog reader;
    QTest::keyClick(pressed, Qt::Key_Space);
    QTRY_COMPARE_WITH_TIMEOUT(NAMED(QLabel, &window, "lblEsito")->text(), told, 20000);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    if (focus == command) {
        QCOMPARE(reader.focused(), QStringList());
        QCOMPARE(reader.said(), QStringList({told}));
    } else {
        // The field is read with why it was refused, and then with its own description only.
        QCOMPARE(reader.focused(), QStringList({focus}));
        QVERIFY2(reader.lastFocusRead().contains(told), qPrintable(reader.lastFocusRead()));
        QCOMPARE(reader.said(), QStringList());
        NAMED(QLineEdit, &window, "txtUtente")->setFocus();
        QVERIFY(!QAccessible::queryAccessibleInterface(window.findChild<QWidget*>(focus))
                     ->text(QAccessible::Description)
                     .contains(told));
    }
    QVERIFY(window.isVisible());
    QVERIFY(!QFile::exists(settingsPath()));
}

// "Sincronizza ora" keeps the keyboard while it runs and after: Return then never closes the
// window and drops what was typed.
void TestCalendarioInRete::synchronisingKeepsTheKeyboardOnTheCommand()
{
    m_editor->folder.writeArchive(EditorFixture::numberedCards(2));
    const auto publishing = makePublishing();
    QSignalSpy finished(publishing.get(), &CalendarPublishing::finished);
    TfrmCalendarioInRete window(*publishing, nullptr);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    typeInto(&window, "txtIndirizzo", m_calendar.toString());
    typeInto(&window, "txtUtente", RadicaleServer::user());
    typeInto(&window, "txtPassword", RadicaleServer::password());
    auto* sincronizza = NAMED(QPushButton, &window, "btnSincronizzaOra");
    sincronizza->setFocus();
    QTest::keyClick(sincronizza, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), sincronizza);
    QVERIFY(finished.wait(20000));
    QTRY_COMPARE(m_editor->boxes.texts().size(), 1);
    QCOMPARE(QApplication::focusWidget(), sincronizza);
    QTest::keyClick(sincronizza, Qt::Key_Return);
    QVERIFY(window.isVisible());
    QCOMPARE(NAMED(QLineEdit, &window, "txtIndirizzo")->text(), m_calendar.toString());
    QVERIFY(finished.wait(20000));
}

void TestCalendarioInRete::publishNowUsesTheTypedSettingsAndOnlySalvaKeepsThem()
{
    m_editor->folder.writeArchive(EditorFixture::numberedCards(2));
    const auto publishing = makePublishing();
    QSignalSpy finished(publishing.get(), &CalendarPublishing::finished);
    const auto typeSettings = [this](QWidget* window) {
        typeInto(window, "txtIndirizzo", m_calendar.toString());
        typeInto(window, "txtUtente", RadicaleServer::user());
        typeInto(window, "txtPassword", RadicaleServer::password());
    };
    {
        TfrmCalendarioInRete window(*publishing, nullptr);
        window.show();
        typeSettings(&window);
        click(NAMED(QPushButton, &window, "btnSincronizzaOra"));
        QVERIFY(finished.wait(20000));
        QTRY_COMPARE(m_editor->boxes.texts().size(), 1);
        QVERIFY(m_editor->boxes.texts()[0].startsWith(QStringLiteral("Pubblicazione completata.")));
        QCOMPARE(m_server->storedNames().size(), 2);
        QCOMPARE(CalendarSettings::load(settingsPath()), CalendarSettings());
        click(NAMED(QPushButton, &window, "btnAnnulla"));
        QCOMPARE(window.result(), int(QDialog::Rejected));
    }
    // Annulla kept nothing but the archive's identifier: no settings, no password, nothing
    // published at the next change.
    QCOMPARE(CalendarSettings::load(settingsPath()), CalendarSettings());
    QCOMPARE(publishing->settings(), CalendarSettings());
    QVERIFY(!publishing->sessionPassword());
    QVERIFY(m_keyring.kept.isEmpty());

    TfrmCalendarioInRete window(*publishing, nullptr);
    window.show();
    QCOMPARE(NAMED(QLineEdit, &window, "txtIndirizzo")->text(), QString());
    typeSettings(&window);
    click(NAMED(QPushButton, &window, "btnSalva"));
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(CalendarSettings::load(settingsPath()).address, m_calendar);
}

void TestCalendarioInRete::publishNowShowsProgressAndAClosingReport()
{
    m_editor->folder.writeArchive(EditorFixture::numberedCards(3));
    configure(false);
    const auto publishing = makePublishing();
    TfrmCalendarioInRete window(*publishing, nullptr);
    window.show();
    QTRY_COMPARE(NAMED(QLineEdit, &window, "txtPassword")->text(), RadicaleServer::password());

    QSignalSpy finished(publishing.get(), &CalendarPublishing::finished);
    click(NAMED(QPushButton, &window, "btnSincronizzaOra"));
    QVERIFY(NAMED(QProgressBar, &window, "prbPubblicazione")->isVisible());
    // A second press meanwhile starts nothing more.
    click(NAMED(QPushButton, &window, "btnSincronizzaOra"));
    QVERIFY(finished.wait(20000));
    QVERIFY(!publishing->running());
    QCOMPARE(m_editor->boxes.texts(),
             QStringList({QStringLiteral("Pubblicazione completata.\n\nCreati: 3\nAggiornati: "
                                         "0\nRimossi: 0\nSovrascritti: 0\nNon riusciti: 0")}));
    QCOMPARE(m_editor->boxes.shown.first().kind, MessageKind::Information);
    QVERIFY(!NAMED(QProgressBar, &window, "prbPubblicazione")->isVisible());
    QCOMPARE(m_server->storedNames().size(), 3);
}

void TestCalendarioInRete::aSavedCardReachesTheCalendarAndTheSignFollows()
{
    configure(true);
    const auto publishing = makePublishing();
    TfrmArchivio_Scadenze* editor = m_editor->editor();
    connect(editor, &TfrmArchivio_Scadenze::archiveChanged, publishing.get(),
            &CalendarPublishing::archiveChanged);
    TfrmAvvio avvio;
    avvio.attachCalendar(*publishing);
    auto* sign = NAMED(QWidget, &avvio, "imgCalendarioNonAggiornato");
    QVERIFY(!sign->isVisibleTo(&avvio));

    const QString first = publishedName(files(), 1);
    m_editor->fillRequired(QStringLiteral("Dentista"));
    m_editor->click("cmdSalva");
    QTRY_COMPARE_WITH_TIMEOUT(m_server->storedNames(), QStringList({first}), 10000);
    QVERIFY(m_server->stored(first).contains("SUMMARY:Dentista"));

    // The server goes away: the next save stays pending and the start screen says so.
    m_server->stop();
    m_editor->click("cmdNuovo");
    m_editor->fillRequired(QStringLiteral("Banca"));
    m_editor->click("cmdSalva");
    QTRY_VERIFY_WITH_TIMEOUT(sign->isVisibleTo(&avvio), 20000);
    QVERIFY(PublishState::load(m_calendar, files().state).pending);

    // Back again: the next save sends what was pending too.
    QVERIFY(m_server->start());
    m_editor->click("cmdSalva");
    QTRY_VERIFY_WITH_TIMEOUT(!sign->isVisibleTo(&avvio), 20000);
    QCOMPARE(m_server->storedNames(), QStringList({first, publishedName(files(), 2)}));

    // Elimina empties the card's record: its appointment leaves the calendar.
    m_editor->click("cmdElimina");
    QTRY_COMPARE_WITH_TIMEOUT(m_server->storedNames(), QStringList({first}), 10000);
}

void TestCalendarioInRete::withoutKeyringThePasswordIsAskedOncePerRun()
{
    m_editor->folder.writeArchive(EditorFixture::numberedCards(1));
    configure(true);
    m_keyring.available = false;
    const auto publishing = makePublishing();
    QSignalSpy asked(publishing.get(), &CalendarPublishing::passwordNeeded);
    QSignalSpy finished(publishing.get(), &CalendarPublishing::finished);
    publishing->startUp();
    QVERIFY(finished.wait(10000));
    publishing->publishNow();
    QVERIFY(finished.wait(10000));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(finished.last().value(0).value<PublishReport>().stop, PublishReport::Stop::NoPassword);
    QVERIFY(!publishing->upToDate());

    // What the user types then is used, from memory.
    publishing->setSessionPassword(RadicaleServer::password());
    publishing->publishNow();
    QVERIFY(finished.wait(10000));
    QVERIFY(finished.last().value(0).value<PublishReport>().complete());
    QVERIFY(publishing->upToDate());
    QCOMPARE(m_server->storedNames().size(), 1);
}

void TestCalendarioInRete::theStartScreenOpensTheWindowByPictureAndKey()
{
    const auto publishing = makePublishing();
    TfrmAvvio avvio;
    avvio.attachCalendar(*publishing);
    avvio.show();
    QVERIFY(QTest::qWaitForWindowActive(&avvio));
    auto* command = NAMED(QWidget, &avvio, "cmdCalendarioInRete");
    QVERIFY(command->toolTip().contains(QStringLiteral("(Ctrl+R)")));

    for (const bool byKey : {false, true}) {
        // The offscreen platform has no window manager to hand the activation back.
        QApplication::setActiveWindow(&avvio);
        QVERIFY(QTest::qWaitForWindowActive(&avvio));
        QString opened;
        whenModalShown([&](QWidget* modal) {
            opened = modal->objectName();
            click(NAMED(QPushButton, modal, "btnAnnulla"));
        });
        if (byKey)
            QTest::keyClick(&avvio, Qt::Key_R, Qt::ControlModifier);
        else
            click(command);
        QCOMPARE(opened, QStringLiteral("frmCalendarioInRete"));
    }
}

void TestCalendarioInRete::aConflictIsShownAndSettledByTheUsersChoice()
{
    m_editor->folder.writeArchive({});
    CalendarSettings{m_calendar, RadicaleServer::user(), false, CalendarSettings::Direction::Both}
        .save(settingsPath());
    m_keyring.kept.insert(CalendarSettings{m_calendar, RadicaleServer::user()}.account(),
                          RadicaleServer::password());
    const QUrl object = m_calendar.resolved(QUrl(QStringLiteral("telefono-1.ics")));
    const auto onPhone = [&](const char* summary) {
        const QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Telefono//IT\r\n"
                                "BEGIN:VEVENT\r\nUID:telefono-1\r\nDTSTAMP:20270101T000000Z\r\n"
                                "DTSTART;VALUE=DATE:" +
                                QDate::currentDate().addDays(3).toString(u"yyyyMMdd").toUtf8() +
                                "\r\nSUMMARY:" + summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        QCOMPARE(RadicaleServer::request("PUT", object, text, {{"Content-Type", "text/calendar"}})
                         .status /
                     100,
                 2);
    };
    onPhone("Udienza");
    const auto publishing = makePublishing();
    QSignalSpy finished(publishing.get(), &CalendarPublishing::finished);
    publishing->publishNow();
    QVERIFY(finished.wait(20000));
    const auto reason = [this] {
        return ArchiveFile(ArchiveFile::Access::Read, files().archive).read(1)[TScheda::Causale];
    };
    QCOMPARE(reason(), QStringLiteral("Udienza"));

    // Changed on the phone and here before the next run.
    onPhone("Udienza rinviata");
    TScheda here = ArchiveFile(ArchiveFile::Access::Read, files().archive).read(1);
    const TScheda asRead = here;
    here[TScheda::Causale] = QStringLiteral("Udienza anticipata");
    QCOMPARE(CardStore(files().archive).replace(1, here, asRead), CardStore::Outcome::Done);
    publishing->publishNow();
    QVERIFY(finished.wait(20000));

    TfrmAvvio avvio;
    avvio.attachCalendar(*publishing);
    auto* sign = NAMED(QWidget, &avvio, "imgCalendarioConflitti");
    QVERIFY(sign->isVisibleTo(&avvio));
    // Said where the user is: by the command itself, which a screen reader reads.
    const QString waiting = QStringLiteral("Calendario in rete: 1 appuntamento da decidere");
    QCOMPARE(QAccessible::queryAccessibleInterface(sign)->text(QAccessible::Name), waiting);
    QCOMPARE(QAccessible::queryAccessibleInterface(NAMED(QWidget, &avvio, "cmdCalendarioInRete"))
                 ->text(QAccessible::Name),
             waiting);
    ScreenReaderLog reader;
    TfrmCalendarioInRete window(*publishing, nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* list = NAMED(QListWidget, &window, "lstConflitti");
    QVERIFY(list->isVisible());
    QCOMPARE(list->count(), 1);
    const QString day = QDate::currentDate().addDays(3).toString(u"dd/MM/yyyy");
    QCOMPARE(list->item(0)->text(), day + QStringLiteral(u" – Udienza anticipata"));
    // The list is where the keyboard starts, and its line is read with both versions.
    QCOMPARE(QApplication::focusWidget(), list);
    QVERIFY2(reader.lastFocusRead().contains(
                 QStringLiteral("Scheda: %1, Udienza anticipata. Calendario: %1, Udienza rinviata.")
                     .arg(day)),
             qPrintable(reader.lastFocusRead()));
    QCOMPARE(reason(), QStringLiteral("Udienza anticipata"));

    reader.clear();
    click(NAMED(QPushButton, &window, "btnTieniIlCalendario"));
    QVERIFY(!list->isVisible());
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("btnSincronizzaOra"));
    auto* esito = NAMED(QLabel, &window, "lblEsito");
    QCOMPARE(esito->text(), QStringLiteral(u"Sincronizzazione in corso…"));
    QVERIFY(finished.wait(20000));
    // The run the choice started ends the window's status, and the user hears it.
    QTRY_COMPARE(esito->text(), QStringLiteral("Sincronizzazione completata."));
    QCOMPARE(reader.said(), QStringList({QStringLiteral("Sincronizzazione completata.")}));
    QVERIFY(!NAMED(QProgressBar, &window, "prbPubblicazione")->isVisible());
    QCOMPARE(reason(), QStringLiteral("Udienza rinviata"));
    QVERIFY(!sign->isVisibleTo(&avvio));
    QVERIFY(RadicaleServer::request("GET", object).body.contains("SUMMARY:Udienza rinviata"));
}

void TestCalendarioInRete::eachConflictShowsBothVersionsAndNamedChoices_data()
{
    QTest::addColumn<QByteArray>("conflict"); // as the state file keeps it
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<QString>("keepCard");
    QTest::addColumn<QString>("keepCalendar");

    const QByteArray sides = R"("versioneScheda":{"data":"05/01/2027","ora":"10:30",)"
                             R"("causale":"Dentista","luogo":"Studio Rossi"},)"
                             R"("versioneCalendario":{"data":"06/01/2027","ora":"11:00",)"
                             R"("causale":"Dentista","luogo":"Via Roma"})";
    QTest::addRow("changed on both sides")
        << R"({"uid":"t1","file":"t1.ics","scheda":1,"descrizione":"05/01/2027 – Dentista",)" +
               sides + "}"
        << QStringLiteral(u"05/01/2027 10:30 \u2013 Dentista")
        << QStringLiteral(u"05/01/2027 10:30 \u2013 Dentista. Scheda: 05/01/2027, ore 10:30, "
                          u"Dentista, Studio Rossi. Calendario: 06/01/2027, ore 11:00, "
                          u"Dentista, Via Roma.")
        << QStringLiteral("Tieni la scheda") << QStringLiteral("Tieni il calendario");
    QTest::addRow("deleted here, changed there")
        << QByteArray(R"({"uid":"t1","file":"t1.ics","scheda":1,)"
                      R"("descrizione":"06/01/2027 – Dentista","eliminatoQui":true,)"
                      R"("versioneCalendario":{"data":"06/01/2027","ora":"11:00",)"
                      R"("causale":"Dentista","luogo":"Via Roma"}})")
        << QStringLiteral(u"06/01/2027 11:00 \u2013 Dentista (eliminato qui)")
        << QStringLiteral(u"06/01/2027 11:00 \u2013 Dentista (eliminato qui). Scheda: eliminata "
                          u"qui. Calendario: 06/01/2027, ore 11:00, Dentista, Via Roma.")
        << QStringLiteral("Elimina anche dal calendario")
        << QStringLiteral("Riprendi l'appuntamento del calendario");
    QTest::addRow("deleted there, changed here")
        << QByteArray(R"({"uid":"t1","file":"t1.ics","scheda":1,"eliminato":true,)"
                      R"("descrizione":"05/01/2027 – Dentista",)"
                      R"("versioneScheda":{"data":"05/01/2027","ora":"10:30",)"
                      R"("causale":"Dentista","luogo":"Studio Rossi"}})")
        << QStringLiteral(u"05/01/2027 10:30 \u2013 Dentista (eliminato nel calendario)")
        << QStringLiteral(u"05/01/2027 10:30 \u2013 Dentista (eliminato nel calendario). "
                          u"Scheda: 05/01/2027, ore 10:30, Dentista, Studio Rossi. Calendario: "
                          u"eliminato.")
        << QStringLiteral("Rimetti nel calendario") << QStringLiteral("Elimina anche la scheda");
    // A state file of the time before the sides were kept still reads, by its label.
    QTest::addRow("kept by an older version")
        << QByteArray(R"({"uid":"t1","file":"t1.ics","scheda":1,)"
                      R"("descrizione":"05/01/2027 – Dentista","eliminato":false})")
        << QStringLiteral(u"05/01/2027 \u2013 Dentista")
        << QStringLiteral(u"05/01/2027 \u2013 Dentista") << QStringLiteral("Tieni la scheda")
        << QStringLiteral("Tieni il calendario");
}

void TestCalendarioInRete::eachConflictShowsBothVersionsAndNamedChoices()
{
    QFETCH(QByteArray, conflict);
    QFETCH(QString, line);
    QFETCH(QString, spoken);
    QFETCH(QString, keepCard);
    QFETCH(QString, keepCalendar);

    CalendarSettings{m_calendar, RadicaleServer::user(), false, CalendarSettings::Direction::Both}
        .save(settingsPath());
    QFile state(files().state);
    QVERIFY(state.open(QIODevice::WriteOnly));
    state.write(R"({"calendario":")" + m_calendar.toString().toUtf8() +
                R"(","daCompletare":false,"oggetti":[],"conflitti":[)" + conflict + "]}");
    state.close();
    const auto publishing = makePublishing();
    QTRY_COMPARE(publishing->conflicts().size(), 1);

    TfrmCalendarioInRete window(*publishing, nullptr);
    window.show();
    auto* list = NAMED(QListWidget, &window, "lstConflitti");
    QCOMPARE(list->item(0)->text(), line);
    QCOMPARE(list->item(0)->data(Qt::AccessibleTextRole).toString(), spoken);
    auto* card = NAMED(QPushButton, &window, "btnTieniLaScheda");
    auto* calendar = NAMED(QPushButton, &window, "btnTieniIlCalendario");
    QCOMPARE(card->text(), keepCard);
    QCOMPARE(calendar->text(), keepCalendar);
    QVERIFY(!card->toolTip().isEmpty());
    // Side by side, where the sides are known; each button shows its whole text.
    auto* versions = NAMED(QLabel, &window, "lblVersioni");
    if (spoken != line) {
        for (const char* shown : {"Scheda", "Calendario", "Dentista"})
            QVERIFY(versions->text().contains(QLatin1String(shown)));
    }
    for (QPushButton* button : {card, calendar})
        QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) < button->width() - 8);
}

void TestCalendarioInRete::anEventPutOnThePhoneIsACardInTheEditor()
{
    m_editor->folder.writeArchive(EditorFixture::numberedCards(1));
    CalendarSettings{m_calendar, RadicaleServer::user(), true, CalendarSettings::Direction::Both}
        .save(settingsPath());
    m_keyring.kept.insert(CalendarSettings{m_calendar, RadicaleServer::user()}.account(),
                          RadicaleServer::password());
    const QDate day = QDate::currentDate().addDays(9);
    const QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Telefono//IT\r\n"
                            "BEGIN:VEVENT\r\nUID:telefono-2\r\nDTSTAMP:20270101T000000Z\r\n"
                            "DTSTART;VALUE=DATE:" +
                            day.toString(u"yyyyMMdd").toUtf8() +
                            "\r\nSUMMARY:Visita fiscale\r\nLOCATION:Via Roma 3\r\n"
                            "END:VEVENT\r\nEND:VCALENDAR\r\n";
    QCOMPARE(RadicaleServer::request("PUT", m_calendar.resolved(QUrl(QStringLiteral("t2.ics"))),
                                     text, {{"Content-Type", "text/calendar"}})
                     .status /
                 100,
             2);
    const auto publishing = makePublishing();
    QSignalSpy finished(publishing.get(), &CalendarPublishing::finished);
    publishing->startUp();
    QVERIFY(finished.wait(20000));
    QVERIFY(finished.value(0).value(0).value<PublishReport>().complete());

    // The editor, open on a new card, goes to the first card, then to the one that came in.
    m_editor->click("cmdAvanti");
    QTRY_COMPARE(m_editor->text("txtCausale"), QStringLiteral("Causale 1"));
    m_editor->click("cmdAvanti");
    QTRY_COMPARE(m_editor->text("txtCausale"), QStringLiteral("Visita fiscale"));
    QCOMPARE(m_editor->text("txtLuogo"), QStringLiteral("Via Roma 3"));
    QCOMPARE(m_editor->text("txtData"), day.toString(QStringLiteral("dd/MM/yyyy")));
}

QTEST_MAIN(TestCalendarioInRete)
#include "tst_calendarioinrete.moc"
