// The header list of a store with more bills than one packet, on a real database: the list opens
// with its first packet and the first bill's lines, answers for every bill, keeps its cursor
// between packets and lets go of it at close; a statement run again under an unfinished result
// is refused instead of feeding that result another run's rows.
#include "TestDatabase.h"
#include "TestPaths.h"
#include "data/Attachment.h"
#include "data/BrowsingConnection.h"
#include "data/ConnectionConfig.h"
#include "data/FbError.h"
#include "data/ListResult.h"
#include "data/Statement.h"
#include "data/StatementResult.h"
#include "data/Transaction.h"
#include "data/UsageError.h"
#include "platform/dataset/Aggregate.h"
#include "platform/dataset/Field.h"
#include "records/BillDataSets.h"

#include <gtest/gtest.h>

using namespace data;

namespace {

const QString kKind = QStringLiteral("總部");
constexpr int kBills = 250;

QString billId(int i)
{
    return QStringLiteral("20261201%1").arg(i, 4, 10, QLatin1Char('0'));
}

class HeaderPacketsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_database = testsupport::copyOfSchemaDatabase();
        m_hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
        ConnectionConfig::write(m_hostDir, QStringLiteral("Lumeko"), m_database, QStringLiteral("SYSDBA"));
        Attachment db = Attachment::open(testsupport::embeddedParams(m_database));
        {
            Transaction t(db);
            Statement header(t, QStringLiteral("INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_KIND, "
                                               "BILL_DATE) VALUES (:M, :K, :D)"));
            for (int i = 1; i <= kBills; ++i) {
                header.bind(QStringLiteral("M"), billId(i))
                    .bind(QStringLiteral("K"), kKind)
                    .bind(QStringLiteral("D"),
                          i % 2 ? QStringLiteral("2026/12/01") : QStringLiteral("2026/11/30"));
                header.execute(t);
            }
            Statement line(t, QStringLiteral("INSERT INTO INSTORAGEBK_SUB (MASTERBILLID, KEYINTIME, PROD_ID, "
                                             "AMT) VALUES (:M, :K, :P, :A)"));
            for (int i = 1; i <= 3; ++i) {
                line.bind(QStringLiteral("M"), billId(kBills))
                    .bind(QStringLiteral("K"), QStringLiteral("261201-100000 0%1").arg(i))
                    .bind(QStringLiteral("P"), QStringLiteral("P%1").arg(i))
                    .bind(QStringLiteral("A"), 10.0 * i);
                line.execute(t);
            }
            t.commit();
        }
        db.detach();
        m_browsing = std::make_unique<BrowsingConnection>(m_hostDir);
        m_sets = std::make_unique<BillDataSets>(*m_browsing, [] { return false; });
    }

    platform::ClientDataSet &headers() { return m_sets->CDS_Instorage; }
    QString current() { return headers().fieldByName(QStringLiteral("MASTERBILLID"))->asString(); }
    // The list walked back from its last bill, against the stored bills but the deleted ones:
    // whether a cursor opened before the insert of `added` sees it is the engine's choice (its
    // plan may have chosen the rows at open); if it does, it is in its place, once. The number of
    // bills the list then holds.
    int expectListWalkedBack(const QString &added, const QList<int> &deleted)
    {
        QStringList back;
        for (headers().last(); !headers().bof(); headers().prior())
            back.prepend(current());
        EXPECT_LE(back.count(added), 1);
        const bool seen = back.removeAll(added) == 1;
        QStringList expected;
        for (int i = kBills; i >= 1; --i)
            if (!deleted.contains(i))
                expected.append(billId(i));
        EXPECT_EQ(back.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
        EXPECT_TRUE(headers().allRowsFetched());
        return int(expected.size()) + (seen ? 1 : 0);
    }

    QString m_database;
    QString m_hostDir;
    std::unique_ptr<BrowsingConnection> m_browsing;
    std::unique_ptr<BillDataSets> m_sets;
};

} // namespace

