// The server going away in the middle of a bill write: the clerk is told "資料寫入失敗..!", the
// database keeps the bill's previous version (nothing, for a new bill), the form keeps the posted
// header, and saving again once the server is back writes the whole bill.
#include "BillStation.h"
#include "DbProbe.h"
#include "FirebirdServer.h"
#include "TestPaths.h"
#include "bill/BillSaving.h"
#include "bill/BillWriter.h"
#include "data/BrowsingConnection.h"
#include "data/FbError.h"
#include "data/Schema.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <gtest/gtest.h>

using bill::BillSaving;
using billtest::BillStation;
using billtest::DbProbe;
using billtest::LineValues;

namespace {

// Runs a bill write against a server of the test's own and stops that server partway through the
// lines. A test enters a bill, sets the stop with stopServerAtLine, posts through
// postWithoutServer, and calls restartServer before it looks at the database through the probe
// returned. It then saves the same form content again and compares what is stored. The version
// text put in NOTE and in each REMARK tells which save a stored row came from.
class BillLostConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Started before params() is asked, because the port can differ from one start to the
        // next.
        m_server.start();
        m_file = testsupport::newTestDirectory(QStringLiteral("db")) + QStringLiteral("/shared.fdb");
        data::Schema::create(m_server.params(m_file));
        m_hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
        // The station is given nothing but the host directory, so the connections file must be
        // there before it is built.
        DbProbe::writeConnection(m_hostDir, m_server.params(m_file));
        m_station = std::make_unique<BillStation>(m_hostDir);
    }

    BillStation &s() { return *m_station; }
    QString number() { return s().header().fieldByName(QStringLiteral("MASTERBILLID"))->asString(); }
    void addLines(int count, const QString &version)
    {
        for (int i = 1; i <= count; ++i) {
            // Lines differ by their index: a count of 3 gives P1, P2 and P3 with quantities 1, 2
            // and 3, each at a cost of 10.
            LineValues v{QStringLiteral("P%1").arg(i), double(i), 10};
            v.remark = version;
            s().addLine(v);
        }
    }
    // The server stops once the write has inserted that many lines.
    void stopServerAtLine(int line)
    {
        // The stop comes on an exact match, so the line given must not exceed the lines of the
        // bill, or the server keeps running and the write succeeds. The hook stays set until
        // postWithoutServer removes it.
        s().saving().writer().setAfterLineInserted([this, line](int written) {
            if (written == line)
                m_server.stop();
        });
    }
    // Posts while the server stops: the write fails, and the accounting link after it meets the
    // lost connection too and reports it.
    void postWithoutServer()
    {
        s().prompter.clear();
        EXPECT_THROW(s().post(), data::FbError);
        EXPECT_EQ(s().prompter.texts(), QStringList{BillSaving::writeFailedMessage()});
        // The exception leaves post(), yet the hourglass must already be gone by then.
        EXPECT_FALSE(s().cursor.showing());
        // The header counts as posted although nothing was stored, which is why the tests call
        // edit() before they save again.
        EXPECT_EQ(s().header().state(), platform::DataSetState::Browse);
        // Left in place, the hook would stop the server again during the repeated save.
        s().saving().writer().setAfterLineInserted({});
    }
    // The server back, on its new port; the form's browsing connection attaches again.
    DbProbe restartServer()
    {
        m_server.start();
        // The file still names the old port, so it is rewritten before the browsing connection is
        // opened again.
        DbProbe::writeConnection(m_hostDir, m_server.params(m_file));
        s().browsing().close();
        s().browsing().open();
        return DbProbe(m_server.params(m_file));
    }
    QList<QVariantMap> storedLines(DbProbe &db, const QString &billId)
    {
        return db.rows(QStringLiteral("SELECT REMARK FROM INSTORAGEBK_SUB WHERE MASTERBILLID = :M"),
                       {{QStringLiteral("M"), billId}});
    }
    QVariant storedNote(DbProbe &db, const QString &billId)
    {
        return db.scalar(QStringLiteral("SELECT NOTE FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :M"),
                         {{QStringLiteral("M"), billId}});
    }

    // Members are destroyed in reverse order, so declaring the server first keeps it alive until
    // the station is gone.
    testsupport::FirebirdServer m_server;
    QString m_file;
    QString m_hostDir;
    std::unique_ptr<BillStation> m_station;
};

