// Starting a companion program detached.
#include "platform/desktop/DetachedProgramStarter.h"

#include "platform/desktop/HostDirectory.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace platform {

void DetachedProgramStarter::startProgram(const QString &program, const QStringList &arguments)
{
    start(program, arguments);
}

qint64 DetachedProgramStarter::start(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!m_hostDir.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(HostDirectory::environmentVariable(), m_hostDir);
        process.setProcessEnvironment(environment);
    }
    // A program that cannot start is not the caller's concern.
    qint64 pid = 0;
    return process.startDetached(&pid) ? pid : 0;
}

} // namespace platform
