#include "widgets/DesktopNotifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

// What a notice's body says on the desktop: the card's text as typed, never read as markup.
class TestDesktopNotifier final : public QObject
{
    Q_OBJECT

private slots:
    void aCardsTextIsNeverReadAsMarkup_data();
    void aCardsTextIsNeverReadAsMarkup();
};

void TestDesktopNotifier::aCardsTextIsNeverReadAsMarkup_data()
{
    QTest::addColumn<bool>("markup");
    QTest::addColumn<QString>("received");
    const QString typed = u"Causa <a href=\"https://example.it\">Ferri</a> & Rossi <b>"_s;
    QTest::addRow("a service that reads markup")
        << true
        << u"Causa &lt;a href=&quot;https://example.it&quot;&gt;Ferri&lt;/a&gt; &amp; Rossi "
           u"&lt;b&gt;"_s;
    QTest::addRow("a service that shows plain text") << false << typed;
}

void TestDesktopNotifier::aCardsTextIsNeverReadAsMarkup()
{
    QFETCH(bool, markup);
    QFETCH(QString, received);
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("no session bus (the test runs inside dbus-run-session)");

    QProcess service;
    service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    service.start(QStringLiteral(FAKE_NOTIFICATIONS),
                  markup ? QStringList{u"--markup"_s} : QStringList());
    QByteArray output;
    connect(&service, &QProcess::readyReadStandardOutput, this,
            [&] { output += service.readAllStandardOutput(); });
    QTRY_VERIFY(output.startsWith("ready\n"));

    DesktopNotifier notifier;
    const QString typed = u"Causa <a href=\"https://example.it\">Ferri</a> & Rossi <b>"_s;
    // The first notice waits for what the service reads; the next goes at once.
    notifier.notify(u"Orbelia: nuovi appuntamenti imminenti"_s, typed);
    QTRY_COMPARE(output.count('\n'), 2);
    notifier.notify(u"Orbelia: nuovi appuntamenti imminenti"_s, typed + u" 2"_s);
    QTRY_COMPARE(output.count('\n'), 3);
    const QList<QByteArray> lines = output.split('\n');
    for (int i = 1; i <= 2; ++i) {
        const QJsonObject notice = QJsonDocument::fromJson(lines[i]).object();
        QCOMPARE(notice[u"body"_s].toString(), i == 1 ? received : received + u" 2"_s);
        QCOMPARE(notice[u"summary"_s].toString(), u"Orbelia: nuovi appuntamenti imminenti"_s);
    }
    service.kill();
    service.waitForFinished();
}

QTEST_GUILESS_MAIN(TestDesktopNotifier)
#include "tst_desktopnotifier.moc"
