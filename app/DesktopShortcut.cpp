#include "app/DesktopShortcut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString Id = QStringLiteral("it.orbelia.Orbelia");

QString menuEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) + u'/' + Id +
           QStringLiteral(".desktop");
}

QString loginEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/") + Id + QStringLiteral(".desktop");
}

QString iconPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/icons/hicolor/scalable/apps/") + Id + QStringLiteral(".svg");
}

// A value of the entry's string type: a backslash is written twice.
QString entryString(QString text)
{
    return text.replace(u'\\', QStringLiteral("\\\\"));
}

// The shipped entry, with Exec and TryExec pointing at the executable.
QByteArray entryFor(const QString& executable, bool atLogin)
{
    QFile shipped(QStringLiteral(":/packaging/") + Id + QStringLiteral(".desktop"));
    if (!shipped.open(QIODevice::ReadOnly))
        return {};
    QString entry;
    for (const QString& line : QString::fromUtf8(shipped.readAll()).split(u'\n')) {
        if (line.startsWith(QStringLiteral("Exec=")))
            entry += QStringLiteral("Exec=") + DesktopShortcut::execArgument(executable);
        else if (line.startsWith(QStringLiteral("TryExec=")))
            entry += QStringLiteral("TryExec=") + entryString(executable);
        else
            entry += line;
        entry += u'\n';
    }
    entry = entry.trimmed() + u'\n';
    if (atLogin)
        entry += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    return entry.toUtf8();
}

bool write(const QString& path, const QByteArray& contents)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() &&
           file.commit();
}

bool removeIfPresent(const QString& path, DesktopShortcut::Outcome& outcome, const QString& removed)
{
    if (!QFileInfo::exists(path))
        return false;
    if (QFile::remove(path)) {
        outcome.lines << removed + path;
    } else {
        outcome.ok = false;
        outcome.lines << QStringLiteral("orbelia: impossibile rimuovere ") + path;
    }
    return true;
}

} // namespace

namespace DesktopShortcut {

QString execArgument(const QString& executable)
{
    QString quoted;
    for (const QChar c : executable) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return entryString(u'"' + quoted + u'"').replace(u'%', QStringLiteral("%%"));
}

Outcome install(const QString& executable, bool atLogin)
{
    Outcome outcome;
    if (executable.contains(u'\n') || !QFileInfo(executable).isExecutable()) {
        outcome.ok = false;
        outcome.lines << QStringLiteral("orbelia: il programma non si trova in ") + executable;
        return outcome;
    }
    QFile icon(QStringLiteral(":/packaging/") + Id + QStringLiteral(".svg"));
    const bool iconRead = icon.open(QIODevice::ReadOnly);
    const QByteArray entry = entryFor(executable, false);
    struct Target
    {
        QString path;
        QByteArray contents;
        QString done;
    };
    QList<Target> targets{
        {iconPath(), iconRead ? icon.readAll() : QByteArray(), QStringLiteral("Icona: ")},
        {menuEntryPath(), entry, QStringLiteral("Collegamento nel menu delle applicazioni: ")}};
    if (atLogin)
        targets.append(
            {loginEntryPath(), entryFor(executable, true), QStringLiteral("Avvio all'accesso: ")});
    for (const Target& target : targets) {
        if (target.contents.isEmpty() || !write(target.path, target.contents)) {
            outcome.ok = false;
            outcome.lines << QStringLiteral("orbelia: impossibile scrivere ") + target.path;
            return outcome;
        }
        outcome.lines << target.done + target.path;
    }
    if (!atLogin)
        removeIfPresent(loginEntryPath(), outcome, QStringLiteral("Avvio all'accesso rimosso: "));
    return outcome;
}

Outcome remove()
{
    Outcome outcome;
    bool any = removeIfPresent(menuEntryPath(), outcome, QStringLiteral("Rimosso: "));
    any = removeIfPresent(loginEntryPath(), outcome, QStringLiteral("Rimosso: ")) || any;
    any = removeIfPresent(iconPath(), outcome, QStringLiteral("Rimosso: ")) || any;
    if (!any)
        outcome.lines << QStringLiteral("Nessun collegamento di Orbelia da rimuovere.");
    return outcome;
}

} // namespace DesktopShortcut
