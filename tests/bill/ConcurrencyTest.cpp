// Several workstations on one Firebird server at the same moment: eight processes each post 250
// new bills of the same date and get 2,000 distinct consecutive numbers, every bill with all its
// lines; two processes preparing the same day rows at once leave one row per date. Where the
// counter cannot keep numbers apart (its row deleted under the workstations, two dates sharing a
// number prefix), every save reported as done is still stored, whole, under a number of its own;
// so is a bill whose first write failed, saved again after another workstation stored its number.
#include "DbProbe.h"
#include "FirebirdServer.h"
#include "TestPaths.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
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
        return runWorkers(std::vector<QStringList>(size_t(count), argumentsAfterStart), mode);
    }
    // The same with the arguments of each worker.
    std::vector<QByteArray> runWorkers(const std::vector<QStringList> &argumentsOfEach, const QString &mode)
    {
        const QString program =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bill_worker"));
        const QString startAt = QString::number(QDateTime::currentMSecsSinceEpoch() + 5000);
        std::vector<std::unique_ptr<QProcess>> workers;
        for (size_t i = 0; i < argumentsOfEach.size(); ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(program, QStringList{mode, m_hostDir, startAt} + argumentsOfEach[i]);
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

    // The tally of tagged saves: every save a worker reported as done is stored under the number
    // it reported, with its tag in the header and exactly its own lines, and no number was
    // reported for two saves. Every save is reported as done.
    void expectEverySaveStoredUnderItsOwnNumber(const std::vector<QByteArray> &outputs, int saves, int lines)
    {
        QHash<QString, QString> tagOfNumber;
        int failed = 0;
        static const QRegularExpression done(QStringLiteral("^DONE (\\S+) (\\S+)$"));
        for (const QByteArray &out : outputs) {
            for (const QString &line : QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts)) {
                if (line.startsWith(QLatin1String("FAILED"))) {
                    ++failed;
                    continue;
                }
                const QRegularExpressionMatch m = done.match(line);
                ASSERT_TRUE(m.hasMatch()) << line.toStdString();
                EXPECT_FALSE(tagOfNumber.contains(m.captured(1)))
                    << m.captured(1).toStdString() << " reported for " << m.captured(2).toStdString()
                    << " and " << tagOfNumber.value(m.captured(1)).toStdString();
                tagOfNumber.insert(m.captured(1), m.captured(2));
            }
        }
        EXPECT_EQ(failed, 0);
        EXPECT_EQ(tagOfNumber.size(), saves);

        QHash<QString, QString> storedNote;
        for (const QVariantMap &row :
             m_db->rows(QStringLiteral("SELECT MASTERBILLID, NOTE FROM INSTORAGEBK_MASTER")))
            storedNote.insert(row.value(QStringLiteral("MASTERBILLID")).toString(),
                              row.value(QStringLiteral("NOTE")).toString());
        QHash<QString, QStringList> storedRemarks;
        for (const QVariantMap &row :
             m_db->rows(QStringLiteral("SELECT MASTERBILLID, REMARK FROM INSTORAGEBK_SUB")))
            storedRemarks[row.value(QStringLiteral("MASTERBILLID")).toString()].append(
                row.value(QStringLiteral("REMARK")).toString());
        int lost = 0;
        for (auto it = tagOfNumber.cbegin(); it != tagOfNumber.cend(); ++it) {
            const bool whole = storedNote.value(it.key()) == it.value() &&
                               storedRemarks.value(it.key()) == QStringList(qsizetype(lines), it.value());
            if (!whole && ++lost <= 5)
                ADD_FAILURE() << it.value().toStdString() << ", reported saved as " << it.key().toStdString()
                              << ", is stored as " << storedNote.value(it.key()).toStdString() << " with "
                              << storedRemarks.value(it.key()).join(u',').toStdString();
        }
        EXPECT_EQ(lost, 0) << "saves reported as done but not stored whole";
        EXPECT_EQ(storedNote.size(), saves);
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

TEST_F(BillConcurrencyTest, SavesWhileTheDayRowIsDeletedAgainAndAgainAreEachStoredUnderTheirOwnNumber)
{
    const int workers = 8;
    const int bills = 30;
    const int lines = 6;
    std::vector<QStringList> arguments;
    for (int w = 0; w < workers; ++w)
        arguments.push_back({QStringLiteral("2026/03/02"), QString::number(bills), QString::number(lines),
                             QStringLiteral("w%1").arg(w), QStringLiteral("0"), QStringLiteral("TP01")});
    // Another program removes the date's counter row every 0.1 s while the workstations save.
    std::atomic<bool> saving{true};
    std::atomic<int> deletions{0};
    std::thread deleter([&] {
        DbProbe probe(m_params);
        while (saving) {
            try {
                probe.exec(QStringLiteral("DELETE FROM TEMP_INSTBKID WHERE BILL_DATE = '2026/03/02'"));
                ++deletions;
            } catch (const std::exception &) {
                // The row was locked by a workstation taking a number: the next round deletes it.
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    const std::vector<QByteArray> outputs = runWorkers(arguments, QStringLiteral("tally"));
    saving = false;
    deleter.join();
    EXPECT_GT(deletions, 0);
    expectEverySaveStoredUnderItsOwnNumber(outputs, workers * bills, lines);
}

TEST_F(BillConcurrencyTest, DatesSharingTheirNumberPrefixAcrossCenturiesNeverShareANumber)
{
    // In modes 1 and 2 the number holds YYMMDD: 2026/03/09 and 1926/03/09 number under the same
    // prefix from counters of their own.
    for (const char *mode : {"1", "2"}) {
        SCOPED_TRACE(mode);
        m_db->exec(QStringList{QStringLiteral("DELETE FROM INSTORAGEBK_SUB"),
                               QStringLiteral("DELETE FROM INSTORAGEBK_MASTER"),
                               QStringLiteral("DELETE FROM TEMP_INSTBKID")});
        const int workers = 6;
        const int bills = 30;
        const int lines = 3;
        std::vector<QStringList> arguments;
        for (int w = 0; w < workers; ++w)
            arguments.push_back({w % 2 ? QStringLiteral("1926/03/09") : QStringLiteral("2026/03/09"),
                                 QString::number(bills), QString::number(lines),
                                 QStringLiteral("m%1w%2").arg(mode).arg(w), QString::fromLatin1(mode),
                                 QStringLiteral("A1")});
        const std::vector<QByteArray> outputs = runWorkers(arguments, QStringLiteral("tally"));
        expectEverySaveStoredUnderItsOwnNumber(outputs, workers * bills, lines);
    }
}

TEST_F(BillConcurrencyTest, ABillWhoseWriteFailedSavedAgainAfterAnotherStationTookItsNumberTakesTheNextOne)
{
    const int lines = 3;
    m_db->exec(QStringList{
        QStringLiteral("CREATE EXCEPTION LINE_REFUSED 'line refused'"),
        QStringLiteral("CREATE TRIGGER REFUSE_LINE FOR INSTORAGEBK_SUB BEFORE INSERT AS BEGIN "
                       "IF (NEW.PROD_ID = 'BAD') THEN EXCEPTION LINE_REFUSED; END"),
    });
    // Workstation A's first write fails: its bill keeps the number it was given, nothing is stored.
    QProcess a;
    a.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bill_worker")),
            {QStringLiteral("retry"), m_hostDir, QStringLiteral("0"), QStringLiteral("2026/03/02"),
             QString::number(lines), QStringLiteral("a")});
    ASSERT_TRUE(a.waitForStarted(10000));
    QByteArray aOut;
    while (!aOut.contains('\n') && a.waitForReadyRead(60000))
        aOut += a.readAllStandardOutput();
    static const QRegularExpression refused(QStringLiteral("^REFUSED (\\S+) a-0\n"));
    const QRegularExpressionMatch first = refused.match(QString::fromUtf8(aOut));
    ASSERT_TRUE(first.hasMatch()) << aOut.toStdString() << a.readAllStandardError().toStdString();
    const QString aFirst = first.captured(1);

    // The date's counter row goes; workstation B numbers from what is stored and gets A's number
    // for the first of its bills.
    m_db->exec(QStringLiteral("DELETE FROM TEMP_INSTBKID WHERE BILL_DATE = '2026/03/02'"));
    const std::vector<QByteArray> bOut =
        runWorkers({{QStringLiteral("2026/03/02"), QStringLiteral("3"), QString::number(lines),
                     QStringLiteral("b"), QStringLiteral("0"), QStringLiteral("TP01")}},
                   QStringLiteral("tally"));
    ASSERT_EQ(bOut.size(), 1u);
    ASSERT_TRUE(bOut[0].startsWith(QStringLiteral("DONE %1 b-0\n").arg(aFirst).toUtf8()))
        << bOut[0].toStdString();

    // A saves again: its bill is still a new one.
    a.write("again\n");
    a.closeWriteChannel();
    ASSERT_TRUE(a.waitForFinished(60000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    aOut = aOut.mid(aOut.indexOf('\n') + 1) + a.readAllStandardOutput();
    EXPECT_FALSE(aOut.startsWith(QStringLiteral("DONE %1 ").arg(aFirst).toUtf8())) << aOut.toStdString();
    expectEverySaveStoredUnderItsOwnNumber({bOut[0], aOut}, 4, lines);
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
