// DBDateEdit with the mask "!0000/99/99;1; ": what the clerk sees for each stored date, what is
// stored for what is typed, dates that cannot be stored, and the calendar.
#include "platform/dbwidgets/DBDateEdit.h"

#include "WidgetTestSupport.h"
#include "platform/dataset/DataSetError.h"

#include <QCalendarWidget>
#include <QSignalSpy>

using namespace platform;
using namespace platform::test;

namespace {

class DBDateEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        openHeaders(ds);
        date = window.add(new DBDateEdit(&source, "BILL_DATE"));
        date->setObjectName("bsSkinDBDateEdit1");
        ASSERT_TRUE(window.showActive());
    }

    // Clears the edit and types the keys.
    void typeOver(const QString &keys)
    {
        TestWindow::focus(date);
        date->selectAll();
        QTest::keyClick(date, Qt::Key_Delete);
        date->setCursorPosition(0);
        QTest::keyClicks(date, keys);
    }
    Field *billDate() const { return ds.fieldByName("BILL_DATE"); }

    ClientDataSet ds{"CDS_Instorage"};
    DataSource source{&ds};
    TestWindow window;
    DBDateEdit *date = nullptr;
};

TEST_F(DBDateEditTest, TheClerkSeesTheStoredDateOrBlanks)
{
    EXPECT_EQ(date->editMask(), "!0000/99/99;1; ");
    const struct
    {
        int recNo;
        const char *shown;
    } rows[] = {{1, "2006/03/27"}, {2, "2006/03/28"}, {3, "    /  /  "}};
    for (const auto &row : rows) {
        ds.setRecNo(row.recNo);
        EXPECT_EQ(date->displayText(), row.shown) << "row " << row.recNo;
    }
}

TEST_F(DBDateEditTest, WhatIsTypedIsStoredAsAFullDate)
{
    const struct
    {
        const char *keys;
        const char *shown;
        QVariant stored;
    } cases[] = {
        {"20060405", "2006/04/05", "2006/04/05"},
        {"2006/4/5", "2006/4 /5 ", "2006/04/05"}, // the slash moves on to the day
        {"1999123", "1999/12/3 ", "1999/12/03"},
    };
    for (const auto &c : cases) {
        typeOver(c.keys);
        EXPECT_EQ(date->displayText(), c.shown) << c.keys;
        window.leave();
        EXPECT_EQ(billDate()->value(), c.stored) << c.keys;
        ds.cancel();
    }
}

TEST_F(DBDateEditTest, ClearingEveryPositionStoresNull)
{
    TestWindow::focus(date);
    date->selectAll();
    QTest::keyClick(date, Qt::Key_Delete);
    EXPECT_EQ(date->displayText(), "    /  /  ");
    window.leave();
    EXPECT_TRUE(billDate()->isNull());
}

TEST_F(DBDateEditTest, APartOrAnImpossibleDateIsRefusedAndKeptForCorrection)
{
    const struct
    {
        const char *keys;
        const char *message;
    } cases[] = {
        {"200", "「200 /  /  」日期不完整"},
        {"2006", "「2006/  /  」不是正確的日期"},
        {"20060230", "「2006/02/30」不是正確的日期"},
        {"20061301", "「2006/13/01」不是正確的日期"},
    };
    for (const auto &c : cases) {
        ShownMessages boxes(window);
        typeOver(c.keys);
        const QString typed = date->displayText();
        window.leave();
        ASSERT_EQ(boxes.texts().size(), 1) << c.keys;
        EXPECT_TRUE(boxes.texts()[0].startsWith(c.message)) << boxes.texts()[0].toStdString();
        EXPECT_EQ(billDate()->asString(), "2006/03/27") << c.keys;
        EXPECT_EQ(date->displayText(), typed) << c.keys;
        EXPECT_EQ(QApplication::focusWidget(), date) << c.keys;
        EXPECT_THROW(ds.post(), DataSetError) << c.keys;
        QTest::keyClick(date, Qt::Key_Escape);
        EXPECT_EQ(date->displayText(), "2006/03/27") << c.keys;
        ds.cancel();
    }
}

TEST_F(DBDateEditTest, PickingADayInTheCalendarPutsItInTheEdit)
{
    QSignalSpy edited(date, &DBDateEdit::edited);
    date->calendarAction()->trigger();
    QCalendarWidget *calendar = date->calendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate(2006, 3, 27));
    calendar->setSelectedDate(QDate(2006, 3, 31));
    Q_EMIT calendar->clicked(QDate(2006, 3, 31));
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(date->displayText(), "2006/03/31");
    EXPECT_EQ(date->date(), QDate(2006, 3, 31));
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    ds.post();
    EXPECT_EQ(billDate()->asString(), "2006/03/31");
}

// An edit with a date of its own while browsing: typing and picking change that date only (the
// data set stays in Browse, the field keeps its value, no guard can refuse); in Edit it shows and
// writes the field; back in Browse it shows its own date again.
TEST_F(DBDateEditTest, ADateOfItsOwnWhileBrowsingLeavesTheRecordAlone)
{
    int edits = 0;
    ds.setBeforeEdit([&](ClientDataSet &) { ++edits; });
    QSignalSpy own(date, &DBDateEdit::ownDateEdited);
    date->setOwnDateWhileBrowsing(true);
    date->setOwnDateText("2006/03/27");
    EXPECT_EQ(date->displayText(), "2006/03/27");

    typeOver("20060430");
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(billDate()->asString(), "2006/03/27");
    EXPECT_EQ(date->ownDateText(), "2006/04/30");
    ASSERT_FALSE(own.isEmpty());
    EXPECT_EQ(own.last().first().toString(), "2006/04/30");
    date->calendarAction()->trigger();
    ASSERT_NE(date->calendar(), nullptr);
    Q_EMIT date->calendar()->clicked(QDate(2006, 5, 2));
    EXPECT_EQ(date->ownDateText(), "2006/05/02");
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(edits, 0);

    // The owner shows another date (another bill): the edit shows it.
    date->setOwnDateText("2006/03/28");
    EXPECT_EQ(date->displayText(), "2006/03/28");

    ds.edit();
    EXPECT_EQ(date->displayText(), "2006/03/27"); // the field
    typeOver("20060601");
    EXPECT_EQ(date->ownDateText(), "2006/03/28"); // typing in Edit is the field's
    ds.post();
    EXPECT_EQ(billDate()->asString(), "2006/06/01");
    EXPECT_EQ(date->displayText(), "2006/03/28");
    ds.edit();
    EXPECT_EQ(date->displayText(), "2006/06/01");
    ds.cancel();
    EXPECT_EQ(date->displayText(), "2006/03/28");
}

} // namespace
