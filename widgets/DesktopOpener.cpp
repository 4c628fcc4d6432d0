#include "widgets/DesktopOpener.h"

#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QWidget>

namespace {

std::function<bool(const QString&)> testOpener;

// The openers still running. Never destroyed while running, not even when the program ends:
// xdg-open may run the chosen program in its own place, which must outlive ours.
QSet<QProcess*>& running()
{
    static QSet<QProcess*> processes;
    return processes;
}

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

bool isMail(const QString& target)
{
    return target.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive);
}

// Over the window the user is in by then; the opener's window may have closed meanwhile.
void sayNotOpened(const QString& sCommand)
{
    Messages::notice(QApplication::activeWindow(), TMisc::failureText(sCommand));
}

void openOnTheDesktop(const QString& sCommand)
{
    const QUrl url = TMisc::urlFor(sCommand);
    // A path for a file, as every opener takes one; the encoded address for the others.
    const QString argument = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile())
                                               : QString::fromLatin1(url.toEncoded());
    auto* opener = new QProcess;
    running().insert(opener);
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({argument});
    // What it or the program it starts writes goes where ours goes; a pipe nobody reads could
    // fill and stop it.
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->setStandardInputFile(QProcess::nullDevice());
    const auto end = [opener](bool opened, const QString& target) {
        running().remove(opener);
        opener->deleteLater();
        if (!opened)
            sayNotOpened(target);
    };
    QObject::connect(opener, &QProcess::errorOccurred, opener,
                     [end, sCommand](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart)
                             end(false, sCommand);
                     });
    QObject::connect(opener, &QProcess::finished, opener,
                     [end, sCommand](int exitCode, QProcess::ExitStatus status) {
                         end(status == QProcess::NormalExit && exitCode == 0, sCommand);
                     });
    opener->start();
}

} // namespace

QUrl TMisc::urlFor(const QString& sCommand)
{
    const QString target = unquoted(sCommand);
    if (isMail(target))
        return mailUrl(target);
    if (isWebAddress(target))
        return QUrl::fromUserInput(target);
    return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
}

QString TMisc::mailLink(const QString& address)
{
    return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address, "@+"));
}

QString TMisc::failureText(const QString& sCommand)
{
    // What the target holds goes after the first line, which alone decides whether a message
    // box reads its text as markup.
    const QString target = unquoted(sCommand);
    if (isMail(target))
        return QStringLiteral(
            u"Attenzione: non \u00E8 stato possibile aprire il programma di posta "
            u"elettronica.\r\n\r\nAccertarsi che sul computer sia installato "
            u"un programma di posta elettronica.");
    if (isWebAddress(target))
        return QStringLiteral(
                   u"Attenzione: non \u00E8 stato possibile aprire l'indirizzo:\r\n\r\n") +
               target +
               QStringLiteral(u"\r\n\r\nAccertarsi che sul computer sia installato un programma "
                              u"per navigare in Internet.");
    return QStringLiteral(u"Attenzione: non \u00E8 stato possibile aprire il file:\r\n\r\n") +
           QDir::toNativeSeparators(urlFor(sCommand).toLocalFile()) +
           QStringLiteral(u"\r\n\r\nAccertarsi che il file esista e che sul computer sia "
                          u"installato un programma che apra i file di questo tipo.");
}

void TMisc::Open(const QString& sCommand)
{
    if (!testOpener) {
        openOnTheDesktop(sCommand);
        return;
    }
    // As the desktop says it: after this call has returned.
    if (!testOpener(sCommand))
        QMetaObject::invokeMethod(
            qApp, [sCommand] { sayNotOpened(sCommand); }, Qt::QueuedConnection);
}

void TMisc::setOpenerForTesting(std::function<bool(const QString&)> opener)
{
    testOpener = std::move(opener);
}
