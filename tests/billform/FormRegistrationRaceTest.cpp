// The first showing of the form on a new database at two workstations at once: both find no row
// of the form in SYS_FORMDATA and both insert one. The race is made certain here: this process
// inserts the row and holds its transaction open until the workstation process is seen waiting
// on that row in its own insert, then commits.
#include "DbProbe.h"
#include "DemoBuilder.h"
#include "FirebirdServer.h"
#include "TestPaths.h"
#include "data/Schema.h"
#include "data/Statement.h"
#include "data/Transaction.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

using billtest::DbProbe;

namespace {

// Whether another attachment runs an insert into SYS_FORMDATA that has not ended: one that waits
// for the row of a transaction still open. The monitoring tables are read afresh per transaction.
bool registrationWaits(data::Attachment &db)
{
    data::Transaction t(db, data::TransactionKind::ReadOnly);
    data::Statement s(t, QStringLiteral("SELECT COUNT(*) AS N FROM MON$STATEMENTS "
                                        "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$STATE = 1 "
                                        "AND MON$SQL_TEXT STARTING WITH 'INSERT INTO SYS_FORMDATA'"));
    s.open(t);
    return s.next() && s.integer(QStringLiteral("N")) > 0;
}

} // namespace

TEST(FormRegistrationRaceTest, TheWorkstationThatLosesTheRegistrationTakesTheWinnersRowAndShowsTheForm)
{
    testsupport::FirebirdServer &server = testsupport::FirebirdServer::shared();
    const QString file = testsupport::newTestDirectory(QStringLiteral("db")) + QStringLiteral("/fresh.fdb");
    data::Schema::create(server.params(file)); // through the server, so that its user owns it
    const data::AttachParams params = server.params(file);
    const QString hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
    suitedb::DemoBuilder::writeSettingsFiles(hostDir);
    DbProbe::writeConnection(hostDir, params);

    data::Attachment db = data::Attachment::open(params);
    QProcess worker;
    {
        data::Transaction winner(db, data::TransactionKind::ReadWrite);
        data::Statement insert(winner,
                               QStringLiteral("INSERT INTO SYS_FORMDATA (FORM_NAME, FORM_CAPTION, "
                                              "MASTER_TABLE) VALUES ('FormDrovemarle', '別站', 'W')"));
        insert.execute(winner);

        worker.start(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("billform_show_worker")),
            {hostDir});
        ASSERT_TRUE(worker.waitForStarted(30000));
        // Not a measure of time: only a bound for a workstation that never gets to its insert.
        const QDeadlineTimer bound(120000);
        bool waiting = false;
        while (!waiting && !bound.hasExpired() && !worker.waitForFinished(20))
            waiting = registrationWaits(db);
        ASSERT_TRUE(waiting) << "the workstation did not reach its insert: "
                             << worker.readAllStandardError().toStdString();
        winner.commit();
    }
    ASSERT_TRUE(worker.waitForFinished(120000));
    EXPECT_EQ(worker.exitCode(), 0) << worker.readAllStandardError().toStdString();
    EXPECT_EQ(worker.readAllStandardOutput().trimmed().toStdString(), "SHOWN");
    db.detach();

    DbProbe probe(params);
    const QList<QVariantMap> rows =
        probe.rows(QStringLiteral("SELECT FORM_NAME, FORM_CAPTION, MASTER_TABLE FROM SYS_FORMDATA"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("FORM_CAPTION")).toString().toStdString(), "別站")
        << "the winner's row stands";
}
