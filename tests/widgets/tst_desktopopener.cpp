#include "tests/support/GuiSupport.h"
#include "widgets/DesktopOpener.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Handing targets to the desktop: quoting, the mail link's encoding, xdg-open given the target as
// its one argument, and a notice naming the target when the desktop could not open it.
class TestDesktopOpener : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void targets_data();
    void targets();
    void openHandsTheTargetOverEachTime();
    void xdgOpenTakesTheTargetAsOneArgument_data();
    void xdgOpenTakesTheTargetAsOneArgument();
    void notOpenedIsSaid_data();
    void notOpenedIsSaid();
    void failingOpenerOfTestsIsSaidToo();

private:
    // The arguments each run of the fake xdg-open was given, one list a run.
    QList<QStringList> runs() const;

    QTemporaryDir m_bin;
    QByteArray m_path;
    std::unique_ptr<FakeMessageBoxes> m_boxes;
};

namespace {

QString fileFailure(const QString& path)
{
    return u"Attenzione: non \u00E8 stato possibile aprire il file:\r\n\r\n"_s + path +
           u"\r\n\r\nAccertarsi che il file esista e che sul computer sia installato un "
           u"programma che apra i file di questo tipo."_s;
}

const QString MailFailure =
    u"Attenzione: non \u00E8 stato possibile aprire il programma di posta elettronica.\r\n\r\n"
    u"Accertarsi che sul computer sia installato un programma di posta elettronica."_s;

QString webFailure(const QString& address)
{
    return u"Attenzione: non \u00E8 stato possibile aprire l'indirizzo:\r\n\r\n"_s + address +
           u"\r\n\r\nAccertarsi che sul computer sia installato un programma per navigare in "
           u"Internet."_s;
}

} // namespace

// A fake xdg-open first on the path: it notes its arguments, one a line and a blank line after
// each run, and ends with the status it is told.
void TestDesktopOpener::initTestCase()
{
    QVERIFY(m_bin.isValid());
    QFile script(m_bin.filePath(u"xdg-open"_s));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n"
                 "for a in \"$@\"; do printf '%s\\n' \"$a\" >>\"$FAKE_OPENER_LOG\"; done\n"
                 "printf '\\n' >>\"$FAKE_OPENER_LOG\"\n"
                 "exit \"$FAKE_OPENER_STATUS\"\n");
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_path = qgetenv("PATH");
    qputenv("FAKE_OPENER_LOG", QFile::encodeName(m_bin.filePath(u"log"_s)));
}

void TestDesktopOpener::init()
{
    QFile::remove(m_bin.filePath(u"log"_s));
    qputenv("PATH", QFile::encodeName(m_bin.path()) + ':' + m_path);
    qputenv("FAKE_OPENER_STATUS", "0");
    m_boxes = std::make_unique<FakeMessageBoxes>();
}

void TestDesktopOpener::cleanup()
{
    m_boxes.reset();
    qputenv("PATH", m_path);
}

QList<QStringList> TestDesktopOpener::runs() const
{
    QFile log(m_bin.filePath(u"log"_s));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> all;
    QStringList arguments;
    for (const QString& line : QString::fromUtf8(log.readAll()).split(u'\n')) {
        if (!line.isEmpty()) {
            arguments << line;
        } else if (!arguments.isEmpty()) {
            all << arguments;
            arguments.clear();
        }
    }
    return all;
}

void TestDesktopOpener::targets_data()
{
    QTest::addColumn<QString>("sCommand");
    QTest::addColumn<QString>("encoded");

    QTest::addRow("quoted path with spaces")
        << QStringLiteral("\"/home/anna/I miei programmi/Orbelia/Guida.pdf\"")
        << QStringLiteral("file:///home/anna/I%20miei%20programmi/Orbelia/Guida.pdf");
    QTest::addRow("bare web address") << QStringLiteral("https://www.quintavo.example")
                                      << QStringLiteral("https://www.quintavo.example");
    QTest::addRow("web address without scheme")
        << QStringLiteral("www.quintavo.example") << QStringLiteral("http://www.quintavo.example");
    QTest::addRow("mail link with subject and body")
        << QStringLiteral(
               "\"mailto:assistenza@quintavo.example?subject=Software Orbelia&body=Salve, "
               "desidererei avere le seguenti informazioni sul software in oggetto:\"")
        << QStringLiteral(
               "mailto:assistenza@quintavo.example?subject=Software%20Orbelia&body=Salve%2C%"
               "20desidererei%20avere%20le%20seguenti%20informazioni%20sul%20software%20in%"
               "20oggetto%3A");
    QTest::addRow("empty mail address")
        << QStringLiteral("\"mailto:\"") << QStringLiteral("mailto:");
    QTest::addRow("mail address with shell characters")
        << QStringLiteral("\"mailto:a;rm -rf $HOME`x`@b.it\"")
        << QStringLiteral("mailto:a%3Brm%20-rf%20%24HOME%60x%60@b.it");
    QTest::addRow("path with shell characters")
        << QStringLiteral("\"/tmp/a;b $(x)/Riepilogo.xls\"")
        << QStringLiteral("file:///tmp/a;b%20$(x)/Riepilogo.xls");
}

