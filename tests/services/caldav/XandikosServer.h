#pragma once

#include "tests/services/caldav/ServerProcess.h"

#include <QTemporaryDir>
#include <QUrl>

// A Xandikos calendar server of its own for one test: a free port on the loopback address and
// a throw-away storage folder with its ready calendar; it asks for no password. It can be
// stopped and started again on the same port and storage. Requests to it are made as to
// Radicale (RadicaleServer::request): the credentials they carry are not looked at.
class XandikosServer final
{
public:
    XandikosServer();

    // Starts it and waits until it answers; false when it would not start.
    bool start();
    void stop();

    // The ready calendar collection.
    QUrl calendar() const;

private:
    QTemporaryDir m_dir;
    ServerProcess m_server;
};
