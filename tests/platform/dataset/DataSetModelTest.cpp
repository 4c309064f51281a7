// The item model over a data source, checked with QAbstractItemModelTester through the whole
// edit cycle, and its titles, texts, flags, current row and editing.
#include "platform/dataset/DataSetModel.h"

#include "TestData.h"
#include "platform/core/Abort.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace platform;
using platform::test::linesResult;

namespace {

// Puts a DataSetModel on a DataSource and a ClientDataSet and checks that the item model mirrors
// the data set. Changes made on the data set reach the model through the source, and a cell edit
// or a new current row goes the other way, into the data set. Model rows count from 0 and record
// numbers from 1. QAbstractItemModelTester watches the model through every test, so a wrong
// sequence of model signals fails even where no check looks for it.
class DataSetModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fields set up before the open are persistent, so the model gets these four columns and
        // not one for each column of the result.
        ds.addField("KEYINTIME", FieldType::String, 20);
        ds.addField("PROD_NAME", FieldType::String, 10)->setDisplayLabel(QString::fromUtf8("商品名稱"));
        ds.addField("AMT", FieldType::Float)->setDisplayFormat("#,#0.00");
        ds.addCalculatedField("RECID", FieldType::Integer)->setDisplayLabel(QString::fromUtf8("序"));
        ds.fieldByName("KEYINTIME")->setReadOnly(false);
        // While the handler runs, recNo() gives the number of the row being calculated, not that
        // of the user's current row; otherwise all rows would show the same number.
        ds.setOnCalcFields([](ClientDataSet &d) { d.fieldByName("RECID")->setAsInteger(d.recNo()); });
        source.setDataSet(&ds);
        ds.open(linesResult());
    }

    QString text(int row, int column, int role = Qt::DisplayRole)
    {
        return model.data(model.index(row, column), role).toString();
    }

    ClientDataSet ds{"CDS_InstorageSub"};
    DataSource source;
    DataSetModel model{&source};
    // Declared last and so destroyed first: tester, model, source and data set go in that order,
    // each before the object it was given.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(DataSetModelTest, ColumnsAreTheFieldsTitledByTheirLabels)
{
    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "KEYINTIME");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("商品名稱"));
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), QString::fromUtf8("序"));
    EXPECT_EQ(model.fieldAt(2), ds.fieldByName("AMT"));
}

TEST_F(DataSetModelTest, CellsShowTheDisplayTextAndEditThePlainText)
{
    EXPECT_EQ(text(0, 2), "100.00");
    EXPECT_EQ(text(0, 2, Qt::EditRole), "100");
    // One cell gives three forms: "100.00" to show, "100" to edit and the number 100.0 as its
    // value.
    EXPECT_EQ(model.data(model.index(0, 2), DataSetModel::ValueRole), QVariant(100.0));
    EXPECT_EQ(text(1, 2), "");
    EXPECT_TRUE(model.data(model.index(1, 2), DataSetModel::ValueRole).isNull());
    EXPECT_EQ(text(2, 3), "3");
    // Masked, because the alignment may hold a vertical part as well.
    EXPECT_EQ(model.data(model.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
              Qt::AlignRight);
}

TEST_F(DataSetModelTest, ReadOnlyAndCalculatedColumnsAreNotEditable)
{
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, 3)) & Qt::ItemIsEditable);
    ds.fieldByName("PROD_NAME")->setReadOnly(true);
    // The same cell was editable a moment ago, so the flags have to follow the field's present
    // setting.
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    ds.setReadOnly(true);
    // The AMT field itself is not read-only; the data set's setting alone locks the cell.
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
}

TEST_F(DataSetModelTest, TheCurrentRowIsKeptInStepBothWays)
{
    QSignalSpy moved(&model, &DataSetModel::currentRowChanged);
    EXPECT_EQ(model.currentRow(), 0);
    ds.last();
    ASSERT_EQ(moved.count(), 1);
    // Record 3 is model row 2.
    EXPECT_EQ(moved.takeFirst().at(0).toInt(), 2);
    EXPECT_TRUE(model.setCurrentRow(1));
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(model.currentRow(), 1);
    ds.setBeforeScroll([](ClientDataSet &) { throw Abort(); });
    // The refusal comes back as false; the Abort does not leave the model, and the cursor stays.
    EXPECT_FALSE(model.setCurrentRow(0));
    EXPECT_EQ(ds.recNo(), 2);
}

