// Rows of a query as the tests compare them: each row a map of column name to value, read in a
// read-only transaction of its own on the attachment given.
#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

namespace data {
class Attachment;
}

namespace testsupport {

QList<QVariantMap> storedRows(data::Attachment &attachment, const QString &sql, const QVariantMap &bindings = {});

} // namespace testsupport
