// The bill form's published item: a text under a service, a topic and an item name that other
// programs of this user can follow. publish() sends the new text to every connected
// PublishedItemListener (UTF-8, one line ending in "\n"; a listener that connects later first gets
// the current text when it is not empty) and puts it on the clipboard, as text and as a "Link"
// entry (service, topic and item, each followed by a NUL byte) that names where it comes from.
// An item that cannot listen (its name taken by a live publisher, a name the system refuses)
// still keeps its text and the clipboard; listenError() says why nobody can follow it.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace platform {

class PublishedItem : public QObject
{
public:
    PublishedItem(const QString &service, const QString &topic, const QString &item,
                  QObject *parent = nullptr);
    ~PublishedItem() override;

    // The local server name listeners connect to.
    static QString serverName(const QString &service, const QString &topic, const QString &item);

    // Sets the text, sends it to the listeners and puts it on the clipboard (when the program has
    // one: a QGuiApplication).
    void publish(const QString &text);
    QString text() const;
    // Empty while listeners can connect; otherwise a message naming the item and the reason.
    QString listenError() const { return m_listenError; }

private:
    void acceptListeners();
    void send(QLocalSocket *socket) const;
    void sendToListeners();
    bool tryListen();

    QString m_service;
    QString m_topic;
    QString m_item;
    QString m_name;
    QString m_text;
    QString m_listenError;
    QLocalServer *m_server;
    QList<QLocalSocket *> m_listeners;
};

} // namespace platform
