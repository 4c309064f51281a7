// A program starter for tests: records each program and its arguments, starts nothing.
#pragma once

#include "platform/desktop/ProgramStarter.h"

#include <QList>

namespace billtest {

class RecordingProgramStarter : public platform::ProgramStarter
{
public:
    struct Start
    {
        QString program;
        QStringList arguments;
    };

    void startProgram(const QString &program, const QStringList &arguments) override
    {
        m_starts.append({program, arguments});
    }
    const QList<Start> &starts() const { return m_starts; }
    void clear() { m_starts.clear(); }

private:
    QList<Start> m_starts;
};

} // namespace billtest
