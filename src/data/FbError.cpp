// Conversion of Firebird's status vector into FbError.
#include "data/FbError.h"

#include "data/FbClient.h"

#include <ibase.h>

namespace data {

FbError::FbError(const QString &message, int sqlCode, QVector<long> codes)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode),
      m_codes(std::move(codes))
{
}

FbError FbError::fromStatus(Firebird::IStatus *status)
{
    const intptr_t *vector = status->getErrors();
    char buffer[2048] = {};
    fb::util()->formatStatus(buffer, sizeof buffer - 1, status);
    QString message = QString::fromUtf8(buffer).trimmed();
    QVector<long> codes;
    // The vector is a list of (kind, value) pairs ending with isc_arg_end; error codes are isc_arg_gds.
    for (const intptr_t *p = vector; *p != isc_arg_end;) {
        const intptr_t kind = p[0];
        if (kind == isc_arg_gds)
            codes.append(static_cast<long>(p[1]));
        if (kind == isc_arg_cstring)
            p += 3;
        else
            p += 2;
    }
    const int sqlCode = static_cast<int>(isc_sqlcode(reinterpret_cast<const ISC_STATUS *>(vector)));
    if (message.isEmpty())
        message = QStringLiteral("Database error %1").arg(codes.isEmpty() ? 0 : codes.first());
    return FbError(message, sqlCode, codes);
}

bool FbError::isUpdateConflict() const
{
    return hasCode(isc_update_conflict);
}

bool FbError::isLockConflict() const
{
    return hasCode(isc_update_conflict) || hasCode(isc_deadlock) || hasCode(isc_lock_conflict) ||
           hasCode(isc_lock_timeout);
}

} // namespace data
