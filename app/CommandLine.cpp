#include "app/CommandLine.h"

#include "app/DesktopShortcut.h"
#include "core/base/ProgramVersion.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

void complain(const QString& line)
{
    print(stderr, QStringLiteral("orbelia: ") + line + u'\n');
}

// Qt's own options (-platform, -style, -session from a session manager...) go on to the toolkit;
// they are accepted here and not listed in the help.
QList<QCommandLineOption> toolkitOptions()
{
    QList<QCommandLineOption> options;
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin", "display",
                             "style", "stylesheet", "session", "qwindowgeometry", "qwindowicon",
                             "qwindowtitle", "geometry", "name", "title", "visual"})
        options << QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("v"));
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"})
        options << QCommandLineOption(QString::fromLatin1(name), QString());
    for (QCommandLineOption& option : options)
        option.setFlags(QCommandLineOption::HiddenFromHelp);
    return options;
}

// Each option with its description, wrapped at 80 columns beside the names.
QString helpText(const QList<QCommandLineOption>& options)
{
    constexpr int Indent = 29;
    constexpr int Width = 80;
    QString text = QStringLiteral("Uso: orbelia [opzioni]\n"
                                  "Orbelia, l'agenda degli appuntamenti e degli impegni.\n\n"
                                  "Opzioni:\n");
    for (const QCommandLineOption& option : options) {
        QStringList names;
        for (const QString& name : option.names())
            names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        QString line = QStringLiteral("  ") + names.join(QStringLiteral(", "));
        line = line.leftJustified(Indent - 1) + u' ';
        for (const QString& word : option.description().split(u' ')) {
            if (line.size() > Indent && line.size() + word.size() >= Width) {
                line.chop(1);
                text += line + u'\n';
                line = QString(Indent, u' ');
            }
            line += word + u' ';
        }
        line.chop(1);
        text += line + u'\n';
    }
    return text;
}

// Whether the toolkit can reach a screen with this platform (-platform or QT_QPA_PLATFORM; empty
// for the default). The X11 and Wayland platforms need their display; any other (offscreen,
// vnc...) needs none. A list of platforms to try needs one usable. An X display may also come
// from -display.
bool hasScreen(const QString& platforms, bool displayOption)
{
    const bool x11 = displayOption || !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (platforms.isEmpty())
        return x11 || wayland;
    for (const QString& platform : platforms.split(u';', Qt::SkipEmptyParts)) {
        if (platform.startsWith(QStringLiteral("xcb"))) {
            if (x11)
                return true;
        } else if (platform.startsWith(QStringLiteral("wayland"))) {
            if (wayland)
                return true;
        } else {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<int> handleCommandLine(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Mostra questo aiuto ed esce."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Mostra la versione di Orbelia ed esce."));
    const QCommandLineOption install(
        QStringLiteral("installa-collegamento"),
        QStringLiteral("Aggiunge Orbelia al menu delle applicazioni dell'utente, "
                       "con il programma di questa cartella, ed esce."));
    const QCommandLineOption atLogin(
        QStringLiteral("avvio-automatico"),
        QStringLiteral("Con --installa-collegamento: avvia Orbelia anche all'accesso, "
                       "per l'avviso degli appuntamenti imminenti."));
    const QCommandLineOption remove(
        QStringLiteral("rimuovi-collegamento"),
        QStringLiteral("Toglie Orbelia dal menu e dall'avvio all'accesso, ed esce."));
    const QList<QCommandLineOption> ownOptions{help, version, install, atLogin, remove};

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(ownOptions);
    const QList<QCommandLineOption> toolkit = toolkitOptions();
    parser.addOptions(toolkit);

    const QString tryHelp = QStringLiteral("Per l'elenco delle opzioni: orbelia --help");
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty())
            complain(QStringLiteral("riga di comando non valida: %1 %2")
                         .arg(parser.errorText(), tryHelp));
        else
            complain(
                QStringLiteral("opzione sconosciuta: %1%2. %3")
                    .arg(unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--"),
                         unknown.first(), tryHelp));
        return 2;
    }
    if (!parser.positionalArguments().isEmpty()) {
        complain(QStringLiteral("argomento inatteso: %1. %2")
                     .arg(parser.positionalArguments().first(), tryHelp));
        return 2;
    }

    if (parser.isSet(help)) {
        print(stdout, helpText(ownOptions));
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("Orbelia ") + programVersion() + u'\n');
        return 0;
    }
    if (parser.isSet(install) && parser.isSet(remove)) {
        complain(QStringLiteral("--installa-collegamento e --rimuovi-collegamento "
                                "non vanno insieme. ") +
                 tryHelp);
        return 2;
    }
    if (parser.isSet(atLogin) && !parser.isSet(install)) {
        complain(QStringLiteral("--avvio-automatico va con --installa-collegamento. ") + tryHelp);
        return 2;
    }
    if (parser.isSet(install) || parser.isSet(remove)) {
        const DesktopShortcut::Outcome outcome =
            parser.isSet(install)
                ? DesktopShortcut::install(
                      QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                      parser.isSet(atLogin))
                : DesktopShortcut::remove();
        for (const QString& line : outcome.lines)
            print(outcome.ok ? stdout : stderr, line + u'\n');
        return outcome.ok ? 0 : 1;
    }

    const QString platform = parser.isSet(QStringLiteral("platform"))
                                 ? parser.value(QStringLiteral("platform"))
                                 : qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!hasScreen(platform, parser.isSet(QStringLiteral("display")))) {
        complain(QStringLiteral("nessuno schermo su cui aprire le finestre (DISPLAY non "
                                "impostato): avviare Orbelia da una sessione grafica."));
        return 1;
    }
    return std::nullopt;
}
