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
#include <array>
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

    bool isStored(const QString &billId) const { return version(billId).has_value(); }
    // The version last read or written; nullopt when the bill is not known to be stored.
    std::optional<qint64> version(const QString &billId) const
    {
        if (const std::optional<Key> key = Key::of(billId)) {
            const auto it = m_versions.constFind(*key);
            return it == m_versions.cend() ? std::nullopt : std::optional<qint64>(*it);
        }
        const auto it = m_otherIds.constFind(billId);
        return it == m_otherIds.cend() ? std::nullopt : std::optional<qint64>(*it);
    }
    void setVersion(const QString &billId, qint64 version)
    {
        if (const std::optional<Key> key = Key::of(billId))
            m_versions.insert(*key, version);
        else
            m_otherIds.insert(billId, version);
    }
    void forget(const QString &billId)
    {
        if (const std::optional<Key> key = Key::of(billId))
            m_versions.remove(*key);
        else
            m_otherIds.remove(billId);
    }
    void clear()
    {
        m_versions.clear();
        m_otherIds.clear();
    }

private:
    // A bill number held in place, one byte a character (a list of 200,000 bills notes every one
    // of them: a text of its own for each would cost more than the number).
    struct Key
    {
        static constexpr qsizetype kMax = 20; // the width of the bill number column
        std::array<char, kMax> bytes{};
        quint8 size = 0;

        // nullopt for a number longer than the column or with a character beyond Latin-1.
        static std::optional<Key> of(const QString &id)
        {
            if (id.size() > kMax)
                return std::nullopt;
            Key key;
            key.size = quint8(id.size());
            for (qsizetype i = 0; i < id.size(); ++i) {
                const char16_t unit = id.at(i).unicode();
                if (unit > 0xff)
                    return std::nullopt;
                key.bytes[std::size_t(i)] = char(unit);
            }
            return key;
        }
        friend bool operator==(const Key &a, const Key &b)
        {
            return a.size == b.size && a.bytes == b.bytes;
        }
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashBits(key.bytes.data(), key.size, seed);
        }
    };

    QHash<Key, qint64> m_versions;
    QHash<QString, qint64> m_otherIds; // the numbers a Key cannot hold
};

} // namespace data
