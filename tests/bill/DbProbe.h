// Direct reads and writes of a test database, beside the workstation under test: statements run
// on an attachment of their own, each committed at once.
#pragma once

#include "data/Attachment.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace billtest {

class DbProbe
{
public:
    explicit DbProbe(data::AttachParams params);

    // Runs each statement in a transaction of its own (DDL included).
    void exec(const QStringList &statements);
    void exec(const QString &statement, const QVariantMap &bindings = {});
    // The first column of the first row, invalid when there is no row.
    QVariant scalar(const QString &sql, const QVariantMap &bindings = {});
    // Every row, each as column name -> value.
    QList<QVariantMap> rows(const QString &sql, const QVariantMap &bindings = {});

    // A host directory whose connections file names the database (with its password file when
    // the params carry a password).
    static void writeConnection(const QString &hostDir, const data::AttachParams &params);

private:
    data::AttachParams m_params;
};

} // namespace billtest
