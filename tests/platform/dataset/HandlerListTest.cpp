// Handlers bound to data set and field events: the order of stages, a Binding removing exactly its
// own handler, installs in any order giving one result, and a refusal ending the chain.
#include "TestData.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/HandlerList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

using namespace platform;
using platform::test::linesResult;

namespace {

class HandlerListTest : public ::testing::Test
{
protected:
    // Leaves the data set in Browse, from where post() below starts its edit.
    void SetUp() override { ds.open(linesResult()); }

    Field &f(const char *name) { return *ds.fieldByName(QString::fromLatin1(name)); }
    // A handler of the data set's events that records its name.
    ClientDataSet::Event record(const QString &name)
    {
        // The name is copied into the handler, which runs long after the argument is gone. The
        // fixture is held by address and outlives the Bindings the tests keep as locals.
        return [this, name](ClientDataSet &) { ran << name; };
    }
    // The caller has to keep the returned Binding, because the handler is removed when the Binding
    // is destroyed.
    Binding bindPost(HandlerStage stage, const QString &name)
    {
        return ds.beforePost().bind(stage, record(name));
    }
    // Returns just the names recorded by this one run. An edit without any change is enough to
    // make post run its handlers. A successful post ends in Browse, so a test can call this
    // repeatedly.
    QStringList post()
    {
        ran.clear();
        ds.edit();
        ds.post();
        return ran;
    }

