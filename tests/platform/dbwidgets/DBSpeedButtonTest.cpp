// DBSpeedButton: each action's enabled state for each data set state, with the reasons; the click
// handler runs before the action and can stop it; a click on a disabled button (a shortcut) runs
// the handler only; errors of the action are shown once.
#include "platform/dbwidgets/DBSpeedButton.h"

#include "WidgetTestSupport.h"
#include "platform/core/Abort.h"
#include "platform/dataset/DataSetError.h"

#include <QSignalSpy>
#include <map>

using namespace platform;
using namespace platform::test;

namespace {

using Action = DBSpeedButton::Action;

// Puts one button for each action on a single data source and checks when each is enabled and what
// a click does. The data set's state decides the reasons for disabling, and a button is enabled
// exactly when it has none. A click goes to the handler first and then to the action, and an
// exception from either ends it. The tables in the first two tests are sequences: each case starts
// from the state the one before it left, so their order matters.
const Action AllActions[] = {Action::Insert,  Action::Delete, Action::Edit,  Action::Post, Action::Cancel,
                             Action::Refresh, Action::First,  Action::Prior, Action::Next, Action::Last};
// Runs parallel to AllActions. It is also indexed by int(action), so the enum's numbering must
// follow this order too, or failures would carry the wrong name.
const char *const ActionNames[] = {"insert",  "delete", "edit",  "post", "cancel",
                                   "refresh", "first",  "prior", "next", "last"};

class DBSpeedButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The buttons are made while the data set is still closed, so they must follow its later
        // opening and state changes by themselves.
        for (Action a : AllActions)
            buttons[a] = window.add(new DBSpeedButton(a, &source));
        ASSERT_TRUE(window.showActive());
    }

    // One column and no rows: the data set is active but has no current record.
    void openEmpty()
    {
        ds.open(std::make_unique<MemoryResult>(QList<QueryColumn>{{"MASTERBILLID", FieldType::String, 20}}));
    }

    ClientDataSet ds{"CDS_Instorage"};
    DataSource source{&ds};
    TestWindow window;
    std::map<Action, DBSpeedButton *> buttons;
};

TEST_F(DBSpeedButtonTest, EachButtonEnablesItselfByTheDataSetsState)
{
    using R = DBSpeedButton::Reason;
    // Each string is read by position: "1110010011" on the first row enables insert, delete, edit,
    // refresh, next and last, while first and prior are off because there is nothing before that
    // row.
    const struct
    {
        const char *state;
        std::function<void()> reach;
        // Enabled actions, in the order of AllActions: 1 enabled, 0 disabled.
        const char *enabled;
    } cases[] = {
        {"closed", [] {}, "0000000000"},
        {"browsing the first row", [this] { openHeaders(ds); }, "1110010011"},
        {"browsing a middle row", [this] { ds.next(); }, "1110011111"},
        {"browsing the last row", [this] { ds.last(); }, "1110011100"},
        {"editing", [this] { ds.edit(); }, "0001100000"},
        {"inserting",
         [this] {
             // The previous case left an edit open, which is dropped before the insert begins.
             ds.cancel();
             ds.insert();
         },
         "0001100000"},
        {"read-only",
         [this] {
             ds.cancel();
             ds.setReadOnly(true);
             // Moves off the last row, so that there are rows on both sides and all four moves are
             // enabled; read-only then turns off just the actions that change data.
             ds.prior();
         },
         "0000011111"},
        {"empty",
         [this] {
             ds.close();
             // Read-only must be lifted, since it would keep Insert disabled, and Insert is
             // expected to be enabled on an empty data set.
             ds.setReadOnly(false);
             openEmpty();
         },
         "1000010000"},
    };
    for (const auto &c : cases) {
        c.reach();
        for (int i = 0; i < 10; ++i) {
            DBSpeedButton *b = buttons[AllActions[i]];
            EXPECT_EQ(b->isEnabled(), c.enabled[i] == '1') << c.state << ": " << ActionNames[i];
            EXPECT_EQ(b->isEnabled(), b->disabledReasons() == DBSpeedButton::Reasons())
                << c.state << ": " << ActionNames[i];
        }
    }
    // The reasons name why: the empty data set is at both ends and has nothing to delete.
    EXPECT_EQ(buttons[Action::Delete]->disabledReasons(), DBSpeedButton::Reasons(R::Empty));
    // Reasons add up: with no rows, Next is disabled both for being empty and for being at the
    // end.
    EXPECT_EQ(buttons[Action::Next]->disabledReasons(), R::Empty | R::AtEnd);
    EXPECT_EQ(buttons[Action::Post]->disabledReasons(), DBSpeedButton::Reasons(R::NotEditing));
    ds.close();
    // Once the data set is closed, Inactive stands alone and the other reasons are dropped.
    EXPECT_EQ(buttons[Action::Insert]->disabledReasons(), DBSpeedButton::Reasons(R::Inactive));
}

