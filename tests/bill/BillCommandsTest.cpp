// The whole-bill commands on a real database: copying a three-line bill and posting the copy,
// the accounting-date change (No changes nothing; Yes writes, discards the pending edit and
// reloads), and the jump to a bill (another bill kind found; an empty or unknown number warns and
// falls back to the period).
#include "bill/BillCommands.h"

#include "BillStation.h"
#include "DbProbe.h"
#include "TestDatabase.h"
#include "TestPaths.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/Field.h"
#include "records/BillDataSets.h"

#include <gtest/gtest.h>

using bill::BillCommands;
using billtest::BillStation;
using billtest::DbProbe;
using platform::ScriptedPrompter;

namespace {

// Each test gets its own copy of the schema database and reaches it two ways: the station and its
// data sets hold what the clerk would see, while m_db reads the tables directly. Assertions
// through stored() and storedLines() therefore check what was written, and those through header()
// and field() check what the data set shows.
class BillCommandsTest : public ::testing::Test
{
protected:
    // The order matters: the connection settings must be in the host directory before the station
    // is built from that directory. The commands work on the station's own data sets and prompter,
    // so answers queued on s().prompter reach them.
    void SetUp() override
    {
        m_database = testsupport::copyOfSchemaDatabase();
        m_hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
        DbProbe::writeConnection(m_hostDir, testsupport::embeddedParams(m_database));
        m_db = std::make_unique<DbProbe>(testsupport::embeddedParams(m_database));
        m_station = std::make_unique<BillStation>(m_hostDir);
        m_commands = std::make_unique<BillCommands>(s().sets(), s().prompter);
    }

    BillStation &s() { return *m_station; }
    platform::ClientDataSet &header() { return s().header(); }
    QString field(const char *name) { return header().fieldByName(QLatin1String(name))->asString(); }
    // Line i gets product P(i+1), quantity i+2 and a third value of 10*(i+1), so three lines are
    // P1/2/10, P2/3/20 and P3/4/30 and no two can be confused. The result is the number the post
    // gave, read from the header. EXPECT_TRUE is used because a gtest ASSERT cannot stand in a
    // function that returns a value.
    QString saveBill(const QString &date, int lines)
    {
        s().newBill(date);
        for (int i = 0; i < lines; ++i)
            s().addLine({QStringLiteral("P%1").arg(i + 1), double(i + 2), 10.0 * (i + 1)});
        EXPECT_TRUE(s().post());
        return field("MASTERBILLID");
    }
    // The order by PROD_ID lets the lines of two bills be compared index by index.
    QList<QVariantMap> storedLines(const QString &billId)
    {
        return m_db->rows(QStringLiteral("SELECT PROD_ID, QTY, MASTERBILLID FROM INSTORAGEBK_SUB "
                                         "WHERE MASTERBILLID = :B ORDER BY PROD_ID"),
                          {{QStringLiteral("B"), billId}});
    }
    // A column name cannot be bound as an SQL parameter, so it is put into the text; pass literals
    // only. The bill number is bound.
    QVariant stored(const char *column, const QString &billId)
    {
        return m_db->scalar(QStringLiteral("SELECT %1 FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :B")
                                .arg(QLatin1String(column)),
                            {{QStringLiteral("B"), billId}});
    }
    void periodQuery(const QString &period) { s().sets().openHeadersOfPeriod(s().settings.billKind, period); }