    ClientDataSet ds{"CDS_InstorageSub"};
    QStringList ran;
};

TEST_F(HandlerListTest, HandlersRunStageByStageAndInBindOrderWithinAStage)
{
    // The stage that runs last is bound first and the one that runs first is bound last, so the
    // expected order cannot come from binding. The two Rules handlers share a stage and keep their
    // bind order, although checks was bound between them.
    const Binding follow = bindPost(HandlerStage::Follow, "follow");
    const Binding rulesA = bindPost(HandlerStage::Rules, "rules a");
    const Binding checks = bindPost(HandlerStage::Checks, "checks");
    const Binding rulesB = bindPost(HandlerStage::Rules, "rules b");
    const Binding records = bindPost(HandlerStage::Records, "records");
    EXPECT_EQ(post(), QStringList({"records", "checks", "rules a", "rules b", "follow"}));
    EXPECT_EQ(ds.beforePost().count(), 5);
}

TEST_F(HandlerListTest, InstallsInAnyOrderGiveTheSameRun)
{
    // next_permutation reaches every order only when it starts from the sorted one, so the stages
    // must stand here in ascending order. That makes 4! = 24 rounds.
    std::array<HandlerStage, 4> stages{HandlerStage::Records, HandlerStage::Checks, HandlerStage::Rules,
                                       HandlerStage::Follow};
    // Handlers are named by the number of their stage, so this expects the enumerators to count
    // from 0 to 3 in running order.
    const QStringList expected{"0", "1", "2", "3"};
    int orders = 0;
    do {
        // Local to one round: its handlers are removed before the next order is bound, otherwise
        // the runs would grow from round to round.
        std::vector<Binding> bindings;
        for (HandlerStage stage : stages)
            bindings.push_back(bindPost(stage, QString::number(int(stage))));
        EXPECT_EQ(post(), expected) << "install order " << orders;
        ++orders;
    } while (std::next_permutation(stages.begin(), stages.end()));
    EXPECT_EQ(orders, 24);
    EXPECT_TRUE(ds.beforePost().isEmpty()) << "every binding went with its vector";
}

TEST_F(HandlerListTest, ABindingRemovesExactlyItsOwnHandler)
{
    Binding first = bindPost(HandlerStage::Rules, "first");
    // Held through a pointer so that the test can end this Binding while its neighbours live on.
    auto second = std::make_unique<Binding>(bindPost(HandlerStage::Rules, "second"));
    Binding third = bindPost(HandlerStage::Rules, "third");
    second.reset();
    EXPECT_EQ(post(), QStringList({"first", "third"}));

    // Moving the hold moves the handler's life with it; the moved-from Binding holds nothing.
    Binding moved = std::move(first);
    EXPECT_FALSE(first.isBound());
    EXPECT_TRUE(moved.isBound());
    // The handler now belongs to moved, so emptying first must not remove it.
    first = Binding();
    EXPECT_EQ(post(), QStringList({"first", "third"}));
    // Assigning over a bound Binding lets go of the handler it held.
    moved = bindPost(HandlerStage::Follow, "fourth");
    EXPECT_EQ(post(), QStringList({"third", "fourth"}));
    third.unbind();
    // The second call finds nothing bound and changes nothing.
    third.unbind();
    EXPECT_FALSE(third.isBound());
    EXPECT_EQ(post(), QStringList({"fourth"}));
}

TEST_F(HandlerListTest, TheOwnHandlerOfASetterAndTheBoundOnesDoNotReplaceEachOther)
{
    const Binding check = bindPost(HandlerStage::Checks, "check");
    // The setter has a single place for its handler, beside the bound ones. That handler runs
    // after Checks and before Follow; setting another replaces it, and setting an empty one clears
    // the place without touching the bound handlers.
    ds.setBeforePost(record("own"));
    const Binding follow = bindPost(HandlerStage::Follow, "follow");
    EXPECT_EQ(post(), QStringList({"check", "own", "follow"}));
    ds.setBeforePost(record("own again"));
    EXPECT_EQ(post(), QStringList({"check", "own again", "follow"}));
    ds.setBeforePost({});
    EXPECT_EQ(post(), QStringList({"check", "follow"}));
}

// A refusal works as with a single handler: the operation ends with the data set as it was before
// it, and the handlers after the refusing one do not run.
TEST_F(HandlerListTest, AnAbortEndsTheChainAndTheOperation)
{
    const Binding records = bindPost(HandlerStage::Records, "records");
    const Binding check = ds.beforePost().bind(HandlerStage::Checks, [this](ClientDataSet &) {
        ran << "check";
        throw Abort();
    });
    // Belongs to a later stage than check, so its absence from the run shows that the chain
    // stopped.
    const Binding rule = bindPost(HandlerStage::Rules, "rule");
    ran.clear();
    ds.edit();
    f("AMT").setAsFloat(5);
    EXPECT_THROW(ds.post(), Abort);
    EXPECT_EQ(ran, QStringList({"records", "check"}));
    // The refused post keeps the row in Edit with the typed 5; it is the cancel below that brings
    // back the loaded 100.
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(f("AMT").asFloat(), 5);
    ds.cancel();
    EXPECT_EQ(f("AMT").asFloat(), 100);

    // An error other than Abort ends it the same way.
    const Binding edit = ds.beforeEdit().bind(HandlerStage::Checks, [](ClientDataSet &) {
        throw DataSetError("closed");
    });
    // Would record "after" if the chain went on past the error.
    const Binding afterEdit = ds.beforeEdit().bind(HandlerStage::Rules, record("after"));
    ran.clear();
    EXPECT_THROW(ds.edit(), DataSetError);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(ds.state(), DataSetState::Browse);
}

TEST_F(HandlerListTest, FieldRulesComposeAndARefusalKeepsTheFormerValue)
{
    QStringList seen;
    // Bound in the order cut, amount, limit, the handlers run by stage as limit, cut, amount. For
    // 12, limit lets the value pass, cut replaces it with 10, and amount reads 10 and writes 10 *
    // 2 = 20 to AMT. The assignment inside cut does not start the chain again.
    Binding cut = f("QTY").onValidate().bind(HandlerStage::Rules, [&](Field &qty) {
        seen << "cut " + qty.asString();
        if (qty.asFloat() > 10)
            qty.setAsFloat(10); // the value stored instead, seen by the handlers after this one
    });
    const Binding amount = f("QTY").onValidate().bind(HandlerStage::Follow, [&](Field &qty) {
        seen << "amount " + qty.asString();
        f("AMT").setAsFloat(qty.asFloat() * 2);
    });
    Binding limit = f("QTY").onValidate().bind(HandlerStage::Checks, [&](Field &qty) {
        seen << "limit " + qty.asString();
        if (qty.asFloat() < 0)
            throw Abort();
    });
    ds.edit();
    f("QTY").setAsFloat(12);
    EXPECT_EQ(seen, QStringList({"limit 12", "cut 12", "amount 10"}));
    EXPECT_EQ(f("QTY").asFloat(), 10);
    EXPECT_EQ(f("AMT").asFloat(), 20);

    seen.clear();
    // The Checks stage comes first, so limit throws before amount could write -2 to AMT.
    EXPECT_THROW(f("QTY").setAsFloat(-1), Abort);
    EXPECT_EQ(seen, QStringList({"limit -1"}));
    EXPECT_EQ(f("QTY").asFloat(), 10);
    EXPECT_EQ(f("AMT").asFloat(), 20);

    // Assigning an empty Binding and calling unbind both remove a handler. With limit and cut
    // gone, -1 is accepted and AMT becomes -1 * 2 = -2.
    limit = Binding();
    cut.unbind();
    seen.clear();
    f("QTY").setAsFloat(-1);
    EXPECT_EQ(seen, QStringList({"amount -1"}));
    EXPECT_EQ(f("AMT").asFloat(), -2);
}

TEST_F(HandlerListTest, AHandlerUnboundDuringARunIsNotCalledAndOneBoundTakesPartFromTheNextRun)
{
    // Both are declared before the handler that refers to them, so they outlive its Binding.
    Binding late;
    Binding added;
    // The first run removes late before its turn comes. It also binds added, which has to wait for
    // the next run although its stage still lies ahead in this one.
    const Binding first = ds.beforePost().bind(HandlerStage::Checks, [&](ClientDataSet &) {
        ran << "first";
        late.unbind();
        // Without this check the second run would bind a new handler over the old one and so
        // remove the very handler it is about to call.
        if (!added.isBound())
            added = ds.beforePost().bind(HandlerStage::Follow, record("added"));
    });
    late = bindPost(HandlerStage::Rules, "late");
    EXPECT_EQ(post(), QStringList({"first"}));
    EXPECT_EQ(post(), QStringList({"first", "added"}));
}

TEST(HandlerListLifetimeTest, ABindingMayOutliveItsDataSetAndItsField)
{
    // Declared outside the block, so both are still held when the data set and its fields are
    // destroyed.
    Binding onPost;
    Binding onValidate;
    {
        ClientDataSet ds{"CDS_InstorageSub"};
        ds.open(linesResult());
        onPost = ds.beforePost().bind(HandlerStage::Rules, [](ClientDataSet &) {});
        onValidate = ds.fieldByName("QTY")->onValidate().bind(HandlerStage::Rules, [](Field &) {});
        EXPECT_TRUE(onPost.isBound());
    }
    // A Binding notices that the list it was bound to is gone and no longer counts as bound.
    EXPECT_FALSE(onPost.isBound());
    EXPECT_FALSE(onValidate.isBound());
    onPost.unbind(); // nothing left to remove from
}

TEST(HandlerListCalcTest, BindingOrUnbindingACalculatedFieldsHandlerComputesTheValuesAgain)
{
    ClientDataSet ds{"CDS_InstorageSub"};
    ds.addField("KEYINTIME", FieldType::String, 20);
    ds.addField("QTY", FieldType::Float);
    // The calculated fields have no column in the result below; their values come from the
    // onCalcFields handlers.
    ds.addCalculatedField("RECID", FieldType::Integer);
    ds.addCalculatedField("DOUBLE_QTY", FieldType::Float);
    ds.open(std::make_unique<MemoryResult>(
        QList<QueryColumn>{{"KEYINTIME", FieldType::String, 20}, {"QTY", FieldType::Float, 0}},
        QList<QVariantList>{{"k1", 2.0}, {"k2", 3.0}}));
    // Bound after the open, with no move or edit before the checks, so RECID can have its value
    // only because binding computes the fields again.
    const Binding position = ds.onCalcFields().bind(HandlerStage::Records, [](ClientDataSet &d) {
        d.fieldByName("RECID")->setAsInteger(d.recNo());
    });
    Field *recId = ds.fieldByName("RECID");
    Field *doubled = ds.fieldByName("DOUBLE_QTY");
    EXPECT_EQ(recId->asInteger(), 1);
    EXPECT_TRUE(doubled->isNull());
    Binding twice = ds.onCalcFields().bind(HandlerStage::Rules, [](ClientDataSet &d) {
        d.fieldByName("DOUBLE_QTY")->setAsFloat(d.fieldByName("QTY")->asFloat() * 2);
    });
    // The current record has QTY 2, which gives 2 * 2 = 4.
    EXPECT_EQ(doubled->asFloat(), 4);
    EXPECT_EQ(recId->asInteger(), 1);
    // viewValue counts rows from 0 while recNo counts from 1, so row 1 is the second record with
    // QTY 3 and gives 3 * 2 = 6.
    EXPECT_EQ(ds.viewValue(1, doubled), QVariant(6.0));
    twice.unbind();
    // Unbinding computes again too: no handler sets DOUBLE_QTY any more, so it goes back to null
    // instead of keeping 4. RECID still comes from position, which gives 2 for the second record.
    EXPECT_TRUE(doubled->isNull());
    EXPECT_EQ(ds.viewValue(1, recId), QVariant(2));
}

} // namespace
