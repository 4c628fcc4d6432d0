#pragma once

#include "tests/services/caldav/ServerProcess.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// A Radicale calendar server of its own for one test: a free port on the loopback address, a
// throw-away storage folder and one user with a plain password. It can be stopped and started
// again on the same port and storage.
class RadicaleServer final
{
public:
    static QString user() { return QStringLiteral("prova"); }
    static QString password() { return QStringLiteral("segreta"); }

    RadicaleServer();

    // Starts it and waits until it answers; false when it would not start.
    bool start();
    void stop();

    // The calendar collection `name` of the test user, made by MKCALENDAR when `make`.
    QUrl calendar(const QString& name = QStringLiteral("agenda"), bool make = true);

    // An object's bytes in the server's storage; empty when it is not there.
    QByteArray stored(const QString& object,
                      const QString& calendar = QStringLiteral("agenda")) const;
    // The folder of a calendar in the server's storage, where objects written by hand are
    // served as if put.
    QString folder(const QString& calendar) const;
    // The object names stored in a calendar, sorted.
    QStringList storedNames(const QString& calendar = QStringLiteral("agenda")) const;

    struct Answer
    {
        int status = 0;
        QByteArray body;
        QByteArray etag;
    };
    // One request as the test user, waited for.
    static Answer request(const QByteArray& verb, const QUrl& url, const QByteArray& body = {},
                          const QMap<QByteArray, QByteArray>& headers = {});

private:
    QTemporaryDir m_dir;
    ServerProcess m_server;
};
