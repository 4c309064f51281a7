// Test host directories with copied companions.
#include "CompanionHost.h"

#include "DemoBuilder.h"
#include "TestPaths.h"
#include "FirebirdServer.h"
#include "data/ConnectionConfig.h"
#include "data/Schema.h"
#include "data/SchemaScript.h"
#include "platform/desktop/ProgramNames.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace companiontest {

namespace {

// Sets up a host directory and runs copies of the built companion programs in it. A host starts
// from connection parameters, stored by writeConnection(), or from demo(), where DemoBuilder fills
// a new directory. addProgram() and addLibrary() then bring in files through copyFromBin(), which
// has to happen before run() or start() can launch a program from m_dir. Failed copies throw,
// whereas a program that does not finish is reported in its ProgramRun.
QString copyFromBin(const QString &fileName, const QString &dir)
{
    const QString source = QDir(testsupport::binDirectory()).filePath(fileName);
    const QString target = QDir(dir).filePath(fileName);
    // QFile::copy does not overwrite, so an earlier copy has to go first or adding the same file
    // twice would throw.
    QFile::remove(target);
    if (!QFile::copy(source, target))
        throw std::runtime_error(("cannot copy " + source + " to " + target).toStdString());
    return target;
}

} // namespace

CompanionHost::CompanionHost(const data::AttachParams &params, const QString &hint)
    : m_dir(testsupport::newTestDirectory(hint))
{
    writeConnection(params);
}

void CompanionHost::writeConnection(const data::AttachParams &params)
{
    // Stays empty without a password; no password file is then written here.
    QString passwordFile;
    if (!params.password.isEmpty()) {
        passwordFile = QStringLiteral("lumeko.pass");
        QFile file(filePath(passwordFile));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write the password file");
        // Narrowed before the write, so the password is not first stored under the default
        // permissions.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        file.write(params.password.toUtf8());
    }
    data::ConnectionConfig::write(m_dir, QStringLiteral("Lumeko"), params.database, params.user,
                                  passwordFile);
}

// Uses the private default constructor, so writeConnection() is not called on this path.
CompanionHost CompanionHost::demo(const QString &hint)
{
    CompanionHost host;
    host.m_dir = testsupport::newTestDirectory(hint);
    suitedb::DemoBuilder::build({host.m_dir, false});
    return host;
}

QString CompanionHost::filePath(const QString &name) const
{
    return QDir(m_dir).filePath(name);
}

QString CompanionHost::addProgram(const QString &baseName)
{
    return copyFromBin(platform::ProgramNames::programFileName(baseName), m_dir);
}

QString CompanionHost::addLibrary(const QString &baseName)
{
    return copyFromBin(platform::ProgramNames::libraryFileName(baseName), m_dir);
}

ProgramRun CompanionHost::run(const QString &baseName, const QStringList &args, int timeoutMs) const
{
    QProcess process;
    process.start(platform::ProgramNames::programFile(m_dir, baseName), args);
    ProgramRun result;
    // Also false when the program could not be started; errorString() then tells that from a
    // timeout. In both cases exitCode keeps its initial -1.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Gives the killed process time to end before the QProcess is destroyed.
        process.waitForFinished(5000);
        result.err = QStringLiteral("did not finish: ") + process.errorString();
        return result;
    }
    // After a crash exitCode() is not valid, so -1 stands for it.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Returns without waiting for the program to be up. The caller must delete the object unless
// parent does. Standard error goes to the test's own, while standard output stays readable from
// the object.
QProcess *CompanionHost::start(const QString &baseName, const QStringList &args, QObject *parent) const
{
    auto *process = new QProcess(parent);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(platform::ProgramNames::programFile(m_dir, baseName), args);
    return process;
}

data::AttachParams serverDemo(const CompanionHost &host)
{
    suitedb::DemoBuilder::writeSettingsFiles(host.dir());
    const data::AttachParams params =
        testsupport::FirebirdServer::shared().params(host.filePath(suitedb::DemoBuilder::databaseFileName()));
    // The order matters: the schema has to exist before demo.sql can fill its tables.
    data::Schema::create(params);
    QFile demo(QStringLiteral(":/demo/demo.sql"));
    if (!demo.open(QIODevice::ReadOnly))
        throw std::runtime_error("the demo data are not built in");
    data::Attachment attachment = data::Attachment::open(params);
    data::SchemaScript::run(attachment, QString::fromUtf8(demo.readAll()), QStringLiteral("demo.sql"));
    return params;
}

} // namespace companiontest