TEST_F(DBSpeedButtonTest, AClickRunsTheHandlerFirstThenTheAction)
{
    openHeaders(ds);
    // The steps build on each other: Insert is cancelled, Edit is posted with a new note, and the
    // moves visit records 3, 2, 1 and 2 before Delete takes the count from 3 to 2. Refresh has its
    // own test, because it needs a provider.
    const struct
    {
        Action action;
        std::function<void()> before;
        std::function<bool()> done;
    } cases[] = {
        {Action::Insert, [] {}, [this] { return ds.state() == DataSetState::Insert; }},
        {Action::Cancel, [] {}, [this] { return ds.state() == DataSetState::Browse; }},
        {Action::Edit, [] {}, [this] { return ds.state() == DataSetState::Edit; }},
        {Action::Post, [this] { ds.fieldByName("NOTE")->setAsString("posted"); },
         [this] {
             // The state alone would also be Browse after a cancel, so the note must have been
             // kept as well.
             return ds.state() == DataSetState::Browse && ds.fieldByName("NOTE")->asString() == "posted";
         }},
        {Action::Last, [] {}, [this] { return ds.recNo() == 3; }},
        {Action::Prior, [] {}, [this] { return ds.recNo() == 2; }},
        {Action::First, [] {}, [this] { return ds.recNo() == 1; }},
        {Action::Next, [] {}, [this] { return ds.recNo() == 2; }},
        {Action::Delete, [] {}, [this] { return ds.recordCount() == 2; }},
    };
    for (const auto &c : cases) {
        c.before();
        DBSpeedButton *b = buttons[c.action];
        // Starts as false, so the check fails both when the handler never runs and when it runs
        // after the action.
        bool handlerSawItUndone = false;
        b->setOnClick([&](DBSpeedButton &) { handlerSawItUndone = !c.done(); });
        QSignalSpy performed(b, &DBSpeedButton::actionPerformed);
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_TRUE(handlerSawItUndone) << ActionNames[int(c.action)];
        EXPECT_TRUE(c.done()) << ActionNames[int(c.action)];
        EXPECT_EQ(performed.count(), 1) << ActionNames[int(c.action)];
    }
}

TEST_F(DBSpeedButtonTest, TheHandlerCanStopTheAction)
{
    openHeaders(ds);
    ShownMessages boxes(window);
    DBSpeedButton *insert = buttons[Action::Insert];
    // Abort stops the action without a message; the other exception below stops it too, but its
    // text is shown.
    insert->setOnClick([](DBSpeedButton &) { throw Abort(); });
    QTest::mouseClick(insert, Qt::LeftButton);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_TRUE(boxes.texts().isEmpty()) << "the handler has told the user";

    insert->setOnClick([](DBSpeedButton &) { throw DataSetError("Power.dat has no S_INSERT"); });
    EXPECT_FALSE(insert->performClick());
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    // Comparing the whole list shows that the error appeared once and that the earlier Abort added
    // nothing.
    EXPECT_EQ(boxes.texts(), QStringList{"Power.dat has no S_INSERT"});
}

TEST_F(DBSpeedButtonTest, AClickOnADisabledButtonRunsOnlyTheHandler)
{
    openHeaders(ds);
    ShownMessages boxes(window);
    DBSpeedButton *post = buttons[Action::Post];
    ASSERT_FALSE(post->isEnabled());
    int handled = 0;
    post->setOnClick([&](DBSpeedButton &) { ++handled; });
    // Qt delivers no mouse clicks to a disabled widget, so the test calls performClick() directly.
    // It returns false because the action did not run, although the handler did.
    EXPECT_FALSE(post->performClick());
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_TRUE(boxes.texts().isEmpty()) << "nothing to post is no error";
}

TEST_F(DBSpeedButtonTest, ErrorsOfTheActionAreShownOnceAndAbortIsSilent)
{
    openHeaders(ds);
    ShownMessages boxes(window);
    // Refresh is enabled while browsing, but this data set has no provider, so the action itself
    // fails and must show one message.
    EXPECT_FALSE(buttons[Action::Refresh]->performClick());
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].contains("no provider")) << boxes.texts()[0].toStdString();

    // This Abort comes from the data set's own hook and not from the click handler. The row stays,
    // and the message count remains at the 1 left by Refresh.
    ds.setBeforeDelete([](ClientDataSet &) { throw Abort(); });
    EXPECT_FALSE(buttons[Action::Delete]->performClick());
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(boxes.texts().size(), 1);
}

TEST_F(DBSpeedButtonTest, RefreshReadsTheRowsAgain)
{
    int reads = 0;
    // Each call returns a different row: open() reads B001 and Refresh reads B002, so the final
    // value proves that the provider was asked again.
    ds.setProvider([&] {
        ++reads;
        return std::make_unique<MemoryResult>(QList<QueryColumn>{{"MASTERBILLID", FieldType::String, 20}},
                                              QList<QVariantList>{{"B00" + QString::number(reads)}});
    });
    ds.open();
    EXPECT_TRUE(buttons[Action::Refresh]->performClick());
    EXPECT_EQ(ds.fieldByName("MASTERBILLID")->asString(), "B002");
}

} // namespace
