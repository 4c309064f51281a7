// Scripts in the conventions of Firebird's isql: statements end with the terminator (";" unless a
// SET TERM changes it), "--" comments, quoted texts kept whole. Used for the schema and demo data.
#pragma once

#include <QString>
#include <QStringList>

namespace data {

class Attachment;

class SchemaScript
{
public:
    // Splits a script into its statements, without terminators, SET TERM and COMMIT lines.
    static QStringList split(const QString &script);
    // Runs every statement of the script, each committed on its own. A failure names the
    // statement's first line and carries Firebird's message.
    static void run(Attachment &attachment, const QString &script, const QString &scriptName = QString());
};

} // namespace data