TEST_F(DataSetModelTest, TheModelFollowsTheEditCycleRowByRow)
{
    ds.next();
    ds.insert();
    EXPECT_EQ(model.rowCount(), 4); // the new row at its place
    EXPECT_EQ(model.currentRow(), 1);
    ds.fieldByName("KEYINTIME")->setAsString("new");
    EXPECT_EQ(text(1, 0), "new");
    // a2 moved from model row 1 to 2, and its calculated number follows.
    EXPECT_EQ(text(2, 3), "3"); // the rows below moved down
    ds.cancel();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(text(1, 0), "a2");
    ds.append();
    ds.fieldByName("AMT")->setAsFloat(1234.5);
    ds.post();
    EXPECT_EQ(text(3, 2), "1,234.50");
    ds.setIndexFieldNames("AMT");
    EXPECT_EQ(text(0, 0), "a2"); // the null amount first
    // The order is null, 50.4, 100, 1234.5. The appended record stays current and now stands last.
    EXPECT_EQ(model.currentRow(), 3);
    ds.first();
    ds.deleteRecord();
    EXPECT_EQ(model.rowCount(), 3);
    ds.cancelUpdates();
    // The same count as before with other rows: the deleted a2 is back and the appended row is
    // gone.
    EXPECT_EQ(model.rowCount(), 3);
    ds.close();
    EXPECT_EQ(model.rowCount(), 0);
    // The persistent fields still exist, but a closed data set shows no columns.
    EXPECT_EQ(model.columnCount(), 0);
    ds.open(linesResult());
    EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(DataSetModelTest, EnablingControlsBringsTheModelUpToDateAtOnce)
{
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    ds.disableControls();
    for (const char *key : {"x", "y", "z"}) {
        ds.append();
        ds.fieldByName("KEYINTIME")->setAsString(key);
        ds.post();
    }
    // While the controls are disabled the model keeps its old rows, even though three were posted.
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(inserted.count(), 0);
    ds.enableControls();
    EXPECT_EQ(model.rowCount(), 6);
    // The three rows arrive as one inserted range instead of one signal each.
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(text(5, 0), "z");
    EXPECT_EQ(model.currentRow(), 5);
}

TEST_F(DataSetModelTest, TheModelFollowsTheSourceToAnotherDataSet)
{
    ClientDataSet other("CDS_FAC2");
    other.open(std::make_unique<MemoryResult>(QList<QueryColumn>{{"PROVIDER_ID", FieldType::String, 10}},
                                              QList<QVariantList>{{"F1"}, {"F2"}, {"F3"}, {"F4"}}));
    source.setDataSet(&other);
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(text(3, 0), "F4");
    // A source without a data set is a valid state and gives an empty model.
    source.setDataSet(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(DataSetModelTest, AnEditInTheGridIsAFieldAssignmentOnThatRow)
{
    QStringList validated;
    ds.fieldByName("PROD_NAME")->setOnValidate([&](Field &f) {
        // The new value is already in the field when the handler runs, so the handler reads it
        // from there and throws to refuse it.
        validated << f.asString();
        if (f.asString() == "bad")
            throw Abort();
    });
    QSignalSpy errors(&model, &DataSetModel::errorOccurred);

    EXPECT_TRUE(model.setData(model.index(2, 1), "Pear"));
    EXPECT_EQ(ds.recNo(), 3);
    // setData moves to the row and starts the edit but leaves it unposted, so more cells of the
    // row can be changed first.
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(validated, QStringList({"Pear"}));
    EXPECT_EQ(text(2, 1), "Pear");

    // Moving to another row posts this one first.
    EXPECT_TRUE(model.setData(model.index(0, 2), "5"));
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.fieldByName("AMT")->asFloat(), 5);
    EXPECT_EQ(text(2, 1), "Pear");

    EXPECT_FALSE(model.setData(model.index(0, 1), "bad")); // the rule told the user: no error
    EXPECT_FALSE(model.setData(model.index(0, 2), "abc"));
    // Only "abc" is reported. The Abort for "bad" makes setData return false without a signal.
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.first().at(0).toString(), "'abc' is not a valid number for field 'AMT'");
    EXPECT_FALSE(model.setData(model.index(0, 3), "9")); // calculated
    // The refused texts have not touched the amount set before.
    EXPECT_EQ(ds.fieldByName("AMT")->asFloat(), 5);
}

} // namespace
