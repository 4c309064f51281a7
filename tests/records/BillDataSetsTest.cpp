// The bill records and the form's data sets on a real database: which headers and lines load, in
// which order, the flags, the line snapshot and cancelling an edit.
#include "records/BillDataSets.h"

#include "TestDatabase.h"
#include "TestPaths.h"
#include "data/Attachment.h"
#include "data/BrowsingConnection.h"
#include "data/ConnectionConfig.h"
#include "platform/dataset/Aggregate.h"
#include "platform/dataset/Field.h"
#include "records/BillRecords.h"

#include <gtest/gtest.h>

using namespace data;

namespace {

// Seeds a copy of the schema database with five bills and four lines, then reads them back through
// BillDataSets over a browsing connection of its own. Tests drive the header set and check what
// follows in the line set: opening, moving, cancelling or refreshing the headers loads the lines
// of the bill that becomes current, and the totals and the snapshot go with them. Rows meant to be
// in the first load are written and detached before the set under test is opened. The record
// definitions are checked apart, on bare data sets without a database.
class BillDataSetsTest : public ::testing::Test
{
protected:
    // The configuration written into the host directory is how the browsing connection finds the
    // database, so it must exist before m_browsing is built. The seeding uses a separate
    // attachment, which is gone by then.
    void SetUp() override
    {
        m_database = testsupport::copyOfSchemaDatabase();
        m_hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
        ConnectionConfig::write(m_hostDir, QStringLiteral("Lumeko"), m_database, QStringLiteral("SYSDBA"));
        Attachment db = Attachment::open(testsupport::embeddedParams(m_database));
        // Each string goes into VALUES as it stands, quotes included. Three bills share 總部, the 分店
        // one must stay out of that list, and the last has an empty kind rather than NULL.
        const QStringList bills = {
            // number, kind
            QStringLiteral("'202612010001', '總部'"), QStringLiteral("'202612020001', '總部'"),
            QStringLiteral("'202612030001', '總部'"), QStringLiteral("'202612040001', '分店'"),
            QStringLiteral("'202612050001', ''")};
        for (const QString &b : bills)
            db.executeImmediate(
                QStringLiteral("INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_KIND) VALUES (%1)")
                    .arg(b));
        // Bill ...0001 of 12/03 has three lines; the millisecond part is padded to two digits only,
        // so "99" sorts after "100" of the same second.
        addLine(db, QStringLiteral("202612030001"), QStringLiteral("261203-101010 99"), QStringLiteral("P2"),
                10, 1);
        addLine(db, QStringLiteral("202612030001"), QStringLiteral("261203-101010 100"), QStringLiteral("P1"),
                5, 0);
        // The invalid QVariant becomes NULL in FREE_AMT, which is not the same as the 0 of the
        // line before: it tests what the free total does with a missing amount.
        addLine(db, QStringLiteral("202612030001"), QStringLiteral("261203-101011 00"), QStringLiteral("P3"),
                2.5, QVariant());
        // Bill 12/01 has one line and 12/02 none, so moving down the list gives three lines, then
        // none, then one.
        addLine(db, QStringLiteral("202612010001"), QStringLiteral("261201-090000 00"), QStringLiteral("P9"),
                7, 0);
        db.detach();
        m_browsing = std::make_unique<BrowsingConnection>(m_hostDir);
        // The lambda reads m_snapshot at each call, so a test can switch the setting after the
        // data sets are built.
        m_sets = std::make_unique<BillDataSets>(*m_browsing, [this] { return m_snapshot; });
    }

    // The texts are put between quotes in the statement unchanged, so they must not contain a
    // quote themselves. An invalid freeAmt is written as NULL.
    static void addLine(Attachment &db, const QString &bill, const QString &stamp, const QString &prod,
                        double amt, const QVariant &freeAmt)
    {
        db.executeImmediate(
            QStringLiteral("INSERT INTO INSTORAGEBK_SUB (MASTERBILLID, KEYINTIME, PROD_ID, AMT, FREE_AMT) "
                           "VALUES ('%1', '%2', '%3', %4, %5)")
                .arg(bill, stamp, prod, QString::number(amt),
                     freeAmt.isValid() ? QString::number(freeAmt.toDouble()) : QStringLiteral("NULL")));
    }

    // Reads the view row by row through its index and never moves the cursor. A move on the header
    // set would load another bill's lines and change what the test is looking at.
    QStringList column(platform::ClientDataSet &ds, const QString &field)
    {
        QStringList values;
        const platform::Field *f = ds.fieldByName(field);
        for (int row = 0; row < ds.viewRowCount(); ++row)
            values.append(f->textOf(ds.viewValue(row, f)));
        return values;
    }

    QString current(const QString &field) { return m_sets->CDS_Instorage.fieldByName(field)->asString(); }

