// The versions a form notes for the bills it read: every bill number, whatever its characters
// or length, is its own entry.
#include "records/StoredBillVersions.h"

#include <gtest/gtest.h>

using data::StoredBillVersions;

namespace {

TEST(StoredBillVersions, EveryNumberIsItsOwnEntry)
{
    // Numbers that differ only in length, in a character beyond one byte (U+4E01 and U+0001 share
    // their low byte), or at the column's width and beyond it.
    const QStringList ids = {
        QString(),
        QStringLiteral("A1"),
        QStringLiteral("A10"),
        QStringLiteral("A1\u0001"),
        QStringLiteral("A1\u4E01"),
        QStringLiteral("總部202612250001"),
        QStringLiteral("12345678901234567890"),
        QStringLiteral("123456789012345678901"),
        QStringLiteral("1234567890123456789\u00E9"),
    };
    StoredBillVersions versions;
    for (qsizetype i = 0; i < ids.size(); ++i)
        versions.setVersion(ids[i], 100 + i);
    for (qsizetype i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(ids[i].toStdString());
        EXPECT_TRUE(versions.isStored(ids[i]));
        EXPECT_EQ(versions.version(ids[i]), std::optional<qint64>(100 + i));
    }
    EXPECT_FALSE(versions.isStored(QStringLiteral("A")));
    EXPECT_FALSE(versions.isStored(QStringLiteral("A1\u4E02")));
    EXPECT_FALSE(versions.isStored(QStringLiteral("1234567890123456789")));

    // Forgetting one, or writing it again, leaves the others.
    versions.forget(QStringLiteral("A1\u4E01"));
    versions.forget(QStringLiteral("123456789012345678901"));
    versions.setVersion(QStringLiteral("A1"), 7);
    for (qsizetype i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(ids[i].toStdString());
        const bool forgotten = i == 4 || i == 7;
        EXPECT_EQ(versions.version(ids[i]),
                  forgotten ? std::nullopt : std::optional<qint64>(i == 1 ? 7 : 100 + i));
    }
    versions.clear();
    for (const QString &id : ids)
        EXPECT_FALSE(versions.isStored(id));
}

} // namespace
