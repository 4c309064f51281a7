// Ordering the rows by a field, and the calculated position that follows the order.
#include "TestData.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/Field.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::test::columnTexts;

namespace {

// Lines with names in Chinese and English, a repeated quantity and a calculated position RECID.
class IndexTest : public ::testing::Test
{
protected:
    // The fields are declared before the result is opened. QTY alternates 2, 1, 2, 1, 2, 1, so an
    // order by it has ties to settle, and k4 has a null name.
    void SetUp() override
    {
        for (const char *name : {"KEYINTIME", "PROD_NAME"})
            ds.addField(name, FieldType::String, 20);
        ds.addField("QTY", FieldType::Float);
        ds.addCalculatedField("RECID", FieldType::Integer)->setDisplayLabel(QString::fromUtf8("序"));
        // RECID is worked out from the row's present place, not loaded with it, so it has to
        // change for rows that merely shift when the order changes or a row is inserted before
        // them.
        ds.setOnCalcFields([](ClientDataSet &d) { d.fieldByName("RECID")->setAsInteger(d.recNo()); });
        ds.open(std::make_unique<MemoryResult>(QList<QueryColumn>{{"KEYINTIME", FieldType::String, 20},
                                                                  {"PROD_NAME", FieldType::String, 20},
                                                                  {"QTY", FieldType::Float, 0}},
                                               QList<QVariantList>{{"k1", QString::fromUtf8("蘋果"), 2.0},
                                                                   {"k2", QString::fromUtf8("香蕉"), 1.0},
                                                                   {"k3", "Apple", 2.0},
                                                                   {"k4", QVariant(), 1.0},
                                                                   {"k5", QString::fromUtf8("乙"), 2.0},
                                                                   {"k6", QString::fromUtf8("丁"), 1.0}}));
    }

    // Tests look at the current row after calling this, so reading the column has to leave the
    // data set on the row where it stood.
    QStringList keys() { return columnTexts(ds, "KEYINTIME"); }
    QStringList positions() { return columnTexts(ds, "RECID"); }

