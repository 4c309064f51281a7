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

// Checks the schema from three sides: the system tables are queried through data::Statement, a
// bill row is written and read back, and isql-fb runs a whole script in a separate process. The
// first two tests share single(), which opens a read-only transaction of its own for each call, so
// rows have to be committed before it can return them. Each database test takes its own copy of
// the schema database; the splitter test works on text alone.
const QString kPeriodClosing = QStringLiteral("select SUBSTR(MAX(RDB$RELATION_NAME),6,13) from RDB$RELATIONS "
                                              "WHERE RDB$RELATION_NAME LIKE 'BKDEP%' ");
// In TEMPDEP_20060331 the date fills characters 9 to 16, and in BKDEP20060331 characters 6 to 13,
// which are the two numbers given to SUBSTR. MAX compares the names as text, and that yields the
// latest date because the digits run year, month, day.
const QString kNewBillClosing =
    QStringLiteral("select SUBSTR(MAX(RDB$RELATION_NAME),9,16) from RDB$RELATIONS "
                   "WHERE RDB$RELATION_NAME LIKE 'TEMPDEP_%' ");

// Returns the first column of the first row. An aggregate such as MAX without GROUP BY gives one
// row even when nothing matches, so "no closing table" arrives here as a null value, not as a
// missing row.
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

    // Two dates for each prefix, so that MAX has to choose: 20060331 sorts after 20060131 at the
    // sixth digit.
    for (const char *table : {"BKDEP20060131", "BKDEP20060331", "TEMPDEP_20060131", "TEMPDEP_20060331"})
        db.executeImmediate(QStringLiteral("CREATE TABLE %1 (X INTEGER)").arg(QLatin1String(table)));
    EXPECT_EQ(single(db, kPeriodClosing).toString(), QStringLiteral("20060331"));
    EXPECT_EQ(single(db, kNewBillClosing).toString(), QStringLiteral("20060331"));
}

TEST(SchemaTest, BillTablesHoldTheirRecordsFieldForField)
{
    Attachment db = Attachment::open(testsupport::embeddedParams(testsupport::copyOfSchemaDatabase()));
    // The records' fields come first, in record order; the lines carry a generated key after them,
    // since two lines of one bill may share their entry time.
    struct Table
    {
        const char *name;
        // Counts the record's fields without the generated key: 51 for INSTORAGEBK_SUB, whose
        // ROW_ID makes 52 columns.
        int fields;
        const char *first;
        // Null leaves out the check of the last record field.
        const char *last;
        // The one column expected after the record's fields, or null when there is none.
        const char *extra;
    };
    for (const Table &t : {Table{"INSTORAGEBK_MASTER", 39, "MASTERBILLID", nullptr, nullptr},
                           Table{"INSTORAGEBK_SUB", 51, "MASTERBILLID", "TAX_KIND", "ROW_ID"}}) {
        Transaction r(db, TransactionKind::ReadOnly);
        // The system tables pad names with blanks, so TRIM is needed for the comparisons. Sorting
        // by field position makes the list's order the column order.
        Statement s(r, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) AS F FROM RDB$RELATION_FIELDS "
                                      "WHERE RDB$RELATION_NAME = :T ORDER BY RDB$FIELD_POSITION"));
        s.bind(QStringLiteral("T"), QLatin1String(t.name));
        s.open(r);
        QStringList names;
        while (s.next())
            names.append(s.text(QStringLiteral("F")));
        // Stops the test on a wrong count, since the lookups by position below rely on it.
        ASSERT_EQ(names.size(), t.fields + (t.extra ? 1 : 0)) << t.name;
        EXPECT_EQ(names.first(), QLatin1String(t.first)) << t.name;
        if (t.last)
            EXPECT_EQ(names.at(t.fields - 1), QLatin1String(t.last)) << t.name;
        if (t.extra)
            EXPECT_EQ(names.last(), QLatin1String(t.extra)) << t.name;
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
    // single() reads in another transaction and would not find the row before this commit.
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
    // Without BAIL, isql carries on after a failing statement and can still end with code 0, so
    // its error text is searched as well.
    EXPECT_FALSE(err.contains(QStringLiteral("Statement failed"))) << err.toStdString();
}

TEST(SchemaTest, ScriptSplitterFollowsIsqlTerminators)
{
    // Seven commands go in and three come out: SET BAIL, both SET TERM lines and COMMIT WORK are
    // dropped. The semicolons in the comment, in the quoted default and after the doubled quote
    // must not split, nor may the one inside the procedure while ^ is the terminator.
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
