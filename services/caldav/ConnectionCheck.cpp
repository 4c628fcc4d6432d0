#include "services/caldav/ConnectionCheck.h"

#include "core/base/Async.h"
#include "services/caldav/DavListing.h"

#include <QTimer>

ConnectionCheck::ConnectionCheck(QObject* parent)
    : QObject(parent)
{
}

QString ConnectionCheck::invalidAddressText()
{
    return QStringLiteral(u"Indicare l'indirizzo completo del calendario, che comincia con "
                          u"https:// oppure http://.");
}

QString ConnectionCheck::plainTextWarning()
{
    return QStringLiteral(u"Attenzione: con http:// la password viaggia in chiaro nella rete; "
                          u"usare https:// quando il server lo permette.");
}

QString ConnectionCheck::text(CalDavProblem problem, int httpStatus, const QUrl& target)
{
    switch (problem) {
    case CalDavProblem::None:
        return QStringLiteral(u"Il server risponde, le credenziali sono accettate e "
                              u"l'indirizzo è un calendario.");
    case CalDavProblem::Unreachable:
        return QStringLiteral(u"Il server non risponde: controllare l'indirizzo e il "
                              u"collegamento alla rete.");
    case CalDavProblem::Credentials:
        return QStringLiteral(u"Il server risponde, ma ha rifiutato il nome utente o la "
                              u"password.");
    case CalDavProblem::NotCalendar:
        return QStringLiteral(u"Il server risponde e le credenziali sono accettate, ma "
                              u"l'indirizzo non è quello di un calendario.");
    case CalDavProblem::Server:
        return QStringLiteral(u"Il server risponde, ma con un errore (%1).").arg(httpStatus);
    default:
        return problemText(problem, httpStatus, target);
    }
}

void ConnectionCheck::start(const CalendarSettings& settings, const QString& password)
{
    m_running = true;
    if (!settings.configured()) {
        QTimer::singleShot(0, this,
                           [this] { done(CalDavProblem::NotCalendar, invalidAddressText()); });
        return;
    }
    m_plain = settings.sendsPasswordInClear();
    m_client =
        std::make_unique<CalDavClient>(settings.collection(), settings.user, password, m_limits);
    m_client->listing(0, [this](const CalDavClient::Answer& answer) { answered(answer); });
}

void ConnectionCheck::answered(const CalDavClient::Answer& answer)
{
    const QString path = m_client->collection().path(QUrl::FullyDecoded);
    m_client.release()->deleteLater();
    if (answer.problem != CalDavProblem::None) {
        done(answer.problem, text(answer.problem, answer.status, answer.target));
        return;
    }
    Async::run(
        this,
        [body = answer.body, path] {
            const DavListing listing = DavListing::parse(body, path);
            if (!listing.complete)
                return CalDavProblem::BadListing;
            const DavListing::Entry* own = listing.collection();
            return own && own->calendar ? CalDavProblem::None : CalDavProblem::NotCalendar;
        },
        [this](CalDavProblem problem) { done(problem, text(problem)); });
}

void ConnectionCheck::done(CalDavProblem problem, const QString& said)
{
    m_running = false;
    QString text = said;
    if (m_plain && problem != CalDavProblem::Unreachable)
        text += u' ' + plainTextWarning();
    m_plain = false;
    emit finished(problem, text);
}
