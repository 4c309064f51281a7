// Two workstations editing the same bill on one Firebird server. Every save writes one whole
// version of the bill. A save that would replace a version the other workstation wrote (or a bill
// it deleted) since this one read it asks first: No writes nothing and keeps the edit, Yes
// replaces the other's version as a whole. A save that runs while the other's write is still open
// waits for it and then asks the same. Never does the database hold lines of both versions.
#include "BillStation.h"
#include "DbProbe.h"
#include "FirebirdServer.h"
#include "TestPaths.h"
#include "bill/BillSaving.h"
#include "bill/BillWriter.h"
#include "data/Schema.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <tuple>

using bill::BillSaving;
using billtest::BillStation;
using billtest::DbProbe;
using billtest::LineValues;

namespace {

// A bill as the database holds it: the header's NOTE and its lines' REMARKs, sorted and joined
// ("B,v0,v0").
struct StoredBill
{
    QString note;
    QString remarks;
};

class TwoStationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::FirebirdServer &server = testsupport::FirebirdServer::shared();
        const QString file =
            testsupport::newTestDirectory(QStringLiteral("db")) + QStringLiteral("/shared.fdb");
        data::Schema::create(server.params(file));
        m_params = server.params(file);
        const QString hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
        DbProbe::writeConnection(hostDir, m_params);
        m_db = std::make_unique<DbProbe>(m_params);
        m_a = std::make_unique<BillStation>(hostDir);
        m_b = std::make_unique<BillStation>(hostDir);

        // The bill both will edit: five lines of version "v0".
        a().newBill(QStringLiteral("2006/03/09"));
        a().setHeader(QStringLiteral("NOTE"), QStringLiteral("v0"));
        addLines(a(), 5, QStringLiteral("v0"));
        ASSERT_TRUE(a().post());
        m_billId = a().header().fieldByName(QStringLiteral("MASTERBILLID"))->asString();
        b().reloadHeaders();
    }

    BillStation &a() { return *m_a; }
    BillStation &b() { return *m_b; }
    static void addLines(BillStation &s, int count, const QString &version)
    {
        for (int i = 1; i <= count; ++i) {
            LineValues v{QStringLiteral("P%1").arg(i), double(i), 10};
            v.remark = version;
            s.addLine(v);
        }
    }
    // Opens the stored bill for editing and replaces its note and all its lines.
    void enterVersion(BillStation &s, const QString &version, int lines)
    {
        ASSERT_TRUE(s.editBill(m_billId));
        s.setHeader(QStringLiteral("NOTE"), version);
        while (!s.lines().isEmpty())
            s.lines().deleteRecord();
        addLines(s, lines, version);
    }
    StoredBill stored()
    {
        StoredBill bill;
        bill.note =
            m_db->scalar(QStringLiteral("SELECT NOTE FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :M"),
                         {{QStringLiteral("M"), m_billId}})
                .toString();
        QStringList remarks;
        for (const QVariantMap &row :
             m_db->rows(QStringLiteral(
                            "SELECT REMARK FROM INSTORAGEBK_SUB WHERE MASTERBILLID = :M ORDER BY KEYINTIME"),
                        {{QStringLiteral("M"), m_billId}}))
            remarks.append(row.value(QStringLiteral("REMARK")).toString());
        remarks.sort();
        bill.remarks = remarks.join(u',');
        return bill;
    }
    static QString repeated(const QString &text, int count)
    {
        QStringList out;
        for (int i = 0; i < count; ++i)
            out.append(text);
        return out.join(u',');
    }
    // Whether the other workstation's statement is waiting on this one's locks.
    bool otherStatementWaiting()
    {
        return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS S WHERE S.MON$STATE = 1 "
                                           "AND S.MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND S.MON$SQL_TEXT "
                                           "CONTAINING 'INSTORAGEBK'"))
                   .toInt() > 0;
    }

    data::AttachParams m_params;
    std::unique_ptr<DbProbe> m_db;
    std::unique_ptr<BillStation> m_a;
    std::unique_ptr<BillStation> m_b;
    QString m_billId;
};

