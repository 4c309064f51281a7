// How rules start a companion program: by its file and an argument list, never through a shell,
// with a normal window and without waiting for it. Production uses DetachedProgramStarter; tests
// record the requests.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

class ProgramStarter
{
public:
    virtual ~ProgramStarter() = default;

    // Starts program with arguments, each passed as one argument as it is. Whether the program
    // could be started is not reported: callers go on either way.
    virtual void startProgram(const QString &program, const QStringList &arguments) = 0;
};

} // namespace platform
