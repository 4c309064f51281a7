// suite-db demo as the run command uses it: a demo database that passes the schema check and the
// demo's own consistency checks, Big5 settings files, parameter and permission tables the form
// can read, and a connections file pointing at the embedded database.
#include "DatabaseCheck.h"
#include "DemoBuilder.h"
#include "TestPaths.h"
#include "data/BrowsingConnection.h"
#include "data/ConnectionConfig.h"
#include "data/Statement.h"
#include "platform/cdsfile/CdsFile.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Big5.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The demo is built once for the whole suite because the tests only look at it; a test that
// changed the directory would disturb the others. The directory name sits behind a pointer that is
// set before the first test and deleted after the last.
class DemoTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        hostDir = new QString(testsupport::newTestDirectory(QStringLiteral("demo")));
        suitedb::DemoBuilder::build({*hostDir, false});
    }
    static void TearDownTestSuite() { delete hostDir; }
    static QString file(const char *name) { return QDir(*hostDir).filePath(QLatin1String(name)); }
    static QString *hostDir;
};
QString *DemoTest::hostDir = nullptr;

TEST_F(DemoTest, DatabasePassesTheSchemaAndDemoChecks)
{
    data::BrowsingConnection c(*hostDir);
    c.open();
    const suitedb::CheckReport report = suitedb::checkDatabase(c.attachment());
    EXPECT_TRUE(report.ok()) << report.problems.join(QStringLiteral("\n")).toStdString();

    auto bills = c.prepare(QStringLiteral("SELECT COUNT(*) AS N FROM INSTORAGEBK_MASTER WHERE BILL_KIND = :K"));
    // The kind is read from the settings file, not written out here, so the count covers the bills
    // which that setting selects. A kind missing from the file or unknown to the database finds no
    // bills and fails.
    bills->bind(QStringLiteral("K"), platform::IniFile(file("BillKind.ini"))
                                         .readString(QStringLiteral("Instoragebk"), QStringLiteral("billkind")));
    bills->open(c.readTransaction());
    ASSERT_TRUE(bills->next());
    EXPECT_GT(bills->integer(QStringLiteral("N")), 10) << "the demo bill kind has too few bills to browse";
    // The connection ends before isql, a separate process, opens the same database file.
    c.close();

    QProcess isql;
    // The program must be on the path under this name. If it cannot be started, waitForFinished
    // returns false and the test fails there instead of being skipped.
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-user"),
                QStringLiteral("SYSDBA"), QStringLiteral("-i"),
                testsupport::sourceDirectory() + QStringLiteral("/apps/suite-db/demo/check_demo.sql"), file("demo.fdb")});
    ASSERT_TRUE(isql.waitForFinished(120000));
    const QByteArray err = isql.readAllStandardError();
    EXPECT_EQ(isql.exitCode(), 0) << err.toStdString();
    // isql may carry on after a failed statement and still exit with 0, so the script's own marker
    // is looked for in the error output as well.
    EXPECT_FALSE(err.contains("DEMO_CHECK_FAILED")) << err.toStdString();
}

TEST_F(DemoTest, SettingsFilesAreBig5AndReadable)
{
    QFile billKind(file("BillKind.ini"));
    ASSERT_TRUE(billKind.open(QIODevice::ReadOnly));
    const QByteArray bytes = billKind.readAll();
    // Looks at the raw bytes, since the same word in UTF-8 has different ones and would not be
    // found.
    EXPECT_TRUE(bytes.contains(platform::Big5::encode(QStringLiteral("總部")))) << "BillKind.ini is not Big5";
    // Section and key are written in another case here than in the database test, and both
    // spellings must find the value.
    EXPECT_EQ(platform::IniFile(file("BillKind.ini")).readString(QStringLiteral("INSTORAGEBK"), QStringLiteral("BillKind")),
              QStringLiteral("總部"));
    const platform::IniFile quarvix(file("Quarvix.ini"));
    EXPECT_FALSE(quarvix.readString(QStringLiteral("privite"), QStringLiteral("userid")).isEmpty());
    EXPECT_FALSE(quarvix.readString(QStringLiteral("privite"), QStringLiteral("storeid")).isEmpty());

    const platform::CdsFile parameters = platform::CdsFile::load(file("Quarvix.dat"));
    // Asserted, because row 0 is read below.
    ASSERT_GE(parameters.rowCount(), 1);
    // A negative index means that the column is missing. Only the presence of these columns is
    // checked, not their values.
    for (const char *f : {"Cost_Tax", "STOCK_ID", "DEP_NO", "TOTAL_KIND", "INBILL_AUTOSHOW", "TAX_IN", "PROD_CODE",
                          "Qty_Dot", "PRICE_DOT", "TOTAL_DOT", "TAX_DOT", "INSTORAGEBK_ID", "ACC_LINK", "IBKCHK",
                          "RI_AVG", "INPDLINE", "PD_FAC_CHK"})
        EXPECT_GE(parameters.fieldIndex(QLatin1String(f)), 0) << f;
    // This is the same five per cent that GeneratorTest expects in the bill totals.
    EXPECT_DOUBLE_EQ(parameters.real(0, QStringLiteral("TAX_IN")), 0.05);

    const platform::CdsFile power = platform::CdsFile::load(file("Power.dat"));
    ASSERT_GE(power.rowCount(), 1);
    // The permission table matches form names exactly, so the case matters here.
    EXPECT_EQ(power.text(0, QStringLiteral("Form_name")), QStringLiteral("FormDrovemarle"));
    // A right is granted by the value 1 and by no other, hence the comparison with 1 and not just
    // with something other than 0.
    for (const char *right : {"S_INSERT", "S_DELETE", "S_EDIT", "S_POST", "S_BROWSE", "S_PRINT"})
        EXPECT_EQ(power.integer(0, QLatin1String(right)), 1) << right;
}

TEST_F(DemoTest, ConnectionsFilePointsAtTheEmbeddedDatabaseWithoutAPassword)
{
    const data::ConnectionConfig config = data::ConnectionConfig::read(*hostDir);
    EXPECT_EQ(config.params.database, file("demo.fdb"));
    // The embedded engine opens the database file directly without a server login, so no password
    // has to be stored.
    EXPECT_TRUE(config.params.password.isEmpty());
}

TEST_F(DemoTest, AnExistingDemoIsKeptUnlessReplaced)
{
    // Repeats the call of SetUpTestSuite on the directory it has already filled. With false as the
    // second member the builder has to refuse.
    EXPECT_THROW(suitedb::DemoBuilder::build({*hostDir, false}), std::runtime_error);
    EXPECT_TRUE(QFile::exists(file("demo.fdb")));
}

} // namespace
