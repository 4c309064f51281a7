// The published item's server and its clipboard entry.
#include "platform/desktop/PublishedItem.h"

#include "platform/desktop/LocalServerNames.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMimeData>

namespace platform {

namespace {

// The items of this program that listen, by server name. Forms of one program publish under one
// name: the first one listens, and a later one sends its texts through it.
QHash<QString, PublishedItem *> &listeningItems()
{
    // The map does not own its items: each entry is put in by tryListen() and taken out by the
    // item's destructor. No lock guards it, so items must share one thread.
    static QHash<QString, PublishedItem *> items;
    return items;
}

} // namespace

PublishedItem::PublishedItem(const QString &service, const QString &topic, const QString &item,
                             QObject *parent)
    : QObject(parent), m_service(service), m_topic(topic), m_item(item),
      m_name(serverName(service, topic, item)), m_server(new QLocalServer(this))
{
    connect(m_server, &QLocalServer::newConnection, this, &PublishedItem::acceptListeners);
    // When a sibling holds the name, m_listenError stays empty, which later lets publish() try to
    // take the name over.
    if (listeningItems().contains(m_name) || tryListen())
        return;
    const QString reason = LocalServerNames::answers(m_name) ? QStringLiteral("另一個程式已在發佈同名的項目")
                                                             : m_server->errorString();
    m_listenError = QStringLiteral("無法發佈項目 %1/%2/%3，其他程式收不到它的內容：%4\n(%5)")
                        .arg(service, topic, item, reason, m_name);
}

bool PublishedItem::tryListen()
{
    if (!LocalServerNames::listen(*m_server, m_name))
        return false;
    listeningItems().insert(m_name, this);
    return true;
}

PublishedItem::~PublishedItem()
{
    // An item that never listened can share the name, so the entry goes only if it is this one;
    // otherwise the real holder would be lost to its siblings.
    if (listeningItems().value(m_name) == this)
        listeningItems().remove(m_name);
    m_server->close();
}

QString PublishedItem::serverName(const QString &service, const QString &topic, const QString &item)
{
    return LocalServerNames::forUser(QStringLiteral("item-%1-%2-%3").arg(service, topic, item));
}

void PublishedItem::acceptListeners()
{
    // One signal may stand for several waiting connections, so the queue is drained until it gives
    // null.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        m_listeners.append(socket);
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            // The pointer leaves the list before the socket is deleted, so sendToListeners() never
            // meets a dead one; deleteLater() is used because the socket is still emitting its
            // signal.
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

void PublishedItem::sendToListeners()
{
    for (QLocalSocket *socket : std::as_const(m_listeners))
        send(socket);
}

void PublishedItem::publish(const QString &text)
{
    m_text = text;
    // Another item of this program may hold the name; when it has gone, this one takes it over.
    PublishedItem *holder = listeningItems().value(m_name);
    // An item whose constructor recorded an error does not try again here.
    if (!holder && m_listenError.isEmpty() && tryListen())
        holder = this;
    if (holder && holder != this) {
        // The holder keeps the text too, because acceptListeners() greets later listeners with the
        // holder's m_text.
        holder->m_text = text;
        holder->sendToListeners();
    } else {
        sendToListeners();
    }

    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    auto *data = new QMimeData;
    data->setText(text);
    QByteArray link;
    // Names A, B and C give six bytes: A, NUL, B, NUL, C, NUL.
    for (const QString &part : {m_service, m_topic, m_item})
        link += part.toUtf8() + '\0';
    data->setData(QStringLiteral("Link"), link);
    // The clipboard takes ownership of data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

QString PublishedItem::text() const
{
    return m_text;
}

} // namespace platform
