// Databases for tests: the schema is created once per test program run into a template file, and
// each test gets its own copy of it.
#pragma once

#include "data/Attachment.h"

#include <QString>

namespace testsupport {

// A copy of the schema template in a directory of its own; returns the database file's path.
QString copyOfSchemaDatabase(const QString &hint = QString());
// An empty database (no schema) for tests of the data layer itself.
QString newEmptyDatabase(const QString &hint = QString());
data::AttachParams embeddedParams(const QString &path);

} // namespace testsupport
