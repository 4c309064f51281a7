// Starts a program beside the running one (QProcess::startDetached): no shell, no waiting, its
// exit code never looked at. The program is told the host directory in its environment
// (HostDirectory::environmentVariable()), so that a companion installed beside the host program
// opens the database and files of the host directory, not of its own.
#pragma once

#include "platform/desktop/ProgramStarter.h"

namespace platform {

class DetachedProgramStarter : public ProgramStarter
{
public:
    explicit DetachedProgramStarter(QString hostDir = QString()) : m_hostDir(std::move(hostDir)) {}
    void startProgram(const QString &program, const QStringList &arguments) override;
    // The same; the started program's process id, or 0 when it could not be started.
    qint64 start(const QString &program, const QStringList &arguments);

private:
    QString m_hostDir;
};

} // namespace platform