TEST_F(BillLostConnectionTest, AnEditedBillKeepsItsStoredVersionAndIsWrittenWholeLater)
{
    s().newBill(QStringLiteral("2006/03/09"));
    s().setHeader(QStringLiteral("NOTE"), QStringLiteral("v1"));
    addLines(5, QStringLiteral("v1"));
    ASSERT_TRUE(s().post());
    const QString billId = number();

    ASSERT_TRUE(s().editBill(billId));
    s().setHeader(QStringLiteral("NOTE"), QStringLiteral("v2"));
    // The old lines are all removed, so the two versions differ in count as well as in REMARK:
    // five lines of v1 against eight of v2.
    while (!s().lines().isEmpty())
        s().lines().deleteRecord();
    addLines(8, QStringLiteral("v2"));
    // Four of the eight new lines are in when the server goes, so a write that was not undone as a
    // whole would show up as a wrong count or as v2 remarks.
    stopServerAtLine(4);
    postWithoutServer();
    EXPECT_EQ(s().header().fieldByName(QStringLiteral("NOTE"))->asString(), QStringLiteral("v2"));
    EXPECT_EQ(s().lines().recordCount(), 8);

    DbProbe db = restartServer();
    EXPECT_EQ(storedNote(db, billId), QVariant(QStringLiteral("v1")));
    QList<QVariantMap> lines = storedLines(db, billId);
    ASSERT_EQ(lines.size(), 5);
    for (const QVariantMap &l : lines)
        EXPECT_EQ(l.value(QStringLiteral("REMARK")), QVariant(QStringLiteral("v1")));

    s().prompter.clear();
    // Nothing is typed again: the note and the eight lines still in the form are what this save
    // has to write.
    s().header().edit();
    ASSERT_TRUE(s().post());
    EXPECT_TRUE(s().prompter.texts().isEmpty()) << s().prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(storedNote(db, billId), QVariant(QStringLiteral("v2")));
    lines = storedLines(db, billId);
    ASSERT_EQ(lines.size(), 8);
    for (const QVariantMap &l : lines)
        EXPECT_EQ(l.value(QStringLiteral("REMARK")), QVariant(QStringLiteral("v2")));
}

TEST_F(BillLostConnectionTest, ANewBillLeavesNothingAndIsWrittenUnderItsNumberLater)
{
    s().newBill(QStringLiteral("2006/03/09"));
    s().setHeader(QStringLiteral("NOTE"), QStringLiteral("v1"));
    addLines(3, QStringLiteral("v1"));
    stopServerAtLine(2);
    postWithoutServer();
    const QString billId = number();
    // The number is given before the lines are written and stays in the header after the failure.
    // As the first bill of its date in an empty database it ends in 0001.
    EXPECT_EQ(billId, QStringLiteral("200603090001"));

    DbProbe db = restartServer();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM INSTORAGEBK_MASTER")), QVariant(0));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM INSTORAGEBK_SUB")), QVariant(0));

    s().prompter.clear();
    s().header().edit();
    ASSERT_TRUE(s().post());
    EXPECT_TRUE(s().prompter.texts().isEmpty()) << s().prompter.texts().join(u'|').toStdString();
    // The repeated save must keep the number already shown and not take another one.
    EXPECT_EQ(number(), billId);
    EXPECT_EQ(storedNote(db, billId), QVariant(QStringLiteral("v1")));
    EXPECT_EQ(storedLines(db, billId).size(), 3);
    // LAST_ID is 2 while the one stored bill ends in 0001, so this column must not be read as the
    // number of the last stored bill.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT LAST_ID FROM TEMP_INSTBKID")), QVariant(2));
}

} // namespace
