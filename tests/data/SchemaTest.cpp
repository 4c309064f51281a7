// The shared schema: created from its scripts, it runs the fixed closing-date statements exactly as
// written and every statement of the checks script.
#include "TestDatabase.h"
#include "TestPaths.h"
#include "data/Attachment.h"
#include "data/SchemaScript.h"
#include "data/Statement.h"
#include "data/Transaction.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace data;

namespace {

const QString kPeriodClosing = QStringLiteral("select SUBSTR(MAX(RDB$RELATION_NAME),6,13) from RDB$RELATIONS "
                                              "WHERE RDB$RELATION_NAME LIKE 'BKDEP%' ");
const QString kNewBillClosing =
    QStringLiteral("select SUBSTR(MAX(RDB$RELATION_NAME),9,16) from RDB$RELATIONS "
                   "WHERE RDB$RELATION_NAME LIKE 'TEMPDEP_%' ");

QVariant single(Attachment &db, const QString &sql)
{
    Transaction t(db, TransactionKind::ReadOnly);
    Statement s(t, sql);
    s.open(t);
    EXPECT_TRUE(s.next());
    return s.value(0);
}

TEST(SchemaTest, ClosingDateStatementsReadTheGreatestClosingTable)
{
    Attachment db = Attachment::open(testsupport::embeddedParams(testsupport::copyOfSchemaDatabase()));
    EXPECT_TRUE(single(db, kPeriodClosing).isNull()) << "a closing date without closing tables";
    EXPECT_TRUE(single(db, kNewBillClosing).isNull());

    for (const char *table : {"BKDEP20060131", "BKDEP20060331", "TEMPDEP_20060131", "TEMPDEP_20060331"})
        db.executeImmediate(QStringLiteral("CREATE TABLE %1 (X INTEGER)").arg(QLatin1String(table)));
    EXPECT_EQ(single(db, kPeriodClosing).toString(), QStringLiteral("20060331"));
    EXPECT_EQ(single(db, kNewBillClosing).toString(), QStringLiteral("20060331"));
}

TEST(SchemaTest, BillTablesHoldTheirRecordsFieldForField)
{
    Attachment db = Attachment::open(testsupport::embeddedParams(testsupport::copyOfSchemaDatabase()));
    struct Table
    {
        const char *name;
        int columns;
    };
    for (const Table &t : {Table{"INSTORAGEBK_MASTER", 39}, Table{"INSTORAGEBK_SUB", 51}}) {
        const QVariant n = single(db, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE "
                                                     "RDB$RELATION_NAME = '%1'")
                                          .arg(QLatin1String(t.name)));
        EXPECT_EQ(n.toInt(), t.columns) << t.name;
    }
    // Bill text keeps Traditional Chinese in its Big5 width.
    Transaction w(db);
    Statement insert(w,
                     QStringLiteral("INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_DATE, PROVIDER_NAME) "
                                    "VALUES (:ID, :D, :N)"));
    insert.bind(QStringLiteral("ID"), QStringLiteral("RB20261222001"))
        .bind(QStringLiteral("D"), QStringLiteral("2026/12/22"))
        .bind(QStringLiteral("N"), QStringLiteral("寄賣退貨測試廠商"));
    insert.execute(w);
    w.commit();
    EXPECT_EQ(single(db, QStringLiteral("SELECT PROVIDER_NAME FROM INSTORAGEBK_MASTER")).toString(),
              QStringLiteral("寄賣退貨測試廠商"));
}

TEST(SchemaTest, EveryFixedStatementRunsOnTheSchema)
{
    const QString db = testsupport::copyOfSchemaDatabase();
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-user"),
                QStringLiteral("SYSDBA"), QStringLiteral("-i"),
                testsupport::sourceDirectory() + QStringLiteral("/src/data/schema/checks/statements.sql"),
                db});
    ASSERT_TRUE(isql.waitForStarted(10000));
    ASSERT_TRUE(isql.waitForFinished(120000));
    const QString err = QString::fromUtf8(isql.readAllStandardError());
    EXPECT_EQ(isql.exitCode(), 0) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("Statement failed"))) << err.toStdString();
}

TEST(SchemaTest, ScriptSplitterFollowsIsqlTerminators)
{
    const QStringList s = SchemaScript::split(QStringLiteral(
        "SET BAIL ON;\n-- a comment; with a semicolon\nCREATE TABLE A (X VARCHAR(5) DEFAULT ';');\n"
        "SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN EXIT; END^\nSET TERM ; ^\nCOMMIT WORK;\nINSERT INTO A "
        "VALUES ('it''s;');"));
    ASSERT_EQ(s.size(), 3) << s.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(s[0], QStringLiteral("CREATE TABLE A (X VARCHAR(5) DEFAULT ';')"));
    EXPECT_EQ(s[1], QStringLiteral("CREATE PROCEDURE P AS BEGIN EXIT; END"));
    EXPECT_EQ(s[2], QStringLiteral("INSERT INTO A VALUES ('it''s;')"));
}

} // namespace
