#pragma once

#include <QProcess>

// A server program of one test's own, listening on a free port of the loopback address. A test
// that dies takes it along, so none is left behind on a shared machine; it can be stopped and
// started again on the same port.
class ServerProcess final
{
public:
    ServerProcess();
    ~ServerProcess();

    quint16 port() const { return m_port; }
    // To be given its program and arguments before start().
    QProcess& process() { return m_process; }

    // Starts it and waits up to `waitMs` until the port answers; false when it would not start
    // or ended first.
    bool start(int waitMs);
    void stop();

private:
    QProcess m_process;
    quint16 m_port = 0;
};
