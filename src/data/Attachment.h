// One attachment to a Firebird database: an embedded file path or "host/port:path" on a server.
// The connection character set is always UTF8; the server translates to and from the database's.
#pragma once

#include "data/FbRef.h"

#include <QString>
#include <memory>

namespace Firebird {
class IAttachment;
}

namespace data {

struct AttachParams
{
    QString database; // a file path (embedded) or host[/port]:path (server)
    QString user = QStringLiteral("SYSDBA");
    QString password; // never logged or shown
    QString role;
};

class Attachment
{
public:
    // Attaches to an existing database. Throws FbError with Firebird's message on failure.
    static Attachment open(const AttachParams &params);
    // Creates a new database with BIG_5 as its default character set (SQL dialect 3).
    static Attachment create(const AttachParams &params);

    Attachment(Attachment &&other) noexcept;
    Attachment &operator=(Attachment &&other) noexcept;
    Attachment(const Attachment &) = delete;
    Attachment &operator=(const Attachment &) = delete;
    ~Attachment();

    bool isOpen() const { return bool(m_handle); }
    Firebird::IAttachment *handle() const { return m_handle.get(); }
    const QString &database() const { return m_database; }
    // Shared with the statements and transactions made on this attachment: false once it has
    // ended, after which their handles are only released (the client library must not be asked to
    // free them through an attachment that is gone).
    std::shared_ptr<const bool> aliveToken() const { return m_alive; }

    // Runs one statement without parameters in a transaction of its own, committed at once (DDL).
    void executeImmediate(const QString &sql);
    void detach();
    // Asks the server whether the attachment still works; false when it does not. Never throws.
    bool ping();
    // Drops the database and ends the attachment.
    void dropDatabase();

private:
    Attachment(fb::Ref<Firebird::IAttachment> handle, QString database);
    // Attaches to the database, or creates it first.
    static Attachment attach(const AttachParams &params, bool creating);
    void markEnded();
    fb::Ref<Firebird::IAttachment> m_handle;
    QString m_database;
    std::shared_ptr<bool> m_alive;
};

} // namespace data
