// Test reads and writes on an attachment of their own.
#include "DbProbe.h"

#include "StoredRows.h"
#include "data/ConnectionConfig.h"
#include "data/Statement.h"
#include "data/Transaction.h"

#include <QDir>
#include <QFile>

namespace billtest {

// Keeps nothing but the connection parameters between calls: exec and rows each open a new
// attachment from them, and scalar goes through rows. Writes are committed before exec returns, so
// a following read starts on a new attachment after the commit.
DbProbe::DbProbe(data::AttachParams params) : m_params(std::move(params)) {}

void DbProbe::exec(const QStringList &statements)
{
    data::Attachment a = data::Attachment::open(m_params);
    for (const QString &sql : statements) {
        // Committing inside the loop lets a later statement use a table created by an earlier one;
        // if one throws, those before it stay committed.
        data::Transaction t(a);
        data::Statement s(t, sql);
        s.execute(t);
        t.commit();
    }
}

void DbProbe::exec(const QString &statement, const QVariantMap &bindings)
{
    data::Attachment a = data::Attachment::open(m_params);
    data::Transaction t(a);
    data::Statement s(t, statement);
    for (auto it = bindings.begin(); it != bindings.end(); ++it)
        s.bind(it.key(), it.value());
    s.execute(t);
    t.commit();
}

QVariant DbProbe::scalar(const QString &sql, const QVariantMap &bindings)
{
    const QList<QVariantMap> all = rows(sql, bindings);
    // A COUNT query yields a row even when nothing matches, so it gives 0 here, not an invalid
    // value.
    if (all.isEmpty() || all.front().isEmpty())
        return {};
    return all.front().first();
}

QList<QVariantMap> DbProbe::rows(const QString &sql, const QVariantMap &bindings)
{
    data::Attachment a = data::Attachment::open(m_params);
    return testsupport::storedRows(a, sql, bindings);
}

void DbProbe::writeConnection(const QString &hostDir, const data::AttachParams &params)
{
    QString passwordFile;
    // Without a password no file is written, and the connection entry gets an empty file name.
    if (!params.password.isEmpty()) {
        passwordFile = QStringLiteral("lumeko.pass");
        QFile file(QDir(hostDir).filePath(passwordFile));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write the password file");
        // Permissions are narrowed to the owner before the password bytes go in.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        file.write(params.password.toUtf8());
    }
    data::ConnectionConfig::write(hostDir, QStringLiteral("Lumeko"), params.database, params.user,
                                  passwordFile);
}

} // namespace billtest
