// A whole result fetched into an in-memory data set, which is then edited, indexed and summed
// without the server.
#include "data/StatementResult.h"

#include "TestDatabase.h"
#include "data/Attachment.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "platform/dataset/Aggregate.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <gtest/gtest.h>

using namespace data;

// Moves a query's rows into a ClientDataSet inside an inner block and goes on using it after the
// block has destroyed the transaction and the attachment. The statement passes by unique_ptr into
// StatementResult and on into lines.open(), so rows and field descriptions must be complete in
// memory when the block ends. The sum is added before the edit, so its second value shows that a
// posted change reaches an existing aggregate.
TEST(StatementResultTest, DataSetKeepsWorkingAfterTheConnectionIsGone)
{
    platform::ClientDataSet lines;
    {
        Attachment db = Attachment::open(testsupport::embeddedParams(testsupport::newEmptyDatabase()));
        db.executeImmediate(QStringLiteral("CREATE TABLE L (PROD_ID VARCHAR(20), PROD_NAME VARCHAR(50), "
                                           "QTY DOUBLE PRECISION, N INTEGER, D DATE)"));
        db.executeImmediate(QStringLiteral("INSERT INTO L VALUES ('P2', '烏龍茶', 3, 1, '2026-12-22')"));
        db.executeImmediate(QStringLiteral("INSERT INTO L VALUES ('P1', '綠茶', NULL, 2, NULL)"));
        db.executeImmediate(QStringLiteral("INSERT INTO L VALUES ('P3', '紅茶', 4.5, 3, NULL)"));
        Transaction t(db, TransactionKind::ReadOnly);
        // Ordering by N makes P2 the first record, which the name and date checks below read
        // without moving.
        auto s = std::make_unique<Statement>(t, QStringLiteral("SELECT * FROM L WHERE N >= :N ORDER BY N"));
        s->bind(QStringLiteral("N"), 1);
        s->open(t);
        lines.open(std::make_unique<StatementResult>(std::move(s)));
    }
    ASSERT_EQ(lines.recordCount(), 3);
    EXPECT_EQ(lines.fieldByName(QStringLiteral("prod_name"))->size(), 50);
    EXPECT_EQ(lines.fieldByName(QStringLiteral("PROD_NAME"))->asString(), QStringLiteral("烏龍茶"));
    EXPECT_EQ(lines.fieldByName(QStringLiteral("D"))->asString(), QStringLiteral("2026/12/22"));
    platform::Aggregate *sum = lines.addAggregate(QStringLiteral("SUM_QTY"), QStringLiteral("SUM(QTY)"));
    // P1's null quantity adds nothing: 3 + 4.5 = 7.5.
    EXPECT_DOUBLE_EQ(sum->value().toDouble(), 7.5);
    lines.setIndexFieldNames(QStringLiteral("PROD_ID"));
    lines.first();
    EXPECT_EQ(lines.fieldByName(QStringLiteral("PROD_ID"))->asString(), QStringLiteral("P1"));
    lines.edit();
    lines.fieldByName(QStringLiteral("QTY"))->setAsFloat(2);
    lines.post();
    // The edit turned P1's null into 2: 3 + 4.5 + 2 = 9.5.
    EXPECT_DOUBLE_EQ(sum->value().toDouble(), 9.5);
}
