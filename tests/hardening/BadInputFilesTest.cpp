// Every settings file the module reads, missing, empty, truncated, full of garbage bytes, with
// values of the wrong type or that cannot fit where they end, or very large: each is read as its
// reader promises (the defaults for the INI files, a value that cannot fit named and left out, an
// error naming the file for the tables and the connections file), and never crashes or reads
// garbage as a value.
#include "DemoBuilder.h"
#include "TestPaths.h"
#include "baseform/PowerTable.h"
#include "billform/DrovemarleFormLogic.h"
#include "data/ConnectionConfig.h"
#include "platform/cdsfile/CdsFile.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Big5.h"
#include "platform/text/FileError.h"
#include "records/BillDataSets.h"
#include "settings/BillIni.h"
#include "settings/BillKindIni.h"
#include "settings/BillSettings.h"
#include "settings/ParameterTable.h"
#include "settings/QuarvixIni.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

QByteArray big5(const char *utf8)
{
    return platform::Big5::encode(QString::fromUtf8(utf8));
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Bytes of no format at all: every byte value, NULs and lone Big5 lead bytes among them.
QByteArray garbage(int size)
{
    QRandomGenerator random(20260310);
    QByteArray out(size, '\0');
    for (char &c : out)
        c = char(random.bounded(256));
    return out;
}

// Comment lines of the INI kind, so that a file grows without changing what it says.
QByteArray iniPadding(int megabytes)
{
    const QByteArray line = "; " + QByteArray(78, 'x') + "\r\n";
    return line.repeated(megabytes * 1024 * 1024 / line.size());
}

// One bad version of a file: its content (none: the file is absent) and what reading it gives,
// either the values read (as text) or, when error is set, an error whose message names the file.
struct FileCase
{
    const char *name;
    std::optional<QByteArray> content;
    QString values; // expected text of the values read, when no error is expected
    bool error = false;
};

// Reads the file of one case in a host directory of its own and describes the outcome.
using Reader = std::function<QString(const QString &hostDir)>;

void runCases(const char *file, const Reader &read, const QList<FileCase> &cases)
{
    for (const FileCase &c : cases) {
        const QString hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
        if (c.content) {
            QFile f(QDir(hostDir).filePath(QString::fromLatin1(file)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*c.content);
        }
        try {
            const QString values = read(hostDir);
            EXPECT_FALSE(c.error) << file << ", " << c.name << ": read without an error as "
                                  << values.toStdString();
            if (!c.error) {
                EXPECT_EQ(values, c.values) << file << ", " << c.name;
            }
        } catch (const std::exception &e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(c.error) << file << ", " << c.name << ": " << message.toStdString();
            EXPECT_TRUE(message.contains(QString::fromLatin1(file)))
                << file << ", " << c.name
                << ": the message does not name the file: " << message.toStdString();
        }
    }
}

TEST(BadInputFilesTest, BillKindIniGivesTheEmptyBillKindUnlessItSaysOne)
{
    const QByteArray good = big5("[Instoragebk]\r\nbillkind=總部\r\n");
    runCases("BillKind.ini", [](const QString &dir) { return settings::BillKindIni::readBillKind(dir); },
             {
                 {"missing", std::nullopt, QString()},
                 {"empty", QByteArray(), QString()},
                 {"truncated", good.left(19), QString()},
                 {"garbage", garbage(4096), QString()},
                 {"garbage before the section", garbage(300).replace('[', 'x') + "\r\n" + good,
                  QStringLiteral("總部")},
                 {"bytes that are no Big5 text as the value", "[Instoragebk]\r\nbillkind=\x81\xff\x80\r\n",
                  QString()},
                 {"a bill kind longer than BILL_KIND", "[Instoragebk]\r\nbillkind=ABCDE\r\n", QString()},
                 {"very large", iniPadding(8) + good, QStringLiteral("總部")},
             });
}

TEST(BadInputFilesTest, QuarvixIniGivesEmptyCodesUnlessItSaysThem)
{
    const QByteArray good = big5("[privite]\r\nuserid=E001\r\nstoreid=TP01\r\n");
    const Reader read = [](const QString &dir) {
        settings::BillSettings s;
        settings::QuarvixIni::read(dir, s);
        return s.userid + u'|' + s.storeid;
    };
    runCases("Quarvix.ini", read,
             {
                 {"missing", std::nullopt, QStringLiteral("|")},
                 {"empty", QByteArray(), QStringLiteral("|")},
                 {"truncated", good.left(good.indexOf("storeid") + 4), QStringLiteral("E001|")},
                 {"bytes that are no Big5 text as the user", "[privite]\r\nuserid=E\xff\r\nstoreid=TP01\r\n",
                  QStringLiteral("|TP01")},
                 {"garbage", garbage(4096), QStringLiteral("|")},
                 {"very large", iniPadding(8) + good, QStringLiteral("E001|TP01")},
             });
}

TEST(BadInputFilesTest, BillIniGivesTheDefaultForEveryValueThatIsNoNumber)
{
    const QByteArray good = big5("[FormDrovemarleBk]\r\nPID_CLASS=2\r\nacc_check=1\r\nSUBGRID_INDEX=7\r\n");
    const Reader read = [](const QString &dir) {
        const settings::BillFormChoices c =
            settings::BillIni::read(dir, QStringLiteral("FormDrovemarle"), 12);
        return QStringLiteral("%1|%2|%3").arg(c.pidClass).arg(int(c.accCheck)).arg(c.subgridIndex);
    };
    runCases(
        "Bill.ini", read,
        {
            {"missing", std::nullopt, QStringLiteral("0|0|12")},
            {"empty", QByteArray(), QStringLiteral("0|0|12")},
            {"truncated", good.left(good.indexOf("acc_check")), QStringLiteral("2|0|12")},
            {"garbage", garbage(4096), QStringLiteral("0|0|12")},
            {"text for numbers",
             "[FormDrovemarleBk]\r\nPID_CLASS=two\r\nacc_check=yes\r\nSUBGRID_INDEX=7th\r\n",
             QStringLiteral("0|0|12")},
            {"numbers beyond an int",
             "[FormDrovemarleBk]\r\nPID_CLASS=99999999999\r\nacc_check=1e9\r\nSUBGRID_INDEX=-99999999999\r\n",
             QStringLiteral("0|0|12")},
            {"very large", iniPadding(8) + good, QStringLiteral("2|1|7")},
        });
}

// The demo's Quarvix.dat and Power.dat, as the administrator's tool writes them.
QByteArray demoTable(const char *file)
{
    const QString dir = testsupport::newTestDirectory(QStringLiteral("demo"));
    suitedb::DemoBuilder::writeSettingsFiles(dir);
    return readBytes(QDir(dir).filePath(QString::fromLatin1(file)));
}

// The table file with its first row repeated until it has that many rows.
QByteArray manyRows(const char *file, int rows)
{
    const QString dir = testsupport::newTestDirectory(QStringLiteral("demo"));
    suitedb::DemoBuilder::writeSettingsFiles(dir);
    const QString path = QDir(dir).filePath(QString::fromLatin1(file));
    platform::CdsFile table = platform::CdsFile::load(path);
    platform::CdsFile big(table.fields());
    for (int i = 0; i < rows; ++i)
        big.appendRow(table.rows().value(i % table.rowCount()));
    big.save(path);
    return readBytes(path);
}

TEST(BadInputFilesTest, QuarvixDatThatCannotBeReadWholeIsAnErrorNamingIt)
{
    const QByteArray good = demoTable("Quarvix.dat");
    const Reader read = [](const QString &dir) {
        settings::BillSettings s;
        settings::ParameterTable::read(dir, s);
        return QStringLiteral("%1|%2|%3|%4").arg(s.STOCK_ID).arg(s.TOTAL_KIND).arg(s.TAX_IN).arg(s.ACC_LINK);
    };
    QByteArray wrongTypes = good;
    wrongTypes.replace("TOTAL_KIND=\"0\"", "TOTAL_KIND=\"zero\"");
    QByteArray wrongTax = good;
    wrongTax.replace("TAX_IN=\"0.05\"", "TAX_IN=\"5%\"");
    ASSERT_NE(wrongTypes, good);
    ASSERT_NE(wrongTax, good);
    runCases("Quarvix.dat", read,
             {
                 {"good", good, QStringLiteral("W01|0|0.05|Y")},
                 {"missing", std::nullopt, {}, true},
                 {"empty", QByteArray(), {}, true},
                 {"truncated", good.left(good.size() / 2), {}, true},
                 {"truncated in the row", good.left(good.indexOf("TAX_IN=\"")), {}, true},
                 {"garbage", garbage(4096), {}, true},
                 {"garbage after the packet", good + garbage(200), {}, true},
                 {"text for TOTAL_KIND", wrongTypes, {}, true},
                 {"text for TAX_IN", wrongTax, {}, true},
                 {"very large", manyRows("Quarvix.dat", 100000), QStringLiteral("W01|0|0.05|Y")},
             });
}

TEST(BadInputFilesTest, PowerDatThatCannotBeReadIsAnErrorNamingIt)
{
    const QByteArray good = demoTable("Power.dat");
    const Reader read = [](const QString &dir) {
        baseform::PowerTable power;
        power.load(QDir(dir).filePath(QStringLiteral("Power.dat")));
        return QString::number(power.GetPower(QStringLiteral("FormDrovemarle"), QStringLiteral("S_INSERT")));
    };
    runCases("Power.dat", read,
             {
                 {"good", good, QStringLiteral("1")},
                 {"missing", std::nullopt, {}, true},
                 {"empty", QByteArray(), {}, true},
                 {"truncated", good.left(good.size() / 2), {}, true},
                 {"garbage", garbage(4096), {}, true},
                 {"very large", manyRows("Power.dat", 100000), QStringLiteral("1")},
             });
}

TEST(BadInputFilesTest, TheConnectionsFileThatNamesNoDatabaseIsAnErrorNamingIt)
{
    const QByteArray good = "[Lumeko]\r\nDatabase=/srv/store/store.fdb\r\nUser=CLERK\r\n";
    const Reader read = [](const QString &dir) {
        const data::ConnectionConfig c = data::ConnectionConfig::read(dir);
        return c.params.database + u'|' + c.params.user;
    };
    runCases("connections.ini", read,
             {
                 {"good", good, QStringLiteral("/srv/store/store.fdb|CLERK")},
                 {"missing", std::nullopt, {}, true},
                 {"empty", QByteArray(), {}, true},
                 {"truncated before the database", good.left(12), {}, true},
                 {"garbage", garbage(4096), {}, true},
                 {"an empty database", "[Lumeko]\r\nDatabase=\r\nUser=CLERK\r\n", {}, true},
                 {"a server database without a User",
                  "[Lumeko]\r\nDatabase=127.0.0.1/3050:/srv/store.fdb\r\n",
                  {},
                  true},
                 {"a server database with an empty User",
                  "[Lumeko]\r\nDatabase=store-server:/srv/store.fdb\r\nUser= \r\n",
                  {},
                  true},
                 {"an embedded file without a User", "[Lumeko]\r\nDatabase=/srv/store/store.fdb\r\n",
                  QStringLiteral("/srv/store/store.fdb|SYSDBA")},
                 {"very large", iniPadding(8) + good, QStringLiteral("/srv/store/store.fdb|CLERK")},
             });
}

// Writing: the close step writes Bill.ini through the same reader. A value the file cannot hold
// on one line (a line break, or a NUL that would cut it short) is refused and the file kept.
TEST(BadInputFilesTest, AnIniValueTheFileCannotHoldIsRefusedAndTheFileKept)
{
    const QString dir = testsupport::newTestDirectory(QStringLiteral("host"));
    const QString path = QDir(dir).filePath(QStringLiteral("Bill.ini"));
    {
        platform::IniFile ini(path);
        ini.writeString(QStringLiteral("FormDrovemarleBk"), QStringLiteral("PID_CLASS"), QStringLiteral("2"));
        ini.save();
    }
    const QByteArray before = readBytes(path);
    for (const QString &bad :
         {QStringLiteral("1\n[Other]"), QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd"),
          QStringLiteral("x\ry")}) {
        platform::IniFile ini(path);
        EXPECT_THROW(ini.writeString(QStringLiteral("FormDrovemarleBk"), QStringLiteral("NOTE"), bad),
                     platform::FileError);
        ini.save();
        EXPECT_EQ(readBytes(path), before);
        EXPECT_EQ(platform::IniFile(path).readString(QStringLiteral("FormDrovemarleBk"),
                                                     QStringLiteral("NOTE"), QStringLiteral("absent")),
                  QStringLiteral("absent"));
    }
}

// Through the form: a file the readers refuse ends the form's creation (Power.dat, the connections
// file) or its show step (the parameter table) with the reader's message naming the file; the form
// does not open, and the demo database is untouched.
TEST(BadInputFilesTest, TheFormDoesNotOpenOnAFileItsReadersRefuseAndSaysWhichFile)
{
    const struct
    {
        const char *file;
        QByteArray content;
    } cases[] = {
        {"Power.dat", garbage(2048)},
        {"connections.ini", "[Lumeko]\r\nUser=SYSDBA\r\n"},
        {"Quarvix.dat", QByteArray("<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA>")},
    };
    for (const auto &c : cases) {
        const QString hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
        suitedb::DemoBuilder::build({hostDir, false});
        QFile f(QDir(hostDir).filePath(QString::fromLatin1(c.file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        platform::ScriptedPrompter prompter;
        settings::BillSettings settings;
        try {
            billform::DrovemarleFormLogic form(hostDir, prompter, settings);
            form.FormShow();
            ADD_FAILURE() << c.file << ": the form opened";
        } catch (const std::exception &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromLatin1(c.file)))
                << c.file << ": " << e.what();
        }
    }
}

// Bill.ini entries beyond the form's lists are named and give the defaults: the product's own code
// and the last grid column; the form works as usual.
TEST(BadInputFilesTest, BillIniEntriesBeyondTheListsAreNamedAndGiveTheDefaults)
{
    const QString hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
    suitedb::DemoBuilder::build({hostDir, false});
    QFile f(QDir(hostDir).filePath(QStringLiteral("Bill.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[FormDrovemarleBk]\r\nPID_CLASS=7\r\nacc_check=1\r\nSUBGRID_INDEX=99\r\n");
    f.close();
    platform::ScriptedPrompter prompter;
    settings::BillSettings settings;
    billform::DrovemarleFormLogic form(hostDir, prompter, settings);
    form.FormShow();
    EXPECT_EQ(form.viewState().productCodeIndex(), 0);
    EXPECT_EQ(form.viewState().lastInputColumnIndex(), form.viewState().lastInputColumnItems().size() - 1);
    ASSERT_EQ(prompter.messages().size(), 1) << prompter.texts().join(u'|').toStdString();
    for (const char *part : {"Bill.ini", "PID_CLASS", "\"7\"", "SUBGRID_INDEX", "\"99\""})
        EXPECT_TRUE(prompter.last().contains(QString::fromLatin1(part))) << part;
    prompter.clear();
    ASSERT_TRUE(form.click(baseform::BaseDataFormLogic::Button::New))
        << prompter.texts().join(u'|').toStdString();
    platform::ClientDataSet &lines = form.dataSets().CDS_InstorageSub;
    form.dataSets()
        .CDS_Instorage.fieldByName(QStringLiteral("PROVIDER_ID"))
        ->setAsString(QStringLiteral("F001"));
    lines.append();
    lines.fieldByName(QStringLiteral("TEMPPRODID"))->setAsString(QStringLiteral("10010101"));
    EXPECT_EQ(lines.fieldByName(QStringLiteral("PROD_ID"))->asString(), QStringLiteral("10010101"));
}

// A settings value that cannot fit where it ends is named in one warning when the form shows, and
// the form opens as it does without that value: a bill kind longer than BILL_KIND's 4 characters
// or no Big5 text lists the bills of the empty kind under the plain caption, with the same
// commands enabled, instead of a truncation error and a form whose commands are all greyed out.
TEST(BadInputFilesTest, TheFormOpensWithoutASettingThatCannotFitAndNamesIt)
{
    using Button = baseform::BaseDataFormLogic::Button;
    const Button buttons[] = {Button::New,  Button::Delete, Button::Edit,
                              Button::Save, Button::Cancel, Button::Refresh};
    struct Shown
    {
        QString caption;
        int bills = 0;
        QList<bool> enabled;
    };
    const auto show = [&](const char *file, const QByteArray *content, platform::ScriptedPrompter &prompter,
                          settings::BillSettings &settings) {
        const QString hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
        suitedb::DemoBuilder::build({hostDir, false});
        const QString path = QDir(hostDir).filePath(QString::fromLatin1(file));
        QFile::remove(path);
        if (content) {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*content);
        }
        billform::DrovemarleFormLogic form(hostDir, prompter, settings);
        form.FormShow();
        Shown shown{form.viewState().caption(), form.dataSets().CDS_Instorage.recordCount(), {}};
        for (Button b : buttons)
            shown.enabled.append(form.isEnabled(b));
        return shown;
    };
    platform::ScriptedPrompter plainPrompter;
    settings::BillSettings plainSettings;
    const Shown withoutKind = show("BillKind.ini", nullptr, plainPrompter, plainSettings);
    ASSERT_TRUE(plainPrompter.messages().isEmpty()) << plainPrompter.texts().join(u'|').toStdString();
    ASSERT_TRUE(withoutKind.enabled.first()) << "新增F5 is enabled without a bill kind";

    const struct
    {
        const char *name;
        const char *file;
        QByteArray content;
        QStringList named;
    } cases[] = {
        {"a bill kind of 5 characters",
         "BillKind.ini",
         "[Instoragebk]\r\nbillkind=ABCDE\r\n",
         {QStringLiteral("billkind"), QStringLiteral("\"ABCDE\""), QStringLiteral("BILL_KIND")}},
        {"a bill kind of 5 Chinese characters",
         "BillKind.ini",
         big5("[Instoragebk]\r\nbillkind=寄賣退貨一\r\n"),
         {QStringLiteral("billkind"), QStringLiteral("\"寄賣退貨一\"")}},
        {"a bill kind of bytes that are no Big5 text",
         "BillKind.ini",
         "[Instoragebk]\r\nbillkind=\xff\xfe\r\n",
         {QStringLiteral("billkind"), QStringLiteral("Big5")}},
        {"a user of bytes that are no Big5 text",
         "Quarvix.ini",
         "[privite]\r\nuserid=\x80\x80\r\nstoreid=A1\r\n",
         {QStringLiteral("userid"), QStringLiteral("Big5")}},
        {"a store longer than STORE_ID",
         "Quarvix.ini",
         "[privite]\r\nuserid=E001\r\nstoreid=TP012345678\r\n",
         {QStringLiteral("storeid"), QStringLiteral("\"TP012345678\""), QStringLiteral("STORE_ID")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScriptedPrompter prompter;
        settings::BillSettings settings;
        Shown shown;
        ASSERT_NO_THROW(shown = show(c.file, &c.content, prompter, settings));
        ASSERT_EQ(prompter.messages().size(), 1) << prompter.texts().join(u'|').toStdString();
        EXPECT_EQ(prompter.messages().first().kind, platform::ScriptedPrompter::Kind::Warning);
        for (const QString &part : QStringList{QString::fromLatin1(c.file)} + c.named)
            EXPECT_TRUE(prompter.last().contains(part))
                << part.toStdString() << " in " << prompter.last().toStdString();
        if (QByteArray(c.file) == "BillKind.ini") {
            EXPECT_TRUE(settings.billKind.isEmpty());
            EXPECT_EQ(shown.caption, withoutKind.caption);
            EXPECT_EQ(shown.bills, withoutKind.bills);
            EXPECT_EQ(shown.enabled, withoutKind.enabled);
        } else {
            EXPECT_TRUE(shown.enabled.first());
            EXPECT_FALSE(settings.userid.contains(QChar(0xFFFD)));
            EXPECT_NE(settings.storeid, QStringLiteral("TP012345678"));
        }
    }
}

} // namespace
