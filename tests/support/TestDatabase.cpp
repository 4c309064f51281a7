// Template and per-test databases.
#include "TestDatabase.h"

#include "TestPaths.h"
#include "data/Schema.h"

#include <QFile>
#include <mutex>

namespace testsupport {

// Makes database files for tests and the parameters that open them by plain path. The schema is
// created once in a template under runDirectory(), and each test database is a file copy in a new
// directory, so changes to one do not reach another.
data::AttachParams embeddedParams(const QString &path)
{
    data::AttachParams p;
    p.database = path;
    return p;
}

QString copyOfSchemaDatabase(const QString &hint)
{
    static QString templatePath;
    static std::once_flag once;
    // If creating the schema throws, the flag stays unset and the next call tries again.
    std::call_once(once, [] {
        templatePath = runDirectory() + QStringLiteral("/schema-template.fdb");
        data::Schema::create(embeddedParams(templatePath));
    });
    const QString path = newTestDirectory(hint) + QStringLiteral("/test.fdb");
    if (!QFile::copy(templatePath, path))
        throw std::runtime_error("cannot copy the template database");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

QString newEmptyDatabase(const QString &hint)
{
    const QString path = newTestDirectory(hint) + QStringLiteral("/empty.fdb");
    data::Attachment::create(embeddedParams(path)).detach();
    return path;
}

} // namespace testsupport
