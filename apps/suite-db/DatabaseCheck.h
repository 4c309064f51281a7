// Checks a database against the shared schema: every table and column the schema scripts create
// must be there. Used by `suite-db check` and by tests.
#pragma once

#include <QString>
#include <QStringList>

namespace data {
class Attachment;
}

namespace suitedb {

struct CheckReport
{
    QStringList problems; // one line per missing table or column
    QStringList tables;   // "NAME rows" per schema table found
    bool ok() const { return problems.isEmpty(); }
};

// The tables and their columns the schema scripts create, upper case, in script order.
QList<QPair<QString, QStringList>> schemaTables();
CheckReport checkDatabase(data::Attachment &attachment);

} // namespace suitedb