TEST_F(HeaderPacketsTest, TheListOpensWithItsFirstPacketAndTheFirstBillsLines)
{
    m_sets->openHeadersOfKind(kKind);
    EXPECT_EQ(headers().fetchedRecordCount(), BillDataSets::headerPacketRecords());
    EXPECT_FALSE(headers().allRowsFetched());
    EXPECT_FALSE(m_sets->prepared(BillDataSets::linesOfBillSql()).isOpen());
    EXPECT_EQ(current(), billId(kBills));
    EXPECT_TRUE(m_sets->listLoaded());
    EXPECT_EQ(m_sets->CDS_InstorageSub.recordCount(), 3);
    EXPECT_DOUBLE_EQ(m_sets->SUB_Total()->asFloat(), 60);
    EXPECT_EQ(headers().fetchedRecordCount(), BillDataSets::headerPacketRecords());
}

TEST_F(HeaderPacketsTest, TheListAnswersForEveryBillAndMovesLoadTheirLines)
{
    m_sets->openHeadersOfKind(kKind);
    ASSERT_TRUE(headers().locate(QStringLiteral("MASTERBILLID"), billId(120)));
    EXPECT_EQ(headers().recNo(), kBills - 120 + 1);
    EXPECT_FALSE(headers().allRowsFetched()); // found before the last packet
    EXPECT_EQ(m_sets->CDS_InstorageSub.recordCount(), 0);
    headers().last();
    EXPECT_EQ(current(), billId(1));
    EXPECT_EQ(headers().recordCount(), kBills);
    // The bill was entered at by its number and the last packet read from the end: the bills
    // between them are read when reached.
    EXPECT_LT(headers().fetchedRecordCount(), kBills);
    headers().first();
    EXPECT_EQ(m_sets->CDS_InstorageSub.recordCount(), 3);
    QStringList bills;
    for (; !headers().eof(); headers().next())
        bills.append(current());
    EXPECT_EQ(bills.size(), kBills);
    EXPECT_EQ(bills.value(kBills - 120), billId(120));
    EXPECT_TRUE(headers().allRowsFetched());
}

TEST_F(HeaderPacketsTest, ThePeriodListReadsInPacketsToo)
{
    m_sets->openHeadersOfPeriod(kKind, QStringLiteral("2026/11"));
    EXPECT_EQ(current(), billId(kBills));
    EXPECT_EQ(headers().fetchedRecordCount(), BillDataSets::headerPacketRecords());
    EXPECT_EQ(headers().recordCount(), kBills / 2);
    m_sets->openHeadersOfPeriod(kKind, QStringLiteral("2026/12"));
    EXPECT_EQ(current(), billId(kBills - 1));
    EXPECT_EQ(headers().recordCount(), kBills / 2);
}

TEST_F(HeaderPacketsTest, ClosingTheListClosesItsCursor)
{
    m_sets->openHeadersOfKind(kKind);
    m_sets->closeHeaders();
    EXPECT_FALSE(headers().isActive());
    EXPECT_FALSE(m_sets->prepared(BillDataSets::headersOfKindSql()).isOpen());
}

TEST_F(HeaderPacketsTest, TakingTheListsStatementReadsTheRestOfTheListFirst)
{
    m_sets->openHeadersOfKind(kKind);
    Statement &statement = m_sets->prepared(BillDataSets::headersOfKindSql());
    EXPECT_TRUE(headers().allRowsFetched());
    statement.bind(QStringLiteral("BILL_KIND"), QStringLiteral("分店"));
    statement.open(m_browsing->readTransaction());
    EXPECT_FALSE(statement.next());
    EXPECT_EQ(headers().recordCount(), kBills);
    headers().last();
    EXPECT_EQ(current(), billId(1));
}

TEST_F(HeaderPacketsTest, ARefreshReadsTheListAgainInPacketsKeepingTheBill)
{
    m_sets->openHeadersOfKind(kKind);
    headers().setRecNo(150);
    headers().refresh();
    EXPECT_EQ(headers().recNo(), 150);
    EXPECT_EQ(current(), billId(kBills - 149));
    EXPECT_EQ(headers().recordCount(), kBills);
}

