// The on-demand writing connection and its transaction scope.
#include "data/WritingConnection.h"

#include "data/ConnectionConfig.h"
#include "data/Statement.h"
#include "data/UsageError.h"

namespace data {

// Holds an attachment opened on demand and at most one transaction on it. Leases are counted in
// m_users, while startTransaction() opens the attachment itself if no lease has done so.
// closeIfUnused() runs when a lease ends or a transaction finishes, and detaches only when the
// count is zero and no transaction is active. With one lease held, a commit leaves the attachment
// open; with none, the same commit detaches.
WritingConnection::WritingConnection(QString hostDir, QString name)
    : m_hostDir(std::move(hostDir)), m_name(std::move(name))
{
}

WritingConnection::~WritingConnection()
{
    // The transaction goes first so that its rollback can still run on a live attachment.
    m_transaction.reset();
    m_attachment.reset();
}

WritingConnection::Lease::Lease(WritingConnection &connection) : m_connection(connection)
{
    m_connection.acquire();
}

WritingConnection::Lease::~Lease()
{
    m_connection.release();
}

void WritingConnection::acquire()
{
    if (!m_attachment) {
        const ConnectionConfig config = ConnectionConfig::read(m_hostDir, m_name);
        m_attachment.emplace(Attachment::open(config.params));
    }
    // Counted only once the attachment is open: if opening throws, the lease is never constructed
    // and its destructor will not call release().
    ++m_users;
}

void WritingConnection::release()
{
    if (m_users > 0)
        --m_users;
    closeIfUnused();
}

void WritingConnection::closeIfUnused()
{
    if (m_users == 0 && !inTransaction()) {
        // A transaction that was ended directly through transaction() can still be stored here,
        // inactive. It points to the attachment, so it is dropped before it.
        m_transaction.reset();
        try {
            m_attachment.reset();
        } catch (...) {
            // The attachment is gone either way; a detach error has no caller here.
        }
    }
}

bool WritingConnection::isOpen() const
{
    return m_attachment.has_value();
}

Attachment &WritingConnection::attachment()
{
    if (!m_attachment)
        throw UsageError(QStringLiteral("The writing connection is not open"));
    return *m_attachment;
}

void WritingConnection::startTransaction(int id)
{
    if (inTransaction())
        throw UsageError(QStringLiteral("A transaction is already active on the writing connection"));
    if (!m_attachment) {
        const ConnectionConfig config = ConnectionConfig::read(m_hostDir, m_name);
        m_attachment.emplace(Attachment::open(config.params));
    }
    m_transaction.emplace(*m_attachment, TransactionKind::ReadWrite);
    m_transactionId = id;
}

void WritingConnection::commit()
{
    if (!inTransaction())
        throw UsageError(QStringLiteral("No transaction is active on the writing connection"));
    // If this throws, m_transaction is kept and still active, so the caller can go on to
    // rollback().
    m_transaction->commit();
    m_transaction.reset();
    closeIfUnused();
}

void WritingConnection::rollback()
{
    if (!inTransaction())
        return;
    try {
        m_transaction->rollback();
    } catch (...) {
        // Even a failed rollback drops the transaction, so that inTransaction() turns false and a
        // new one can start.
        m_transaction.reset();
        closeIfUnused();
        throw;
    }
    m_transaction.reset();
    closeIfUnused();
}

bool WritingConnection::inTransaction() const
{
    return m_transaction && m_transaction->isActive();
}

Transaction &WritingConnection::transaction()
{
    if (!inTransaction())
        throw UsageError(QStringLiteral("No transaction is active on the writing connection"));
    return *m_transaction;
}

std::unique_ptr<Statement> WritingConnection::prepare(const QString &sql)
{
    return std::make_unique<Statement>(transaction(), sql);
}

} // namespace data
