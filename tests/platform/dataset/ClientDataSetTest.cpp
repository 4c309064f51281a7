// Opening, navigation, locate, and the edit cycle of the data set with its events.
#include "TestData.h"
#include "platform/core/Abort.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/Field.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::test::columnTexts;
using platform::test::EventLog;
using platform::test::linesResult;

namespace {

// Exercises ClientDataSet from opening to refreshing, on rows a1, a2 and a3 held in memory. The
// fixture owns a closed data set, so a test first opens it, then moves, edits or deletes and
// compares state, row number and key column. EventLog collects the handler names in the order they
// ran, and take() hands them over and empties the log, so each check covers what happened since
// the last one. The refresh tests at the end use a provider function that gives other rows on the
// second read, to see which record becomes current.
class ClientDataSetTest : public ::testing::Test
{
protected:
    // Looks the field up at every call, so a test may call it before and after a reopen. The name
    // must belong to a field of the data set, as the result is dereferenced.
    Field &f(const char *name) { return *ds.fieldByName(QString::fromLatin1(name)); }
    QStringList keys() { return columnTexts(ds, "KEYINTIME"); }

    ClientDataSet ds{"CDS_InstorageSub"};
};

// A result that fails after its first row, as a lost connection would.
class FailingResult : public MemoryResult
{
public:
    FailingResult() : MemoryResult({{"A", FieldType::String, 5}}, {{"x"}, {"y"}}) {}
    bool next() override
    {
        // The counter goes up before the comparison: call 1 passes on to the base class and
        // delivers the row "x", call 2 throws. The failure thus comes when a row has already been
        // read.
        if (++m_calls > 1)
            throw DataSetError("connection lost");
        return MemoryResult::next();
    }

private:
    int m_calls = 0;
};

TEST_F(ClientDataSetTest, OpenMakesOneFieldPerColumnAndStandsOnTheFirstRow)
{
    ds.open(linesResult());
    ASSERT_EQ(ds.fieldCount(), 5);
    EXPECT_EQ(ds.field(2)->fieldName(), "PROD_NAME");
    EXPECT_EQ(ds.field(2)->size(), 10);
    EXPECT_EQ(ds.field(3)->dataType(), FieldType::Float);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(f("PROD_ID").asString(), "P1");
    // The lookup ignores case: "prod_name" finds PROD_NAME.
    EXPECT_EQ(f("prod_name").asString(), QString::fromUtf8("蘋果"));
}

TEST_F(ClientDataSetTest, PersistentFieldsKeepTheirLabelsAndTakeTheColumnOfTheirName)
{
    ds.addField("PROD_ID", FieldType::String, 20)->setDisplayLabel(QString::fromUtf8("商品編號"));
    // The name differs in case from the column AMT and still binds to it; row 3 then shows 50.4 as
    // "50.40".
    ds.addField("amt", FieldType::Float)->setDisplayFormat("#,#0.00");
    ds.open(linesResult());
    ASSERT_EQ(ds.fieldCount(), 2); // the other columns are not fields
    EXPECT_EQ(f("PROD_ID").displayLabel(), QString::fromUtf8("商品編號"));
    ds.last();
    EXPECT_EQ(f("AMT").displayText(), "50.40");
    ds.close();
    ds.open(linesResult());
    // The label belongs to the field, not to the opened result, so it outlives the close.
    EXPECT_EQ(f("PROD_ID").displayLabel(), QString::fromUtf8("商品編號"));
}

TEST_F(ClientDataSetTest, APersistentFieldWithoutItsColumnFailsTheOpen)
{
    ds.addField("NO_SUCH", FieldType::String, 20);
    try {
        ds.open(linesResult());
        FAIL() << "opened";
    } catch (const DataSetError &e) {
        // The message carries the field name, so the text is compared and not just the type of the
        // exception.
        EXPECT_EQ(e.message(), "Field 'NO_SUCH' not found");
    }
    EXPECT_FALSE(ds.isActive());
}

TEST_F(ClientDataSetTest, FieldsMadeFromColumnsKeepTheirSettingsWhenTheSameColumnsComeAgain)
{
    ds.open(linesResult());
    Field *amt = &f("AMT");
    amt->setDisplayLabel(QString::fromUtf8("金額"));
    ds.close();
    ds.open(linesResult());
    // Comparing addresses shows that the field object itself is used again, which is what lets
    // code hold a Field pointer across a reopen with the same columns.
    EXPECT_EQ(&f("AMT"), amt);
    EXPECT_EQ(f("AMT").displayLabel(), QString::fromUtf8("金額"));
}

TEST_F(ClientDataSetTest, AnErrorWhileReadingLeavesTheDataSetClosed)
{
    EventLog events(ds);
    EXPECT_THROW(ds.open(std::make_unique<FailingResult>()), DataSetError);
    EXPECT_FALSE(ds.isActive());
    // The row read before the failure must not stay behind.
    EXPECT_EQ(ds.recordCount(), 0);
    // AfterOpen is missing because the error came before the open was complete.
    EXPECT_EQ(events.take(), QStringList({"BeforeOpen"}));
    // A failed open must not block the next one.
    ds.open(linesResult());
    EXPECT_EQ(ds.recordCount(), 3);
}

TEST_F(ClientDataSetTest, OpeningANonEmptyDataSetRunsTheScrollEventAfterTheOpenEvent)
{
    EventLog events(ds);
    ds.open(linesResult());
    EXPECT_EQ(events.take(), QStringList({"BeforeOpen", "AfterOpen", "AfterScroll"}));
    ds.close();
    EXPECT_EQ(events.take(), QStringList({"BeforeClose", "AfterClose"}));
    ds.open(test::emptyLinesResult());
    // With no row to stand on there is no AfterScroll.
    EXPECT_EQ(events.take(), QStringList({"BeforeOpen", "AfterOpen"}));
    EXPECT_THROW(ds.open(linesResult()), DataSetError); // already open
}

TEST_F(ClientDataSetTest, NavigationMovesWithinTheRowsAndSetsBofAndEof)
{
    ds.open(linesResult());
    EventLog events(ds);
    struct Step
    {
        const char *what;
        std::function<int()> action;
        // What moveBy returns: the rows really moved, negative towards the start. Steps that call
        // a function without a result return 0 here.
        int moved, recNo;
        bool bof, eof, scrolled;
    } steps[] = {
        {"next", [&] { return ds.moveBy(1); }, 1, 2, false, false, true},
        {"last",
         [&] {
             ds.last();
             return 0;
         },
         0, 3, false, true, true},
        {"next at the end", [&] { return ds.moveBy(1); }, 0, 3, false, true, false},
        {"prior", [&] { return ds.moveBy(-1); }, -1, 2, false, false, true},
        {"first",
         [&] {
             ds.first();
             return 0;
         },
         0, 1, true, false, true},
        {"prior at the start", [&] { return ds.moveBy(-1); }, 0, 1, true, false, false},
        {"moveBy past the end", [&] { return ds.moveBy(5); }, 2, 3, false, true, true},
        {"moveBy before the start", [&] { return ds.moveBy(-10); }, -2, 1, true, false, true},
        {"setRecNo",
         [&] {
             ds.setRecNo(2);
             return 0;
         },
         0, 2, false, false, true},
    };
    // The steps share one cursor, so their order matters: each expected row number builds on the
    // step before. From row 1, moveBy(5) gets only as far as row 3 and returns 2; moveBy(-10) from
    // there returns -2 and stands on row 1.
    for (const Step &s : steps) {
        EXPECT_EQ(s.action(), s.moved) << s.what;
        EXPECT_EQ(ds.recNo(), s.recNo) << s.what;
        EXPECT_EQ(ds.bof(), s.bof) << s.what;
        EXPECT_EQ(ds.eof(), s.eof) << s.what;
        // A step that cannot move runs no scroll handlers at all, not even BeforeScroll.
        EXPECT_EQ(events.take(), s.scrolled ? QStringList({"BeforeScroll", "AfterScroll"}) : QStringList())
            << s.what;
    }
}

TEST_F(ClientDataSetTest, AnEmptyDataSetIsAtBothEnds)
{
    ds.open(test::emptyLinesResult());
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_TRUE(ds.bof());
    EXPECT_TRUE(ds.eof());
    // Row numbers count from 1, which leaves 0 for "no row".
    EXPECT_EQ(ds.recNo(), 0);
    // Moving in an empty data set is allowed and does nothing; reading a field afterwards gives
    // null.
    ds.next();
    ds.last();
    EXPECT_TRUE(f("PROD_ID").isNull());
}

TEST_F(ClientDataSetTest, OperationsOnAClosedDataSetAreErrors)
{
    // The actions run on the same data set, which stays closed throughout, so each must make the
    // check itself. The locate call names a field that does not exist, yet the closed state is
    // what gets reported.
    for (const auto &action : std::vector<std::function<void()>>{
             [&] { ds.next(); }, [&] { ds.edit(); }, [&] { ds.append(); }, [&] { ds.deleteRecord(); },
             [&] { ds.locate("A", 1); }, [&] { ds.cancelUpdates(); }}) {
        try {
            action();
            ADD_FAILURE() << "no error";
        } catch (const DataSetError &e) {
            EXPECT_EQ(e.message(), "Data set 'CDS_InstorageSub' is closed");
        }
    }
}

TEST_F(ClientDataSetTest, LocateFindsTheFirstMatchingRowWithTheOptions)
{
    ds.open(linesResult());
    using O = ClientDataSet::LocateOption;
    // Without options, text must match in full and in case. PartialKey accepts the start of the
    // text, so "App" finds "Apple". A number field takes a number or its text, 3 or "3", and a
    // null value finds the row whose AMT is null.
    const struct
    {
        const char *field;
        QVariant value;
        ClientDataSet::LocateOptions options;
        int recNo; // 0: not found
    } cases[] = {
        {"PROD_ID", "P2", {}, 2},
        {"PROD_ID", "p2", {}, 0},
        {"prod_id", "p2", O::CaseInsensitive, 2},
        {"PROD_NAME", "App", O::PartialKey, 3},
        {"PROD_NAME", "app", O::PartialKey | O::CaseInsensitive, 3},
        {"PROD_NAME", "App", {}, 0},
        {"PROD_NAME", QString::fromUtf8("香"), O::PartialKey, 2},
        {"QTY", 3, {}, 3},
        {"QTY", "3", {}, 3},
        {"AMT", QVariant(), {}, 2},
    };
    for (const auto &c : cases) {
        // Going back to row 1 gives a failed search a known row to stay on.
        ds.first();
        const bool found = ds.locate(c.field, c.value, c.options);
        EXPECT_EQ(found, c.recNo != 0) << c.field << " " << c.value.toString().toStdString();
        // A search without a match leaves the cursor where it was, here row 1.
        EXPECT_EQ(ds.recNo(), c.recNo ? c.recNo : 1) << c.field << " " << c.value.toString().toStdString();
    }
    // Text that is no number cannot be compared with QTY; that is an error and not a plain "not
    // found".
    EXPECT_THROW(ds.locate("QTY", "abc"), DataSetError);
    EXPECT_THROW(ds.locate("NO_SUCH", "abc"), DataSetError);
}

TEST_F(ClientDataSetTest, EditAndPostStoreTheRowWithTheirEvents)
{
    ds.open(linesResult());
    EventLog events(ds);
    ds.next();
    // Drops the scroll events of next(), so that the later check sees only the edit cycle.
    events.take();
    ds.edit();
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    // Entering Edit state alone is no modification; the assignment below makes it one.
    EXPECT_FALSE(ds.isModified());
    f("AMT").setAsFloat(7);
    EXPECT_TRUE(ds.isModified());
    ds.post();
    EXPECT_EQ(events.take(), QStringList({"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost"}));
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(f("AMT").asFloat(), 7);
    EXPECT_THROW(ds.post(), DataSetError); // nothing to post in Browse state
}

TEST_F(ClientDataSetTest, InsertPutsTheNewRowBeforeTheCurrentOneAndAppendAfterTheLast)
{
    ds.open(linesResult());
    ds.next();
    EventLog events(ds);
    ds.insert();
    EXPECT_EQ(events.take(),
              QStringList({"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}));
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    // The new row takes the number of the row it was put before: a2 was row 2 and moves to 3 once
    // the new row is posted.
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.recordCount(), 3); // counted once posted
    EXPECT_TRUE(f("KEYINTIME").isNull());
    f("KEYINTIME").setAsString("new");
    ds.post();
    EXPECT_EQ(keys(), QStringList({"a1", "new", "a2", "a3"}));
    EXPECT_EQ(ds.recNo(), 2);

    // Standing on the first row shows that append ignores the current position.
    ds.first();
    ds.append();
    f("KEYINTIME").setAsString("end");
    ds.post();
    EXPECT_EQ(keys(), QStringList({"a1", "new", "a2", "a3", "end"}));
    EXPECT_EQ(ds.recNo(), 5);
}

TEST_F(ClientDataSetTest, EditOnAnEmptyDataSetInserts)
{
    ds.open(test::emptyLinesResult());
    EventLog events(ds);
    ds.edit();
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    EXPECT_EQ(events.take().first(), "BeforeInsert");
    // The unposted new row already counts here, although recordCount counts rows only once they
    // are posted.
    EXPECT_FALSE(ds.isEmpty());
}

TEST_F(ClientDataSetTest, MovingPostsAModifiedRowAndCancelsAnUnmodifiedOne)
{
    ds.open(linesResult());
    EventLog events(ds);

    ds.edit();
    f("AMT").setAsFloat(1);
    // The row is modified, so next() posts it before moving. The post events must come before the
    // scroll events, as a refused post has to stop the move.
    ds.next();
    EXPECT_EQ(events.take(), QStringList({"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost",
                                          "BeforeScroll", "AfterScroll"}));
    ds.prior();
    EXPECT_EQ(f("AMT").asFloat(), 1);

    ds.edit();
    // Nothing was assigned, so the edit is cancelled instead of posted. The first two events in
    // the check below come from the prior() above, which had not been taken yet.
    ds.next();
    EXPECT_EQ(events.take(), QStringList({"BeforeScroll", "AfterScroll", "BeforeEdit", "AfterEdit",
                                          "BeforeCancel", "AfterCancel", "BeforeScroll", "AfterScroll"}));

    // What OnNewRecord assigns is no modification: the new row is dropped when the user moves on.
    ds.setOnNewRecord([&](ClientDataSet &) { f("KEYINTIME").setAsString("default"); });
    ds.append();
    EXPECT_EQ(f("KEYINTIME").asString(), "default");
    EXPECT_FALSE(ds.isModified());
    // Leaving the unmodified new row cancels it, so no row with the key "default" is stored.
    ds.first();
    EXPECT_EQ(keys(), QStringList({"a1", "a2", "a3"}));
}

TEST_F(ClientDataSetTest, AnExceptionInOnNewRecordAbandonsTheNewRow)
{
    ds.open(linesResult());
    ds.next();
    ds.setOnNewRecord([&](ClientDataSet &) {
        f("KEYINTIME").setAsString("half");
        throw Abort();
    });
    // The handler throws when the new row already exists and has a value. The insert must undo
    // that row before passing the exception on, and the cursor goes back to a2.
    EXPECT_THROW(ds.insert(), Abort);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(keys(), QStringList({"a1", "a2", "a3"}));
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(f("KEYINTIME").asString(), "a2");
}

TEST_F(ClientDataSetTest, ARefusingBeforeHandlerLeavesTheDataSetAsItWas)
{
    ds.open(linesResult());
    const auto refuse = [](ClientDataSet &) { throw Abort(); };

    // A handler refuses by throwing Abort, which reaches the caller. The handler is taken off
    // again after each part, so that a refusal can come only from the event under test.
    ds.setBeforeEdit(refuse);
    EXPECT_THROW(ds.edit(), Abort);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    ds.setBeforeEdit({});

    ds.setBeforePost(refuse);
    ds.edit();
    f("AMT").setAsFloat(5);
    EXPECT_THROW(ds.post(), Abort);
    // A refused post keeps the edit open with its values, so the user can correct the row or
    // cancel.
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(f("AMT").asFloat(), 5); // still being edited
    EXPECT_THROW(ds.next(), Abort);   // the implicit post refuses too: no move
    EXPECT_EQ(ds.recNo(), 1);
    ds.cancel();
    // The refused value 5 was not stored, so cancelling shows the loaded 100 again.
    EXPECT_EQ(f("AMT").asFloat(), 100);
    ds.setBeforePost({});

    ds.setBeforeDelete(refuse);
    EXPECT_THROW(ds.deleteRecord(), Abort);
    EXPECT_EQ(ds.recordCount(), 3);
    ds.setBeforeDelete({});

    ds.setBeforeScroll(refuse);
    EXPECT_THROW(ds.next(), Abort);
    EXPECT_EQ(ds.recNo(), 1);
}

TEST_F(ClientDataSetTest, CancelDropsTheEditOrTheNewRow)
{
    ds.open(linesResult());
    ds.next();
    EventLog events(ds);
    ds.edit();
    f("AMT").setAsFloat(9);
    ds.cancel();
    // a2 was loaded with a null AMT, so dropping the 9 gives null back and not 0.
    EXPECT_TRUE(f("AMT").isNull());
    ds.insert();
    f("KEYINTIME").setAsString("new");
    ds.cancel();
    EXPECT_EQ(keys(), QStringList({"a1", "a2", "a3"}));
    EXPECT_EQ(ds.recNo(), 2);
    // Cancelling the new row runs only the two cancel events, although the current row changes
    // from the new one back to a2.
    EXPECT_EQ(events.take(), QStringList({"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel",
                                          "BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert",
                                          "AfterScroll", "BeforeCancel", "AfterCancel"}));
    ds.cancel(); // nothing to cancel
}

TEST_F(ClientDataSetTest, DeleteMakesTheNextRowCurrentAndRunsTheScrollEvents)
{
    ds.open(linesResult());
    ds.next();
    EventLog events(ds);
    ds.deleteRecord();
    // BeforeScroll runs ahead of AfterDelete: the delete wraps its scroll events between its own
    // two.
    EXPECT_EQ(events.take(), QStringList({"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
    EXPECT_EQ(keys(), QStringList({"a1", "a3"}));
    EXPECT_EQ(f("KEYINTIME").asString(), "a3");
    // a3 is now the last row, so no row follows it and a1 becomes current.
    ds.deleteRecord();
    EXPECT_EQ(f("KEYINTIME").asString(), "a1"); // the last row went: the one before is current
    ds.edit();
    ds.deleteRecord(); // deleting the row being edited
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_TRUE(ds.isEmpty());
    // With no rows left there is nothing to delete, which is an error rather than a silent return.
    EXPECT_THROW(ds.deleteRecord(), DataSetError);

    ds.append();
    ds.deleteRecord(); // a new row is cancelled
    EXPECT_TRUE(ds.isEmpty());
}

TEST_F(ClientDataSetTest, AReadOnlyDataSetRefusesChanges)
{
    // Opened before it is made read-only, so the errors cannot come from the closed state.
    ds.open(linesResult());
    ds.setReadOnly(true);
    EXPECT_FALSE(ds.canModify());
    EXPECT_THROW(ds.edit(), DataSetError);
    EXPECT_THROW(ds.append(), DataSetError);
    EXPECT_THROW(ds.deleteRecord(), DataSetError);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
}

TEST_F(ClientDataSetTest, RefreshReadsTheProviderAgainAndKeepsTheRowNumber)
{
    int opens = 0;
    ds.setProvider([&] {
        ++opens;
        auto result = linesResult();
        // From the second read on there is one more row, which proves that refresh asked the
        // provider again.
        if (opens > 1)
            result->addRow({"a4", "P4", "x", 4.0, 1.0});
        return result;
    });
    ds.open();
    ds.last();
    ds.edit();
    f("AMT").setAsFloat(1);
    EventLog events(ds);
    ds.refresh();
    // The pending edit is posted before the rows are read again.
    EXPECT_EQ(events.take(), QStringList({"BeforePost", "AfterPost"}));
    EXPECT_EQ(keys(), QStringList({"a1", "a2", "a3", "a4"}));
    // No key fields are set here, so the row number alone decides the position.
    EXPECT_EQ(ds.recNo(), 3);
    // The post stored 1 only in the data set's own rows. Reading again replaces them, and 50.4
    // returns.
    EXPECT_EQ(f("AMT").asFloat(), 50.4); // what the provider holds
}

} // namespace

namespace {

// One refresh of a list keyed by BILL: the rows before (current marked by position), the rows
// the provider gives then, and the record that must be current afterwards.
struct RefreshCase
{
    const char *name;
    QStringList before;
    int current; // 0-based, -1 for an empty list
    QStringList after;
    QString expected; // empty: no current record
    // Whether the current record changes, which is when AfterScroll has to run.
    bool scrolls;
};

// Builds one row per bill, with a note made of the key and the generation: k5 gives "k5-0" on the
// first read and "k5-1" on the second. The note tells a row read again from an old one that was
// kept.
std::unique_ptr<MemoryResult> billsResult(const QStringList &bills, int generation)
{
    QList<QVariantList> rows;
    for (const QString &b : bills)
        rows.append({b, QStringLiteral("%1-%2").arg(b).arg(generation)});
    return std::make_unique<MemoryResult>(
        QList<QueryColumn>{{"BILL", FieldType::String, 20}, {"NOTE", FieldType::String, 20}}, rows);
}

TEST(ClientDataSetRefreshTest, RefreshKeepsTheCurrentRecordByItsKey)
{
    const QStringList list = {"k9", "k7", "k5", "k3"};
    // When the current record is gone, the rows that followed it are tried first, then those
    // before it. With k7 current and k7 and k5 both missing, k3 is chosen; with k3 missing at the
    // end, k5 is. If none of the old keys is left, the first row becomes current.
    const RefreshCase cases[] = {
        {"a row inserted before it", list, 2, {"k10", "k9", "k7", "k5", "k3"}, "k5", false},
        {"a row deleted before it", list, 2, {"k9", "k5", "k3"}, "k5", false},
        {"a row inserted after it", list, 2, {"k9", "k7", "k5", "k4", "k3"}, "k5", false},
        {"the rows in another order", list, 2, {"k3", "k5", "k7", "k9"}, "k5", false},
        {"it was deleted: the row that followed it", list, 1, {"k10", "k9", "k5", "k3"}, "k5", true},
        {"it and the next were deleted", list, 1, {"k9", "k8", "k3"}, "k3", true},
        {"the last row was deleted: the one before it", list, 3, {"k9", "k7", "k5", "k2"}, "k5", true},
        {"every row it knew is gone: the first row", list, 2, {"k2", "k1"}, "k2", true},
        {"the list became empty", list, 0, {}, "", true},
        {"the list was empty", {}, -1, {"k1", "k0"}, "k1", true},
        {"the list stays empty", {}, -1, {}, "", false},
    };
    for (const RefreshCase &c : cases) {
        SCOPED_TRACE(c.name);
        ClientDataSet ds("CDS_Instorage");
        ds.setKeyFieldNames("BILL");
        int generation = 0;
        // Reads the generation at call time, so raising it below switches the provider to the
        // later rows.
        ds.setProvider([&] { return billsResult(generation == 0 ? c.before : c.after, generation); });
        ds.open();
        // The table counts from 0, setRecNo from 1.
        if (c.current >= 0)
            ds.setRecNo(c.current + 1);
        generation = 1;
        QStringList events;
        // The handlers are set after the open and the positioning, so that the scroll events of
        // those two are not recorded.
        ds.setBeforeRefresh([&](ClientDataSet &) { events << "BeforeRefresh"; });
        // Recorded although no case expects it: a refresh must not run BeforeScroll, and a call
        // would break the comparison below.
        ds.setBeforeScroll([&](ClientDataSet &) { events << "BeforeScroll"; });
        ds.setAfterScroll(
            [&](ClientDataSet &d) { events << "AfterScroll " + d.fieldByName("BILL")->asString(); });
        ds.setAfterRefresh([&](ClientDataSet &) { events << "AfterRefresh"; });
        ds.refresh();
        EXPECT_EQ(ds.isEmpty(), c.expected.isEmpty());
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(ds.fieldByName("BILL")->asString(), c.expected);
            EXPECT_EQ(ds.fieldByName("NOTE")->asString(), c.expected + "-1"); // the row as read now
            // The row number follows the record: k5 at index 3 of the new list with k10 in front
            // gives 4, though it was row 3 before.
            EXPECT_EQ(ds.recNo(), c.after.indexOf(c.expected) + 1);
        }
        QStringList expectedEvents{"BeforeRefresh"};
        // For a list that became empty the key is empty too, so the expected text is "AfterScroll
        // " with nothing after the space.
        if (c.scrolls)
            expectedEvents << "AfterScroll " + c.expected;
        expectedEvents << "AfterRefresh";
        EXPECT_EQ(events, expectedEvents);
    }
}

TEST(ClientDataSetRefreshTest, SeveralKeyFieldsTogetherNameTheRecord)
{
    auto result = [](bool later) {
        // Neither field is unique alone: KIND "A" and NO 1.0 both occur twice. Only the pair names
        // a row.
        QList<QVariantList> rows = {{"A", 1.0, "a1"}, {"A", 2.0, "a2"}, {"B", 1.0, "b1"}};
        if (later)
            rows.prepend({"A", 3.0, "a3"});
        return std::make_unique<MemoryResult>(QList<QueryColumn>{{"KIND", FieldType::String, 5},
                                                                 {"NO", FieldType::Float, 0},
                                                                 {"NOTE", FieldType::String, 5}},
                                              rows);
    };
    ClientDataSet ds;
    // The names are separated by a semicolon, and the space after it is not part of the name.
    ds.setKeyFieldNames("KIND; NO");
    bool later = false;
    ds.setProvider([&] { return result(later); });
    ds.open();
    ASSERT_TRUE(ds.locate("NOTE", "a2"));
    later = true;
    int scrolls = 0;
    ds.setAfterScroll([&](ClientDataSet &) { ++scrolls; });
    ds.refresh();
    EXPECT_EQ(ds.fieldByName("NOTE")->asString(), "a2");
    // The row a3 put in front moves a2 from 2 to 3. The record is the same, so no scroll event
    // runs.
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(scrolls, 0);

    ds.setKeyFieldNames("NOPE");
    // An unknown key field is accepted when it is set and reported by the refresh that needs it.
    EXPECT_THROW(ds.refresh(), DataSetError);
}

} // namespace