TEST_F(HeaderPacketsTest, TheSalePackagesOpenWithTheirFirstPacketInBarcodeOrder)
{
    {
        Attachment db = Attachment::open(testsupport::embeddedParams(m_database));
        Transaction t(db);
        Statement insert(t, QStringLiteral("INSERT INTO PROD_SALE (PROD_ID, SAL_BARCODE) VALUES ('P1', :B)"));
        for (int i = 0; i < kBills; ++i) {
            insert.bind(QStringLiteral("B"), QStringLiteral("S%1").arg(kBills - i, 4, 10, QLatin1Char('0')));
            insert.execute(t);
        }
        t.commit();
        db.detach();
    }
    platform::ClientDataSet &packages = m_sets->CDS_ProdSale;
    m_sets->ensureProdSaleOpen();
    EXPECT_EQ(packages.fetchedRecordCount(), BillDataSets::headerPacketRecords());
    EXPECT_EQ(packages.fieldByName(QStringLiteral("SAL_BARCODE"))->asString(), QStringLiteral("S0001"));
    ASSERT_TRUE(packages.locate(QStringLiteral("SAL_BARCODE"), QStringLiteral("S0240")));
    EXPECT_EQ(packages.recNo(), 240);
    EXPECT_EQ(packages.recordCount(), kBills);
}

TEST(StatementResultRunsTest, AResultWhoseStatementRanAgainRefusesToReadOn)
{
    Attachment db = Attachment::open(testsupport::embeddedParams(testsupport::newEmptyDatabase()));
    db.executeImmediate(QStringLiteral("CREATE TABLE T (N INTEGER)"));
    db.executeImmediate(QStringLiteral("INSERT INTO T SELECT 1 FROM RDB$DATABASE UNION ALL SELECT 2 FROM "
                                       "RDB$DATABASE UNION ALL SELECT 3 FROM RDB$DATABASE"));
    Transaction t(db, TransactionKind::ReadOnly);
    Statement s(t, QStringLiteral("SELECT N FROM T WHERE N >= :N ORDER BY N"));
    s.bind(QStringLiteral("N"), 1);
    s.open(t);
    platform::ClientDataSet ds;
    ds.setPacketRecords(1);
    ds.open(std::make_unique<StatementResult>(s));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("N"))->asInteger(), 1);

    s.bind(QStringLiteral("N"), 3);
    s.open(t); // another run of the same statement
    EXPECT_THROW(ds.last(), data::UsageError);
    EXPECT_EQ(ds.fetchedRecordCount(), 1);
    ds.close(); // letting go of the stale result leaves the new run's cursor alone
    ASSERT_TRUE(s.isOpen());
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.value(0).toInt(), 3);
}

namespace {

// Moves the steps from the list's first bill, or back from its last.
void walkTo(platform::ClientDataSet &list, bool fromEnd, int steps)
{
    if (fromEnd)
        list.last();
    for (int i = 0; i < steps; ++i)
        fromEnd ? list.prior() : list.next();
}

// Another workstation's writes to the header table, on an attachment of its own.
void otherStation(const QString &database, const QString &sql, const QString &bill)
{
    Attachment db = Attachment::open(testsupport::embeddedParams(database));
    {
        Transaction t(db);
        Statement s(t, sql);
        s.bind(QStringLiteral("M"), bill);
        s.execute(t);
        t.commit();
    }
    db.detach();
}

} // namespace

