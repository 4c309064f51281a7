// An operation that reads every row of a list read in packets shows its progress from the first
// packet and stops when the report says so: the order and the current row stay as they were.
#include "platform/core/Abort.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemoryResult.h"
#include "platform/dataset/ProgressReport.h"
#include "platform/dataset/ReadWithProgress.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace platform;

namespace {

constexpr int kRows = 1000;
constexpr int kPacket = 50;

// Answers "go on" until stopAt advances were seen (0: never stops).
struct ScriptedReport : ProgressReport
{
    int stopAt = 0;
    int begun = 0, ended = 0;
    std::vector<qint64> seen;
    void begin(const QString &label, std::optional<qint64>) override
    {
        EXPECT_EQ(label, QStringLiteral("排序中"));
        ++begun;
    }
    bool advance(qint64 done, std::optional<qint64>) override
    {
        seen.push_back(done);
        return stopAt == 0 || int(seen.size()) < stopAt;
    }
    void end() override { ++ended; }
};

struct ReadWithProgressTest : ::testing::Test
{
    ClientDataSet ds{QStringLiteral("Rows")};
    ScriptedReport report;
    void SetUp() override
    {
        // IDs in their loaded order; AMT runs the other way, so an order by it turns the list.
        QList<QVariantList> rows;
        for (int i = 0; i < kRows; ++i)
            rows.append({QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0')), double(kRows - i)});
        ds.setPacketRecords(kPacket);
        ds.open(std::make_unique<MemoryResult>(
            QList<QueryColumn>{{"ID", FieldType::String, 10}, {"AMT", FieldType::Float, 0}}, rows));
        ds.moveBy(10);
    }
    QString id() const { return ds.fieldByName(QStringLiteral("ID"))->asString(); }
    bool orderByAmount()
    {
        return readWithProgress(ds, report, QStringLiteral("排序中"),
                                [this] { ds.setIndexFieldNames(QStringLiteral("AMT")); });
    }
};

TEST_F(ReadWithProgressTest, StoppedTheOrderIsNotTakenAndTheRowStays)
{
    report.stopAt = 3;
    EXPECT_FALSE(orderByAmount());
    EXPECT_EQ(report.seen, (std::vector<qint64>{2 * kPacket, 3 * kPacket, 4 * kPacket}));
    EXPECT_EQ(report.begun, 1);
    EXPECT_EQ(report.ended, 1);
    EXPECT_EQ(ds.indexFieldNames(), QString());
    EXPECT_EQ(id(), QStringLiteral("R0010"));
    EXPECT_EQ(ds.recNo(), 11);
    EXPECT_FALSE(ds.allRowsFetched());
    ds.next();
    EXPECT_EQ(id(), QStringLiteral("R0011"));
}

TEST_F(ReadWithProgressTest, GoingOnTheOrderIsTakenAndAReadThatIsNotNeededShowsNothing)
{
    EXPECT_TRUE(orderByAmount());
    EXPECT_EQ(report.begun, 1);
    EXPECT_EQ(report.ended, 1);
    EXPECT_EQ(report.seen.back(), kRows);
    EXPECT_EQ(ds.indexFieldNames(), QStringLiteral("AMT"));
    EXPECT_EQ(id(), QStringLiteral("R0010"));
    ds.first();
    EXPECT_EQ(id(), QStringLiteral("R0999"));
    // Every row is read now: ordering again reads nothing and shows nothing.
    EXPECT_TRUE(readWithProgress(ds, report, QStringLiteral("排序中"), [this] { ds.setIndexFieldNames({}); }));
    EXPECT_EQ(report.begun, 1);
    EXPECT_EQ(ds.indexFieldNames(), QString());
    // A handler is told no more once the step is over.
    ds.close();
    ds.open(std::make_unique<MemoryResult>(
        QList<QueryColumn>{{"ID", FieldType::String, 10}, {"AMT", FieldType::Float, 0}},
        QList<QVariantList>(kRows, QVariantList{QStringLiteral("X"), 1.0})));
    ds.setIndexFieldNames(QStringLiteral("AMT"));
    EXPECT_EQ(report.begun, 1);
}

// A rule's own Abort inside the operation is the rule's: it reaches the caller, and the progress
// shown is closed.
TEST_F(ReadWithProgressTest, ARulesAbortGoesOnToTheCaller)
{
    EXPECT_THROW(readWithProgress(ds, report, QStringLiteral("排序中"),
                                  [this] {
                                      ds.fetchMore();
                                      ds.setIndexFieldNames(QStringLiteral("AMT"));
                                      throw Abort();
                                  }),
                 Abort);
    EXPECT_EQ(report.begun, 1);
    EXPECT_EQ(report.ended, 1);
}

} // namespace
