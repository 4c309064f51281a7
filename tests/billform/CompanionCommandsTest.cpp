// The bill form's companion commands on the demo database: printing and the send-check program
// with their running-copy probes, the maintenance libraries and the code they report, the
// purchase-history and handheld-terminal imports through their exchange files, libraries that
// cannot be loaded, and the supplier code published to the purchase-history window.
#include "billform/CompanionCommands.h"

#include "CountingBusyCursor.h"
#include "DbProbe.h"
#include "DemoBuilder.h"
#include "PrivateRuntimeDirectory.h"
#include "RecordingProgramStarter.h"
#include "TestPaths.h"
#include "billform/DrovemarleFormLogic.h"
#include "platform/cdsfile/CdsFile.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/HostDirectory.h"
#include "platform/desktop/LibraryCaller.h"
#include "platform/desktop/LibraryLoadError.h"
#include "platform/desktop/LocalServerNames.h"
#include "platform/desktop/ProgramNames.h"
#include "platform/desktop/PublishedItem.h"
#include "platform/desktop/PublishedItemListener.h"
#include "platform/desktop/QLibraryCaller.h"
#include "platform/desktop/RunningCopyMarker.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "platform/ini/IniFile.h"
#include "platform/text/FileError.h"
#include "records/BillDataSets.h"
#include "settings/BillSettings.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using Button = baseform::BaseDataFormLogic::Button;
using Focus = billform::DrovemarleFormLogic::FocusedControl;
using billform::CompanionCommands;
using platform::DataSetState;

namespace {

// A library caller that records the calls and runs what the test gives it in place of a window.
class FakeLibraryCaller : public platform::LibraryCaller
{
public:
    // One recorded request. For a maintenance call the procedure is always Vantrel, because
    // callMaintenance receives only a path.
    struct Call
    {
        QString path;
        QString procedure;
    };

    void call(const QString &libraryPath, const char *procedure) override
    {
        calls.append({libraryPath, QString::fromLatin1(procedure)});
        if (window)
            window();
    }
    // Unlike call, this does not run window; a test decides the outcome beforehand through
    // maintenanceCode.
    std::optional<QString> callMaintenance(const QString &libraryPath) override
    {
        calls.append({libraryPath, QStringLiteral("Vantrel")});
        return maintenanceCode;
    }

    QList<Call> calls;
    // Runs in the middle of the command under test, after the form's preparations and before it
    // reads the results, so a test can write an exchange file here just as the library's window
    // would.
    std::function<void()> window;
    // What the next maintenance call reports. Without a value it stands for a library that reports
    // no code, which the form must tell apart from a newly created one.
    std::optional<QString> maintenanceCode;
};

// Path of a library built for these tests, in the directory fixed at compile time. The kind
// completes the base name, so "Maintenance" gives companionTestMaintenance, and ProgramNames turns
// that into the platform's library file name.
QString testLibrary(const char *kind)
{
    return platform::ProgramNames::libraryFile(QStringLiteral(COMPANION_TEST_LIBRARY_DIR),
                                               QStringLiteral("companionTest") + QLatin1String(kind));
}

class CompanionCommandsTest : public ::testing::Test
{
protected:
    // Builds a fresh demo database and shows the form on it. The recording starter and library
    // caller are installed before any test body runs, so a command starts no program and loads no
    // library unless a test installs a real caller.
    void SetUp() override
    {
        hostDir = testsupport::newTestDirectory(QStringLiteral("companions"));
        suitedb::DemoBuilder::build({hostDir, false});
        data::AttachParams params;
        params.database = QDir(hostDir).filePath(suitedb::DemoBuilder::databaseFileName());
        // The probe queries the same database file directly, so tests can choose their products
        // without going through the form's data sets.
        db = std::make_unique<billtest::DbProbe>(params);
        logic = std::make_unique<billform::DrovemarleFormLogic>(hostDir, prompter, settings);
        logic->FormShow();
        companions().setProgramStarter(starter);
        companions().setLibraryCaller(libraries);
        // The second place companions are looked for, empty unless a test puts one there.
        platform::HostDirectory::setProgramDirectoryOverride(programDir.path());
        // The two programs are made executable, because a file that cannot be run is not accepted
        // as a companion.
        for (const char *program : {"Morvane", "Pellanor"})
            placeProgram(hostDir, QString::fromLatin1(program));
        // Files of the libraries' names that are no libraries: found, but not loadable.
        for (const char *library : {"Gorsebeck", "Fennick", "Quillon", "PT600Dll"})
            placeFile(platform::ProgramNames::libraryFile(hostDir, QString::fromLatin1(library)));
    }
    // The override is static and would outlast this fixture, while programDir deletes its
    // directory on destruction. Without the reset, later tests would look for companions in a
    // directory that is gone.
    void TearDown() override { platform::HostDirectory::setProgramDirectoryOverride(QString()); }

    // Creates or overwrites a plain file without the execute permission. A failed ASSERT_TRUE
    // leaves only this helper, not the calling test, which then carries on with the failure
    // recorded.
    static void placeFile(const QString &path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write("#!/bin/sh\n");
        file.close();
    }
    // Same content as placeFile, with the owner's execute permission added. That permission is the
    // whole difference between a companion that is started and one that is passed over.
    static QString placeProgram(const QString &dir, const QString &baseName)
    {
        const QString path = platform::ProgramNames::programFile(dir, baseName);
        placeFile(path);
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        return path;
    }
    // A real library in place of the named companion library of dir.
    static void installLibrary(const char *kind, const QString &dir, const QString &baseName)
    {
        const QString path = platform::ProgramNames::libraryFile(dir, baseName);
        // QFile::copy does not overwrite an existing file, so the unloadable placeholder from
        // SetUp has to go first.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(testLibrary(kind), path)) << path.toStdString();
    }

