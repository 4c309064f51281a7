// The average-cost update after a save, on a real database: the worked examples for new and
// edited bills, the unit cost by Cost_Tax, gift quantities, stock-moving lines, stock below the
// quantity, lines that cannot be computed, a product on two lines, a failing line among good ones,
// the day's average row replaced, and saving with RI_AVG other than 0; the one transaction of a
// bill's update: a line whose product row another transaction holds fails alone, a failed commit
// keeps none of the bill's averages, and a many-line bill of one product ends as its lines
// computed one by one, N_AVG written once.
#include "BillStation.h"
#include "DbProbe.h"
#include "StationFixture.h"
#include "TestDatabase.h"
#include "TestPaths.h"
#include "bill/AverageCostUpdate.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using bill::AverageCostUpdate;
using billtest::BillStation;
using billtest::DbProbe;
using billtest::LineValues;

namespace {

class AverageCostTest : public billtest::StationFixture
{
protected:
    void product(const QString &prodId, const QVariant &nowQty, double avgCost)
    {
        m_db->exec(
            QStringLiteral("INSERT INTO PRODUCT (PROD_ID, NOW_QTY, AVG_COST) VALUES (:P, :Q, :A)"),
            {{QStringLiteral("P"), prodId}, {QStringLiteral("Q"), nowQty}, {QStringLiteral("A"), avgCost}});
    }
    QVariant avgCost(const QString &prodId)
    {
        return m_db->scalar(QStringLiteral("SELECT AVG_COST FROM PRODUCT WHERE PROD_ID = :P"),
                            {{QStringLiteral("P"), prodId}});
    }
    QVariant nAvg(const QString &billId, const QString &prodId)
    {
        return m_db->scalar(
            QStringLiteral("SELECT MAX(N_AVG) FROM INSTORAGEBK_SUB WHERE MASTERBILLID = :M AND PROD_ID = :P"),
            {{QStringLiteral("M"), billId}, {QStringLiteral("P"), prodId}});
    }
    QList<QVariantMap> dayAvg(const QString &prodId)
    {
        return m_db->rows(
            QStringLiteral("SELECT CHG_DATE, AVG_COST FROM TEMP_DAYAVG WHERE PROD_ID = :P ORDER BY "
                           "CHG_DATE"),
            {{QStringLiteral("P"), prodId}});
    }
    // Saves a bill of the lines: new, or first stored without average costs and then edited.
    QString save(bool newBill, const QList<LineValues> &lines)
    {
        s().settings.RI_AVG = newBill ? 0 : 1;
        s().newBill(QStringLiteral("2006/03/09"));
        for (const LineValues &l : lines)
            s().addLine(l);
        EXPECT_TRUE(s().post());
        if (!newBill) {
            s().settings.RI_AVG = 0;
            const QString billId = number();
            EXPECT_TRUE(s().editBill(billId));
            EXPECT_TRUE(s().post());
        }
        return number();
    }
};

TEST(AverageCostFormulaTest, UnitCostByCostTax)
{
    EXPECT_EQ(AverageCostUpdate::unitCost(0, 16, 26), 16);
    EXPECT_EQ(AverageCostUpdate::unitCost(1, 16, 26), 26);
    EXPECT_EQ(AverageCostUpdate::unitCost(2, 16, 26), 16)
        << "a Cost_Tax without a meaning takes the net cost";
}

TEST_F(AverageCostTest, EachLineGetsItsNewAverageCost)
{
    struct Case
    {
        const char *name;
        bool newBill;
        QVariant nowQty;
        double avgCost;
        LineValues line;
        int costTax;
        double expected; // PRODUCT.AVG_COST afterwards
        bool written;    // N_AVG and, for a new bill, the day's average carry it
    };
    auto line = [](double qty, double netCost, double stdCost, double give = 0, const char *stockQty = "N") {
        LineValues l;
        l.qty = qty;
        l.netCost = netCost;
        l.stdCost = stdCost;
        l.giveQty = give;
        l.stockQty = QString::fromLatin1(stockQty);
        return l;
    };
    const Case cases[] = {
        {"edited bill: (200 + 160) / 30", false, 30.0, 10, line(10, 16, 16), 0, 12, true},
        {"new bill: (250 - 80) / 20", true, 30.0, 10, line(5, 16, 16), 0, 8.5, true},
        {"new bill, stock below the quantity", true, 3.0, 10, line(5, 16, 16), 0, 10, false},
        {"new bill, stock-moving line", true, 30.0, 10, line(5, 16, 16, 0, "Y"), 0, 10, false},
        {"Cost_Tax 1 takes STD_COST", true, 30.0, 10, line(5, 16, 26), 1, 6, true},
        {"Cost_Tax 2 takes the net cost", true, 30.0, 10, line(5, 16, 26), 2, 8.5, true},
        {"the gift quantity returns too", true, 30.0, 10, line(4, 16, 16, 1), 0, 8.5, true},
        {"rounded to two decimals", true, 8.0, 1, line(1, 0.0001, 0.0001), 0, 1.17, true},
        {"edited bill, stock below the quantity keeps the average", false, 5.0, 10.123, line(10, 16, 16), 0,
         10.12, true},
        {"edited bill, nothing in stock and nothing returned", false, 0.0, 10, line(0, 16, 16), 0, 10, false},
        {"empty NOW_QTY", false, QVariant(), 10, line(10, 16, 16), 0, 10, false},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString prodId = QStringLiteral("P%1").arg(++n);
        product(prodId, c.nowQty, c.avgCost);
        LineValues l = c.line;
        l.prodId = prodId;
        s().settings.Cost_Tax = c.costTax;
        const QString billId = save(c.newBill, {l});
        EXPECT_DOUBLE_EQ(avgCost(prodId).toDouble(), c.expected) << c.name;
        EXPECT_DOUBLE_EQ(nAvg(billId, prodId).toDouble(), c.written ? c.expected : 0) << c.name;
        const QList<QVariantMap> day = dayAvg(prodId);
        if (c.newBill && c.written) {
            ASSERT_EQ(day.size(), 1) << c.name;
            EXPECT_EQ(day.front().value(QStringLiteral("CHG_DATE")), QVariant(QStringLiteral("2006/03/09")))
                << c.name;
            EXPECT_DOUBLE_EQ(day.front().value(QStringLiteral("AVG_COST")).toDouble(), c.expected) << c.name;
        } else {
            EXPECT_TRUE(day.isEmpty()) << c.name << ": a day's average was written";
        }
        EXPECT_TRUE(s().prompter.messages().isEmpty()) << c.name;
    }
}

TEST_F(AverageCostTest, AProductOnTwoLinesStartsFromTheAverageTheFirstLeft)
{
    product(QStringLiteral("X"), 30.0, 10);
    m_db->exec(QStringLiteral(
        "INSERT INTO TEMP_DAYAVG (PROD_ID, CHG_DATE, AVG_COST) VALUES ('X', '2006/03/09', 1)"));
    m_db->exec(QStringLiteral(
        "INSERT INTO TEMP_DAYAVG (PROD_ID, CHG_DATE, AVG_COST) VALUES ('X', '2006/03/08', 2)"));
    LineValues first{QStringLiteral("X"), 5, 16};
    LineValues second{QStringLiteral("X"), 5, 4};
    const QString billId = save(true, {first, second});
    // 8.5 after the first line, then (25 * 8.5 - 5 * 4) / 20 = 9.625.
    EXPECT_DOUBLE_EQ(avgCost(QStringLiteral("X")).toDouble(), 9.63);
    EXPECT_DOUBLE_EQ(nAvg(billId, QStringLiteral("X")).toDouble(), 9.63);
    const QList<QVariantMap> day = dayAvg(QStringLiteral("X"));
    ASSERT_EQ(day.size(), 2);
    EXPECT_DOUBLE_EQ(day[0].value(QStringLiteral("AVG_COST")).toDouble(), 2) << "another day's average moved";
    EXPECT_DOUBLE_EQ(day[1].value(QStringLiteral("AVG_COST")).toDouble(), 9.63);
}

TEST_F(AverageCostTest, ALineThatFailsDoesNotStopTheOthers)
{
    product(QStringLiteral("A"), 30.0, 10);
    product(QStringLiteral("C"), 30.0, 10);
    const QString billId = save(
        true,
        {{QStringLiteral("A"), 5, 16}, {QStringLiteral("NOPRODUCT"), 5, 16}, {QStringLiteral("C"), 5, 16}});
    EXPECT_DOUBLE_EQ(avgCost(QStringLiteral("A")).toDouble(), 8.5);
    EXPECT_DOUBLE_EQ(avgCost(QStringLiteral("C")).toDouble(), 8.5);
    EXPECT_DOUBLE_EQ(nAvg(billId, QStringLiteral("NOPRODUCT")).toDouble(), 0);
    EXPECT_TRUE(s().prompter.messages().isEmpty());
}

TEST_F(AverageCostTest, WithRiAvgOtherThanZeroNoAverageMoves)
{
    product(QStringLiteral("A"), 30.0, 10);
    for (int riAvg : {1, 2, -1}) {
        s().settings.RI_AVG = riAvg;
        s().newBill(QStringLiteral("2006/03/09"));
        s().addLine({QStringLiteral("A"), 5, 16});
        ASSERT_TRUE(s().post());
        EXPECT_DOUBLE_EQ(avgCost(QStringLiteral("A")).toDouble(), 10) << riAvg;
        EXPECT_DOUBLE_EQ(nAvg(number(), QStringLiteral("A")).toDouble(), 0) << riAvg;
        EXPECT_TRUE(dayAvg(QStringLiteral("A")).isEmpty()) << riAvg;
    }
}

// Another workstation holds product B's row in a transaction of its own and rolls it back later:
// B's line fails at once and takes back its writes, the lines around it are written, committed
// and kept; B keeps its average, and the form never waited for the other transaction.
TEST_F(AverageCostTest, ALineWhoseProductRowIsHeldElsewhereFailsAloneAndTheOthersCommit)
{
    for (const char *code : {"A", "B", "C"})
        product(QString::fromLatin1(code), 30.0, 10);
    data::Attachment other = data::Attachment::open(testsupport::embeddedParams(m_database));
    auto holder = std::make_unique<data::Transaction>(other);
    {
        data::Statement hold(*holder,
                             QStringLiteral("UPDATE PRODUCT SET NOW_QTY = NOW_QTY WHERE PROD_ID = 'B'"));
        hold.execute(*holder);
    }
    // Had the update waited for the row, it would go on once the holder rolls back and write B.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        holder->rollback();
    });
    const QString billId = save(
        true, {{QStringLiteral("A"), 5, 16}, {QStringLiteral("B"), 5, 16}, {QStringLiteral("C"), 5, 16}});
    release.join();
    EXPECT_DOUBLE_EQ(avgCost(QStringLiteral("A")).toDouble(), 8.5);
    EXPECT_DOUBLE_EQ(avgCost(QStringLiteral("B")).toDouble(), 10) << "the held product's line was written";
    EXPECT_DOUBLE_EQ(avgCost(QStringLiteral("C")).toDouble(), 8.5);
    EXPECT_DOUBLE_EQ(nAvg(billId, QStringLiteral("A")).toDouble(), 8.5);
    EXPECT_DOUBLE_EQ(nAvg(billId, QStringLiteral("B")).toDouble(), 0);
    EXPECT_DOUBLE_EQ(nAvg(billId, QStringLiteral("C")).toDouble(), 8.5);
    EXPECT_EQ(dayAvg(QStringLiteral("A")).size(), 1);
    EXPECT_TRUE(dayAvg(QStringLiteral("B")).isEmpty());
    EXPECT_EQ(dayAvg(QStringLiteral("C")).size(), 1);
    EXPECT_TRUE(s().prompter.messages().isEmpty());
}