// The last bill is read from the end of the list: the bills between the first packet and the
// last one are read only when reached, whichever workstation added or removed bills meanwhile,
// and each bill is in the list once, known by its number.
TEST_F(HeaderPacketsTest, TheLastBillIsReadFromTheEndAndTheEndsJoinByBillNumber)
{
    m_sets->openHeadersOfKind(kKind);
    headers().last();
    EXPECT_EQ(current(), billId(1));
    EXPECT_TRUE(headers().eof());
    EXPECT_EQ(headers().fetchedRecordCount(), 2 * BillDataSets::headerPacketRecords());
    EXPECT_FALSE(headers().allRowsFetched());
    EXPECT_TRUE(m_sets->storedVersions.isStored(billId(1))); // noted as read from the end
    EXPECT_FALSE(m_sets->storedVersions.isStored(billId(130)));

    const QString added = billId(125) + QStringLiteral("5"); // between bills 125 and 126
    otherStation(m_database,
                 QStringLiteral("INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_KIND, BILL_DATE) "
                                "VALUES (:M, '總部', '2026/12/01')"),
                 added);
    for (int gone : {130, 200, 50}) // unread, read from the front, read from the end
        otherStation(m_database, QStringLiteral("DELETE FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :M"),
                     billId(gone));

    headers().prior();
    EXPECT_EQ(current(), billId(2));
    EXPECT_EQ(headers().fetchedRecordCount(), 2 * BillDataSets::headerPacketRecords());
    const int bills = expectListWalkedBack(added, {130});
    EXPECT_EQ(headers().recordCount(), bills);
    EXPECT_EQ(current(), billId(kBills));
    EXPECT_EQ(m_sets->CDS_InstorageSub.recordCount(), 3); // the first bill's lines again

    // Read again, the list is the store's: the new bill in its place, the deleted ones gone,
    // the current bill kept by its number.
    headers().refresh();
    EXPECT_EQ(current(), billId(kBills));
    EXPECT_EQ(headers().recordCount(), kBills - 2);
    ASSERT_TRUE(headers().locate(QStringLiteral("MASTERBILLID"), added));
    EXPECT_EQ(headers().recNo(), (kBills - 126 + 1) - 2 + 1); // after 126, with 200 and 130 gone
    headers().last();
    EXPECT_EQ(current(), billId(1));
    headers().prior();
    EXPECT_EQ(current(), billId(2));
}

// A bill of the unread middle (a search's pick) is reached by its number: the list is entered
// there, the bills before it are not read, its lines are loaded, and moves on either side read the
// bills next to it; bills another workstation adds or deletes meanwhile are in their places, and
// a refresh enters the list at the bill again.
TEST_F(HeaderPacketsTest, ABillOfTheUnreadMiddleIsReachedByItsNumber)
{
    const int packet = BillDataSets::headerPacketRecords();
    otherStation(m_database,
                 QStringLiteral("INSERT INTO INSTORAGEBK_SUB (MASTERBILLID, KEYINTIME, PROD_ID, AMT) "
                                "VALUES (:M, '261201-100000 01', 'P9', 5)"),
                 billId(75));
    m_sets->openHeadersOfKind(kKind);
    ASSERT_TRUE(headers().locate(QStringLiteral("MASTERBILLID"), billId(75)));
    EXPECT_EQ(current(), billId(75));
    EXPECT_EQ(headers().recNo(), kBills - 75 + 1);
    EXPECT_EQ(headers().recordCount(), kBills);
    EXPECT_LE(headers().fetchedRecordCount(), packet + 1);
    EXPECT_TRUE(m_sets->storedVersions.isStored(billId(75)));
    EXPECT_FALSE(m_sets->storedVersions.isStored(billId(120)));
    EXPECT_EQ(m_sets->CDS_InstorageSub.recordCount(), 1);
    EXPECT_FALSE(headers().locate(QStringLiteral("MASTERBILLID"), billId(75) + QStringLiteral("5")));
    EXPECT_EQ(current(), billId(75));

    const QString added = billId(80) + QStringLiteral("5"); // between bills 80 and 81
    otherStation(m_database,
                 QStringLiteral("INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_KIND, BILL_DATE) "
                                "VALUES (:M, '總部', '2026/12/01')"),
                 added);
    for (int gone : {100, 76, 60}) // unread before it, the one just before it, unread after it
        otherStation(m_database, QStringLiteral("DELETE FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :M"),
                     billId(gone));
    headers().prior();
    EXPECT_EQ(current(), billId(77));
    EXPECT_EQ(m_sets->CDS_InstorageSub.recordCount(), 0);
    headers().next();
    headers().next();
    EXPECT_EQ(current(), billId(74));
    EXPECT_LE(headers().fetchedRecordCount(), 3 * packet + 1);

    const int bills = expectListWalkedBack(added, {100, 76, 60});
    EXPECT_EQ(headers().recordCount(), bills);

    ASSERT_TRUE(headers().locate(QStringLiteral("MASTERBILLID"), billId(75)));
    headers().refresh();
    EXPECT_EQ(current(), billId(75));
    EXPECT_EQ(m_sets->CDS_InstorageSub.recordCount(), 1);
    EXPECT_LE(headers().fetchedRecordCount(), 2 * packet + 1);
    EXPECT_EQ(headers().recNo(), kBills - 75 + 1 - 2 + 1); // 100 and 76 gone, the new bill in
}

