#include "services/caldav/ConnectionCheck.h"

#include <QHostAddress>
#include <QNetworkReply>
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

QString ConnectionCheck::text(CalDavProblem problem, int httpStatus)
{
    switch (problem) {
    case CalDavProblem::None:
        return QStringLiteral(u"Il server risponde, le credenziali sono accettate e "
                              u"l'indirizzo è un calendario.");
    case CalDavProblem::Unreachable:
        return QStringLiteral(u"Il server non risponde: controllare l'indirizzo e il "
                              u"collegamento alla rete.");
    case CalDavProblem::Tls:
        return problemText(problem);
    case CalDavProblem::Credentials:
        return QStringLiteral(u"Il server risponde, ma ha rifiutato il nome utente o la "
                              u"password.");
    case CalDavProblem::NotCalendar:
        return QStringLiteral(u"Il server risponde e le credenziali sono accettate, ma "
                              u"l'indirizzo non è quello di un calendario.");
    case CalDavProblem::Server:
        return QStringLiteral(u"Il server risponde, ma con un errore (%1).").arg(httpStatus);
    }
    return {};
}

void ConnectionCheck::start(const CalendarSettings& settings, const QString& password)
{
    const QString scheme = settings.address.scheme();
    if (!settings.configured() || (scheme != u"https" && scheme != u"http") ||
        settings.address.host().isEmpty()) {
        QTimer::singleShot(
            0, this, [this] { emit finished(CalDavProblem::NotCalendar, invalidAddressText()); });
        return;
    }
    m_client = std::make_unique<CalDavClient>(settings.collection(), settings.user, password);
    QNetworkReply* reply = m_client->listing(0);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        QList<CalDavClient::Entry> entries;
        const CalDavProblem problem = m_client->listingResult(reply, entries);
        const int status = CalDavClient::status(reply);
        const bool plain = m_client->collection().scheme() == u"http" &&
                           !QHostAddress(m_client->collection().host()).isLoopback() &&
                           m_client->collection().host() != u"localhost";
        m_client.release()->deleteLater();
        QString said = text(problem, status);
        if (plain && problem != CalDavProblem::Unreachable)
            said += u' ' + plainTextWarning();
        emit finished(problem, said);
    });
}