    // This accessor and the two below reach through logic, so they may be used only while the
    // fixture's form exists.
    CompanionCommands &companions() { return logic->companions(); }
    platform::ClientDataSet &headers() { return logic->dataSets().CDS_Instorage; }
    platform::ClientDataSet &lines() { return logic->dataSets().CDS_InstorageSub; }
    QString hostFile(const QString &name) const { return QDir(hostDir).filePath(name); }
    static QString text(platform::ClientDataSet &set, const char *field)
    {
        return set.fieldByName(QString::fromLatin1(field))->asString();
    }

    // A new bill of the supplier F001, ready for lines.
    void newBill()
    {
        ASSERT_TRUE(logic->click(Button::New)) << prompter.texts().join(u'|').toStdString();
        // F001 is also the supplier that receivedProducts selects for, so the products it returns
        // fit this bill.
        headers().fieldByName(QStringLiteral("PROVIDER_ID"))->setAsString(QStringLiteral("F001"));
        ASSERT_EQ(lines().recordCount(), 0);
        // Drops what opening the bill may have shown, so a later check of the prompter's texts
        // sees only the command under test. Tests queue their answers after calling this helper.
        prompter.clear();
    }

    // Products received from F001 before (so the supplier check lets them in), with their units.
    struct Product
    {
        QString id;
        QString unit;
        QString pack1;
    };
    // Returns at most count products, and fewer when the demo data has no more, so callers check
    // the size before indexing. Only products with a non-empty PACK1 are taken, which gives the
    // unit tests a pack unit to count in, and the ordering by PROD_ID makes the choice repeatable.
    QList<Product> receivedProducts(int count)
    {
        QList<Product> list;
        for (const QVariantMap &row :
             db->rows(QStringLiteral("SELECT FIRST %1 P.PROD_ID, P.UNITNAME, P.PACK1 FROM PRODUCT P WHERE "
                                     "P.PROVIDER_ID = 'F001' AND COALESCE(P.PACK1, '') <> '' AND EXISTS "
                                     "(SELECT 1 FROM INSTORAGE_SUB S WHERE S.PROVIDER_ID = 'F001' AND "
                                     "S.PROD_ID = P.PROD_ID) ORDER BY P.PROD_ID")
                          .arg(count)))
            list.append({row.value(QStringLiteral("PROD_ID")).toString(),
                         row.value(QStringLiteral("UNITNAME")).toString(),
                         row.value(QStringLiteral("PACK1")).toString()});
        return list;
    }

    // Writes the pick file as the purchase-history library would leave it: a mark and a product
    // code for each row. Rows marked Y become bill lines and rows marked N are passed over, so Y,
    // N, Y yields two lines.
    void writeHistoryFile(const QList<std::pair<QString, QString>> &rows)
    {
        platform::CdsFile file({{QStringLiteral("chk"), platform::CdsFieldType::String, 1},
                                {QStringLiteral("TEMPPRODID"), platform::CdsFieldType::String, 20}});
        for (const auto &[chk, code] : rows)
            file.appendRow({chk, code});
        file.save(hostFile(QStringLiteral("WENTLOW.CDS")));
    }

    // One counted row of the handheld terminal; the members go into TEMPPRODID, P_QTY and V_UNIT
    // in this order.
    struct Counted
    {
        QString code;
        double qty;
        QString unit;
    };
    // Writes the terminal's exchange file into the host directory, replacing the counts of an
    // earlier call. P_QTY is a floating-point column, so a count such as 2.5 survives the round
    // trip.
    void writeTerminalFile(const QList<Counted> &rows)
    {
        platform::CdsFile file({{QStringLiteral("TEMPPRODID"), platform::CdsFieldType::String, 20},
                                {QStringLiteral("P_QTY"), platform::CdsFieldType::Float, 0},
                                {QStringLiteral("V_UNIT"), platform::CdsFieldType::String, 10}});
        for (const Counted &row : rows)
            file.appendRow({row.code, row.qty, row.unit});
        file.save(hostFile(QStringLiteral("temppdt.dat")));
    }

    // Every line of the list as (code, V_QTY, V_UNIT), in list order.
    QStringList lineSummary()
    {
        QStringList summary;
        platform::ClientDataSet &l = lines();
        // An open line is posted first so that it is part of the summary. The helper therefore
        // changes the list's state, and a test that expects a line to be still open has to check
        // that before calling it.
        if (l.state() == DataSetState::Insert || l.state() == DataSetState::Edit)
            l.post();
        // The walk leaves the cursor behind the last line. Quantities are printed in their
        // shortest form, so 4 appears as "4" and 2.5 as "2.5", which the expected strings rely on.
        for (l.first(); !l.eof(); l.next())
            summary.append(QStringLiteral("%1 %2 %3")
                               .arg(text(l, "TEMPPRODID"))
                               .arg(l.fieldByName(QStringLiteral("V_QTY"))->asFloat())
                               .arg(text(l, "V_UNIT")));
        return summary;
    }