// The count comes from the engine: the list knows its length and the last bill's place without
// reading the bills between.
TEST_F(HeaderPacketsTest, TheListsLengthIsCountedWithoutReadingIt)
{
    m_sets->openHeadersOfKind(kKind);
    headers().last();
    EXPECT_EQ(headers().recordCount(), kBills);
    EXPECT_EQ(headers().recNo(), kBills);
    headers().moveBy(-10);
    EXPECT_EQ(current(), billId(11));
    EXPECT_EQ(headers().recNo(), kBills - 10);
    EXPECT_EQ(headers().fetchedRecordCount(), 2 * BillDataSets::headerPacketRecords());
    m_sets->openHeadersOfPeriod(kKind, QStringLiteral("2026/11"));
    headers().last();
    EXPECT_EQ(current(), billId(2));
    EXPECT_EQ(headers().recordCount(), kBills / 2);
    EXPECT_EQ(headers().fetchedRecordCount(), kBills / 2);
}

// Another workstation deleted the bill on screen: the list read again shows the bill that
// followed it (else the one before it), found without reading the bills beyond, whether the bill
// was reached from the front or from the end.
TEST_F(HeaderPacketsTest, ARefreshAfterTheCurrentBillWasDeletedReadsOnlyAsFarAsItsNeighbours)
{
    const int packet = BillDataSets::headerPacketRecords();
    struct Case
    {
        const char *name;
        bool fromEnd;          // reached by last() and moves back, else by moves from the first
        int steps;             // bills moved
        QList<int> deleted;    // bills the other workstation deletes
        int expected;          // the bill current after the refresh
        int readAtMost;        // bills of the list read after the refresh
    };
    const Case cases[] = {
        {"from the front: the bill that followed it", false, 50, {200}, 199, packet},
        {"from the front, it and the next one gone", false, 50, {200, 199}, 198, packet},
        {"the last bill of the first packet: the next is read first", false, packet - 1,
         {kBills - packet + 1}, kBills - packet, 2 * packet},
        {"from the end: the bill that followed it", true, 5, {6}, 5, 2 * packet},
        {"the last bill: the one before it", true, 0, {1}, 2, 2 * packet},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_sets->openHeadersOfKind(kKind);
        walkTo(headers(), c.fromEnd, c.steps);
        ASSERT_EQ(current(), billId(c.fromEnd ? 1 + c.steps : kBills - c.steps));
        for (int gone : c.deleted)
            otherStation(m_database, QStringLiteral("DELETE FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :M"),
                         billId(gone));
        headers().refresh();
        EXPECT_EQ(current(), billId(c.expected));
        EXPECT_LE(headers().fetchedRecordCount(), c.readAtMost);
        EXPECT_FALSE(headers().allRowsFetched());
        // The list is the store's, the bill in its place.
        EXPECT_EQ(headers().recordCount(), kBills - int(c.deleted.size()));
        int place = kBills - c.expected + 1;
        for (int gone : c.deleted)
            place -= gone > c.expected ? 1 : 0;
        EXPECT_EQ(headers().recNo(), place);
        // Put back for the next case.
        for (int gone : c.deleted)
            otherStation(m_database,
                         QStringLiteral("INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_KIND, BILL_DATE) "
                                        "VALUES (:M, '總部', '2026/12/01')"),
                         billId(gone));
    }
}

// --- The filter search's list -------------------------------------------------------------------

