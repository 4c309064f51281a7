// A database error that keeps what Firebird said: its formatted message, the SQLCODE and the
// engine's error codes, so that callers can tell an update conflict from any other failure.
#pragma once

#include <QString>
#include <QVector>
#include <stdexcept>

namespace Firebird {
class IStatus;
}

namespace data {

class FbError : public std::runtime_error
{
public:
    FbError(const QString &message, int sqlCode = 0, QVector<long> codes = {});

    // Builds the error from a failed status vector; the message is Firebird's own text.
    static FbError fromStatus(Firebird::IStatus *status);

    QString message() const { return m_message; }
    int sqlCode() const { return m_sqlCode; }
    // The engine's error codes (isc_...) in the order the status vector lists them.
    const QVector<long> &codes() const { return m_codes; }
    bool hasCode(long code) const { return m_codes.contains(code); }
    // Another transaction changed or locked the row and committed: the caller may retry.
    bool isUpdateConflict() const;
    // A primary or unique key, or a unique index, refused a second row with the same key.
    bool isDuplicateKey() const;
    // A lock wait that ended in a conflict of any kind (update conflict, deadlock, lock timeout).
    bool isLockConflict() const;
    // The server or the network between went away: the attachment cannot be used any more.
    bool isConnectionLost() const;
    // How many errors read from a status vector so far told of a lost connection. A connection
    // kept open compares it with the count it saw last to know when to check its attachment.
    static quint64 connectionLosses();

private:
    QString m_message;
    int m_sqlCode;
    QVector<long> m_codes;
};

} // namespace data
