// A host directory for companion tests: connections.ini pointing at a test database (with a
// password file for a server), and copies of the built companion programs and libraries, since a
// program reads connections.ini from its own directory and a link would resolve to the build's.
#pragma once

#include "data/Attachment.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace companiontest {

struct ProgramRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

class CompanionHost
{
public:
    explicit CompanionHost(const data::AttachParams &params, const QString &hint = QString());
    // The demo database and settings files (suite-db demo) in a new directory.
    static CompanionHost demo(const QString &hint = QStringLiteral("demo"));

    const QString &dir() const { return m_dir; }
    // Points connections.ini at the database; a password goes into an owner-only password file.
    void writeConnection(const data::AttachParams &params);
    QString filePath(const QString &name) const;

    // Copies the program (base name) from the build's bin directory; returns the copy's path.
    QString addProgram(const QString &baseName);
    // Copies the library (base name, as platform::ProgramNames spells its file).
    QString addLibrary(const QString &baseName);

    // Runs a copied program to its end.
    ProgramRun run(const QString &baseName, const QStringList &args, int timeoutMs = 60000) const;
    // Starts a copied program and returns it running.
    QProcess *start(const QString &baseName, const QStringList &args, QObject *parent = nullptr) const;

private:
    CompanionHost() = default;
    QString m_dir;
};

// The demo database made through the test server (so that the server's user owns it and several
// processes can open it), with the demo's settings files in the host directory.
data::AttachParams serverDemo(const CompanionHost &host);

} // namespace companiontest