namespace {

// The search commands of the bill list's dialog on BILL_DATE, as it gives them back: a plain
// prefix through STARTING WITH, a typed wildcard through LIKE.
const QString kDateStartingWith = QStringLiteral(
    "SELECT * FROM INSTORAGEBK_MASTER WHERE BILL_DATE STARTING WITH CAST(:PATTERN AS VARCHAR(8191))");
const QString kDateLike =
    QStringLiteral("SELECT * FROM INSTORAGEBK_MASTER WHERE BILL_DATE LIKE CAST(:PATTERN AS VARCHAR(8191))");
constexpr int kBranchBills = 150; // December bills of another kind, which the search finds too

QString branchBillId(int i)
{
    return QStringLiteral("20261202%1").arg(i, 4, 10, QLatin1Char('0'));
}

class FilteredHeadersTest : public HeaderPacketsTest
{
protected:
    void SetUp() override
    {
        HeaderPacketsTest::SetUp();
        Attachment db = Attachment::open(testsupport::embeddedParams(m_database));
        {
            Transaction t(db);
            Statement header(t, QStringLiteral("INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_KIND, "
                                               "BILL_DATE) VALUES (:M, '分店', '2026/12/02')"));
            for (int i = 1; i <= kBranchBills; ++i)
                header.bind(QStringLiteral("M"), branchBillId(i)).execute(t);
            Statement line(t, QStringLiteral("INSERT INTO INSTORAGEBK_SUB (MASTERBILLID, KEYINTIME, PROD_ID, "
                                             "AMT) VALUES (:M, :K, 'Q1', 7)"));
            for (const QString &bill : {billId(1), billId(11)})
                for (int i = 1; i <= 2; ++i)
                    line.bind(QStringLiteral("M"), bill)
                        .bind(QStringLiteral("K"), QStringLiteral("261201-090000 0%1").arg(i))
                        .execute(t);
            t.commit();
        }
        db.detach();
    }

    // The December bills as the store holds them now, newest number first.
    QStringList december()
    {
        Attachment db = Attachment::open(testsupport::embeddedParams(m_database));
        QStringList bills;
        {
            Transaction t(db, TransactionKind::ReadOnly);
            Statement s(t, QStringLiteral("SELECT MASTERBILLID FROM INSTORAGEBK_MASTER WHERE BILL_DATE "
                                          "STARTING WITH '2026/12' ORDER BY MASTERBILLID DESC"));
            s.open(t);
            while (s.next())
                bills.append(s.value(0).toString());
        }
        db.detach();
        return bills;
    }

    QStringList listedBackwards()
    {
        QStringList back;
        for (headers().last(); !headers().bof(); headers().prior())
            back.prepend(current());
        return back;
    }

    QString lineBills()
    {
        QStringList bills;
        platform::ClientDataSet &lines = m_sets->CDS_InstorageSub;
        for (lines.first(); !lines.eof(); lines.next())
            bills.append(lines.fieldByName(QStringLiteral("MASTERBILLID"))->asString());
        return bills.join(QLatin1Char(' '));
    }

    struct Search
    {
        const char *name;
        QString command;
        QString pattern;
    };
    static std::vector<Search> decemberSearches()
    {
        return {{"a plain prefix", kDateStartingWith, QStringLiteral("2026/12")},
                {"a LIKE pattern", kDateLike, QStringLiteral("2026/12%")},
                {"a typed wildcard", kDateLike, QStringLiteral("2026/1_/0%")}};
    }
};

} // namespace