    QString m_database;
    QString m_hostDir;
    bool m_snapshot = false;
    // Declared before m_sets because members are destroyed in reverse order: the data sets go
    // first, then the connection they were built on.
    std::unique_ptr<BrowsingConnection> m_browsing;
    std::unique_ptr<BillDataSets> m_sets;
};

} // namespace

TEST(BillRecordsTest, RecordsCarryTheirFieldsTypesWidthsAndLabels)
{
    platform::ClientDataSet header, lines;
    BillRecords::defineHeaderFields(header);
    BillRecords::defineLineFields(lines);
    // These stop the test on a wrong count because the cases below reach fields by position, up to
    // 38 in the header and 51 in the lines, the last of each.
    ASSERT_EQ(header.fieldCount(), 39);
    ASSERT_EQ(lines.fieldCount(), 52);
    struct Case
    {
        platform::ClientDataSet *ds;
        int index;
        const char *name;
        platform::FieldType type;
        int width;
        const char16_t *label;
    };
    using platform::FieldType;
    const Case cases[] = {
        {&header, 0, "MASTERBILLID", FieldType::String, 20, u"退貨單號"},
        {&header, 8, "TOTAL_AMT", FieldType::Float, 0, u"小計"},
        {&header, 21, "NOTE", FieldType::String, 100, u"備註"},
        {&header, 28, "BUY_CLASS", FieldType::String, 10, u"進貨單別"},
        {&header, 31, "t_flag", FieldType::String, 1, u"傳輸註記"},
        {&header, 38, "TFREE_AMT", FieldType::Float, 0, u"免稅額"},
        {&lines, 1, "KEYINTIME", FieldType::String, 20, u"輸入時間"},
        {&lines, 22, "STOCK_QTY", FieldType::String, 5, u"扣庫存量"},
        {&lines, 31, "RECID", FieldType::Integer, 0, u"序"},
        {&lines, 36, "give_qty", FieldType::Float, 0, u"贈品"},
        {&lines, 51, "TAX_KIND", FieldType::String, 10, u"稅別"},
    };
    for (const Case &c : cases) {
        const platform::Field *f = c.ds->field(c.index);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f->fieldName(), QString::fromLatin1(c.name));
        EXPECT_EQ(f->dataType(), c.type);
        EXPECT_EQ(f->size(), c.width);
        EXPECT_EQ(f->displayLabel(), QString::fromUtf16(c.label));
    }
    // RECID is worked out by the data set and is no column of the table, so a statement built from
    // the column list must not name it.
    EXPECT_TRUE(lines.fieldByName(QStringLiteral("RECID"))->isCalculated());
    EXPECT_FALSE(BillRecords::lineColumnList().contains(QStringLiteral("RECID")));
    EXPECT_FALSE(BillRecords::lineColumnList().contains(QStringLiteral("ROW_ID")));
    // A list of n names has n - 1 commas. The 51 columns are the 52 line fields without RECID,
    // while the header lists all of its 39 fields.
    EXPECT_EQ(BillRecords::lineColumnList().count(u',') + 1, 51);
    EXPECT_EQ(BillRecords::headerColumnList().count(u',') + 1, 39);
}

