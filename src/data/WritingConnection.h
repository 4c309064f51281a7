// The writing connection (SQLConnection2): opened on demand and closed when nothing uses it. Bill
// numbering, the bill write and the average-cost update run on it inside an explicit transaction
// (read committed, record version, wait on locks).
#pragma once

#include "data/Attachment.h"
#include "data/Transaction.h"

#include <QString>
#include <memory>
#include <optional>

namespace data {

class Statement;

class WritingConnection
{
public:
    WritingConnection(QString hostDir, QString name = QStringLiteral("Lumeko"));
    ~WritingConnection();

    // Keeps the connection open while it lives; the last lease to end closes it, unless a
    // transaction is still open.
    class Lease
    {
    public:
        explicit Lease(WritingConnection &connection);
        ~Lease();
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;

    private:
        WritingConnection &m_connection;
    };
    Lease use() { return Lease(*this); }

    bool isOpen() const;
    Attachment &attachment();

    // The transaction scope. The id is kept for callers that name their transaction.
    void startTransaction(int id = 1);
    void commit();
    void rollback();
    bool inTransaction() const;
    int transactionId() const { return m_transactionId; }
    Transaction &transaction();

    // A statement prepared inside the open transaction.
    std::unique_ptr<Statement> prepare(const QString &sql);

private:
    void acquire();
    void release();
    void closeIfUnused();
    QString m_hostDir;
    QString m_name;
    int m_users = 0;
    int m_transactionId = 0;
    std::optional<Attachment> m_attachment;
    std::optional<Transaction> m_transaction;
};

} // namespace data
