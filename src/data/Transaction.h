// A transaction with an explicit parameter block. It rolls back when it ends without commit().
#pragma once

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
    Transaction(Attachment &attachment, TransactionKind kind = TransactionKind::ReadWrite);
    Transaction(Transaction &&other) noexcept;
    Transaction &operator=(Transaction &&) = delete;
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    ~Transaction();

    void commit();
    void rollback();
    bool isActive() const { return m_handle != nullptr; }
    TransactionKind kind() const { return m_kind; }
    Attachment &attachment() const { return *m_attachment; }
    Firebird::ITransaction *handle() const { return m_handle; }

private:
    Attachment *m_attachment;
    TransactionKind m_kind;
    Firebird::ITransaction *m_handle = nullptr;
    std::shared_ptr<const bool> m_attachmentAlive;
};

} // namespace data