TEST_F(BillDataSetsTest, HeaderListHoldsTheKindNewestFirstWithTheFirstBillsLinesInEntryOrder)
{
    m_sets->openLookupLists();
    m_sets->openHeadersOfKind(QStringLiteral("總部"));
    EXPECT_EQ(column(m_sets->CDS_Instorage, QStringLiteral("MASTERBILLID")),
              QStringList({QStringLiteral("202612030001"), QStringLiteral("202612020001"),
                           QStringLiteral("202612010001")}));
    EXPECT_TRUE(m_sets->listLoaded());
    EXPECT_EQ(column(m_sets->CDS_InstorageSub, QStringLiteral("PROD_ID")),
              QStringList({QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")}));
    // RECID numbers the lines from 1 in the order shown, not in the order stored: P2 was inserted
    // first but is number 2.
    EXPECT_EQ(column(m_sets->CDS_InstorageSub, QStringLiteral("RECID")),
              QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // 5 + 10 + 2.5 over the three lines.
    EXPECT_DOUBLE_EQ(m_sets->SUB_Total()->asFloat(), 17.5);
    EXPECT_DOUBLE_EQ(m_sets->SUB_TFREE()->asFloat(), 1); // the null FREE_AMT is left out

    // Scrolling loads the next bill's lines: none for 12/02, one for 12/01.
    m_sets->CDS_Instorage.next();
    EXPECT_EQ(m_sets->CDS_InstorageSub.recordCount(), 0);
    // With no lines the totals are null, not 0, so code that reads them has to allow for that.
    EXPECT_TRUE(m_sets->SUB_Total()->isNull());
    EXPECT_TRUE(m_sets->SUB_TFREE()->isNull());
    m_sets->CDS_Instorage.next();
    EXPECT_EQ(column(m_sets->CDS_InstorageSub, QStringLiteral("PROD_ID")),
              QStringList({QStringLiteral("P9")}));
}

TEST_F(BillDataSetsTest, EmptyKindAndEmptyListStillLoadAndSetTheFlag)
{
    // A null QString must find the bill stored with ''. Bound as SQL NULL, an equality test would
    // match no row.
    m_sets->openHeadersOfKind(QString());
    EXPECT_EQ(column(m_sets->CDS_Instorage, QStringLiteral("MASTERBILLID")),
              QStringList({QStringLiteral("202612050001")}));
    // Cleared because the first opening has set it; otherwise the check at the end would pass even
    // if an empty list left the flag alone.
    m_sets->setListLoaded(false);
    m_sets->openHeadersOfKind(QStringLiteral("無此"));
    EXPECT_EQ(m_sets->CDS_Instorage.recordCount(), 0);
    // Without a current bill the line set is still open, only empty, so it can be read without a
    // check.
    EXPECT_TRUE(m_sets->CDS_InstorageSub.isActive());
    EXPECT_EQ(m_sets->CDS_InstorageSub.recordCount(), 0);
    EXPECT_TRUE(m_sets->listLoaded());
}

TEST_F(BillDataSetsTest, InsertAndEditSetTheNewBillFlagAndANewBillHasNoLines)
{
    m_sets->openHeadersOfKind(QStringLiteral("總部"));
    // Gives the new record a bill number that no stored line has, as soon as the record is made.
    m_sets->CDS_Instorage.setOnNewRecord([](platform::ClientDataSet &ds) {
        ds.fieldByName(QStringLiteral("MASTERBILLID"))->setAsString(QStringLiteral("WAIT"));
    });
    m_sets->CDS_Instorage.insert();
    EXPECT_EQ(m_sets->newBillFlag(), 1);
    EXPECT_EQ(m_sets->CDS_InstorageSub.recordCount(), 0);
    // Cancelling the new bill brings back the lines of the bill that is current again.
    m_sets->CDS_Instorage.cancel();
    EXPECT_EQ(current(QStringLiteral("MASTERBILLID")), QStringLiteral("202612030001"));
    EXPECT_EQ(m_sets->CDS_InstorageSub.recordCount(), 3);
    m_sets->CDS_Instorage.edit();
    EXPECT_EQ(m_sets->newBillFlag(), 0);
}

TEST_F(BillDataSetsTest, CancellingAnEditRestoresTheLinesAsLoaded)
{
    m_sets->openHeadersOfKind(QStringLiteral("總部"));
    const QStringList loaded = column(m_sets->CDS_InstorageSub, QStringLiteral("PROD_ID"));
    platform::ClientDataSet &lines = m_sets->CDS_InstorageSub;
    // The header goes into edit before the lines are touched, since it is the header's cancel that
    // puts them back, although every line change below is already posted in its own set.
    m_sets->CDS_Instorage.edit();
    lines.first();
    lines.edit();
    lines.fieldByName(QStringLiteral("AMT"))->setAsFloat(1000);
    lines.post();
    lines.last();
    lines.deleteRecord();
    lines.append();
    lines.fieldByName(QStringLiteral("PROD_ID"))->setAsString(QStringLiteral("P7"));
    lines.post();
    // P1 went from 5 to 1000, P2 keeps 10, P3 is deleted and P7 has no amount: 1000 + 10. It shows
    // that the changes took hold before the cancel undoes them.
    ASSERT_DOUBLE_EQ(m_sets->SUB_Total()->asFloat(), 1010);

    m_sets->CDS_Instorage.cancel();
    EXPECT_EQ(column(lines, QStringLiteral("PROD_ID")), loaded);
    EXPECT_EQ(column(lines, QStringLiteral("AMT")),
              QStringList({QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("2.5")}));
    EXPECT_DOUBLE_EQ(m_sets->SUB_Total()->asFloat(), 17.5);
}

TEST_F(BillDataSetsTest, LineSnapshotFollowsTheSetting)
{
    m_sets->openHeadersOfKind(QStringLiteral("總部"));
    EXPECT_FALSE(m_sets->CDS_CheckSub.isActive()) << "never taken while the setting is off";
    // Switching the setting on takes no snapshot by itself; the next load of lines does, here
    // through the move to the last bill.
    m_snapshot = true;
    m_sets->CDS_Instorage.last(); // 12/01, one line
    ASSERT_TRUE(m_sets->CDS_CheckSub.isActive());
    EXPECT_EQ(column(m_sets->CDS_CheckSub, QStringLiteral("PROD_ID")), QStringList({QStringLiteral("P9")}));
    // Lines entered since are not in the snapshot.
    m_sets->CDS_Instorage.edit();
    m_sets->CDS_InstorageSub.append();
    m_sets->CDS_InstorageSub.fieldByName(QStringLiteral("PROD_ID"))->setAsString(QStringLiteral("P8"));
    m_sets->CDS_InstorageSub.post();
    EXPECT_EQ(m_sets->CDS_CheckSub.recordCount(), 1);
    // Switched off before the cancel, because cancelling and moving both load lines again and
    // would otherwise replace the snapshot.
    m_snapshot = false;
    m_sets->CDS_Instorage.cancel();
    m_sets->CDS_Instorage.first(); // not taken again: the snapshot stays what it was
    EXPECT_EQ(column(m_sets->CDS_CheckSub, QStringLiteral("PROD_ID")), QStringList({QStringLiteral("P9")}));
}

TEST_F(BillDataSetsTest, LookupListsOpenAtCreationAndTheOthersOnFirstUse)
{
    Attachment db = Attachment::open(testsupport::embeddedParams(m_database));
    // F002 goes in before F001, so the order checked below cannot be mere insertion order.
    db.executeImmediate(
        QStringLiteral("INSERT INTO PROVIDER (PROVIDER_ID, PROVIDER_NAME) VALUES ('F002', '永信')"));
    db.executeImmediate(
        QStringLiteral("INSERT INTO PROVIDER (PROVIDER_ID, PROVIDER_NAME) VALUES ('F001', '大華')"));
    db.detach();
    m_sets->openLookupLists();
    for (platform::ClientDataSet *ds :
         {&m_sets->CDS_Provider, &m_sets->CDS_Employee, &m_sets->CDS_AccDep, &m_sets->CDS_PROJ})
        EXPECT_TRUE(ds->isActive()) << ds->name().toStdString();
    EXPECT_EQ(m_sets->CDS_Provider.fieldCount(), 2);
    // openLookupLists leaves this set closed; whoever needs it calls ensureFac2Open first.
    EXPECT_FALSE(m_sets->CDS_FAC2.isActive());
    m_sets->ensureFac2Open();
    m_sets->ensureProdSaleOpen();
    EXPECT_EQ(column(m_sets->CDS_FAC2, QStringLiteral("PROVIDER_ID")),
              QStringList({QStringLiteral("F001"), QStringLiteral("F002")}));
    EXPECT_TRUE(m_sets->CDS_ProdSale.isActive());
}

TEST_F(BillDataSetsTest, RefreshRunsTheListsStatementAgainAndKeepsTheBillWithItsOwnLines)
{
    m_sets->openHeadersOfKind(QStringLiteral("總部"));
    ASSERT_EQ(current(QStringLiteral("MASTERBILLID")), QStringLiteral("202612030001"));
    // Another attachment adds a newer bill ahead of the current one and a line to the current one.
    Attachment db = Attachment::open(testsupport::embeddedParams(m_database));
    db.executeImmediate(QStringLiteral(
        "INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_KIND) VALUES ('202612090001', '總部')"));
    // The stamp is one second after P3's, so the new line sorts last.
    addLine(db, QStringLiteral("202612030001"), QStringLiteral("261203-101012 00"), QStringLiteral("P4"), 1,
            0);
    m_sets->CDS_Instorage.refresh();
    EXPECT_EQ(m_sets->CDS_Instorage.recordCount(), 4);
    EXPECT_EQ(current(QStringLiteral("MASTERBILLID")), QStringLiteral("202612030001"));
    // Positions count from 1. The newer bill 202612090001 takes the first place and pushes the
    // current one from 1 to 2, so the bill is kept by its number and not by its position.
    EXPECT_EQ(m_sets->CDS_Instorage.recNo(), 2);
    EXPECT_EQ(column(m_sets->CDS_InstorageSub, QStringLiteral("PROD_ID")),
              QStringList(
                  {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("P4")}));

    // The bill on the form is deleted meanwhile: the one that followed it comes, with its lines.
    m_sets->CDS_Instorage.next();
    ASSERT_EQ(current(QStringLiteral("MASTERBILLID")), QStringLiteral("202612020001"));
    db.executeImmediate(QStringLiteral("DELETE FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = '202612020001'"));
    db.detach();
    m_sets->CDS_Instorage.refresh();
    // In newest-first order the bill after 202612020001 is 202612010001.
    EXPECT_EQ(current(QStringLiteral("MASTERBILLID")), QStringLiteral("202612010001"));
    EXPECT_EQ(column(m_sets->CDS_InstorageSub, QStringLiteral("PROD_ID")), QStringList{QStringLiteral("P9")});
    // Checks the owner of the line as well, so that lines left over from another bill would be
    // noticed.
    EXPECT_EQ(column(m_sets->CDS_InstorageSub, QStringLiteral("MASTERBILLID")),
              QStringList{QStringLiteral("202612010001")});
}