TEST_F(TwoStationsTest, ABillChangedMeanwhileIsReplacedOnlyWhenTheClerkSaysSo)
{
    // Nobody else wrote the bill: B saves with no question.
    enterVersion(b(), QStringLiteral("B0"), 2);
    b().prompter.clear();
    ASSERT_TRUE(b().post());
    EXPECT_TRUE(b().prompter.texts().isEmpty()) << b().prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(stored().remarks, repeated(QStringLiteral("B0"), 2));

    // B opens the bill as it stands; A, who read it before B's save, is asked and overwrites.
    ASSERT_TRUE(b().editBill(m_billId));
    ASSERT_EQ(b().lines().recordCount(), 2);
    enterVersion(a(), QStringLiteral("A"), 3);
    a().prompter.clear();
    ASSERT_TRUE(a().post());
    EXPECT_EQ(a().prompter.texts(), QStringList{BillSaving::changedElsewhereQuestion()});
    EXPECT_EQ(stored().remarks, repeated(QStringLiteral("A"), 3));

    // B keeps the lines it loaded, adds one and saves: No writes nothing and keeps B's edit.
    b().setHeader(QStringLiteral("NOTE"), QStringLiteral("B"));
    LineValues extra{QStringLiteral("P9"), 9, 10};
    extra.remark = QStringLiteral("B");
    b().addLine(extra);
    b().prompter.clear();
    b().prompter.queueConfirm(false);
    EXPECT_FALSE(b().post());
    EXPECT_EQ(b().prompter.texts(), QStringList{BillSaving::changedElsewhereQuestion()});
    EXPECT_EQ(b().header().state(), platform::DataSetState::Edit);
    EXPECT_EQ(b().header().fieldByName(QStringLiteral("NOTE"))->asString(), QStringLiteral("B"));
    EXPECT_EQ(b().lines().recordCount(), 3);
    EXPECT_EQ(stored().note, QStringLiteral("A"));
    EXPECT_EQ(stored().remarks, repeated(QStringLiteral("A"), 3)) << "No wrote B's version";

    // Saving again, Yes: B's version replaces A's as a whole.
    b().prompter.clear();
    b().prompter.queueConfirm(true);
    ASSERT_TRUE(b().post());
    EXPECT_EQ(b().prompter.texts(), QStringList{BillSaving::changedElsewhereQuestion()});
    EXPECT_EQ(b().header().state(), platform::DataSetState::Browse);
    StoredBill bill = stored();
    EXPECT_EQ(bill.note, QStringLiteral("B"));
    EXPECT_EQ(bill.remarks, QStringLiteral("B,") + repeated(QStringLiteral("B0"), 2))
        << "none of A's lines may stay beside B's";

    // B's own version is what B replaces next, with no question.
    enterVersion(b(), QStringLiteral("B2"), 1);
    b().prompter.clear();
    ASSERT_TRUE(b().post());
    EXPECT_TRUE(b().prompter.texts().isEmpty()) << b().prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(stored().remarks, QStringLiteral("B2"));
    // A change of the header alone by another program counts as a change too.
    m_db->exec(QStringLiteral("UPDATE INSTORAGEBK_MASTER SET PAYED_AMT = 1 WHERE MASTERBILLID = :M"),
               {{QStringLiteral("M"), m_billId}});
    enterVersion(b(), QStringLiteral("B3"), 1);
    b().prompter.clear();
    b().prompter.queueConfirm(false);
    EXPECT_FALSE(b().post());
    EXPECT_EQ(b().prompter.texts(), QStringList{BillSaving::changedElsewhereQuestion()});
    EXPECT_EQ(stored().remarks, QStringLiteral("B2"));
}