void TestDesktopOpener::targets()
{
    QFETCH(QString, sCommand);
    QFETCH(QString, encoded);
    QCOMPARE(QString::fromLatin1(TMisc::urlFor(sCommand).toEncoded()), encoded);
}

void TestDesktopOpener::openHandsTheTargetOverEachTime()
{
    OpenedTargets opened;
    TMisc::Open(QStringLiteral("\"/a b/c.pdf\""));
    TMisc::Open(QStringLiteral("\"/a b/c.pdf\""));
    QCOMPARE(opened.targets, QStringList(2, QStringLiteral("\"/a b/c.pdf\"")));
}

void TestDesktopOpener::xdgOpenTakesTheTargetAsOneArgument_data()
{
    QTest::addColumn<QString>("sCommand");
    QTest::addColumn<QString>("argument");
    QTest::addRow("quoted path with spaces")
        << u"\"/tmp/I miei programmi/Guida.pdf\""_s << u"/tmp/I miei programmi/Guida.pdf"_s;
    QTest::addRow("path with shell characters")
        << u"\"/tmp/a;b $(x) `y`/Riepilogo.xls\""_s << u"/tmp/a;b $(x) `y`/Riepilogo.xls"_s;
    QTest::addRow("web address") << u"https://www.quintavo.example"_s
                                 << u"https://www.quintavo.example"_s;
    QTest::addRow("mail link with subject")
        << u"\"mailto:x@y.example?subject=A B\""_s << u"mailto:x@y.example?subject=A%20B"_s;
}

// xdg-open ends well: nothing is said.
void TestDesktopOpener::xdgOpenTakesTheTargetAsOneArgument()
{
    QFETCH(QString, sCommand);
    QFETCH(QString, argument);
    TMisc::Open(sCommand);
    QTRY_COMPARE(runs(), QList<QStringList>{QStringList{argument}});
    TMisc::Open(sCommand);
    QTRY_COMPARE(runs().size(), 2);
    QCOMPARE(m_boxes->texts(), QStringList());
}

void TestDesktopOpener::notOpenedIsSaid_data()
{
    QTest::addColumn<QString>("sCommand");
    QTest::addColumn<QByteArray>("status"); // of xdg-open; empty: there is no xdg-open
    QTest::addColumn<QString>("text");
    QTest::addRow("no program for the file's type")
        << u"\"/tmp/Orbelia/Appuntamenti_Mensili.xls\""_s << QByteArray("3")
        << fileFailure(u"/tmp/Orbelia/Appuntamenti_Mensili.xls"_s);
    QTest::addRow("a missing file") << u"\"/tmp/Orbelia/Guida.pdf\""_s << QByteArray("2")
                                    << fileFailure(u"/tmp/Orbelia/Guida.pdf"_s);
    QTest::addRow("no mail program")
        << u"\"mailto:assistenza@quintavo.example?subject=Software Orbelia\""_s << QByteArray("4")
        << MailFailure;
    QTest::addRow("no browser") << u"https://www.quintavo.example"_s << QByteArray("3")
                                << webFailure(u"https://www.quintavo.example"_s);
    QTest::addRow("no xdg-open at all") << u"\"/tmp/Orbelia/Guida.pdf\""_s << QByteArray()
                                        << fileFailure(u"/tmp/Orbelia/Guida.pdf"_s);
}

// Said in a plain notice once xdg-open has ended, never while the caller waits for Open.
void TestDesktopOpener::notOpenedIsSaid()
{
    QFETCH(QString, sCommand);
    QFETCH(QByteArray, status);
    QFETCH(QString, text);
    if (status.isEmpty())
        qputenv("PATH", QFile::encodeName(m_bin.filePath(u"nothing"_s)));
    else
        qputenv("FAKE_OPENER_STATUS", status);
    TMisc::Open(sCommand);
    QCOMPARE(m_boxes->texts(), QStringList());
    QTRY_COMPARE(m_boxes->texts(), QStringList{text});
    QCOMPARE(m_boxes->shown[0].kind, MessageKind::Plain);
    QCOMPARE(m_boxes->shown[0].buttons, MessageButtons::Ok);
}

void TestDesktopOpener::failingOpenerOfTestsIsSaidToo()
{
    QStringList handed;
    TMisc::setOpenerForTesting([&](const QString& target) {
        handed << target;
        return false;
    });
    TMisc::Open(u"\"/tmp/a b/Guida.pdf\""_s);
    TMisc::setOpenerForTesting({});
    QCOMPARE(handed, QStringList{u"\"/tmp/a b/Guida.pdf\""_s});
    QCOMPARE(m_boxes->texts(), QStringList());
    QTRY_COMPARE(m_boxes->texts(), QStringList{fileFailure(u"/tmp/a b/Guida.pdf"_s)});
    QVERIFY(runs().isEmpty());
}

QTEST_MAIN(TestDesktopOpener)
#include "tst_desktopopener.moc"
