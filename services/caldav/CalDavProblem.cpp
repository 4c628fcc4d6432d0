#include "services/caldav/CalDavProblem.h"

QString problemText(CalDavProblem problem, int httpStatus, const QUrl& target)
{
    switch (problem) {
    case CalDavProblem::None:
        return {};
    case CalDavProblem::Unreachable:
        return QStringLiteral(u"Il server del calendario non risponde: controllare l'indirizzo e "
                              u"il collegamento alla rete. Le schede saranno pubblicate appena "
                              u"possibile.");
    case CalDavProblem::Tls:
        return QStringLiteral(u"Il certificato del server non è valido o non è attendibile: il "
                              u"collegamento non è sicuro e non è stato inviato nulla.");
    case CalDavProblem::NoHttps:
        return QStringLiteral(u"A questo indirizzo il server non usa https: controllare "
                              u"l'indirizzo del calendario e la porta. Non è stato inviato nulla.");
    case CalDavProblem::Credentials:
        return QStringLiteral(u"Il server ha rifiutato il nome utente o la password.");
    case CalDavProblem::NotCalendar:
        return QStringLiteral(u"L'indirizzo non è quello di un calendario: indicare l'indirizzo "
                              u"completo del calendario (CalDAV).");
    case CalDavProblem::Redirected:
        return QStringLiteral(u"Il server indica un altro indirizzo: %1. Controllare l'indirizzo "
                              u"del calendario.")
            .arg(target.toDisplayString());
    case CalDavProblem::BadListing:
        return QStringLiteral(u"L'elenco del calendario mandato dal server è incompleto o "
                              u"illeggibile: non è stato cambiato nulla. Le schede saranno "
                              u"pubblicate appena possibile.");
    case CalDavProblem::TooLarge:
        return QStringLiteral(u"L'elenco del calendario mandato dal server supera i 64 MB: la "
                              u"pubblicazione si è fermata senza cambiare nulla.");
    case CalDavProblem::Refused:
        return QStringLiteral(u"Una richiesta fuori dal calendario è stata rifiutata.");
    case CalDavProblem::Server:
        return QStringLiteral(u"Il server del calendario ha risposto con un errore (%1).")
            .arg(httpStatus);
    }
    return {};
}