TEST_F(TwoStationsTest, ABillDeletedMeanwhileIsSavedAgainOnlyAsANewBillByChoice)
{
    enterVersion(b(), QStringLiteral("B"), 2);
    // The other workstation deletes the bill, header and lines.
    m_db->exec(QStringLiteral("DELETE FROM INSTORAGEBK_SUB WHERE MASTERBILLID = :M"),
               {{QStringLiteral("M"), m_billId}});
    m_db->exec(QStringLiteral("DELETE FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :M"),
               {{QStringLiteral("M"), m_billId}});

    b().prompter.clear();
    b().prompter.queueConfirm(false);
    EXPECT_FALSE(b().post());
    EXPECT_EQ(b().prompter.texts(), QStringList{BillSaving::deletedElsewhereQuestion()});
    EXPECT_EQ(b().header().state(), platform::DataSetState::Edit);
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM INSTORAGEBK_MASTER")), QVariant(0));
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM INSTORAGEBK_SUB")), QVariant(0));

    b().prompter.clear();
    b().prompter.queueConfirm(true);
    ASSERT_TRUE(b().post());
    EXPECT_EQ(b().prompter.texts(), QStringList{BillSaving::deletedElsewhereQuestion()});
    const StoredBill bill = stored();
    EXPECT_EQ(bill.note, QStringLiteral("B"));
    EXPECT_EQ(bill.remarks, repeated(QStringLiteral("B"), 2));

    // Saved again, it is B's own stored bill: the next save asks nothing.
    enterVersion(b(), QStringLiteral("B2"), 1);
    b().prompter.clear();
    ASSERT_TRUE(b().post());
    EXPECT_TRUE(b().prompter.texts().isEmpty()) << b().prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(stored().remarks, QStringLiteral("B2"));
}

TEST_F(TwoStationsTest, ANewBillWhoseWriteFailedNeverReplacesTheBillStoredUnderItsNumber)
{
    m_db->exec(QStringList{
        QStringLiteral("CREATE EXCEPTION LINE_REFUSED 'line refused'"),
        QStringLiteral("CREATE TRIGGER REFUSE_LINE FOR INSTORAGEBK_SUB BEFORE INSERT AS BEGIN "
                       "IF (NEW.PROD_ID = 'BAD') THEN EXCEPTION LINE_REFUSED; END"),
    });
    // A's new bill cannot be written: its number is given, nothing is stored.
    a().newBill(QStringLiteral("2026/03/02"));
    a().setHeader(QStringLiteral("NOTE"), QStringLiteral("A"));
    addLines(a(), 2, QStringLiteral("A"));
    a().addLine({QStringLiteral("BAD")});
    a().prompter.clear();
    ASSERT_TRUE(a().post());
    ASSERT_EQ(a().prompter.texts(), QStringList{BillSaving::writeFailedMessage()});
    const QString aFirst = a().header().fieldByName(QStringLiteral("MASTERBILLID"))->asString();

    // The day row goes; B's bill of the date is numbered from what is stored and gets A's number.
    m_db->exec(QStringLiteral("DELETE FROM TEMP_INSTBKID WHERE BILL_DATE = '2026/03/02'"));
    b().newBill(QStringLiteral("2026/03/02"));
    b().setHeader(QStringLiteral("NOTE"), QStringLiteral("B"));
    addLines(b(), 3, QStringLiteral("B"));
    ASSERT_TRUE(b().post());
    ASSERT_EQ(b().header().fieldByName(QStringLiteral("MASTERBILLID"))->asString(), aFirst);

    // A drops the refused line and saves again: its bill is still a new one and is stored under
    // the next number, shown in the header; B's bill stays as B saved it.
    a().header().edit();
    ASSERT_TRUE(a().lines().locate(QStringLiteral("PROD_ID"), QStringLiteral("BAD")));
    a().lines().deleteRecord();
    a().prompter.clear();
    ASSERT_TRUE(a().post());
    EXPECT_TRUE(a().prompter.texts().isEmpty()) << a().prompter.texts().join(u'|').toStdString();
    const QString aSaved = a().header().fieldByName(QStringLiteral("MASTERBILLID"))->asString();
    EXPECT_NE(aSaved, aFirst);
    for (const auto &[number, tag, lines] :
         {std::tuple{aFirst, QStringLiteral("B"), 3}, std::tuple{aSaved, QStringLiteral("A"), 2}}) {
        m_billId = number;
        const StoredBill bill = stored();
        EXPECT_EQ(bill.note, tag) << number.toStdString();
        EXPECT_EQ(bill.remarks, repeated(tag, lines)) << number.toStdString();
    }
    // A's lines in the form carry its new number too.
    for (a().lines().first(); !a().lines().eof(); a().lines().next())
        EXPECT_EQ(a().lines().fieldByName(QStringLiteral("MASTERBILLID"))->asString(), aSaved);
}