    QString hostDir;
    QTemporaryDir programDir;
    std::unique_ptr<billtest::DbProbe> db;
    // The prompter and the settings are declared before logic, so they are destroyed after the
    // form that was constructed with them.
    platform::ScriptedPrompter prompter;
    // A settings record of the test's own, apart from BillSettings::instance(), so changes such as
    // PROD_CODE = 1 do not carry over into other tests.
    settings::BillSettings settings;
    std::unique_ptr<billform::DrovemarleFormLogic> logic;
    billtest::RecordingProgramStarter starter;
    FakeLibraryCaller libraries;
};

// --- Programs -------------------------------------------------------------------------------------

TEST_F(CompanionCommandsTest, PrintingStartsTheReportProgramWithTheFormAndTheBillNumber)
{
    // The form shows the bills of the current month after FormShow, so the test depends on the
    // demo data being built relative to today.
    ASSERT_FALSE(headers().isEmpty()) << "the demo has bills in the current month";
    const QString billNumber = text(headers(), "MASTERBILLID");
    ASSERT_FALSE(billNumber.isEmpty());
    ASSERT_TRUE(logic->click(Button::Print)) << prompter.texts().join(u'|').toStdString();
    ASSERT_EQ(starter.starts().size(), 1);
    // The expected path is the bare base name in the host directory, which presumes that
    // ProgramNames::programFile adds no suffix on the platform running the test.
    EXPECT_EQ(starter.starts().front().program, hostFile(QStringLiteral("Morvane")));
    // The form's name comes first and the bill number second; the report program receives them by
    // position.
    EXPECT_EQ(starter.starts().front().arguments,
              (QStringList{QStringLiteral("FormDrovemarlebk"), billNumber}));
}

TEST_F(CompanionCommandsTest, FormWhosePublishedItemNameAnotherProgramHoldsSaysSo)
{
    // A second form of this program publishes through the first one's item and says nothing.
    {
        // The fixture's form is still alive here and already publishes the item, so this second
        // form meets a name that is taken by its own process.
        platform::ScriptedPrompter secondPrompter;
        settings::BillSettings secondSettings;
        billform::DrovemarleFormLogic second(hostDir, secondPrompter, secondSettings);
        EXPECT_EQ(secondPrompter.texts(), QStringList());
    }
    // Another program holds the name once this program's form has gone.
    logic.reset();
    // The fixture's form is gone from here on, which frees the name for this server. The accessors
    // that go through logic cannot be used in the rest of the test.
    QLocalServer other;
    ASSERT_TRUE(platform::LocalServerNames::listen(
        other, platform::PublishedItem::serverName(CompanionCommands::publishedService(),
                                                   QStringLiteral("DdeServerInst"),
                                                   QStringLiteral("DdeServerInstItem1"))));
    // The server stays open until the end of the test, so this form finds the name held by
    // something that is not a form of this program.
    platform::ScriptedPrompter thirdPrompter;
    settings::BillSettings thirdSettings;
    billform::DrovemarleFormLogic third(hostDir, thirdPrompter, thirdSettings);
    // Exactly one message is expected: the failure to publish is reported as a warning that names
    // the item, and the form is still constructed.
    ASSERT_EQ(thirdPrompter.messages().size(), 1) << thirdPrompter.texts().join(u'|').toStdString();
    EXPECT_EQ(thirdPrompter.messages().first().kind, platform::ScriptedPrompter::Kind::Warning);
    EXPECT_TRUE(thirdPrompter.last().contains(QStringLiteral("DdeServerInstItem1")));
}

TEST_F(CompanionCommandsTest, PrintingWhileTheReportProgramRunsStartsNothing)
{
    // The marker plays the part of a running report program by holding its name. Whether it really
    // listens is asserted first, because otherwise the form would find no running copy and the
    // test would fail for the wrong reason.
    platform::RunningCopyMarker report(CompanionCommands::reportWindow());
    ASSERT_TRUE(report.isListening());
    // The click still counts as handled although nothing is started.
    ASSERT_TRUE(logic->click(Button::Print));
    EXPECT_TRUE(starter.starts().isEmpty());
}

TEST_F(CompanionCommandsTest, PrintingAnEmptyBillListPassesAnEmptyNumber)
{
    // The period has to be set before the month item is clicked, because the click reloads the
    // list for it. The assertion that follows confirms that the demo has no bills in that month.
    settings.period = QStringLiteral("2001/01");
    logic->monthItemClick(1);
    ASSERT_TRUE(headers().isEmpty());
    ASSERT_TRUE(logic->click(Button::Print));
    ASSERT_EQ(starter.starts().size(), 1);
    // The empty number is passed as an argument of its own, so the program still receives two
    // arguments and not one.
    EXPECT_EQ(starter.starts().front().arguments,
              (QStringList{QStringLiteral("FormDrovemarlebk"), QString()}));
}

TEST_F(CompanionCommandsTest, SendCheckStartsItsProgramUnlessACopyRuns)
{
    logic->SpeedButton4Click();
    ASSERT_EQ(starter.starts().size(), 1);
    EXPECT_EQ(starter.starts().front().program, hostFile(QStringLiteral("Pellanor")));
    EXPECT_TRUE(starter.starts().front().arguments.isEmpty());

    // The recorded start is dropped so that the second click is judged by itself.
    starter.clear();
    // While this marker lives, a copy of the send-check program counts as running.
    platform::RunningCopyMarker sendCheck(CompanionCommands::sendCheckWindow());
    logic->SpeedButton4Click();
    EXPECT_TRUE(starter.starts().isEmpty());
    platform::RunningCopyMarker otherWindow(CompanionCommands::reportWindow());
    EXPECT_TRUE(starter.starts().isEmpty());
}

// --- Maintenance libraries ----------------------------------------------------------------------------

TEST_F(CompanionCommandsTest, MaintenanceCallsTheLibraryOfTheFocusedControl)
{
    // Suppliers, employees and departments share one maintenance library, while the line grid
    // leads to the product library.
    const QString suppliers = platform::ProgramNames::libraryFile(hostDir, QStringLiteral("Gorsebeck"));
    const QString products = platform::ProgramNames::libraryFile(hostDir, QStringLiteral("Fennick"));
    struct Case
    {
        const char *name;
        std::function<void()> command;
        QString library; // empty: none is called
    };
    const QList<Case> cases = {
        {"supplier combo", [&] { logic->Action1Execute(Focus::SupplierCombo); }, suppliers},
        {"employee combo", [&] { logic->Action1Execute(Focus::EmployeeCombo); }, suppliers},
        {"department combo", [&] { logic->Action1Execute(Focus::DepartmentCombo); }, suppliers},
        {"line grid", [&] { logic->Action1Execute(Focus::LineGrid); }, products},
        {"another control", [&] { logic->Action1Execute(Focus::Other); }, QString()},
        {"supplier label", [&] { logic->supplierLabelDblClick(); }, suppliers},
    };
    for (const Case &c : cases) {
        libraries.calls.clear();
        // Each case reports a code of its own, such as "code of line grid", so a value left in
        // createdCode by an earlier case cannot satisfy the check.
        libraries.maintenanceCode = QStringLiteral("code of %1").arg(QLatin1String(c.name));
        c.command();
        if (c.library.isEmpty()) {
            EXPECT_TRUE(libraries.calls.isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(libraries.calls.size(), 1) << c.name;
        EXPECT_EQ(libraries.calls.front().path, c.library) << c.name;
        EXPECT_EQ(settings.createdCode, *libraries.maintenanceCode) << c.name;
    }
}

TEST_F(CompanionCommandsTest, MaintenanceLibraryWithoutVantrelKeepsTheCodeAndShowsNothing)
{
    // The old code has to survive a library that reports nothing; storing an empty result would
    // lose it.
    settings.createdCode = QStringLiteral("P-OLD");
    libraries.maintenanceCode = std::nullopt;
    logic->Action1Execute(Focus::LineGrid);
    EXPECT_EQ(settings.createdCode, QStringLiteral("P-OLD"));

    // The same with a real library that exports neither procedure.
    platform::QLibraryCaller real;
    companions().setLibraryCaller(real);
    // The first half went through the product library with the fake caller; this half uses the
    // supplier library, so its placeholder is the one replaced.
    installLibrary("Empty", hostDir, QStringLiteral("Gorsebeck"));
    logic->supplierLabelDblClick();
    EXPECT_EQ(settings.createdCode, QStringLiteral("P-OLD"));
    // A library that loads but lacks the procedures is passed over silently, unlike one that
    // cannot be loaded, which raises LibraryLoadError.
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(CompanionCommandsTest, RealMaintenanceLibraryReportsTheCodeItCreated)
{
    QTemporaryDir logDir;
    const QString log = logDir.filePath(QStringLiteral("calls.log"));
    // The test library gets its log path and the code to report through the environment. Both
    // variables are set before the command and removed right after it, so they do not influence
    // later tests in the same process.
    qputenv("COMPANION_TEST_LOG", QFile::encodeName(log));
    qputenv("COMPANION_TEST_CODE", QByteArrayLiteral("S-NEW"));
    platform::QLibraryCaller real;
    companions().setLibraryCaller(real);
    installLibrary("Maintenance", hostDir, QStringLiteral("Gorsebeck"));
    // The employee combo leads to the same library as the supplier combo, which is why Gorsebeck
    // was replaced.
    logic->Action1Execute(Focus::EmployeeCombo);
    qunsetenv("COMPANION_TEST_LOG");
    qunsetenv("COMPANION_TEST_CODE");
    EXPECT_EQ(settings.createdCode, QStringLiteral("S-NEW"));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The log fixes both the order and the number of calls: Vantrel runs once, and Ombrace runs
    // once after it.
    EXPECT_EQ(file.readAll(), QByteArrayLiteral("Vantrel\nOmbrace\n"));
}

// The host directory still holds the unloadable placeholder. It is found first and fails to load,
// and the command must end there instead of falling back to a library of the same name in the
// working directory.
TEST_F(CompanionCommandsTest, LibraryPlantedInTheWorkingDirectoryIsNotLoaded)
{
    QTemporaryDir working;
    ASSERT_TRUE(QFile::copy(testLibrary("Maintenance"), platform::ProgramNames::libraryFile(
                                                            working.path(), QStringLiteral("Gorsebeck"))));
    const QString log = working.filePath(QStringLiteral("calls.log"));
    qputenv("COMPANION_TEST_LOG", QFile::encodeName(log));
    const QString previous = QDir::currentPath();
    // The working directory belongs to the whole process. It is put back below, before the
    // temporary directory is deleted and other tests run.
    ASSERT_TRUE(QDir::setCurrent(working.path()));
    platform::QLibraryCaller real;
    companions().setLibraryCaller(real);
    EXPECT_THROW(logic->supplierLabelDblClick(), platform::LibraryLoadError);
    QDir::setCurrent(previous);
    qunsetenv("COMPANION_TEST_LOG");
    // The planted library would write this log when called, so the missing file shows that none of
    // its code ran.
    EXPECT_FALSE(QFileInfo::exists(log)) << "the planted library ran";
}

// The code a maintenance library reported belongs to the module, not to one form: a later form's
// product creation that reports none gives it back.
TEST_F(CompanionCommandsTest, CreatedCodeOutlivesTheFormThatGotIt)
{
    // This record is shared by the whole process, so the test clears the code before it starts and
    // again at the end.
    settings::BillSettings &module = settings::BillSettings::instance();
    module.createdCode.clear();
    {
        // No settings are passed here, so this form works on the shared record and not on the
        // fixture's.
        billform::DrovemarleFormLogic first(hostDir, prompter);
        first.companions().setLibraryCaller(libraries);
        libraries.maintenanceCode = QStringLiteral("P-KEPT");
        first.Action1Execute(Focus::LineGrid);
    }
    billform::DrovemarleFormLogic second(hostDir, prompter);
    second.companions().setLibraryCaller(libraries);
    libraries.maintenanceCode = std::nullopt; // this library's window created nothing
    // The library was called but reported nothing, so the code that the first form stored is
    // returned, although that form has already been destroyed.
    EXPECT_EQ(second.companions().createProduct(), QStringLiteral("P-KEPT"));
    EXPECT_TRUE(settings.createdCode.isEmpty()) << "the test's own settings are another record";
    module.createdCode.clear();
}

// Product resolution in unit mode 1 offers to create an unknown code through the host directory's
// product-maintenance library and takes the code it reports.
TEST_F(CompanionCommandsTest, UnknownCodeInUnitModeOneTakesTheCodeTheProductLibraryCreated)
{
    // The code to be reported as created belongs to a product that already exists, so the lookup
    // after the creation succeeds without the test library having to write to the database.
    const QList<Product> products = receivedProducts(1);
    ASSERT_EQ(products.size(), 1);
    installLibrary("Maintenance", hostDir, QStringLiteral("Fennick"));
    qputenv("COMPANION_TEST_CODE", products.front().id.toUtf8());
    platform::QLibraryCaller real;
    companions().setLibraryCaller(real);
    settings.PROD_CODE = 1;
    newBill();
    // The first answer accepts the offer to create the product.
    prompter.queueConfirm(true);
    prompter.queueConfirm(false); // a second offer (the created code not found) would end the rule
    lines().append();
    // Setting the code triggers the resolution at once: the unknown code raises the offer, the
    // library reports the existing id, and that id replaces the typed text.
    lines().fieldByName(QStringLiteral("TEMPPRODID"))->setAsString(QStringLiteral("NO-SUCH-CODE"));
    qunsetenv("COMPANION_TEST_CODE");
    // Both the typed code and the resolved product id must hold the reported code; NO-SUCH-CODE
    // must not remain in the line.
    EXPECT_EQ(text(lines(), "TEMPPRODID"), products.front().id);
    EXPECT_EQ(text(lines(), "PROD_ID"), products.front().id);
    EXPECT_EQ(settings.createdCode, products.front().id);
}

// --- Purchase history ---------------------------------------------------------------------------------

TEST_F(CompanionCommandsTest, HistoryAddsThePickedRowsAndLeavesTheLastOpen)
{
    const QList<Product> products = receivedProducts(3);
    ASSERT_EQ(products.size(), 3);
    writeHistoryFile({{QStringLiteral("N"), products[0].id}}); // left from the last use
    newBill();
    // Recorded inside the window, because by the time the command returns the new pick file
    // already stands at the same path and the deletion could no longer be seen.
    bool oldFileGone = false;
    // Stands for the user picking in the purchase-history window: the first and third products are
    // marked, the second is not.
    libraries.window = [&] {
        oldFileGone = !QFileInfo::exists(hostFile(QStringLiteral("WENTLOW.CDS")));
        writeHistoryFile({{QStringLiteral("Y"), products[0].id},
                          {QStringLiteral("N"), products[1].id},
                          {QStringLiteral("Y"), products[2].id}});
    };
    logic->historyProductClick();

    ASSERT_EQ(libraries.calls.size(), 1);
    EXPECT_EQ(libraries.calls.front().path,
              platform::ProgramNames::libraryFile(hostDir, QStringLiteral("Quillon")));
    EXPECT_EQ(libraries.calls.front().procedure, QStringLiteral("Corvelle"));
    EXPECT_TRUE(oldFileGone);
    // The supplier of the current bill is handed to the library through this settings file, so its
    // window can show that supplier's history.
    EXPECT_EQ(platform::IniFile(hostFile(QStringLiteral("FormQuillon.ini")))
                  .readString(QStringLiteral("PUB"), QStringLiteral("FAC_ID")),
              QStringLiteral("F001"));
    // This has to be checked before lineSummary, which posts the open line.
    EXPECT_EQ(lines().state(), DataSetState::Insert) << "the second line stays open";
    EXPECT_EQ(text(lines(), "PROD_ID"), products[2].id);
    const QStringList summary = lineSummary(); // posts the open line

    ASSERT_EQ(summary.size(), 2);
    // The blank after the code makes the prefix match the whole code and not merely the beginning
    // of a longer one. Quantity and unit are left unchecked here.
    EXPECT_TRUE(summary[0].startsWith(products[0].id + u' ')) << summary[0].toStdString();
    EXPECT_TRUE(summary[1].startsWith(products[2].id + u' ')) << summary[1].toStdString();
    EXPECT_TRUE(QFileInfo::exists(hostFile(QStringLiteral("WENTLOW.CDS")))) << "kept until the next use";
}

// The pick file's name is taken by a directory that contains another one, which cannot be removed
// the way a file is. This forces the deletion to fail without relying on permissions.
TEST_F(CompanionCommandsTest, HistoryStopsWhenTheOldPickFileCannotBeDeleted)
{
    // Otherwise the old picks would be taken for the new ones.
    ASSERT_TRUE(QDir(hostDir).mkpath(QStringLiteral("WENTLOW.CDS/kept")));
    newBill();
    // The error comes before the library is called, so no window opens on a command that could not
    // use its result.
    EXPECT_THROW(logic->historyProductClick(), platform::FileError);
    EXPECT_TRUE(libraries.calls.isEmpty());
    EXPECT_EQ(lines().recordCount(), 0);
}

// No window is set, so the library returns without writing a pick file, as when the user closes it
// without choosing. The old file holds a marked row, so a line would appear if it were still read.
TEST_F(CompanionCommandsTest, HistoryWithoutAPickFileAddsNothing)
{
    const QList<Product> products = receivedProducts(1);
    writeHistoryFile({{QStringLiteral("Y"), products[0].id}}); // left from the last use
    newBill();
    logic->historyProductClick();
    EXPECT_EQ(lines().recordCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(hostFile(QStringLiteral("WENTLOW.CDS"))));
}

TEST_F(CompanionCommandsTest, LibraryThatCannotBeLoadedEndsTheCommandAfterItsPreparations)
{
    const QList<Product> products = receivedProducts(1);
    writeHistoryFile({{QStringLiteral("Y"), products[0].id}});
    writeTerminalFile({{products[0].id, 2, products[0].unit}});
    newBill();
    platform::QLibraryCaller real; // the host directory's library files are no libraries
    companions().setLibraryCaller(real);
    // EXPECT_THROW could check only the type; the catch block is there to compare the exact
    // message as well.
    try {
        logic->historyProductClick();
        ADD_FAILURE() << "no error";
    } catch (const platform::LibraryLoadError &e) {
        EXPECT_STREQ(e.what(), "Unable to Load DLL");
    }
    // The preparations come before the load and are not undone: the old pick file is deleted and
    // the settings file is written even though the library never runs.
    EXPECT_FALSE(QFileInfo::exists(hostFile(QStringLiteral("WENTLOW.CDS"))));
    EXPECT_TRUE(QFileInfo::exists(hostFile(QStringLiteral("FormQuillon.ini"))));

    // The terminal command follows the same order, writing its settings first and loading
    // afterwards. Since the load throws, the import loop that would read the counts is never
    // reached.
    EXPECT_THROW(logic->bsSkinButton1Click(), platform::LibraryLoadError);
    EXPECT_TRUE(QFileInfo::exists(hostFile(QStringLiteral("PT600.ini"))));
    EXPECT_EQ(lines().recordCount(), 0) << "the old counts were not read";

    EXPECT_THROW(logic->Action1Execute(Focus::LineGrid), platform::LibraryLoadError);
}

TEST_F(CompanionCommandsTest, ExchangeSettingsFilesKeepWhatTheLibrariesWroteInThem)
{
    // Each library keeps settings of its own beside the keys the form writes: CRLF, a value in
    // UTF-8, a line without "=", a repeated key.
    const QByteArray own = "[Window]\r\nTitle=\xe5\xaf\x84\r\nlegacy line\r\nx=1\r\nx=2\r\n";
    // The shared part must come back byte for byte. In FormQuillon.ini only the value of FAC_ID
    // changes, from OLD to F001. In PT600.ini MODE goes from 1 to 0 in its place, PORT stays where
    // it is, and the missing CLASS=5 is added at the end of the section.
    const struct
    {
        const char *file;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"FormQuillon.ini", own + "[PUB]\r\nFAC_ID=OLD\r\n", own + "[PUB]\r\nFAC_ID=F001\r\n"},
        {"PT600.ini", own + "[PT600]\r\nMODE=1\r\nPORT=COM2\r\n",
         own + "[PT600]\r\nMODE=0\r\nPORT=COM2\r\nCLASS=5\r\n"},
    };
    for (const auto &c : cases) {
        QFile file(hostFile(QString::fromLatin1(c.file)));
        // Opened without the text flag, so the CRLF line ends reach the disk exactly as written.
        // The file is closed when the loop body ends, before the commands touch it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.before);
    }
    newBill();
    // The fake library leaves no pick file or counts behind, so the two commands do no more here
    // than update their settings files.
    logic->historyProductClick();
    logic->bsSkinButton1Click();
    for (const auto &c : cases) {
        QFile file(hostFile(QString::fromLatin1(c.file)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.after) << c.file;
    }
}

// A companion that is in neither the host directory nor the running program's directory is named
// in a warning with the places looked at; nothing is started or loaded, and a library's command
// ends there. Found only beside the running program, it is taken from there, by its absolute path.
TEST_F(CompanionCommandsTest, CompanionsAreFoundBesideTheProgramAndAMissingOneIsNamed)
{
    // One companion and the command that needs it. The library flag decides both how the file name
    // is built and where the result is recorded.
    struct Case
    {
        const char *name;
        QString file; // the companion's file name
        bool library;
        std::function<void()> command;
    };
    const QList<Case> cases = {
        {"列印F2", QStringLiteral("Morvane"), false, [&] { logic->click(Button::Print); }},
        {"單據回傳確認", QStringLiteral("Pellanor"), false, [&] { logic->SpeedButton4Click(); }},
        {"supplier maintenance", QStringLiteral("Gorsebeck"), true, [&] { logic->supplierLabelDblClick(); }},
        {"product maintenance", QStringLiteral("Fennick"), true,
         [&] { logic->Action1Execute(Focus::LineGrid); }},
        {"歷史商品", QStringLiteral("Quillon"), true, [&] { logic->historyProductClick(); }},
        {"盤點機讀取", QStringLiteral("PT600Dll"), true, [&] { logic->bsSkinButton1Click(); }},
    };
    // One bill serves all the cases, since the history and terminal commands act on the bill being
    // entered.
    newBill();
    for (const Case &c : cases) {
        const QString fileName = c.library ? platform::ProgramNames::libraryFileName(c.file)
                                           : platform::ProgramNames::programFileName(c.file);
        const QString inHost = QDir(hostDir).filePath(fileName);
        const QString besideProgram = QDir(programDir.path()).filePath(fileName);
        // With the host's copy removed and programDir still without one, the companion is missing
        // from both places.
        ASSERT_TRUE(QFile::remove(inHost)) << c.name;

        starter.clear();
        libraries.calls.clear();
        prompter.clear();
        // A missing library stops its command with Abort, because the steps after the call depend
        // on it. A missing program only brings the warning, and the command returns normally.
        if (c.library)
            EXPECT_THROW(c.command(), platform::Abort) << c.name;
        else
            c.command();
        EXPECT_TRUE(starter.starts().isEmpty()) << c.name;
        EXPECT_TRUE(libraries.calls.isEmpty()) << c.name;
        ASSERT_EQ(prompter.texts().size(), 1) << c.name;
        const QString warning = prompter.texts().front();
        for (const QString &part : {fileName, inHost, besideProgram})
            EXPECT_TRUE(warning.contains(part)) << c.name << ": " << warning.toStdString();

        // For a library a plain file is enough, since the fake caller never loads it; a program
        // must also be executable to be accepted.
        if (c.library)
            placeFile(besideProgram);
        else
            placeProgram(programDir.path(), c.file);
        prompter.clear();
        c.command();
        EXPECT_TRUE(prompter.texts().isEmpty())
            << c.name << ": " << prompter.texts().join(u'|').toStdString();
        // With nothing recorded this yields a null string, so the comparison fails with the case's
        // name instead of front() being called on an empty list.
        const QString used =
            c.library ? (libraries.calls.isEmpty() ? QString() : libraries.calls.front().path)
                      : (starter.starts().isEmpty() ? QString() : starter.starts().front().program);
        EXPECT_EQ(used, besideProgram) << c.name;

        // The host directory's own copy comes first.
        if (c.library)
            placeFile(inHost);
        else
            placeProgram(hostDir, c.file);
        // The earlier records are dropped so that front() refers to this run and not to the one
        // that used the copy beside the program.
        starter.clear();
        libraries.calls.clear();
        c.command();
        const QString first =
            c.library ? (libraries.calls.isEmpty() ? QString() : libraries.calls.front().path)
                      : (starter.starts().isEmpty() ? QString() : starter.starts().front().program);
        EXPECT_EQ(first, inHost) << c.name;
        // Drops a line that a command may have left open, so the next case starts from the same
        // state.
        lines().cancel();
    }
}

// Neither a file of the program's name in the working directory nor a directory of that name, nor
// a program file that cannot be run, is taken for the companion.
TEST_F(CompanionCommandsTest, OnlyAnExistingRunnableFileInTheTwoDirectoriesIsStarted)
{
    ASSERT_TRUE(QFile::remove(hostFile(QStringLiteral("Morvane"))));
    QTemporaryDir working;
    // A runnable program of the right name in the working directory is the bait: it would be
    // started if a bare name were ever resolved there.
    placeProgram(working.path(), QStringLiteral("Morvane"));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working.path()));
    // Both permitted places now hold something of the right name that must be refused: a directory
    // here, and a file without the execute permission in the host directory.
    ASSERT_TRUE(QDir(programDir.path()).mkdir(QStringLiteral("Morvane")));
    placeFile(hostFile(QStringLiteral("Morvane"))); // not executable
    logic->click(Button::Print);
    QDir::setCurrent(previous);
    EXPECT_TRUE(starter.starts().isEmpty());
    // The refused candidates count as missing, so the user gets the one warning that the companion
    // was not found.
    EXPECT_EQ(prompter.texts().size(), 1);
}

// --- Handheld terminal ----------------------------------------------------------------------------------

TEST_F(CompanionCommandsTest, TerminalCountsArePostedAsLinesAndReadAgainNextTime)
{
    const QList<Product> products = receivedProducts(3);
    ASSERT_EQ(products.size(), 3);
    billtest::CountingBusyCursor cursor;
    // Set before the command so that the import shows and hides this counting cursor.
    companions().setBusyCursor(cursor);
    newBill();
    // The rows mix units on purpose: the first and third are counted in the pack unit, the second
    // as 2.5 of the product's own unit. With PROD_CODE not set to 1, each line should keep the
    // unit of its row.
    writeTerminalFile({{products[0].id, 4, products[0].pack1},
                       {products[1].id, 2.5, products[1].unit},
                       {products[2].id, 7, products[2].pack1}});
    int repaints = 0;
    companions().setRepaint([&] { ++repaints; });
    logic->bsSkinButton1Click();

    ASSERT_EQ(libraries.calls.size(), 1);
    EXPECT_EQ(libraries.calls.front().path,
              platform::ProgramNames::libraryFile(hostDir, QStringLiteral("PT600Dll")));
    EXPECT_EQ(libraries.calls.front().procedure, QStringLiteral("ShowDlg"));
    const platform::IniFile ini(hostFile(QStringLiteral("PT600.ini")));
    EXPECT_EQ(ini.readString(QStringLiteral("PT600"), QStringLiteral("MODE")), QStringLiteral("0"));
    EXPECT_EQ(ini.readString(QStringLiteral("PT600"), QStringLiteral("CLASS")), QStringLiteral("5"));
    // Unlike the history import, which leaves its last line open, this one posts the last line
    // too.
    EXPECT_EQ(lines().state(), DataSetState::Browse) << "every line is posted";
    // The form is repainted once for each of the three rows, while the busy cursor is shown once
    // for the whole import.
    EXPECT_EQ(repaints, 3);
    EXPECT_EQ(cursor.shows(), 1);
    EXPECT_FALSE(cursor.showing());
    const QStringList expected = {products[0].id + QStringLiteral(" 4 ") + products[0].pack1,
                                  products[1].id + QStringLiteral(" 2.5 ") + products[1].unit,
                                  products[2].id + QStringLiteral(" 7 ") + products[2].pack1};
    EXPECT_EQ(lineSummary(), expected);
    EXPECT_GT(headers().fieldByName(QStringLiteral("TOTAL_AMT"))->asFloat(), 0) << "the totals follow";

    // The terminal's library leaves the file alone this time: the same counts come in again.
    logic->bsSkinButton1Click();
    // The second reading adds three lines after the first three, making six; counts of the same
    // product are not merged.
    EXPECT_EQ(lineSummary(), expected + expected);
    EXPECT_TRUE(QFileInfo::exists(hostFile(QStringLiteral("temppdt.dat"))));
}

// The file names the pack unit, yet each line ends up with the product's own unit. The number is
// carried over without conversion, so a count of 2 in PACK1 becomes 2 in UNITNAME.
TEST_F(CompanionCommandsTest, TerminalImportInUnitModeOneTakesTheProductsUnit)
{
    const QList<Product> products = receivedProducts(3);
    ASSERT_EQ(products.size(), 3);
    settings.PROD_CODE = 1;
    newBill();
    writeTerminalFile({{products[0].id, 1, products[0].pack1},
                       {products[1].id, 2, products[1].pack1},
                       {products[2].id, 3, products[2].pack1}});
    logic->bsSkinButton1Click();
    const QStringList expected = {products[0].id + QStringLiteral(" 1 ") + products[0].unit,
                                  products[1].id + QStringLiteral(" 2 ") + products[1].unit,
                                  products[2].id + QStringLiteral(" 3 ") + products[2].unit};
    EXPECT_EQ(lineSummary(), expected);
}

TEST_F(CompanionCommandsTest, RefusedCodeEndsTheImportAtItsRow)
{
    const QList<Product> products = receivedProducts(2);
    ASSERT_EQ(products.size(), 2);
    settings.PROD_CODE = 1;
    newBill();
    // The unknown code stands between two good ones, so the test shows both that the earlier row
    // is kept and that the later one is never reached.
    writeTerminalFile({{products[0].id, 1, QString()},
                       {QStringLiteral("NO-SUCH-CODE"), 1, QString()},
                       {products[1].id, 1, QString()}});
    billtest::CountingBusyCursor cursor;
    companions().setBusyCursor(cursor);
    prompter.queueConfirm(false); // do not create the unknown product
    EXPECT_THROW(logic->bsSkinButton1Click(), platform::Abort);
    // The cursor has to be restored on the way out of an exception as well, not only after a
    // complete import.
    EXPECT_FALSE(cursor.showing()) << "the normal cursor is back after the refusal";
    EXPECT_TRUE(prompter.texts().contains(QStringLiteral("品代號不存在,確定新增商品資料.  now?")))
        << prompter.texts().join(u'|').toStdString();
    // The refused row leaves its line open. Cancelling it leaves one record, the row that was
    // posted before the refusal.
    lines().cancel();
    ASSERT_EQ(lines().recordCount(), 1);
    lines().first();
    EXPECT_EQ(text(lines(), "TEMPPRODID"), products[0].id);
}

TEST_F(CompanionCommandsTest, ExchangeFileWithoutItsFieldsEndsTheImportWithTheFileError)
{
    newBill();
    // The file has the code column but neither P_QTY nor V_UNIT, which the import needs for each
    // row.
    platform::CdsFile file({{QStringLiteral("TEMPPRODID"), platform::CdsFieldType::String, 20}});
    file.appendRow({receivedProducts(1).front().id});
    file.save(hostFile(QStringLiteral("temppdt.dat")));
    // Only the base class is checked, so the test does not depend on which error type reports the
    // missing field.
    EXPECT_THROW(logic->bsSkinButton1Click(), std::runtime_error);
    EXPECT_EQ(lines().recordCount(), 0);
}

// --- Publishing -------------------------------------------------------------------------------------------

TEST_F(CompanionCommandsTest, BandMouseMovePutsTheSupplierOnTheClipboardWithItsLink)
{
    ASSERT_FALSE(headers().isEmpty());
    const QString supplier = text(headers(), "PROVIDER_ID");
    ASSERT_FALSE(supplier.isEmpty());
    // Puts a known different text on the clipboard, so the supplier found afterwards must come
    // from the mouse move and not from earlier use.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    logic->bandMouseMove();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), supplier);
    // The link names service, topic and item in this order, each closed by a zero byte, including
    // the last. The zero bytes are appended one by one because a single literal containing them
    // would be cut at the first when converted from a C string.
    const QByteArray link = CompanionCommands::publishedService().toUtf8() + '\0' +
                            QByteArrayLiteral("DdeServerInst") + '\0' +
                            QByteArrayLiteral("DdeServerInstItem1") + '\0';
    EXPECT_EQ(data->data(QStringLiteral("Link")), link);
    // The link above is built from the same function and would agree with any name, so the service
    // name is also compared with a fixed text.
    EXPECT_EQ(CompanionCommands::publishedService(), QStringLiteral("billform_companion_test"));
}

TEST_F(CompanionCommandsTest, HeaderChangesReachTheHistoryWindowOnlyWhileItRuns)
{
    // Two bills are needed so that moving back to the first one later is a real change of the
    // current record.
    ASSERT_GE(headers().recordCount(), 2) << "the demo has several bills in the current month";
    platform::PublishedItemListener listener(CompanionCommands::publishedService(),
                                             QStringLiteral("DdeServerInst"),
                                             QStringLiteral("DdeServerInstItem1"));
    // The spy is attached before connecting, so no text can arrive unnoticed.
    QSignalSpy received(&listener, &platform::PublishedItemListener::textReceived);
    ASSERT_TRUE(listener.connectToItem());
    // Gives a wrongly sent text the chance to arrive before its absence is checked. It makes five
    // passes of at most 20 ms each, so it takes about a tenth of a second at the longest.
    const auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };

    // Moves the header and presses the button while no history window is marked as running;
    // neither may send anything. The cursor stays on the second bill for the next step.
    headers().first();
    headers().next();
    logic->SpeedButtonNMouseDown();
    settle();
    EXPECT_EQ(received.count(), 0) << "nothing is sent without the window";

    // From here on the history window counts as running, so the same kind of header move must now
    // be published.
    platform::RunningCopyMarker window(CompanionCommands::purchaseHistoryWindow());
    ASSERT_TRUE(window.isListening());
    headers().first();
    const QString first = text(headers(), "PROVIDER_ID");
    // Delivery needs the event loop, so the test waits in up to twenty steps of 50 ms, one second
    // in all, and stops as soon as a text has arrived.
    for (int round = 0; round < 20 && received.isEmpty(); ++round)
        received.wait(50);
    ASSERT_FALSE(received.isEmpty());
    // The last text is compared, because a single move may publish more than once and only the
    // final value has to match the current bill.
    EXPECT_EQ(received.last().at(0).toString(), first);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), first);

    // The supplier texts are removed so that the next check counts only what the button press
    // sends.
    received.clear();
    logic->SpeedButtonNMouseDown();
    for (int round = 0; round < 20 && received.isEmpty(); ++round)
        received.wait(50);
    // With the window running, the button sends the word Close in place of a supplier code, and
    // sends it exactly once.
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.front().at(0).toString(), QStringLiteral("Close"));
}

} // namespace
