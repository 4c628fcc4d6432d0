#include "widgets/TMisc.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace {

std::function<void(const QString&)> testOpener;

QString unquoted(const QString& sCommand)
{
    if (sCommand.size() >= 2 && sCommand.startsWith(u'"') && sCommand.endsWith(u'"'))
        return sCommand.mid(1, sCommand.size() - 2);
    return sCommand;
}

QUrl mailUrl(const QString& target)
{
    const QString link = target.mid(int(QStringLiteral("mailto:").size()));
    const qsizetype question = link.indexOf(u'?');
    const QString recipient = question < 0 ? link : link.left(question);
    // Escapes already in the recipient (mailLink's) stand for their characters.
    QByteArray encoded =
        "mailto:" + QUrl::toPercentEncoding(QUrl::fromPercentEncoding(recipient.toUtf8()), "@+");
    if (question >= 0) {
        const QStringList pairs = link.mid(question + 1).split(u'&');
        QByteArrayList parts;
        for (const QString& pair : pairs) {
            const qsizetype equals = pair.indexOf(u'=');
            if (equals < 0)
                parts << QUrl::toPercentEncoding(pair);
            else
                parts << QUrl::toPercentEncoding(pair.left(equals)) + '=' +
                             QUrl::toPercentEncoding(pair.mid(equals + 1));
        }
        encoded += '?' + parts.join('&');
    }
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

bool isWebAddress(const QString& target)
{
    return target.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
           target.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive) ||
           target.startsWith(QStringLiteral("www."), Qt::CaseInsensitive);
}

} // namespace

QUrl TMisc::urlFor(const QString& sCommand)
{
    const QString target = unquoted(sCommand);
    if (target.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
        return mailUrl(target);
    if (isWebAddress(target))
        return QUrl::fromUserInput(target);
    return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
}

QString TMisc::mailLink(const QString& address)
{
    return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address, "@+"));
}

void TMisc::Open(const QString& sCommand)
{
    if (testOpener) {
        testOpener(sCommand);
        return;
    }
    QDesktopServices::openUrl(urlFor(sCommand));
}

void TMisc::setOpenerForTesting(std::function<void(const QString&)> opener)
{
    testOpener = std::move(opener);
}
