// Starts a program beside the running one (QProcess::startDetached): no shell, no waiting, its
// exit code never looked at.
#pragma once

#include "platform/desktop/ProgramStarter.h"

namespace platform {

class DetachedProgramStarter : public ProgramStarter
{
public:
    void startProgram(const QString &program, const QStringList &arguments) override;
};

} // namespace platform