// The filtered list is a header list like the others: newest number first, its length counted by
// the engine and its last bill read from the end, without the bills between.
TEST_F(FilteredHeadersTest, TheFilteredListIsCountedAndItsLastBillReadFromTheEnd)
{
    const int packet = BillDataSets::headerPacketRecords();
    const QStringList expected = december();
    ASSERT_EQ(expected.size(), kBills / 2 + kBranchBills);
    ASSERT_GT(expected.size(), 2 * packet);
    for (const Search &search : decemberSearches()) {
        SCOPED_TRACE(search.name);
        m_sets->openHeadersOfSearch(search.command, {{QStringLiteral("PATTERN"), search.pattern}});
        EXPECT_TRUE(m_sets->listLoaded());
        EXPECT_EQ(current(), branchBillId(kBranchBills));
        EXPECT_EQ(headers().fetchedRecordCount(), packet);
        EXPECT_EQ(lineBills(), QString());

        EXPECT_EQ(headers().recordCount(), expected.size());
        EXPECT_EQ(headers().fetchedRecordCount(), packet);
        headers().last();
        EXPECT_EQ(current(), billId(1));
        EXPECT_EQ(headers().recNo(), expected.size());
        EXPECT_EQ(lineBills(), QStringLiteral("%1 %1").arg(billId(1)));
        EXPECT_DOUBLE_EQ(m_sets->SUB_Total()->asFloat(), 14);
        EXPECT_EQ(headers().fetchedRecordCount(), 2 * packet);
        EXPECT_FALSE(headers().allRowsFetched());

        // A bill near the end is found in its place, with its lines.
        ASSERT_TRUE(headers().locate(QStringLiteral("MASTERBILLID"), billId(11)));
        EXPECT_EQ(headers().recNo(), expected.indexOf(billId(11)) + 1);
        EXPECT_EQ(lineBills(), QStringLiteral("%1 %1").arg(billId(11)));

        // Walked across the seam, the list is the search's rows once each, in the list's order.
        EXPECT_EQ(listedBackwards().join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(headers().recordCount(), expected.size());
    }
}

// "更新" reads the filtered list again with its own pattern, whatever another workstation added
// or deleted meanwhile, and keeps the bill on the form by its number.
TEST_F(FilteredHeadersTest, ARefreshOfTheFilteredListKeepsTheBillByItsNumber)
{
    struct Case
    {
        const char *name;
        bool fromEnd; // reached by last() and moves back, else by moves from the first
        int steps;
        QString kept;
    };
    const Case cases[] = {
        {"reached from the front", false, 40, branchBillId(kBranchBills - 40)},
        {"reached from the end", true, 5, billId(11)},
    };
    const QString added = billId(13) + QStringLiteral("5");   // between bills 13 and 14
    const QString addedBranch = branchBillId(100) + QStringLiteral("5");
    const QStringList gone = {billId(3), billId(21), branchBillId(120), branchBillId(50)};
    const QString del = QStringLiteral("DELETE FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :M");
    const QString ins = QStringLiteral("INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_KIND, BILL_DATE) "
                                       "VALUES (:M, '分店', '2026/12/05')");
    const QString insNovember = QStringLiteral("INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_KIND, "
                                               "BILL_DATE) VALUES (:M, '總部', '2026/11/05')");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_sets->openHeadersOfSearch(kDateStartingWith, {{QStringLiteral("PATTERN"), QStringLiteral("2026/12")}});
        walkTo(headers(), c.fromEnd, c.steps);
        ASSERT_EQ(current(), c.kept);
        // The list's statement run elsewhere with another pattern: the list still reads its own.
        m_sets->prepared(BillDataSets::headersOfSearchSql(kDateStartingWith))
            .bind(QStringLiteral("PATTERN"), QStringLiteral("2026/11"));

        for (const QString &bill : gone)
            otherStation(m_database, del, bill);
        otherStation(m_database, ins, added);
        otherStation(m_database, ins, addedBranch);
        otherStation(m_database, insNovember, billId(13) + QStringLiteral("7")); // not found by the search
        const QStringList expected = december();

        headers().refresh();
        EXPECT_EQ(current(), c.kept);
        EXPECT_EQ(headers().recordCount(), expected.size());
        EXPECT_EQ(headers().recNo(), expected.indexOf(c.kept) + 1);
        EXPECT_EQ(lineBills(), c.kept == billId(11) ? QStringLiteral("%1 %1").arg(billId(11)) : QString());
        EXPECT_EQ(listedBackwards().join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());

        // Put back for the next case.
        for (const QString &bill : {added, addedBranch, billId(13) + QStringLiteral("7")})
            otherStation(m_database, del, bill);
        otherStation(m_database,
                     QStringLiteral("INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_KIND, BILL_DATE) "
                                    "VALUES (:M, '總部', '2026/12/01')"),
                     billId(3));
        otherStation(m_database,
                     QStringLiteral("INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_KIND, BILL_DATE) "
                                    "VALUES (:M, '總部', '2026/12/01')"),
                     billId(21));
        for (const QString &bill : {branchBillId(120), branchBillId(50)})
            otherStation(m_database,
                         QStringLiteral("INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_KIND, BILL_DATE) "
                                        "VALUES (:M, '分店', '2026/12/02')"),
                         bill);
    }
}