TEST_F(TwoStationsTest, ASaveMeetingAnOpenWriteNeverMixesTheTwoVersions)
{
    enterVersion(a(), QStringLiteral("A"), 3);
    enterVersion(b(), QStringLiteral("B"), 4);

    // A's write stops after its second line, inside its transaction, until B's save waits on it.
    bool bWaited = false;
    std::thread bSave;
    a().saving().writer().setAfterLineInserted([&](int written) {
        if (written != 2)
            return;
        bSave = std::thread([this] { b().post(); });
        QElapsedTimer waited;
        waited.start();
        while (!(bWaited = otherStatementWaiting()) && waited.elapsed() < 30000)
            QThread::msleep(20);
    });
    a().prompter.clear();
    b().prompter.clear();
    ASSERT_TRUE(a().post());
    ASSERT_TRUE(bSave.joinable());
    bSave.join();
    a().saving().writer().setAfterLineInserted({});
    EXPECT_TRUE(bWaited) << "B's write never waited on A's open transaction";
    EXPECT_TRUE(a().prompter.texts().isEmpty()) << a().prompter.texts().join(u'|').toStdString();

    const StoredBill afterBoth = stored();
    const bool aWhole =
        afterBoth.note == QLatin1String("A") && afterBoth.remarks == repeated(QStringLiteral("A"), 3);
    const bool bWhole =
        afterBoth.note == QLatin1String("B") && afterBoth.remarks == repeated(QStringLiteral("B"), 4);
    ASSERT_TRUE(aWhole || bWhole) << "stored: " << afterBoth.note.toStdString() << " / "
                                  << afterBoth.remarks.toStdString();
    std::printf("the save that met the open write %s\n", aWhole ? "failed and was repeated" : "won whole");
    if (bWhole) {
        // B waited for A's write, saw A's version and was asked before replacing it.
        EXPECT_EQ(b().prompter.texts(), QStringList{BillSaving::changedElsewhereQuestion()});
    }
    if (aWhole) {
        // B met A's write: told so, and its bill is still in the form, whole.
        EXPECT_EQ(b().prompter.texts(), QStringList{BillSaving::writeFailedMessage()});
        EXPECT_EQ(b().lines().recordCount(), 4);
        EXPECT_EQ(b().header().fieldByName(QStringLiteral("NOTE"))->asString(), QStringLiteral("B"));
        // Saving again, B is asked about A's version and its own replaces it whole.
        b().prompter.clear();
        b().header().edit();
        ASSERT_TRUE(b().post());
        EXPECT_EQ(b().prompter.texts(), QStringList{BillSaving::changedElsewhereQuestion()});
        const StoredBill afterRetry = stored();
        EXPECT_EQ(afterRetry.note, QStringLiteral("B"));
        EXPECT_EQ(afterRetry.remarks, repeated(QStringLiteral("B"), 4));
    }
}

} // namespace
