#include "tests/support/GuiSupport.h"
#include "widgets/TMisc.h"

#include <QApplication>
#include <QDesktopServices>
#include <QTest>

// Handing targets to the desktop: quoting, and the mail link's encoding.
class TestMisc : public QObject
{
    Q_OBJECT

private slots:
    void targets_data();
    void targets();
    void openHandsTheTargetOverEachTime();
    void openReachesTheDesktopWithTheUrl();
};

void TestMisc::targets_data()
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

void TestMisc::targets()
{
    QFETCH(QString, sCommand);
    QFETCH(QString, encoded);
    QCOMPARE(QString::fromLatin1(TMisc::urlFor(sCommand).toEncoded()), encoded);
}

void TestMisc::openHandsTheTargetOverEachTime()
{
    OpenedTargets opened;
    TMisc::Open(QStringLiteral("\"/a b/c.pdf\""));
    TMisc::Open(QStringLiteral("\"/a b/c.pdf\""));
    QCOMPARE(opened.targets, QStringList(2, QStringLiteral("\"/a b/c.pdf\"")));
}

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

void TestMisc::openReachesTheDesktopWithTheUrl()
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    TMisc::Open(QStringLiteral("\"mailto:x@y.example?subject=A B\""));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QCOMPARE(catcher.urls.size(), 1);
    QCOMPARE(catcher.urls.front().toEncoded(), QByteArray("mailto:x@y.example?subject=A%20B"));
}

QTEST_MAIN(TestMisc)
#include "tst_misc.moc"
