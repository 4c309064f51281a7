// The published item's server and its clipboard entry.
#include "platform/desktop/PublishedItem.h"

#include "platform/desktop/LocalServerNames.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMimeData>

namespace platform {

PublishedItem::PublishedItem(const QString &service, const QString &topic, const QString &item,
                             QObject *parent)
    : QObject(parent), m_service(service), m_topic(topic), m_item(item), m_server(new QLocalServer(this))
{
    connect(m_server, &QLocalServer::newConnection, this, &PublishedItem::acceptListeners);
    const QString name = serverName(service, topic, item);
    if (LocalServerNames::listen(*m_server, name))
        return;
    const QString reason = LocalServerNames::answers(name) ? QStringLiteral("另一個程式已在發佈同名的項目")
                                                           : m_server->errorString();
    m_listenError = QStringLiteral("無法發佈項目 %1/%2/%3，其他程式收不到它的內容：%4\n(%5)")
                        .arg(service, topic, item, reason, name);
}

PublishedItem::~PublishedItem()
{
    m_server->close();
}

QString PublishedItem::serverName(const QString &service, const QString &topic, const QString &item)
{
    return LocalServerNames::forUser(QStringLiteral("item-%1-%2-%3").arg(service, topic, item));
}

void PublishedItem::acceptListeners()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        m_listeners.append(socket);
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            m_listeners.removeOne(socket);
            socket->deleteLater();
        });
        if (!m_text.isEmpty())
            send(socket);
    }
}

void PublishedItem::send(QLocalSocket *socket) const
{
    socket->write(m_text.toUtf8() + '\n');
    socket->flush();
}

void PublishedItem::publish(const QString &text)
{
    m_text = text;
    for (QLocalSocket *socket : std::as_const(m_listeners))
        send(socket);

    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    auto *data = new QMimeData;
    data->setText(text);
    QByteArray link;
    for (const QString &part : {m_service, m_topic, m_item})
        link += part.toUtf8() + '\0';
    data->setData(QStringLiteral("Link"), link);
    QGuiApplication::clipboard()->setMimeData(data);
}

QString PublishedItem::text() const
{
    return m_text;
}

} // namespace platform
