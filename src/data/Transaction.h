// A transaction with an explicit parameter block. It rolls back when it ends without commit().
#pragma once

#include "data/FbRef.h"

#include <memory>

namespace Firebird {
class ITransaction;
}

namespace data {

class Attachment;

enum class TransactionKind {
    // Writing: read committed, record version, wait on locks.
    ReadWrite,
    // Writing as above, but a row another transaction holds fails the statement at once with a
    // lock conflict instead of waiting for that transaction to end.
    ReadWriteNoWait,
    // Browsing reads: read-only read committed, which may stay open without holding back garbage collection.
    ReadOnly,
    // Snapshot of the database as it was when the transaction started (checks and tools only).
    Snapshot,
};

class Transaction
{
public:
    // Starts the transaction; throws UsageError when the attachment is not open.
    Transaction(Attachment &attachment, TransactionKind kind = TransactionKind::ReadWrite);
    Transaction(Transaction &&other) noexcept;
    Transaction &operator=(Transaction &&) = delete;
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    ~Transaction();

    void commit();
    void rollback();
    bool isActive() const { return bool(m_handle); }
    TransactionKind kind() const { return m_kind; }
    Attachment &attachment() const { return *m_attachment; }
    Firebird::ITransaction *handle() const { return m_handle.get(); }

private:
    Attachment *m_attachment;
    TransactionKind m_kind;
    fb::Ref<Firebird::ITransaction> m_handle;
    std::shared_ptr<const bool> m_attachmentAlive;
};

} // namespace data
