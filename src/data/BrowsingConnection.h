// The browsing connection (SQLConnection1): opened when the bill form loads and kept open. Every
// list, lookup and single-row read runs on it, in a read-only read-committed transaction that may
// stay open, so it always sees what other workstations have committed. When the server has gone
// away, the next use finds the attachment dead and attaches afresh, so the form keeps working
// once the server is back.
#pragma once

#include "data/Attachment.h"
#include "data/Transaction.h"

#include <QString>
#include <memory>
#include <optional>

namespace data {

class Statement;

class BrowsingConnection
{
public:
    BrowsingConnection(QString hostDir, QString name = QStringLiteral("Lumeko"));
    ~BrowsingConnection();

    // Reads the connection settings afresh and attaches; does nothing when already open.
    void open();
    void close();
    bool isOpen() const;
    Attachment &attachment();
    // The kept read-only transaction; started again if it has ended.
    Transaction &readTransaction();
    // A statement prepared on this connection, to be run with readTransaction().
    std::unique_ptr<Statement> prepare(const QString &sql);

private:
    // Ends the attachment when a lost connection was reported since it was last checked and it
    // no longer answers.
    void dropIfLost();

    QString m_hostDir;
    QString m_name;
    std::optional<Attachment> m_attachment;
    std::optional<Transaction> m_read;
    quint64 m_lossesSeen = 0;
};

} // namespace data
