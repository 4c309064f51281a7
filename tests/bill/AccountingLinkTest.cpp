// The accounting link after a save, on a real database: the transfer program started for a new
// bill, the re-transfer question for a bill with a voucher (No keeps it and starts nothing),
// the voucher removed when the box is clear, nothing done without a voucher, the link running
// for a bill without lines, the voucher boxes, and the removal inside a caller's transaction.
#include "bill/AccountingLink.h"

#include "BillStation.h"
#include "DbProbe.h"
#include "StationFixture.h"
#include "TestDatabase.h"
#include "TestPaths.h"
#include "data/Attachment.h"
#include "data/Transaction.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/HostDirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using bill::AccountingLink;
using billtest::BillStation;
using billtest::DbProbe;

namespace {

// Each test saves bills through the station, then checks three things: the program starts recorded
// by the starter, the messages recorded by the prompter, and the voucher rows read back through
// the probe. Starts and messages pile up over several saves in one test, so a test clears them
// before the save it wants to judge.
class AccountingLinkTest : public billtest::StationFixture
{
protected:
    QString transferProgram() const { return QDir(m_hostDir).filePath(QStringLiteral("Tallowick")); }
    // A failed post is recorded as a test failure, but the number is returned all the same. The
    // link runs within the post, so the box and any queued answers must be set before this is
    // called.
    QString saveBill(bool lines = true)
    {
        s().newBill(QStringLiteral("2006/03/09"));
        if (lines)
            s().addLine({QStringLiteral("P1")});
        EXPECT_TRUE(s().post());
        return number();
    }
    // A voucher made by the transfer program for a bill, with two voucher lines.
    void voucher(const QString &voucherId, const QString &billId, const char *flag = "H")
    {
        // The starter only records a start, so no voucher comes from a save; the rows are written
        // here by hand. SOURCE_ID and SOURCE_FLAG tie the voucher to its bill, and MASTERBILLID
        // ties the two ACC_MAST rows to the ACC_MAIN row.
        m_db->exec(
            QStringLiteral(
                "INSERT INTO ACC_MAIN (MASTERBILLID, SOURCE_ID, SOURCE_FLAG, REMARK, CHG_DATE, DEP_NO) "
                "VALUES (:V, :B, :F, '退貨轉傳票', '2006/03/10', 'D01')"),
            {{QStringLiteral("V"), voucherId},
             {QStringLiteral("B"), billId},
             {QStringLiteral("F"), QString::fromLatin1(flag)}});
        for (int seq : {1, 2})
            m_db->exec(QStringLiteral("INSERT INTO ACC_MAST (MASTERBILLID, SEQ_NO) VALUES (:V, :S)"),
                       {{QStringLiteral("V"), voucherId}, {QStringLiteral("S"), seq}});
    }
    int rows(const char *table, const QString &voucherId)
    {
        // A table name cannot be a bound parameter, so it is put into the text; the callers pass
        // literals only.
        return m_db
            ->scalar(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE MASTERBILLID = :V").arg(QLatin1String(table)),
                {{QStringLiteral("V"), voucherId}})
            .toInt();
    }
    void saveAgain(const QString &billId)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. The post runs the
        // link again with the box as it stands at that moment.
        ASSERT_TRUE(s().editBill(billId));
        ASSERT_TRUE(s().post());
    }
};

TEST_F(AccountingLinkTest, ATickedBoxStartsTheTransferForANewBillWithoutAQuestion)
{
    s().accLinkTicked = true;
    const QString billId = saveBill();
    ASSERT_EQ(s().starter.starts().size(), 1);
    EXPECT_EQ(s().starter.starts().front().program, transferProgram());
    EXPECT_EQ(s().starter.starts().front().arguments, (QStringList{billId, QStringLiteral("H")}));
    EXPECT_TRUE(s().prompter.messages().isEmpty());
}

