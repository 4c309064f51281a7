// Starting a companion program detached.
#include "platform/desktop/DetachedProgramStarter.h"

#include <QProcess>

namespace platform {

void DetachedProgramStarter::startProgram(const QString &program, const QStringList &arguments)
{
    // A program that is missing or cannot start is not the caller's concern.
    QProcess::startDetached(program, arguments);
}

} // namespace platform
