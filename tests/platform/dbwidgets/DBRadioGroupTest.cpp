// DBRadioGroup: items stand for stored values (or for their captions), in both directions, laid out
// in columns filled top to bottom; changed() follows the value shown, edited() the user's choice.
#include "platform/dbwidgets/DBRadioGroup.h"

#include "WidgetTestSupport.h"
#include "platform/core/Abort.h"

#include <QGridLayout>
#include <QRadioButton>
#include <QSignalSpy>

using namespace platform;
using namespace platform::test;

namespace {

// Drives radio groups bound to fields of an open data set, both by moving between records and by
// clicking buttons. Moving the record carries the stored value to the checked item, while a click
// carries the item's value through Edit and the field's validation into the record. Each test
// builds its own group, because the items and their stored values differ from test to test. Items
// count from 0 and records from 1.
const QStringList TaxCaptions{QString::fromUtf8("外加"), QString::fromUtf8("內含"),
                              QString::fromUtf8("免稅")};

// A click on the button's circle, which also gives it the focus.
void click(QRadioButton *button)
{
    // The point is in the button's own coordinates, 6 pixels in from the left edge and halfway
    // down.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

class DBRadioGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        openHeaders(ds);
        ASSERT_TRUE(window.showActive());
    }

    ClientDataSet ds{"CDS_Instorage"};
    DataSource source{&ds};
    TestWindow window;
};

TEST_F(DBRadioGroupTest, TheStoredValueChecksItsItem)
{
    auto *tax = window.add(new DBRadioGroup(&source, "TAX_KIND"));
    tax->setItems(TaxCaptions, {"0", "1", "2"});
    // Records 1, 2 and 3 store "0", "1" and "2", so each one must check the item one below its
    // record number.
    const struct
    {
        int recNo;
        int item;
    } rows[] = {{1, 0}, {2, 1}, {3, 2}};
    for (const auto &row : rows) {
        ds.setRecNo(row.recNo);
        EXPECT_EQ(tax->itemIndex(), row.item) << "row " << row.recNo;
        EXPECT_TRUE(tax->buttons()[row.item]->isChecked()) << "row " << row.recNo;
        // value() gives the stored value and not the caption, so it must equal the field's text.
        EXPECT_EQ(tax->value(), ds.fieldByName("TAX_KIND")->asString()) << "row " << row.recNo;
    }
}

TEST_F(DBRadioGroupTest, AValueNoItemStandsForChecksNone)
{
    auto *tax = window.add(new DBRadioGroup(&source, "TAX_KIND"));
    // The last record stores "2", which is missing from this list, so the index must be -1 and no
    // button may keep a check from the record before.
    tax->setItems(TaxCaptions, {"0", "1", "5"});
    ds.last();
    EXPECT_EQ(tax->itemIndex(), -1);
    for (QRadioButton *b : tax->buttons())
        EXPECT_FALSE(b->isChecked()) << b->text().toStdString();
}

TEST_F(DBRadioGroupTest, ChoosingAnItemStoresItsValueAtOnceAndTheSameItemIsNoChange)
{
    auto *tax = window.add(new DBRadioGroup(&source, "TAX_KIND"));
    tax->setItems(TaxCaptions, {"0", "1", "2"});
    int validations = 0;
    // The rule runs on each assignment, so its count shows a second write even when the value
    // written is the same.
    ds.fieldByName("TAX_KIND")->setOnValidate([&validations](Field &) { ++validations; });
    QSignalSpy edited(tax, &DBRadioGroup::edited);
    QSignalSpy changed(tax, &DBRadioGroup::changed);
    click(tax->buttons()[2]);
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(ds.fieldByName("TAX_KIND")->asString(), "2") << "written on the click, not on leaving";
    EXPECT_EQ(validations, 1);
    // The field already holds "2", so this click must neither assign nor signal.
    click(tax->buttons()[2]);
    EXPECT_EQ(validations, 1) << "the item already chosen is no change";
    EXPECT_EQ(changed.count(), 1);
    // The click has already written the value, so losing the focus must not write it once more;
    // the count stays at 1.
    window.leave();
    EXPECT_EQ(ds.fieldByName("TAX_KIND")->asString(), "2");
    EXPECT_EQ(validations, 1);
    // The handler refers to a local variable, while ds belongs to the fixture and outlives this
    // function, so the handler is removed before the local goes.
    ds.fieldByName("TAX_KIND")->setOnValidate({});
}