// The transfer program installed beside the running host program serves when the host directory
// has none; found nowhere, it is named in a warning and nothing is started.
TEST_F(AccountingLinkTest, TheTransferProgramBesideTheHostProgramIsStartedAndAMissingOneIsNamed)
{
    QTemporaryDir programDir;
    platform::HostDirectory::setProgramDirectoryOverride(programDir.path());
    // The removal must succeed: it shows that the fixture had put the program in the host
    // directory. With the program directory still empty, the search then fails in both places.
    ASSERT_TRUE(QFile::remove(transferProgram()));
    s().accLinkTicked = true;
    saveBill();
    EXPECT_TRUE(s().starter.starts().isEmpty());
    ASSERT_EQ(s().prompter.texts().size(), 1);
    const QString warning = s().prompter.texts().front();
    // The warning has to name both paths that were tried, the one in the host directory and the
    // one beside the program.
    EXPECT_TRUE(warning.contains(transferProgram())) << warning.toStdString();
    EXPECT_TRUE(warning.contains(QDir(programDir.path()).filePath(QStringLiteral("Tallowick"))))
        << warning.toStdString();

    // The host directory still lacks the program, so the next start can only come from the program
    // directory. The starter needs no clearing, because the first save started nothing.
    placeTransferProgram(programDir.path());
    s().prompter.clear();
    const QString billId = saveBill();
    // The override is set through a static function and does not belong to the fixture, so the
    // test has to take it back itself.
    platform::HostDirectory::setProgramDirectoryOverride(QString());
    ASSERT_EQ(s().starter.starts().size(), 1);
    EXPECT_EQ(s().starter.starts().front().program,
              QDir(programDir.path()).filePath(QStringLiteral("Tallowick")));
    EXPECT_EQ(s().starter.starts().front().arguments, (QStringList{billId, QStringLiteral("H")}));
    EXPECT_TRUE(s().prompter.texts().isEmpty());
}

TEST_F(AccountingLinkTest, ABillWithAVoucherIsTransferredAgainOnlyAfterYes)
{
    s().accLinkTicked = true;
    const QString billId = saveBill();
    voucher(QStringLiteral("V0001"), billId);
    // The first save found no voucher and started the transfer; that start is dropped so that the
    // counts below belong to the later saves.
    s().starter.clear();
    s().prompter.queueConfirm(false);
    saveAgain(billId);
    EXPECT_EQ(s().prompter.texts(), QStringList{AccountingLink::retransferQuestion()});
    EXPECT_TRUE(s().starter.starts().isEmpty()) << "No started the transfer";
    EXPECT_EQ(rows("ACC_MAIN", QStringLiteral("V0001")), 1);
    EXPECT_EQ(rows("ACC_MAST", QStringLiteral("V0001")), 2);
    // After No the boxes still show the kept voucher, with the values that voucher() wrote.
    EXPECT_EQ(s().shownVoucher.masterBillId, QStringLiteral("V0001"));
    EXPECT_EQ(s().shownVoucher.remark, QStringLiteral("退貨轉傳票"));
    EXPECT_EQ(s().shownVoucher.chgDate, QStringLiteral("2006/03/10"));
    EXPECT_EQ(s().shownVoucher.depNo, QStringLiteral("D01"));

    s().prompter.queueConfirm(true);
    saveAgain(billId);
    // The answer No added no start, so the single one here comes from the answer Yes.
    ASSERT_EQ(s().starter.starts().size(), 1);
    EXPECT_EQ(s().starter.starts().front().arguments, (QStringList{billId, QStringLiteral("H")}));
    EXPECT_EQ(rows("ACC_MAIN", QStringLiteral("V0001")), 1) << "a re-transfer removed the voucher itself";
}

