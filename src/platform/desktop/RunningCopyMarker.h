// Held by a companion while its window is open, so that RunningCopy::exists finds it: listens under
// RunningCopy::serverName(windowName) and answers every probe. A socket left behind by a copy that
// crashed is removed when nobody answers on it; a live copy keeps the name.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace platform {

class RunningCopyMarker : public QObject
{
public:
    explicit RunningCopyMarker(const QString &windowName, QObject *parent = nullptr);
    ~RunningCopyMarker() override;

    // False when another live copy holds the name or the server could not be set up.
    bool isListening() const;

private:
    QLocalServer *m_server;
};

} // namespace platform
