// Conversion of Firebird's status vector into FbError.
#include "data/FbError.h"

#include "data/FbClient.h"

#include <atomic>
#include <ibase.h>

namespace data {

namespace {

// Shared by all threads, hence atomic. Only fromStatus() raises it and nothing resets it, so
// callers compare two readings; an FbError constructed directly is not counted.
std::atomic<quint64> g_connectionLosses{0};

} // namespace

FbError::FbError(const QString &message, int sqlCode, QVector<long> codes)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode),
      m_codes(std::move(codes))
{
}

// Returns the error without throwing it; a lost connection is counted here even if the caller then
// discards the error.
FbError FbError::fromStatus(Firebird::IStatus *status)
{
    const intptr_t *vector = status->getErrors();
    char buffer[2048] = {};
    // The size passed is one short, so the last byte of the zeroed buffer stays a terminator.
    fb::util()->formatStatus(buffer, sizeof buffer - 1, status);
    QString message = QString::fromUtf8(buffer).trimmed();
    QVector<long> codes;
    // The vector is a list of (kind, value) pairs ending with isc_arg_end; error codes are isc_arg_gds.
    for (const intptr_t *p = vector; *p != isc_arg_end;) {
        const intptr_t kind = p[0];
        if (kind == isc_arg_gds)
            codes.append(static_cast<long>(p[1]));
        // A counted string takes three slots (kind, length, address); stepping by two would read
        // its address as the next kind.
        if (kind == isc_arg_cstring)
            p += 3;
        else
            p += 2;
    }
    const int sqlCode = static_cast<int>(isc_sqlcode(reinterpret_cast<const ISC_STATUS *>(vector)));
    // With no text, codes {335544336, ...} give "Database error 335544336", and no codes give 0.
    if (message.isEmpty())
        message = QStringLiteral("Database error %1").arg(codes.isEmpty() ? 0 : codes.first());
    FbError error(message, sqlCode, codes);
    if (error.isConnectionLost())
        ++g_connectionLosses;
    return error;
}

bool FbError::isUpdateConflict() const
{
    return hasCode(isc_update_conflict);
}

bool FbError::isDuplicateKey() const
{
    // A constraint reports the first code, a plain unique index the second.
    return hasCode(isc_unique_key_violation) || hasCode(isc_no_dup);
}

bool FbError::isLockConflict() const
{
    return hasCode(isc_update_conflict) || hasCode(isc_deadlock) || hasCode(isc_lock_conflict) ||
           hasCode(isc_lock_timeout);
}

bool FbError::isConnectionLost() const
{
    // One match anywhere in the vector is enough, not just in its first code.
    for (long code : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection,
                      isc_conn_lost, isc_att_shutdown, isc_shutdown})
        if (hasCode(code))
            return true;
    return false;
}

quint64 FbError::connectionLosses()
{
    return g_connectionLosses.load();
}

} // namespace data
