// What a DBEdit shows and what it lets the user type: formatted numbers while it is not being
// edited, the field's Big5 width, read-only settings, a closed data set or an unknown field.
#include "platform/dbwidgets/DBEdit.h"

#include "WidgetTestSupport.h"
#include "platform/dbwidgets/Big5Input.h"

#include <QSignalSpy>
#include <QToolButton>

using namespace platform;
using namespace platform::test;

namespace {

// Checks the filter that removes characters Big5 cannot hold, then the edit control bound to a
// field. The filter changes the text and cursor in place and returns what it refused. The edit
// tests open the data set, add an edit and compare its text with the field as focus, read-only
// settings, the open state or the data source change.
TEST(Big5InputTest, CharactersWithoutABig5FormAreTakenOutAndTheCursorFollows)
{
    const struct
    {
        const char *text;
        // Cursor positions count UTF-16 units, so the emoji takes two: in the last case position 3
        // lies just behind it, and removing it leaves 1.
        int cursor;
        const char *kept;
        int keptCursor;
        const char *refused;
    } cases[] = {
        {"寄賣", 2, "寄賣", 2, ""},
        {"a€b", 3, "ab", 2, "€"},
        {"a€b", 1, "ab", 1, "€"},
        {"x😀y们", 3, "xy", 1, "😀"}, // a surrogate pair counts as one character
    };
    for (const auto &c : cases) {
        QString text = QString::fromUtf8(c.text);
        int cursor = c.cursor;
        // Only the first refused character is returned: the last case loses two characters but
        // reports just the emoji.
        EXPECT_EQ(Big5Input::removeUnencodable(text, cursor), QString::fromUtf8(c.refused)) << c.text;
        EXPECT_EQ(text, QString::fromUtf8(c.kept)) << c.text;
        EXPECT_EQ(cursor, c.keptCursor) << c.text;
    }
}

class DBEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        openHeaders(ds);
        ASSERT_TRUE(window.showActive());
    }

    DBEdit *edit(const QString &fieldName) { return window.add(new DBEdit(&source, fieldName)); }

    ClientDataSet ds{"CDS_Instorage"};
    DataSource source{&ds};
    TestWindow window;
};

TEST_F(DBEditTest, ANumberShowsItsFormatUntilItIsEdited)
{
    DBEdit *amount = edit("AMT");
    EXPECT_EQ(amount->text(), "1,234.50");
    EXPECT_TRUE(amount->alignment() & Qt::AlignRight);
    // Focus alone swaps the formatted text for the plain number, "1,234.50" for "1234.5"; leaving
    // brings the format back.
    TestWindow::focus(amount);
    EXPECT_EQ(amount->text(), "1234.5");
    amount->selectAll();
    QTest::keyClicks(amount, "99.5");
    window.leave();
    EXPECT_DOUBLE_EQ(ds.fieldByName("AMT")->asFloat(), 99.5);
    EXPECT_EQ(amount->text(), "99.50");
}

TEST_F(DBEditTest, TypingStopsAtTheFieldsWidthInBig5Bytes)
{
    DBEdit *provider = edit("PROVIDER_ID"); // 10 bytes
    TestWindow::focus(provider);
    provider->selectAll();
    typeText(provider, QString::fromUtf8("寄賣退貨作業"));
    // Each of these characters takes two bytes in Big5, so five fill the 10 bytes and the sixth is
    // dropped.
    EXPECT_EQ(provider->text(), QString::fromUtf8("寄賣退貨作"));
    window.leave();
    EXPECT_EQ(ds.fieldByName("PROVIDER_ID")->asString(), QString::fromUtf8("寄賣退貨作"));
}

TEST_F(DBEditTest, ReadOnlyEditsTakeNoTyping)
{
    struct Case
    {
        const char *name;
        std::function<void(DBEdit *)> setUp;
    };
    const Case cases[] = {
        {"the edit's own setting", [](DBEdit *e) { e->setReadOnly(true); }},
        {"a read-only field",
         [this](DBEdit *e) {
             ds.fieldByName("MASTERBILLID")->setReadOnly(true);
             ds.next(); // lets the edit see the change
         }},
    };
    for (const Case &c : cases) {
        DBEdit *number = edit("MASTERBILLID");
        // The setting is changed after the edit exists, so the edit has to take notice of it.
        c.setUp(number);
        TestWindow::focus(number);
        QTest::keyClicks(number, "X");
        EXPECT_TRUE(number->isReadOnly()) << c.name;
        EXPECT_EQ(ds.state(), DataSetState::Browse) << c.name;
        // Compared with the field and not with a fixed text, as the second case has moved to
        // another row.
        EXPECT_EQ(number->text(), ds.fieldByName("MASTERBILLID")->asString()) << c.name;
        // Undoes the field's setting and the move for a next case. The edit's own setting needs no
        // undoing, since each case adds a new edit.
        ds.fieldByName("MASTERBILLID")->setReadOnly(false);
        ds.first();
    }
}

TEST_F(DBEditTest, AClosedDataSetOrAnUnknownFieldShowsNothingAndTakesNothing)
{
    DBEdit *note = edit("NOTE");
    DBEdit *unknown = edit("NO_SUCH_FIELD");
    EXPECT_EQ(unknown->text(), "");
    EXPECT_TRUE(unknown->isReadOnly());
    EXPECT_EQ(unknown->field(), nullptr);
    ds.close();
    EXPECT_EQ(note->text(), "");
    EXPECT_TRUE(note->isReadOnly());
    // The same edit must recover by itself once the data set is open again.
    openHeaders(ds);
    EXPECT_EQ(note->text(), "first");
    EXPECT_FALSE(note->isReadOnly());
    // The field is looked up afresh, so no pointer from before the close is relied on.
    EXPECT_EQ(note->field(), ds.fieldByName("NOTE"));
}

TEST_F(DBEditTest, TheButtonReportsClicksAlsoWhileTheEditIsReadOnly)
{
    DBEdit *project = edit("PROVIDER_ID");
    project->setReadOnly(true);
    EXPECT_FALSE(project->isButtonVisible());
    project->setButtonVisible(true);
    EXPECT_TRUE(project->isButtonVisible());
    auto *button = project->findChild<QToolButton *>();
    ASSERT_NE(button, nullptr);
    QSignalSpy clicked(project, &DBEdit::buttonClicked);
    // The click must neither be blocked by the read-only setting nor start an edit.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
}

TEST_F(DBEditTest, PointingTheDataSourceElsewhereShowsTheOtherDataSet)
{
    DBEdit *note = edit("NOTE");
    ClientDataSet other{"CDS_Other"};
    openHeaders(other);
    // Both data sets hold the same rows, so the other one is moved to its last row, whose note is
    // empty; otherwise the switch could not be seen.
    other.last();
    source.setDataSet(&other);
    EXPECT_EQ(note->text(), "");
    other.first();
    EXPECT_EQ(note->text(), "first");
}

} // namespace
