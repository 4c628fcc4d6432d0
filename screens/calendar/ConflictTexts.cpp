#include "screens/calendar/ConflictTexts.h"

#include "core/text/Counted.h"

#include <QStringList>

namespace ConflictTexts {

namespace {

using Version = PublishState::Version;

// "05/01/2027 10:30 – Dentista", with whatever of it the version has.
QString when(const Version& version)
{
    QStringList parts;
    for (const QString& part : {version.date, version.time}) {
        if (!part.isEmpty())
            parts << part;
    }
    QString text = parts.join(u' ');
    if (!version.reason.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(u" \u2013 ")) + version.reason;
    return text;
}

// "05/01/2027, ore 10:30, Dentista, Studio Rossi".
QString inWords(const Version& version)
{
    QStringList parts;
    if (!version.date.isEmpty())
        parts << version.date;
    if (!version.time.isEmpty())
        parts << QStringLiteral("ore ") + version.time;
    for (const QString& part : {version.reason, version.place}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(", "));
}

bool knowsSides(const PublishState::Conflict& conflict)
{
    return !conflict.here.isEmpty() || !conflict.there.isEmpty();
}

QString cell(const QString& text)
{
    return QStringLiteral("<td>") + text.toHtmlEscaped() + QStringLiteral("</td>");
}

} // namespace

Kind kindOf(const PublishState::Conflict& conflict)
{
    if (conflict.gone)
        return Kind::DeletedThere;
    return conflict.deletedHere ? Kind::DeletedHere : Kind::BothChanged;
}

QString line(const PublishState::Conflict& conflict)
{
    // A conflict kept by an older version has its label only.
    QString text = knowsSides(conflict)
                       ? when(conflict.here.isEmpty() ? conflict.there : conflict.here)
                       : conflict.label;
    switch (kindOf(conflict)) {
    case Kind::DeletedThere:
        return text + QStringLiteral(u" (eliminato nel calendario)");
    case Kind::DeletedHere:
        return text + QStringLiteral(u" (eliminato qui)");
    case Kind::BothChanged:
        break;
    }
    return text;
}

QString sideBySide(const PublishState::Conflict& conflict)
{
    if (!knowsSides(conflict))
        return {};
    const Kind kind = kindOf(conflict);
    const Version& here = conflict.here;
    const Version& there = conflict.there;
    QString table = QStringLiteral(
        "<table cellspacing=\"0\" cellpadding=\"1\"><tr><th></th><th align=\"left\">Scheda</th>"
        "<th align=\"left\">Calendario</th></tr>");
    const auto row = [&](const QString& caption, const QString& card, const QString& event) {
        table += QStringLiteral("<tr><td><b>") + caption + QStringLiteral("</b>&nbsp;</td>") +
                 cell(card) + cell(event) + QStringLiteral("</tr>");
    };
    if (kind == Kind::DeletedHere)
        row(QStringLiteral("Data"), QStringLiteral("eliminata qui"), there.date);
    else if (kind == Kind::DeletedThere)
        row(QStringLiteral("Data"), here.date, QStringLiteral("eliminato nel calendario"));
    else
        row(QStringLiteral("Data"), here.date, there.date);
    row(QStringLiteral("Ora"), here.time, there.time);
    row(QStringLiteral("Causale"), here.reason, there.reason);
    row(QStringLiteral("Luogo"), here.place, there.place);
    return table + QStringLiteral("</table>");
}

QString spoken(const PublishState::Conflict& conflict)
{
    QString text = line(conflict);
    if (!knowsSides(conflict))
        return text;
    text += QStringLiteral(". Scheda: ");
    text += conflict.deletedHere ? QStringLiteral("eliminata qui") : inWords(conflict.here);
    text += QStringLiteral(". Calendario: ");
    text += conflict.gone ? QStringLiteral("eliminato") : inWords(conflict.there);
    return text + u'.';
}

Choice keepCard(Kind kind)
{
    switch (kind) {
    case Kind::DeletedHere:
        return {QStringLiteral("Elimina anche dal calendario"),
                QStringLiteral(u"L'appuntamento esce anche dal calendario, come dall'archivio.")};
    case Kind::DeletedThere:
        return {QStringLiteral("Rimetti nel calendario"),
                QStringLiteral(u"La scheda resta nell'archivio e torna nel calendario.")};
    case Kind::BothChanged:
        break;
    }
    return {QStringLiteral("Tieni la scheda"),
            QStringLiteral(u"La scheda dell'archivio sostituisce l'appuntamento del calendario.")};
}

Choice keepCalendar(Kind kind)
{
    switch (kind) {
    case Kind::DeletedHere:
        return {QStringLiteral("Riprendi l'appuntamento del calendario"),
                QStringLiteral(u"L'appuntamento del calendario torna nell'archivio come scheda.")};
    case Kind::DeletedThere:
        return {QStringLiteral("Elimina anche la scheda"),
                QStringLiteral(u"La scheda esce anche dall'archivio, come dal calendario.")};
    case Kind::BothChanged:
        break;
    }
    return {QStringLiteral("Tieni il calendario"),
            QStringLiteral(u"L'appuntamento del calendario sostituisce la scheda dell'archivio.")};
}

QString commandName(qsizetype conflicts)
{
    const QString word = QStringLiteral("Calendario in rete");
    if (conflicts <= 0)
        return word;
    return word + QStringLiteral(": ") + Counted::digits(conflicts, Counted::appuntamento()) +
           QStringLiteral(" da decidere");
}

} // namespace ConflictTexts