    ClientDataSet ds{"CDS_InstorageSub"};
};

TEST_F(IndexTest, TextIsOrderedByItsBig5BytesWithNullsFirst)
{
    // The name is given in small letters and still has to find PROD_NAME. The null of k4 reads as
    // empty text, and "Apple" precedes the Chinese names because its first byte, 41, is below
    // their lead bytes.
    ds.setIndexFieldNames("prod_name");
    // Big5 puts 乙 (A441) before 丁 (A442) and 香 (ADBB) before 蘋 (C4AB); Unicode would not.
    EXPECT_EQ(columnTexts(ds, "PROD_NAME"),
              QStringList({"", "Apple", QString::fromUtf8("乙"), QString::fromUtf8("丁"),
                           QString::fromUtf8("香蕉"), QString::fromUtf8("蘋果")}));
    EXPECT_EQ(positions(), QStringList({"1", "2", "3", "4", "5", "6"}));
}

TEST_F(IndexTest, OrderingIsStableAndTheCurrentRowStaysCurrent)
{
    ds.setRecNo(3); // k3
    // The rows with 1 (k2, k4, k6) come before those with 2 (k1, k3, k5), each group in loaded
    // order. That takes k3 from place 3 to place 5 while it stays current.
    ds.setIndexFieldNames("QTY");
    EXPECT_EQ(keys(), QStringList({"k2", "k4", "k6", "k1", "k3", "k5"}));
    EXPECT_EQ(ds.fieldByName("KEYINTIME")->asString(), "k3");
    EXPECT_EQ(ds.recNo(), 5);
    EXPECT_EQ(ds.fieldByName("RECID")->asInteger(), 5);
    ds.setIndexFieldNames("");
    EXPECT_EQ(keys(), QStringList({"k1", "k2", "k3", "k4", "k5", "k6"}));
    EXPECT_EQ(ds.recNo(), 3);
}

TEST_F(IndexTest, APostedRowMovesToItsPlaceAndThePositionsFollow)
{
    ds.setIndexFieldNames("QTY");
    ds.first();
    ds.insert();
    ds.fieldByName("KEYINTIME")->setAsString("new");
    // 1.5 lies between the two quantities present, so once posted the row has just one possible
    // place: fourth, after the three rows with 1.
    ds.fieldByName("QTY")->setAsFloat(1.5);
    // While being inserted the row stands where it was inserted, and the positions make room.
    EXPECT_EQ(keys(), QStringList({"new", "k2", "k4", "k6", "k1", "k3", "k5"}));
    EXPECT_EQ(positions(), QStringList({"1", "2", "3", "4", "5", "6", "7"}));
    ds.post();
    EXPECT_EQ(keys(), QStringList({"k2", "k4", "k6", "new", "k1", "k3", "k5"}));
    EXPECT_EQ(ds.recNo(), 4);
    EXPECT_EQ(ds.fieldByName("RECID")->asInteger(), 4);

    // An edited value moves the row; among equal values it keeps its place in the loaded order.
    ds.first(); // k2
    ds.edit();
    // k2 now ties with k1, k3 and k5. It lands between k1 and k3, as loaded, and not behind the
    // group as the row posted last.
    ds.fieldByName("QTY")->setAsFloat(2);
    ds.post();
    EXPECT_EQ(keys(), QStringList({"k4", "k6", "new", "k1", "k2", "k3", "k5"}));
    EXPECT_EQ(ds.fieldByName("KEYINTIME")->asString(), "k2");
    EXPECT_EQ(positions(), QStringList({"1", "2", "3", "4", "5", "6", "7"}));

    // Rows posted while ordered come after the loaded ones when the order is removed.
    ds.setIndexFieldNames("");
    EXPECT_EQ(keys(), QStringList({"k1", "k2", "k3", "k4", "k5", "k6", "new"}));
}

TEST_F(IndexTest, DeletingWhileOrderedRemovesTheRowFromBothOrders)
{
    ds.setIndexFieldNames("QTY");
    ds.setRecNo(2); // k4
    // The row that becomes current is the next one in the active order, k6, and not k5, which
    // follows k4 in the loaded order.
    ds.deleteRecord();
    EXPECT_EQ(keys(), QStringList({"k2", "k6", "k1", "k3", "k5"}));
    EXPECT_EQ(ds.fieldByName("KEYINTIME")->asString(), "k6");
    ds.setIndexFieldNames("");
    EXPECT_EQ(keys(), QStringList({"k1", "k2", "k3", "k5", "k6"}));
}

TEST_F(IndexTest, NamedIndexesOrderWhenChosen)
{
    // Adding an index only registers it: the rows keep their loaded order until it is chosen by
    // name.
    ds.addIndex("idIndex", "PROD_NAME");
    EXPECT_EQ(keys().first(), "k1");
    // Choosing the index also sets indexFieldNames() to its fields. k4 comes first because its
    // name is null.
    ds.setIndexName("idIndex");
    EXPECT_EQ(ds.indexFieldNames(), "PROD_NAME");
    EXPECT_EQ(keys().first(), "k4");
    // This drops the active index too, so the loaded order returns and the name can no longer be
    // chosen.
    ds.clearIndexes();
    EXPECT_EQ(ds.indexName(), "");
    EXPECT_EQ(keys().first(), "k1");
    EXPECT_THROW(ds.setIndexName("idIndex"), DataSetError);
}

TEST_F(IndexTest, TheOrderStaysAcrossCloseAndOpen)
{
    // The order belongs to the data set and not to its rows: it outlives close() and is applied to
    // the next result, putting b (1.0) before a (3.0).
    ds.setIndexFieldNames("QTY");
    ds.close();
    ds.open(std::make_unique<MemoryResult>(QList<QueryColumn>{{"KEYINTIME", FieldType::String, 20},
                                                              {"PROD_NAME", FieldType::String, 20},
                                                              {"QTY", FieldType::Float, 0}},
                                           QList<QVariantList>{{"a", "x", 3.0}, {"b", "y", 1.0}}));
    EXPECT_EQ(keys(), QStringList({"b", "a"}));
}

TEST_F(IndexTest, UnknownAndCalculatedFieldsCannotOrder)
{
    EXPECT_THROW(ds.setIndexFieldNames("NO_SUCH"), DataSetError);
    // RECID comes from recNo(), which itself depends on the order, so it cannot serve as the key
    // of one.
    EXPECT_THROW(ds.setIndexFieldNames("RECID"), DataSetError);
    // A refused order must leave the earlier state whole: no field names are kept and the rows
    // have not moved.
    EXPECT_EQ(ds.indexFieldNames(), "");
    EXPECT_EQ(keys(), QStringList({"k1", "k2", "k3", "k4", "k5", "k6"}));
}

TEST_F(IndexTest, CalculatedFieldsCannotBeAssignedOutsideTheirHandler)
{
    // The row is being edited already, so the refusal concerns the calculated field and not the
    // state of the data set.
    ds.edit();
    EXPECT_THROW(ds.fieldByName("RECID")->setAsInteger(9), DataSetError);
    // The opposite rule: the handler may not assign a loaded field such as QTY. Setting the
    // handler raises nothing; the error appears when a calculated value is read and the handler
    // runs.
    ds.setOnCalcFields([](ClientDataSet &d) { d.fieldByName("QTY")->setAsFloat(1); });
    EXPECT_THROW(ds.fieldByName("RECID")->value(), DataSetError);
}

} // namespace