// The commit of the bill's averages fails (a commit trigger refuses once product C has moved):
// none of the bill's averages is kept, not even those of the lines before C, and the clerk is
// told the write failed; the bill itself stays stored.
TEST_F(AverageCostTest, ACommitThatFailsKeepsNoneOfTheBillsAverages)
{
    product(QStringLiteral("A"), 30.0, 10);
    product(QStringLiteral("C"), 30.0, 10);
    m_db->exec(QStringList{
        QStringLiteral("CREATE EXCEPTION E_NO_COMMIT 'commit refused'"),
        QStringLiteral(
            "CREATE TRIGGER T_NO_COMMIT ON TRANSACTION COMMIT AS BEGIN IF (EXISTS (SELECT 1 "
            "FROM PRODUCT WHERE PROD_ID = 'C' AND AVG_COST <> 10)) THEN EXCEPTION E_NO_COMMIT; END")});
    const QString billId = save(true, {{QStringLiteral("A"), 5, 16}, {QStringLiteral("C"), 5, 16}});
    EXPECT_DOUBLE_EQ(avgCost(QStringLiteral("A")).toDouble(), 10) << "half of the bill's averages were kept";
    EXPECT_DOUBLE_EQ(avgCost(QStringLiteral("C")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(nAvg(billId, QStringLiteral("A")).toDouble(), 0);
    EXPECT_TRUE(dayAvg(QStringLiteral("A")).isEmpty());
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM INSTORAGEBK_SUB WHERE MASTERBILLID = :M"),
                           {{QStringLiteral("M"), billId}})
                  .toInt(),
              2);
    EXPECT_EQ(s().prompter.texts(), QStringList{QStringLiteral("資料寫入失敗..!")});
}

