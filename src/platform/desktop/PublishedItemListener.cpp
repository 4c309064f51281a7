// The published item's listener.
#include "platform/desktop/PublishedItemListener.h"

#include "platform/desktop/PublishedItem.h"

#include <QLocalSocket>

namespace platform {

PublishedItemListener::PublishedItemListener(const QString &service, const QString &topic,
                                             const QString &item, QObject *parent)
    : QObject(parent), m_serverName(PublishedItem::serverName(service, topic, item)),
      m_socket(new QLocalSocket(this))
{
    connect(m_socket, &QLocalSocket::readyRead, this, &PublishedItemListener::readLines);
}

bool PublishedItemListener::connectToItem(int timeoutMs)
{
    if (m_socket->state() == QLocalSocket::ConnectedState)
        return true;
    // Drops an attempt still under way and any unread bytes, since QLocalSocket starts a new
    // connection only from the unconnected state.
    m_socket->abort();
    m_socket->connectToServer(m_serverName);
    return m_socket->waitForConnected(timeoutMs);
}

void PublishedItemListener::readLines()
{
    // One readyRead can bring several lines or part of one: from "ab\ncd" this emits "ab", and
    // "cd" waits in the socket's buffer for its line break.
    while (m_socket->canReadLine()) {
        QByteArray line = m_socket->readLine();
        line.chop(1);
        emit textReceived(QString::fromUtf8(line));
    }
}

} // namespace platform
