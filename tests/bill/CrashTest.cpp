// A workstation killed while it saves: a writer process saves bills of 200 lines (new ones and new
// versions of stored ones) and is killed with SIGKILL at a random moment, many times over. After
// each kill every stored bill has its header and all its lines in one version, no line is left
// without its header, and the counter is ahead of every number given.
#include "DbProbe.h"
#include "TestDatabase.h"
#include "TestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>

using billtest::DbProbe;

namespace {

const int kLines = 200;

void expectConsistent(DbProbe &db, int round)
{
    const QList<QVariantMap> bills = db.rows(QStringLiteral(
        "SELECT M.MASTERBILLID, M.NOTE, COUNT(S.ROW_ID) AS N, "
        "SUM(CASE WHEN S.REMARK = M.NOTE THEN 1 ELSE 0 END) AS SAME FROM INSTORAGEBK_MASTER M "
        "LEFT JOIN INSTORAGEBK_SUB S ON S.MASTERBILLID = M.MASTERBILLID GROUP BY M.MASTERBILLID, M.NOTE"));
    for (const QVariantMap &bill : bills) {
        const std::string id = bill.value(QStringLiteral("MASTERBILLID")).toString().toStdString();
        EXPECT_EQ(bill.value(QStringLiteral("N")).toInt(), kLines) << "round " << round << ", bill " << id;
        EXPECT_EQ(bill.value(QStringLiteral("SAME")).toInt(), kLines)
            << "round " << round << ", bill " << id << " mixes versions";
    }
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM INSTORAGEBK_SUB S WHERE NOT EXISTS (SELECT 1 FROM "
                                 "INSTORAGEBK_MASTER M WHERE M.MASTERBILLID = S.MASTERBILLID)"))
            .toInt(),
        0)
        << "round " << round << ": lines without a header";
    if (!bills.isEmpty()) {
        const int highest = db.scalar(QStringLiteral("SELECT MAX(MASTERBILLID) FROM INSTORAGEBK_MASTER"))
                                .toString()
                                .mid(8)
                                .toInt();
        EXPECT_GT(
            db.scalar(QStringLiteral("SELECT LAST_ID FROM TEMP_INSTBKID WHERE BILL_DATE = '2006/03/09'"))
                .toInt(),
            highest)
            << "round " << round << ": the counter is behind a number given";
    }
}

TEST(BillCrashTest, AWriterKilledWhileSavingLeavesEveryBillWholeInOneVersion)
{
    const QString database = testsupport::copyOfSchemaDatabase();
    const QString hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
    DbProbe::writeConnection(hostDir, testsupport::embeddedParams(database));
    DbProbe db(testsupport::embeddedParams(database));
    const QString program =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bill_worker"));

    int saves = 0;
    for (int round = 1; round <= 20; ++round) {
        QProcess writer;
        writer.start(program, {QStringLiteral("versions"), hostDir, QString::number(kLines)});
        ASSERT_TRUE(writer.waitForStarted(10000));
        // Killed once it is saving: after its first save, at a random moment.
        QElapsedTimer waited;
        waited.start();
        QByteArray out;
        while (!out.contains("SAVED") && writer.state() == QProcess::Running && waited.elapsed() < 60000) {
            writer.waitForReadyRead(100);
            out += writer.readAllStandardOutput();
        }
        ASSERT_TRUE(out.contains("SAVED"))
            << "round " << round
            << ": the writer saved nothing: " << writer.readAllStandardError().toStdString();
        QThread::msleep(QRandomGenerator::global()->bounded(50, 900));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(30000));
        out += writer.readAllStandardOutput();
        saves += int(out.count("SAVED"));
        expectConsistent(db, round);
    }
    EXPECT_GT(db.scalar(QStringLiteral("SELECT COUNT(*) FROM INSTORAGEBK_MASTER")).toInt(), 0);
    std::printf("saves: %d\n", saves);
}

} // namespace
