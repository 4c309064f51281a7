// Creating a database with the shared schema.
#include "data/Schema.h"

#include "data/Attachment.h"
#include "data/FbError.h"
#include "data/SchemaScript.h"

#include <QDir>
#include <QFile>

// Builds a new database from SQL scripts held in the Qt resources: they are listed in name order,
// read as UTF-8 and run one after another on a fresh attachment. Both script readers register the
// resources first, through a function outside any namespace because Q_INIT_RESOURCE does not work
// inside one.
static void initSchemaResources()
{
    Q_INIT_RESOURCE(schema);
}

namespace data {

namespace {
const QString kSchemaDir = QStringLiteral(":/data/schema");
}

QStringList Schema::scriptNames()
{
    initSchemaResources();
    return QDir(kSchemaDir).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
}

QString Schema::scriptText(const QString &name)
{
    initSchemaResources();
    QFile file(kSchemaDir + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        throw FbError(QStringLiteral("Schema script %1 is missing").arg(name));
    return QString::fromUtf8(file.readAll());
}

void Schema::apply(Attachment &attachment)
{
    for (const QString &name : scriptNames())
        SchemaScript::run(attachment, scriptText(name), name);
}

void Schema::create(const AttachParams &params)
{
    Attachment attachment = Attachment::create(params);
    try {
        apply(attachment);
    } catch (...) {
        // Without the drop, a script failing part way would leave a half-built database behind.
        attachment.dropDatabase();
        throw;
    }
    attachment.detach();
}

} // namespace data
