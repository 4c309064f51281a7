// The suite's shared schema: the script files under src/data/schema, built into the library, run in
// name order on a new database.
#pragma once

#include <QString>
#include <QStringList>

namespace data {

class Attachment;
struct AttachParams;

class Schema
{
public:
    // The schema scripts' names, in the order they run.
    static QStringList scriptNames();
    static QString scriptText(const QString &name);
    // Runs every schema script on an open, empty database.
    static void apply(Attachment &attachment);
    // Creates a new database file (or server database) and applies the schema.
    static void create(const AttachParams &params);
};

} // namespace data
