// Follows a PublishedItem of this user: connects to its server and reports every text it sends.
#pragma once

#include <QObject>
#include <QString>

class QLocalSocket;

namespace platform {

class PublishedItemListener : public QObject
{
    Q_OBJECT
public:
    PublishedItemListener(const QString &service, const QString &topic, const QString &item,
                          QObject *parent = nullptr);

    // Connects to the item; false when no publisher runs (or none answers within timeoutMs).
    bool connectToItem(int timeoutMs = 1000);

signals:
    // One text the publisher sent, without its line end; delivered through the event loop.
    void textReceived(const QString &text);

private:
    void readLines();

    QString m_serverName;
    QLocalSocket *m_socket;
};

} // namespace platform
