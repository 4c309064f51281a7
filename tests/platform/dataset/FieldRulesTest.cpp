// Field-change rules: what a rule sees, chains of rules, refusals in the middle of a chain.
#include "platform/core/Abort.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemoryResult.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A line with the price chain of the bill lines: a new unit sets the price before discount, that
// sets the unit price, that sets the amount.
class FieldRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The columns must come in the order of the values in the row below. Its numbers already
        // agree with the rules: 10 * 90 / 100 = 9 and 9 * 3 = 27.
        QList<QueryColumn> columns;
        for (const char *name : {"V_UNIT", "DISCOUNT"})
            columns.append({name, FieldType::String, 10});
        for (const char *name : {"STD_COST", "B_PRICE", "U_DIS", "V_PRICE", "V_QTY", "AMT"})
            columns.append({name, FieldType::Float, 0});
        ds.open(std::make_unique<MemoryResult>(
            columns, QList<QVariantList>{{"PCS", QVariant(), 10.0, 10.0, 90.0, 9.0, 3.0, 27.0}}));

        // An assignment inside a rule runs the rule of the assigned field before it returns, so
        // this one sets off the whole chain. BOX gives a B_PRICE of 10 * 12 = 120 and CRATE 10 *
        // 1000 = 10000; another unit has the factor 1.
        f("V_UNIT").setOnValidate([this](Field &unit) {
            log << "V_UNIT " + unit.asString();
            f("DISCOUNT").setAsString("unit");
            const double factor = unit.asString() == "BOX" ? 12 : unit.asString() == "CRATE" ? 1000 : 1;
            f("B_PRICE").setAsFloat(f("STD_COST").asFloat() * factor);
        });
        // V_PRICE is written before the limit is checked, so a price over 5000 is refused when
        // V_PRICE and AMT already have their new values. The test of an abort inside the chain
        // depends on this order.
        f("B_PRICE").setOnValidate([this](Field &price) {
            log << "B_PRICE " + price.asString();
            f("V_PRICE").setAsFloat(price.asFloat() * f("U_DIS").asFloat() / 100);
            if (price.asFloat() > 5000)
                throw Abort();
        });
        // When the chain leads here, the rule of B_PRICE has not returned yet. The log entry
        // records which B_PRICE and which AMT can be read at that moment, so it has to be made
        // before AMT is assigned.
        f("V_PRICE").setOnValidate([this](Field &price) {
            log << QStringLiteral("V_PRICE %1 sees B_PRICE %2 and AMT %3")
                       .arg(price.asString(), f("B_PRICE").asString(), f("AMT").asString());
            f("AMT").setAsFloat(price.asFloat() * f("V_QTY").asFloat());
        });
        f("AMT").setOnValidate([this](Field &amt) { log << "AMT " + amt.asString(); });
        // The tests start in Edit state, because fields refuse assignments in Browse.
        ds.edit();
    }

    // An unknown name makes fieldByName throw, so there is a field to refer to when it returns.
    Field &f(const char *name) { return *ds.fieldByName(QString::fromLatin1(name)); }

    ClientDataSet ds{"CDS_InstorageSub"};
    QStringList log;
};

TEST_F(FieldRulesTest, AValueWrittenByARuleRunsThatFieldsRuleFirstSoRulesChainThreeDeep)
{
    // B_PRICE becomes 10 * 12 = 120, V_PRICE 120 * 90 / 100 = 108 and AMT 108 * 3 = 324. A rule
    // logs before it assigns, so the entries run from the outermost rule to the innermost.
    f("V_UNIT").setAsString("BOX");

    EXPECT_EQ(log, QStringList({"V_UNIT BOX", "B_PRICE 120",
                                // V_PRICE sees the pending B_PRICE of the rule that assigned it,
                                // and the stored AMT
                                "V_PRICE 108 sees B_PRICE 120 and AMT 27", "AMT 324"}));
    EXPECT_EQ(f("V_UNIT").asString(), "BOX");
    EXPECT_EQ(f("B_PRICE").asFloat(), 120);
    EXPECT_EQ(f("V_PRICE").asFloat(), 108);
    EXPECT_EQ(f("AMT").asFloat(), 324);
    EXPECT_TRUE(ds.isModified());
}

TEST_F(FieldRulesTest, ARuleSeesTheNewValueOfItsFieldAndTheStoredValuesOfTheOthers)
{
    QString seen;
    f("V_QTY").setOnValidate([&](Field &qty) {
        // AMT is read before the assignment below and so still shows 27. That assignment then
        // makes it 5 * 9 = 45.
        seen = QStringLiteral("%1 %2").arg(qty.asString(), f("AMT").asString());
        f("AMT").setAsFloat(qty.asFloat() * f("V_PRICE").asFloat());
    });
    f("V_QTY").setAsFloat(5);
    EXPECT_EQ(seen, "5 27");
    EXPECT_EQ(f("AMT").asFloat(), 45);
}

