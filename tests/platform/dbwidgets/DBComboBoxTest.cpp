// DBComboBox in its two styles: pick-only shows the item matching the field (or no choice) and
// stores the chosen item's text; typing also takes any text. A list caption titles the drop-down.
#include "platform/dbwidgets/DBComboBox.h"

#include "WidgetTestSupport.h"
#include "platform/core/Abort.h"

#include <QHeaderView>
#include <QTreeView>

using namespace platform;
using namespace platform::test;

namespace {

// Checks how a combo box ties its items to a string field. The fixture opens the data set and
// shows the window first; each test then adds a box with its own field, style and items. Moving
// the data set must change the box's choice, while a choice made with the keyboard reaches the
// field only when the box is left.
class DBComboBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        openHeaders(ds);
        ASSERT_TRUE(window.showActive());
    }

    // The items are set after the box is already bound to its field, so the box has to match the
    // current value again once they arrive.
    DBComboBox *box(const QString &fieldName, DBComboBox::Style style, const QStringList &items)
    {
        auto *b = window.add(new DBComboBox(&source, fieldName, style));
        b->setItems(items);
        return b;
    }

    ClientDataSet ds{"CDS_Instorage"};
    DataSource source{&ds};
    TestWindow window;
};

TEST_F(DBComboBoxTest, PickOnlyShowsTheMatchingItemOrNoChoice)
{
    DBComboBox *stock = box("PROVIDER_ID", DBComboBox::Style::PickOnly, {"P2", "P1"});
    // The index follows the order of the items, not of the rows: P1 is the second item here, hence
    // 1.
    EXPECT_EQ(stock->currentIndex(), 1);
    EXPECT_EQ(stock->value(), "P1");
    ds.last(); // P3 is not an item
    EXPECT_EQ(stock->currentIndex(), -1);
    EXPECT_EQ(stock->value(), "");
    ds.prior();
    EXPECT_EQ(stock->currentIndex(), 0);
}

TEST_F(DBComboBoxTest, PickOnlyStoresTheChosenItemWhenLeft)
{
    DBComboBox *stock = box("PROVIDER_ID", DBComboBox::Style::PickOnly, {"P1", "P2", "P7"});
    TestWindow::focus(stock);
    // Down steps from P1 to the next item, P2, without opening the list.
    QTest::keyClick(stock, Qt::Key_Down);
    EXPECT_EQ(stock->value(), "P2");
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(ds.fieldByName("PROVIDER_ID")->asString(), "P1");
    window.leave();
    EXPECT_EQ(ds.fieldByName("PROVIDER_ID")->asString(), "P2");
}

TEST_F(DBComboBoxTest, APickOnlyChoiceTheDataSetRefusesGoesBack)
{
    DBComboBox *stock = box("PROVIDER_ID", DBComboBox::Style::PickOnly, {"P1", "P2", "P7"});
    ds.setBeforeEdit([](ClientDataSet &) { throw Abort(); });
    TestWindow::focus(stock);
    QTest::keyClick(stock, Qt::Key_Down);
    // The refused choice must not stay on show, or the box would disagree with the field.
    EXPECT_EQ(stock->value(), "P1");
    EXPECT_EQ(ds.state(), DataSetState::Browse);
}

TEST_F(DBComboBoxTest, TypingStyleTakesAnItemOrAnyText)
{
    // This local hides the fixture's data source of the same name; box() still binds to the
    // member.
    DBComboBox *source = box("NOTE", DBComboBox::Style::Typing, {"first", "PO-1", "PO-2"});
    TestWindow::focus(source);
    QTest::keyClick(source, Qt::Key_Down);
    EXPECT_EQ(source->currentText(), "PO-1");
    window.leave();
    EXPECT_EQ(ds.fieldByName("NOTE")->asString(), "PO-1");

    TestWindow::focus(source);
    source->lineEdit()->selectAll();
    QTest::keyClicks(source, "PO-9");
    window.leave();
    EXPECT_EQ(ds.fieldByName("NOTE")->asString(), "PO-9");
    EXPECT_EQ(source->count(), 3) << "typed text is not added to the items";
}

TEST_F(DBComboBoxTest, TheListCaptionTitlesTheDropDown)
{
    DBComboBox *source = box("NOTE", DBComboBox::Style::Typing, {});
    source->setListCaption(QString::fromUtf8("單據編號"));
    // The items are set after the caption, which shows that filling the list keeps the header.
    source->setItems({"PO-1", "PO-2"});
    auto *tree = qobject_cast<QTreeView *>(source->view());
    ASSERT_NE(tree, nullptr);
    EXPECT_FALSE(tree->isHeaderHidden());
    EXPECT_EQ(source->model()->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("單據編號"));
    EXPECT_EQ(source->items(), (QStringList{"PO-1", "PO-2"}));
}

} // namespace