TEST(FilteredHeadersSqlTest, TheSearchRunsInTheListsOrderUnlessItHasItsOwn)
{
    EXPECT_EQ(BillDataSets::headersOfSearchSql(kDateLike),
              QStringLiteral("SELECT INSTORAGEBK_MASTER.*, INSTORAGEBK_MASTER.RDB$RECORD_VERSION AS REC_VERSION "
                             "FROM INSTORAGEBK_MASTER WHERE BILL_DATE LIKE CAST(:PATTERN AS VARCHAR(8191)) "
                             "ORDER BY MASTERBILLID DESC"));
    const QString ordered = kDateLike + QStringLiteral(" ORDER BY BILL_DATE");
    EXPECT_EQ(BillDataSets::headersOfSearchSql(ordered), BillDataSets::withRecordVersion(ordered));
}

// The header list entered at a bill in its middle, on either side: the engine walks an index of
// the bill number from that bill on, in the order asked for, rather than fetching and sorting one
// side of the list first (which, with the statistics of a loaded store, it chooses for the newer
// bills in ascending order unless told that the first rows are what counts). A month's list keeps
// the plan it names.
TEST_F(HeaderPacketsTest, TheHeaderListEnteredInTheMiddleWalksAnIndexFromTheBill)
{
    const QString middle = billId(kBills / 2);
    {
        // The selectivity of the indexes as a store's show it once they are rebuilt after a load.
        Attachment db = Attachment::open(testsupport::embeddedParams(m_database));
        for (const char *index : {"PK_INSTORAGEBK_MASTER", "IX_IBKMASTER_KIND_DATE", "IX_IBKMASTER_ID_DESC",
                                  "IX_IBKMASTER_KIND_ID_DESC"})
            db.executeImmediate(QStringLiteral("SET STATISTICS INDEX %1").arg(QLatin1String(index)));
        db.detach();
    }
    const struct
    {
        const char *name;
        ListResult::Query query;
        const char *planned; // the index the plans must name
    } lists[] = {
        {"the kind's list",
         {BillDataSets::headersOfKindSql(), {{QStringLiteral("BILL_KIND"), kKind}}, true},
         nullptr},
        {"a month's list",
         {BillDataSets::headersOfPeriodSql(),
          {{QStringLiteral("BILL_KIND"), kKind}, {QStringLiteral("PERIOD"), QStringLiteral("2026/12")}},
          true},
         "IX_IBKMASTER_KIND_DATE"},
    };
    for (const auto &list : lists) {
        SCOPED_TRACE(list.name);
        std::unique_ptr<Statement> statement = m_browsing->prepare(list.query.sql);
        for (const auto &[name, value] : list.query.binds)
            statement->bind(name, value);
        statement->open(m_browsing->readTransaction());
        ListResult headerList(*m_browsing, std::move(statement), list.query);
        const int month = list.planned ? 2 : 1; // the month's list holds every other bill
        EXPECT_EQ(headerList.rowsBefore(middle), (kBills - kBills / 2) / month);
        std::unique_ptr<platform::QueryResult> from = headerList.startingAt(middle);
        std::unique_ptr<platform::QueryResult> newer = headerList.endingBefore(middle);
        ASSERT_TRUE(from && newer);
        for (platform::QueryResult *side : {from.get(), newer.get()}) {
            const QString plan = dynamic_cast<ListResult &>(*side).statement().plan();
            if (list.planned)
                EXPECT_TRUE(plan.contains(QLatin1String(list.planned))) << plan.toStdString();
            else
                EXPECT_TRUE(plan.contains(QLatin1String(" ORDER ")) && !plan.contains(QLatin1String("SORT")))
                    << plan.toStdString();
        }
        int id = 0;
        while (id < from->columnCount() && from->column(id).name != QLatin1String("MASTERBILLID"))
            ++id;
        ASSERT_TRUE(from->next());
        EXPECT_EQ(from->value(id).toString(), middle);
        ASSERT_TRUE(newer->next());
        EXPECT_EQ(newer->value(id).toString(), billId(kBills / 2 + month));
    }
}
