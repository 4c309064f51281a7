// The demo database and settings files.
#include "DemoBuilder.h"

#include "CdsTool.h"
#include "data/Attachment.h"
#include "data/ConnectionConfig.h"
#include "data/Schema.h"
#include "data/SchemaScript.h"
#include "platform/text/Big5.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <stdexcept>

// Builds a demo set from files compiled into the program: a database with schema and data, and the
// settings files beside it. build() creates the schema, loads the demo rows, and only then writes
// the settings and the connection entry, so a failed load leaves existing settings files
// untouched. Text files are converted from UTF-8 to Big5 on the way out, and the tables go from
// CSV through CdsTool.
static void initDemoResources()
{
    // Qt's macro declares a function and cannot be used inside a namespace, which is why this
    // wrapper stands outside suitedb.
    Q_INIT_RESOURCE(demo);
}

namespace suitedb {

namespace {

QByteArray demoFile(const QString &name)
{
    initDemoResources();
    QFile f(QStringLiteral(":/demo/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("the demo file " + name + " is missing from the program").toStdString());
    return f.readAll();
}

void writeBig5(const QString &path, const QString &text)
{
    // QSaveFile writes to a temporary file and replaces the target on commit(), so a failure
    // leaves the old file whole. commit() also fails after a failed write, which is why write() is
    // not checked itself.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error(("cannot write " + path + ": " + f.errorString()).toStdString());
    QString crlf = text;
    // Existing CRLF pairs are folded to LF first; otherwise they would come out as CR CR LF.
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    f.write(platform::Big5::encode(crlf));
    if (!f.commit())
        throw std::runtime_error(("cannot write " + path + ": " + f.errorString()).toStdString());
}

} // namespace

QString DemoBuilder::databaseFileName()
{
    return QStringLiteral("demo.fdb");
}

void DemoBuilder::fillDemoData(const QString &databasePath)
{
    data::AttachParams params;
    params.database = databasePath;
    data::Attachment db = data::Attachment::open(params);
    data::SchemaScript::run(db, QString::fromUtf8(demoFile(QStringLiteral("demo.sql"))),
                            QStringLiteral("demo.sql"));
}

void DemoBuilder::writeSettingsFiles(const QString &hostDir)
{
    const QDir dir(hostDir);
    for (const char *ini : {"BillKind.ini", "Quarvix.ini"})
        writeBig5(dir.filePath(QLatin1String(ini)), QString::fromUtf8(demoFile(QLatin1String(ini))));
    // The tables travel as CSV inside the program and are written as the administrator's tool would.
    initDemoResources();
    // CdsTool opens the resource paths itself, without demoFile(), so the resources must have been
    // registered by the call above.
    for (const char *table : {"Quarvix", "Power"})
        cdstool::CdsTool::fromCsv(QStringLiteral(":/demo/%1.csv").arg(QLatin1String(table)),
                                  dir.filePath(QStringLiteral("%1.dat").arg(QLatin1String(table))),
                                  platform::CdsFile::Encoding::Big5);
}

void DemoBuilder::build(const DemoOptions &options)
{
    QDir().mkpath(options.hostDir);
    const QDir dir(options.hostDir);
    const QString dbPath = dir.absoluteFilePath(databaseFileName());
    if (QFile::exists(dbPath)) {
        if (!options.replace)
            throw std::runtime_error(
                ("the demo database " + dbPath + " exists already (use --replace)").toStdString());
        QFile::remove(dbPath);
    }
    data::AttachParams params;
    params.database = dbPath;
    data::Schema::create(params);
    try {
        fillDemoData(dbPath);
    } catch (...) {
        // By now unwinding has destroyed fillDemoData()'s local attachment, so the file is removed
        // after that connection object is gone.
        QFile::remove(dbPath);
        throw;
    }
    writeSettingsFiles(options.hostDir);
    data::ConnectionConfig::write(options.hostDir, QStringLiteral("Lumeko"), dbPath,
                                  QStringLiteral("SYSDBA"));
}

} // namespace suitedb
