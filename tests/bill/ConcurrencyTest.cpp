// Several workstations on one Firebird server at the same moment: eight processes each post 250
// new bills of the same date and get 2,000 distinct consecutive numbers, every bill with all its
// lines; two processes preparing the same day rows at once leave one row per date.
#include "DbProbe.h"
#include "FirebirdServer.h"
#include "TestPaths.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using billtest::DbProbe;

namespace {

class BillConcurrencyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::FirebirdServer &server = testsupport::FirebirdServer::shared();
        const QString file =
            testsupport::newTestDirectory(QStringLiteral("db")) + QStringLiteral("/shared.fdb");
        // Made through the server, so the server's user owns it.
        data::Schema::create(server.params(file));
        m_params = server.params(file);
        m_hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
        DbProbe::writeConnection(m_hostDir, m_params);
        m_db = std::make_unique<DbProbe>(m_params);
    }

    // Starts the workers together: each waits for the same moment, once it has connected.
    std::vector<QByteArray> runWorkers(int count, const QStringList &argumentsAfterStart, const QString &mode)
    {
        const QString program =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bill_worker"));
        const QString startAt = QString::number(QDateTime::currentMSecsSinceEpoch() + 5000);
        std::vector<std::unique_ptr<QProcess>> workers;
        for (int i = 0; i < count; ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(program, QStringList{mode, m_hostDir, startAt} + argumentsAfterStart);
            EXPECT_TRUE(p->waitForStarted(10000)) << "worker " << i << " did not start";
            workers.push_back(std::move(p));
        }
        std::vector<QByteArray> outputs;
        for (size_t i = 0; i < workers.size(); ++i) {
            QProcess &p = *workers[i];
            EXPECT_TRUE(p.waitForFinished(600000)) << "worker " << i << " did not finish";
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "worker " << i;
            EXPECT_EQ(p.exitCode(), 0) << "worker " << i << ": " << p.readAllStandardError().toStdString();
            outputs.push_back(p.readAllStandardOutput());
        }
        return outputs;
    }

    data::AttachParams m_params;
    QString m_hostDir;
    std::unique_ptr<DbProbe> m_db;
};

TEST_F(BillConcurrencyTest, EightWorkstationsPostingBillsOfOneDateGetDistinctConsecutiveNumbers)
{
    const int workers = 8;
    const int bills = 250;
    const int lines = 3;
    const std::vector<QByteArray> outputs =
        runWorkers(workers, {QStringLiteral("2006/03/09"), QString::number(bills), QString::number(lines)},
                   QStringLiteral("save"));
    int retries = 0;
    static const QRegularExpression done(QStringLiteral("SAVED (\\d+) RETRIES (\\d+)"));
    for (const QByteArray &out : outputs) {
        const QRegularExpressionMatch m = done.match(QString::fromUtf8(out));
        ASSERT_TRUE(m.hasMatch()) << out.toStdString();
        EXPECT_EQ(m.captured(1).toInt(), bills);
        std::printf("worker: %s", out.constData());
        retries += m.captured(2).toInt();
    }
    // The workers did meet on the counter row: some numbering had to be run again.
    EXPECT_GT(retries, 0);

    const int total = workers * bills;
    QStringList expected;
    for (int i = 1; i <= total; ++i)
        expected.append(QStringLiteral("20060309%1").arg(i, 4, 10, QLatin1Char('0')));
    QStringList numbers;
    for (const QVariantMap &row :
         m_db->rows(QStringLiteral("SELECT MASTERBILLID FROM INSTORAGEBK_MASTER ORDER BY MASTERBILLID")))
        numbers.append(row.value(QStringLiteral("MASTERBILLID")).toString());
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(
        m_db->scalar(QStringLiteral("SELECT LAST_ID FROM TEMP_INSTBKID WHERE BILL_DATE = '2006/03/09'")),
        QVariant(total + 1));
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_INSTBKID")), QVariant(1));
    // Every bill has all its lines, under its own number.
    const QList<QVariantMap> perBill = m_db->rows(QStringLiteral(
        "SELECT M.MASTERBILLID, COUNT(S.ROW_ID) AS N FROM INSTORAGEBK_MASTER M "
        "LEFT JOIN INSTORAGEBK_SUB S ON S.MASTERBILLID = M.MASTERBILLID GROUP BY M.MASTERBILLID"));
    ASSERT_EQ(perBill.size(), total);
    for (const QVariantMap &row : perBill)
        EXPECT_EQ(row.value(QStringLiteral("N")).toInt(), lines)
            << row.value(QStringLiteral("MASTERBILLID")).toString().toStdString();
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM INSTORAGEBK_SUB")), QVariant(total * lines));
}

TEST_F(BillConcurrencyTest, TwoWorkstationsPreparingTheSameDayRowsLeaveOneRowPerDate)
{
    const int days = 400;
    const std::vector<QByteArray> outputs =
        runWorkers(2, {QStringLiteral("2007/01/01"), QString::number(days)}, QStringLiteral("dayrows"));
    static const QRegularExpression done(QStringLiteral("CREATED (\\d+) CONCURRENT (\\d+) EXISTED (\\d+)"));
    int created = 0;
    int concurrent = 0;
    for (const QByteArray &out : outputs) {
        const QRegularExpressionMatch m = done.match(QString::fromUtf8(out));
        ASSERT_TRUE(m.hasMatch()) << out.toStdString();
        std::printf("worker: %s", out.constData());
        EXPECT_EQ(m.captured(1).toInt() + m.captured(2).toInt() + m.captured(3).toInt(), days);
        created += m.captured(1).toInt();
        concurrent += m.captured(2).toInt();
    }
    EXPECT_GT(concurrent, 0) << "the two workstations never made a row at the same moment";
    EXPECT_EQ(created, days) << "a date's row was made twice or not at all";
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_INSTBKID")), QVariant(days));
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT COUNT(DISTINCT BILL_DATE) FROM TEMP_INSTBKID")),
              QVariant(days));
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT MAX(LAST_ID) FROM TEMP_INSTBKID")), QVariant(1));
}

} // namespace