TEST_F(DBRadioGroupTest, ItemsWithoutValuesStoreTheirCaptions)
{
    auto *mode = window.add(new DBRadioGroup(&source, "FR_FLAG"));
    // With no list of values, the caption is both what is shown and what is stored; the first
    // record already holds the first caption, hence index 0.
    mode->setItems({QString::fromUtf8("自送"), QString::fromUtf8("宅配"), QString::fromUtf8("指寄")});
    EXPECT_EQ(mode->itemIndex(), 0);
    click(mode->buttons()[1]);
    ds.post();
    EXPECT_EQ(ds.fieldByName("FR_FLAG")->asString(), QString::fromUtf8("宅配"));
}

TEST_F(DBRadioGroupTest, ChangedFollowsTheValueShownAlsoWhenMoving)
{
    auto *mode = window.add(new DBRadioGroup(&source, "FR_FLAG"));
    mode->setItems({QString::fromUtf8("自送"), QString::fromUtf8("宅配"), QString::fromUtf8("指寄")});
    // The spies are attached after setItems(), so they count only the signals that come from
    // moving.
    QSignalSpy changed(mode, &DBRadioGroup::changed);
    QSignalSpy edited(mode, &DBRadioGroup::edited);
    ds.last();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(mode->value(), QString::fromUtf8("指寄"));
    // The data set already stands on its last record, so the value shown stays the same and the
    // count must stay at 1.
    ds.last();
    EXPECT_EQ(changed.count(), 1) << "no change, no signal";
    EXPECT_EQ(edited.count(), 0);
}

TEST_F(DBRadioGroupTest, AChoiceTheDataSetRefusesGoesBack)
{
    auto *tax = window.add(new DBRadioGroup(&source, "TAX_KIND"));
    tax->setItems(TaxCaptions, {"0", "1", "2"});
    // Two ways to refuse: the first throws when the data set is about to enter Edit, the second is
    // a setting of the group itself. Both must end with item 0 chosen and the data set still in
    // Browse.
    const struct
    {
        const char *name;
        std::function<void()> setUp;
    } cases[] = {
        {"guard refuses edit", [&] { ds.setBeforeEdit([](ClientDataSet &) { throw Abort(); }); }},
        {"group read-only", [&] { tax->setReadOnly(true); }},
    };
    for (const auto &c : cases) {
        c.setUp();
        click(tax->buttons()[1]);
        EXPECT_EQ(tax->itemIndex(), 0) << c.name;
        EXPECT_EQ(ds.state(), DataSetState::Browse) << c.name;
        // Both refusals are lifted after each round, so that the next case is tested with its own
        // refusal alone.
        ds.setBeforeEdit({});
        tax->setReadOnly(false);
    }
}

TEST_F(DBRadioGroupTest, ColumnsAreFilledTopToBottom)
{
    auto *price = window.add(new DBRadioGroup(&source, "TAX_KIND"));
    price->setColumns(2);
    price->setItems({"a", "b", "c", "d"}, {"0", "1", "2", "3"});
    // static_cast checks nothing at run time, so this holds only while the group lays out its
    // buttons in a QGridLayout.
    auto *grid = static_cast<QGridLayout *>(price->layout());
    // Four items in two columns make two rows, so item i sits at row i % 2, column i / 2. Item 2
    // therefore starts the second column at {0, 1}; filling row by row would put it at {1, 0}.
    const int expected[][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(grid->indexOf(price->buttons()[i]), &row, &column, &rowSpan, &columnSpan);
        EXPECT_EQ(row, expected[i][0]) << "item " << i;
        EXPECT_EQ(column, expected[i][1]) << "item " << i;
    }
}

} // namespace