    QString m_database;
    QString m_hostDir;
    std::unique_ptr<DbProbe> m_db;
    std::unique_ptr<BillStation> m_station;
    std::unique_ptr<BillCommands> m_commands;
};

TEST_F(BillCommandsTest, CopyOfAThreeLineBillPostsAsANewBillAndLeavesTheSourceAlone)
{
    const QString source = saveBill(QStringLiteral("2006/03/09"), 3);
    // Gives the source a paid amount and a surplus that a fresh bill would not have, so the checks
    // below can tell a reset value from a copied one.
    m_db->exec(
        QStringLiteral("UPDATE INSTORAGEBK_MASTER SET PAYED_AMT = 30, SURPLUS = 1 WHERE MASTERBILLID = :B"),
        {{QStringLiteral("B"), source}});
    // The update above went past the station, so its headers must be read again before the copy is
    // taken from them.
    s().reloadHeaders();
    ASSERT_TRUE(header().locate(QStringLiteral("MASTERBILLID"), source));
    const QString provider = field("PROVIDER_ID");
    const QString totalMoney = field("TOTAL_MONEY");
    const QList<QVariantMap> sourceLines = storedLines(source);
    ASSERT_EQ(sourceLines.size(), 3);

    m_commands->bsSkinButton2Click();
    // The copy is only a pending insert here: it carries the placeholder WAIT until the post
    // numbers it. Nothing has been paid on it, so PAYED_AMT is 0 and SURPLUS is the whole
    // TOTAL_MONEY, not the source's 1.
    EXPECT_EQ(header().state(), platform::DataSetState::Insert);
    EXPECT_EQ(field("MASTERBILLID"), QStringLiteral("WAIT"));
    EXPECT_EQ(field("PROVIDER_ID"), provider);
    EXPECT_EQ(field("BILL_DATE"), QStringLiteral("2006/03/09"));
    EXPECT_EQ(field("TOTAL_MONEY"), totalMoney);
    EXPECT_EQ(field("SURPLUS"), totalMoney);
    EXPECT_EQ(header().fieldByName(QStringLiteral("PAYED_AMT"))->asFloat(), 0);
    EXPECT_EQ(s().lines().recordCount(), 3);
    EXPECT_TRUE(s().prompter.messages().isEmpty());

    s().billDateText = QStringLiteral("2006/03/09");
    ASSERT_TRUE(s().post());
    const QString copy = field("MASTERBILLID");
    EXPECT_NE(copy, source);
    EXPECT_NE(copy, QStringLiteral("WAIT"));
    const QList<QVariantMap> copyLines = storedLines(copy);
    ASSERT_EQ(copyLines.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(copyLines[i].value(QStringLiteral("PROD_ID")),
                  sourceLines[i].value(QStringLiteral("PROD_ID")))
            << i;
        EXPECT_EQ(copyLines[i].value(QStringLiteral("QTY")).toDouble(),
                  sourceLines[i].value(QStringLiteral("QTY")).toDouble())
            << i;
    }
    // Whole rows are compared with the list taken before the copy, so a line moved to the new bill
    // or changed on the way would show.
    EXPECT_EQ(storedLines(source), sourceLines);
    EXPECT_EQ(stored("PAYED_AMT", source).toDouble(), 30);
    EXPECT_EQ(stored("PAYED_AMT", copy).toDouble(), 0);
    EXPECT_EQ(stored("PROVIDER_ID", copy).toString(), provider);
}

TEST_F(BillCommandsTest, AccountingDateChangeWritesOnlyAfterYesAndReloads)
{
    const QString billId = saveBill(QStringLiteral("2006/03/09"), 1);
    const QString before = stored("ACC_DATE", billId).toString();
    ASSERT_TRUE(s().editBill(billId));
    // An unsaved note marks the pending edit: later it must be found neither in the reloaded
    // header nor in the table.
    s().setHeader(QStringLiteral("NOTE"), QStringLiteral("not saved"));

    s().prompter.queueConfirm(false);
    m_commands->SpeedButton5Click(QStringLiteral("2006/04/30"));
    EXPECT_EQ(stored("ACC_DATE", billId).toString(), before);
    EXPECT_EQ(header().state(), platform::DataSetState::Edit); // nothing happened

    s().prompter.queueConfirm(true);
    m_commands->SpeedButton5Click(QStringLiteral("2006/04/30"));
    // The texts list holds both rounds, so this also proves that the question was asked each time
    // and that no other message appeared.
    EXPECT_EQ(s().prompter.texts(),
              (QStringList{BillCommands::accountingDateQuestion(), BillCommands::accountingDateQuestion()}));
    EXPECT_EQ(stored("ACC_DATE", billId).toString(), QStringLiteral("2006/04/30"));
    EXPECT_EQ(header().state(), platform::DataSetState::Browse);
    EXPECT_EQ(field("MASTERBILLID"), billId);
    EXPECT_EQ(field("ACC_DATE"), QStringLiteral("2006/04/30"));
    EXPECT_NE(field("NOTE"), QStringLiteral("not saved"));
    EXPECT_NE(stored("NOTE", billId).toString(), QStringLiteral("not saved"));
    EXPECT_EQ(s().lines().recordCount(), 1);
}

TEST_F(BillCommandsTest, AccountingDateChangeStaysOnItsBillWhileAnotherStationAddsBillsAhead)
{
    // The older bill has two lines and the others one, so the line count below shows whose lines
    // are loaded after the reload.
    const QString older = saveBill(QStringLiteral("2006/03/09"), 2);
    const QString newer = saveBill(QStringLiteral("2006/03/10"), 1);
    s().reloadHeaders();
    ASSERT_TRUE(header().locate(QStringLiteral("MASTERBILLID"), older));
    const QString newerDate = stored("ACC_DATE", newer).toString();

    BillStation other(m_hostDir);
    // Two rounds, because the first reload already brings in one foreign bill and the second must
    // cope with another. Returning to the old row position instead of the bill number would land
    // on a different bill.
    for (const char *date : {"2006/04/30", "2006/05/31"}) {
        // Another workstation saves a bill that comes first in the list.
        other.newBill(QStringLiteral("2006/03/20"));
        other.addLine({QStringLiteral("P9"), 1.0, 10.0});
        ASSERT_TRUE(other.post());
        s().prompter.queueConfirm(true);
        m_commands->SpeedButton5Click(QString::fromLatin1(date));
        EXPECT_EQ(stored("ACC_DATE", older).toString(), QLatin1String(date));
        EXPECT_EQ(field("MASTERBILLID"), older) << date;
        EXPECT_EQ(field("ACC_DATE"), QLatin1String(date));
        EXPECT_EQ(s().lines().recordCount(), 2) << date;
        EXPECT_EQ(stored("ACC_DATE", newer).toString(), newerDate);
    }

    // A picker text that is no date: refused before the question, nothing written.
    s().prompter.clear();
    // No answer is queued, since the exception must come before the prompter is used. The stored
    // date remains that of the second round.
    EXPECT_THROW(m_commands->SpeedButton5Click(QStringLiteral("2006/ 6/  ")), platform::DataSetError);
    EXPECT_TRUE(s().prompter.messages().isEmpty());
    EXPECT_EQ(stored("ACC_DATE", older).toString(), QStringLiteral("2006/05/31"));
}

TEST_F(BillCommandsTest, JumpFindsABillOfAnotherKind)
{
    const QString billId = saveBill(QStringLiteral("2006/03/09"), 2);
    saveBill(QStringLiteral("2006/03/10"), 1);
    // Changes the kind behind the station, so a search limited to the station's own bill kind
    // would not find this bill.
    m_db->exec(QStringLiteral("UPDATE INSTORAGEBK_MASTER SET BILL_KIND = '分店' WHERE MASTERBILLID = :B"),
               {{QStringLiteral("B"), billId}});
    s().prompter.queueInput(billId);
    int fallbacks = 0;
    // The callback is what the command runs when no bill is found; counting its calls proves that
    // a hit never falls back. The header list then holds the found bill alone.
    m_commands->SpeedButton3Click([&] { ++fallbacks; });
    EXPECT_EQ(fallbacks, 0);
    ASSERT_EQ(header().recordCount(), 1);
    EXPECT_EQ(field("MASTERBILLID"), billId);
    EXPECT_EQ(s().lines().recordCount(), 2);
    EXPECT_TRUE(s().sets().listLoaded());
    const ScriptedPrompter::Message &asked = s().prompter.messages().first();
    EXPECT_EQ(asked.kind, ScriptedPrompter::Kind::Input);
    EXPECT_EQ(asked.title, BillCommands::jumpCaption());
}

TEST_F(BillCommandsTest, JumpWithoutABillWarnsAndFallsBackToThePeriod)
{
    // One bill in March and one in April: a single April row afterwards can only come from the
    // period query having run.
    saveBill(QStringLiteral("2006/03/09"), 1);
    saveBill(QStringLiteral("2006/04/10"), 1);
    // A cancelled box (the empty text) and a number no bill has.
    for (const QString &answer : {QString(), QStringLiteral("NO-SUCH-BILL")}) {
        // Without clearing, the warning of the first round would satisfy the check of the second.
        s().prompter.clear();
        s().prompter.queueInput(answer);
        m_commands->SpeedButton3Click([&] { periodQuery(QStringLiteral("2006/04")); });
        EXPECT_EQ(s().prompter.last(), BillCommands::billNotFoundMessage()) << answer.toStdString();
        EXPECT_EQ(s().prompter.messages().last().kind, ScriptedPrompter::Kind::Warning);
        ASSERT_EQ(header().recordCount(), 1) << answer.toStdString();
        EXPECT_EQ(field("BILL_DATE"), QStringLiteral("2006/04/10"));
    }
}

} // namespace