// Many lines of one product: each starts from the average the line before left, and the rows end
// as that line-by-line computation gives; the lines' N_AVG is written once, not once a line.
TEST_F(AverageCostTest, AManyLineBillOfOneProductEndsAsItsLinesComputedOneByOne)
{
    product(QStringLiteral("X"), 1000.0, 10);
    m_db->exec(QStringList{
        QStringLiteral("CREATE SEQUENCE S_NAVG_WRITES"),
        QStringLiteral("CREATE TRIGGER T_NAVG_WRITES FOR INSTORAGEBK_SUB AFTER UPDATE AS DECLARE N BIGINT; "
                       "BEGIN N = GEN_ID(S_NAVG_WRITES, 1); END")});
    const int count = 150;
    QList<LineValues> lines;
    double nowQty = 1000, expected = 10;
    for (int i = 0; i < count; ++i) {
        LineValues l{QStringLiteral("X"), double(1 + i % 7), 5.0 + (i * 37 % 23)};
        lines.append(l);
        // The stock the product has is read afresh for each line; only its average moves.
        expected = *AverageCostUpdate::newAverage(true, nowQty, expected, l.qty, 0, l.stdCost);
    }
    ASSERT_LT(expected, 9) << "the lines hardly move the average: a weak case";
    const QString billId = save(true, lines);
    EXPECT_DOUBLE_EQ(avgCost(QStringLiteral("X")).toDouble(), expected);
    const QList<QVariantMap> stored =
        m_db->rows(QStringLiteral("SELECT N_AVG FROM INSTORAGEBK_SUB WHERE MASTERBILLID = :M"),
                   {{QStringLiteral("M"), billId}});
    ASSERT_EQ(stored.size(), count);
    for (const QVariantMap &row : stored)
        EXPECT_DOUBLE_EQ(row.value(QStringLiteral("N_AVG")).toDouble(), expected);
    const QList<QVariantMap> day = dayAvg(QStringLiteral("X"));
    ASSERT_EQ(day.size(), 1);
    EXPECT_DOUBLE_EQ(day.front().value(QStringLiteral("AVG_COST")).toDouble(), expected);
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT GEN_ID(S_NAVG_WRITES, 0) FROM RDB$DATABASE")).toInt(),
              count)
        << "the lines' N_AVG was written more than once";

    EXPECT_TRUE(s().prompter.messages().isEmpty());
}

} // namespace