TEST_F(AccountingLinkTest, AClearBoxRemovesTheBillsVoucherAndEmptiesTheBoxes)
{
    s().accLinkTicked = true;
    const QString billId = saveBill();
    const QString otherBill = saveBill();
    voucher(QStringLiteral("V0001"), billId);
    voucher(QStringLiteral("V0002"), otherBill);
    // V0001 and V0003 name the same bill and differ only in SOURCE_FLAG, H against B. A removal
    // that matched on the bill number alone would take both.
    voucher(QStringLiteral("V0003"), billId, "B"); // a voucher of another kind of document
    s().accLinkTicked = false;
    s().starter.clear();
    saveAgain(billId);
    EXPECT_EQ(rows("ACC_MAIN", QStringLiteral("V0001")), 0);
    EXPECT_EQ(rows("ACC_MAST", QStringLiteral("V0001")), 0);
    EXPECT_EQ(rows("ACC_MAIN", QStringLiteral("V0002")), 1);
    EXPECT_EQ(rows("ACC_MAST", QStringLiteral("V0002")), 2);
    EXPECT_EQ(rows("ACC_MAIN", QStringLiteral("V0003")), 1);
    EXPECT_TRUE(s().starter.starts().isEmpty());
    EXPECT_TRUE(s().shownVoucher.masterBillId.isEmpty());
    EXPECT_TRUE(s().shownVoucher.remark.isEmpty());
    EXPECT_TRUE(s().shownVoucher.chgDate.isEmpty());
    EXPECT_TRUE(s().shownVoucher.depNo.isEmpty());

    // Without a voucher nothing changes.
    const int voucherRows = m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM ACC_MAIN")).toInt();
    saveAgain(billId);
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM ACC_MAIN")).toInt(), voucherRows);
    // V0002 and V0003 remain with two lines each, which makes four. V0003 still names this bill,
    // yet its flag B keeps it out of the second save as well.
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM ACC_MAST")).toInt(), 4);
}

TEST_F(AccountingLinkTest, ABillWithoutLinesStillRunsTheLink)
{
    s().accLinkTicked = true;
    const QString billId = saveBill(false);
    // The count covers the whole table: the post succeeded without writing a row here, and the
    // link still receives the bill number.
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM INSTORAGEBK_MASTER")), QVariant(0));
    ASSERT_EQ(s().starter.starts().size(), 1);
    EXPECT_EQ(s().starter.starts().front().arguments, (QStringList{billId, QStringLiteral("H")}));
    // The voucher boxes are refreshed once for the save, although this bill has no voucher.
    EXPECT_EQ(s().voucherShows, 1);
}

TEST_F(AccountingLinkTest, AVoucherRowWithoutANumberIsNoVoucher)
{
    s().accLinkTicked = true;
    const QString billId = saveBill();
    // The row matches the bill and the flag H but has no voucher number. If finding a row were
    // enough, the save below would ask the question.
    voucher(QString(), billId);
    s().starter.clear();
    saveAgain(billId);
    EXPECT_TRUE(s().prompter.messages().isEmpty()) << "the re-transfer question was asked";
    EXPECT_EQ(s().starter.starts().size(), 1);
}

TEST_F(AccountingLinkTest, TheRemovalBelongsToTheTransactionItRunsIn)
{
    // No bill is saved here: the removal is called directly and finds the voucher by the source
    // number in its row.
    voucher(QStringLiteral("V0001"), QStringLiteral("200603090001"));
    data::Attachment attachment = data::Attachment::open(testsupport::embeddedParams(m_database));
    {
        data::Transaction rolledBack(attachment);
        // True means that a voucher was removed. The rollback must bring back the rows of both
        // tables, so the removal may not commit by itself.
        EXPECT_TRUE(AccountingLink::removeVoucher(QStringLiteral("200603090001"), rolledBack));
        rolledBack.rollback();
    }
    EXPECT_EQ(rows("ACC_MAIN", QStringLiteral("V0001")), 1);
    EXPECT_EQ(rows("ACC_MAST", QStringLiteral("V0001")), 2);
    data::Transaction committed(attachment);
    EXPECT_TRUE(AccountingLink::removeVoucher(QStringLiteral("200603090001"), committed));
    // The second call runs in the same transaction and already sees the first deletion, so it
    // finds nothing and returns false before the commit.
    EXPECT_FALSE(AccountingLink::removeVoucher(QStringLiteral("200603090001"), committed));
    committed.commit();
    EXPECT_EQ(rows("ACC_MAIN", QStringLiteral("V0001")), 0);
    EXPECT_EQ(rows("ACC_MAST", QStringLiteral("V0001")), 0);
}

} // namespace