TEST_F(FieldRulesTest, ARuleReadsTheValueItsAssignmentWouldReplace)
{
    QStringList seen;
    // Inside the rule the field itself reads as the new value, while storedValue gives the one
    // about to be replaced. textOf turns that raw value into text.
    f("V_QTY").setOnValidate([&](Field &qty) {
        seen << QStringLiteral("%1 over %2").arg(qty.asString(), qty.textOf(qty.storedValue()));
        // A field further down the chain is read as stored too.
        f("AMT").setAsFloat(qty.asFloat() * f("V_PRICE").asFloat());
    });
    // Takes the place of the logging rule from SetUp.
    f("AMT").setOnValidate([&](Field &amt) {
        seen << QStringLiteral("AMT %1 over %2").arg(amt.asString(), amt.textOf(amt.storedValue()));
    });
    f("V_QTY").setAsFloat(5);
    // An equal value runs both rules again. By now 5 and 45 are stored, so the old and the new
    // text are the same.
    f("V_QTY").setAsFloat(5);
    EXPECT_EQ(seen, QStringList({"5 over 3", "AMT 45 over 27", "5 over 5", "AMT 45 over 45"}));
    EXPECT_EQ(f("V_QTY").storedValue(), f("V_QTY").value()) << "outside the rule, the value itself";
    ds.post();
    EXPECT_EQ(f("V_QTY").storedValue().toDouble(), 5);
}

// Abort leaves the rule of B_PRICE and passes through that of V_UNIT, which does not catch it, so
// both values are refused. Assignments that had already returned are not rolled back: V_PRICE is
// 10000 * 90 / 100 = 9000 and AMT is 9000 * 3 = 27000.
TEST_F(FieldRulesTest, AbortInTheMiddleOfAChainKeepsTheFieldsAlreadyWritten)
{
    // CRATE: B_PRICE 10000 first writes V_PRICE (and so AMT), then refuses its own value.
    EXPECT_THROW(f("V_UNIT").setAsString("CRATE"), Abort);

    EXPECT_EQ(f("V_UNIT").asString(), "PCS");    // refused along with the value that refused
    EXPECT_EQ(f("B_PRICE").asFloat(), 10);       // refused its own value
    EXPECT_EQ(f("DISCOUNT").asString(), "unit"); // written before the refusal
    EXPECT_EQ(f("V_PRICE").asFloat(), 9000);     // written by B_PRICE's rule before it refused
    EXPECT_EQ(f("AMT").asFloat(), 27000);
    EXPECT_EQ(ds.state(), DataSetState::Edit);
}

TEST_F(FieldRulesTest, ARefusedFirstAssignmentLeavesTheRowUnmodified)
{
    f("AMT").setOnValidate([](Field &) { throw Abort(); });
    EXPECT_THROW(f("AMT").setAsFloat(1), Abort);
    EXPECT_EQ(f("AMT").asFloat(), 27);
    // The row counts as modified once a value has been stored, and here the rule threw before
    // that.
    EXPECT_FALSE(ds.isModified());
}

TEST_F(FieldRulesTest, EveryAssignmentRunsTheRuleAlsoOfAnEqualValue)
{
    f("AMT").setAsFloat(27);
    f("AMT").setAsFloat(27);
    EXPECT_EQ(log, QStringList({"AMT 27", "AMT 27"}));
    EXPECT_TRUE(ds.isModified());
}

TEST_F(FieldRulesTest, ARuleThatAssignsItsOwnFieldReplacesTheValueWithoutRunningAgain)
{
    int runs = 0;
    // The inner assignment stores 100 in place of the null and does not call the rule again; a
    // nested call would show as a second run.
    f("U_DIS").setOnValidate([&](Field &dis) {
        ++runs;
        if (dis.isNull())
            dis.setAsFloat(100);
    });
    f("U_DIS").clear();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(f("U_DIS").asFloat(), 100);
}

TEST_F(FieldRulesTest, AnErrorInARuleRefusesTheValueLikeAbort)
{
    f("AMT").setOnValidate([](Field &) { throw DataSetError("lookup failed"); });
    // The rule of V_PRICE assigns 2 * 3 = 6 to AMT, whose rule throws. The error passes through
    // both assignments, so both fields keep their former values.
    EXPECT_THROW(f("V_PRICE").setAsFloat(2), DataSetError);
    EXPECT_EQ(f("V_PRICE").asFloat(), 9);
    EXPECT_EQ(f("AMT").asFloat(), 27);
}

TEST_F(FieldRulesTest, RulesDoNotRunWhenValuesAreLoaded)
{
    ds.cancel();
    ds.close();
    log.clear();
    // The same columns with another row. A rule that ran during loading would leave an entry in
    // the log just cleared.
    ds.open(std::make_unique<MemoryResult>(
        QList<QueryColumn>{{"V_UNIT", FieldType::String, 10},
                           {"DISCOUNT", FieldType::String, 10},
                           {"STD_COST", FieldType::Float, 0},
                           {"B_PRICE", FieldType::Float, 0},
                           {"U_DIS", FieldType::Float, 0},
                           {"V_PRICE", FieldType::Float, 0},
                           {"V_QTY", FieldType::Float, 0},
                           {"AMT", FieldType::Float, 0}},
        QList<QVariantList>{{"BOX", QVariant(), 1.0, 2.0, 3.0, 4.0, 5.0, 6.0}}));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(f("V_UNIT").asString(), "BOX"); // the rule survives the reopen of the same columns
    ds.edit();
    f("V_UNIT").setAsString("PCS");
    EXPECT_EQ(log.first(), "V_UNIT PCS");
}

} // namespace
