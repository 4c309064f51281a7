// Which bills this form knows to be stored, each with the record version (RDB$RECORD_VERSION)
// of its header row as the form last read or wrote it. The header list fills it as its rows are
// read (every read of the list starts it again), and the bill write after each commit.
//
// A bill that is not known here was never seen stored: saving it inserts and never replaces.
// The version lets the save find out whether another workstation changed or deleted the bill
// since this form read it: each new row version carries the number of the transaction that made
// it, and a bill write (delete and insert) or any update makes a new one.
#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace data {

class StoredBillVersions
{
public:
    // Stored, but read by a list whose statement does not select the version.
    static constexpr qint64 unknownVersion() { return -1; }
    // The name under which the header lists select the version.
    static QString columnName() { return QStringLiteral("REC_VERSION"); }
    // ", RDB$RECORD_VERSION AS REC_VERSION": what a header list's select list adds.
    static QString selectColumn() { return QStringLiteral(", RDB$RECORD_VERSION AS REC_VERSION"); }

    bool isStored(const QString &billId) const { return m_versions.contains(billId); }
    // The version last read or written; nullopt when the bill is not known to be stored.
    std::optional<qint64> version(const QString &billId) const
    {
        const auto it = m_versions.constFind(billId);
        return it == m_versions.cend() ? std::nullopt : std::optional<qint64>(*it);
    }
    void setVersion(const QString &billId, qint64 version) { m_versions.insert(billId, version); }
    void forget(const QString &billId) { m_versions.remove(billId); }
    void clear() { m_versions.clear(); }

private:
    QHash<QString, qint64> m_versions;
};

} // namespace data
