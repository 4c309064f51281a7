// The running-copy marker: a local server that accepts and drops every probe.
#include "platform/desktop/RunningCopyMarker.h"

#include "platform/desktop/LocalServerNames.h"
#include "platform/desktop/RunningCopy.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace platform {

RunningCopyMarker::RunningCopyMarker(const QString &windowName, QObject *parent)
    : QObject(parent), m_server(new QLocalServer(this))
{
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // Several probes may be waiting by the time the signal is handled, so the queue is emptied
        // until it returns null.
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            // Connected before the disconnect, which may finish at once; a missed signal would
            // keep the socket until its parent, the server, goes.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            socket->disconnectFromServer();
        }
    });
    // A failure is not reported here; the owner learns of it from isListening().
    LocalServerNames::listen(*m_server, RunningCopy::serverName(windowName));
}

RunningCopyMarker::~RunningCopyMarker()
{
    m_server->close();
}

bool RunningCopyMarker::isListening() const
{
    return m_server->isListening();
}

} // namespace platform
