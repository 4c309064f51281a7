// The settings files beside the host program: BillKind.ini, Quarvix.ini, the parameter table
// Quarvix.dat, Bill.ini and the number formats chosen by the decimals settings.
#include "TestPaths.h"
#include "platform/cdsfile/CdsFile.h"
#include "platform/ini/IniFile.h"
#include "platform/text/FileError.h"
#include "settings/BillIni.h"
#include "settings/BillKindIni.h"
#include "settings/BillSettings.h"
#include "settings/NumberFormats.h"
#include "settings/ParameterTable.h"
#include "settings/QuarvixIni.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace settings;
using platform::CdsField;
using platform::CdsFieldType;

namespace {

// A parameter table with the seventeen fields, every one a text field unless the case says
// otherwise, and one record.
struct ParameterRow
{
    // Parallel to values: the field at index i describes the value at index i, so an insertion or
    // removal in one list has to be made in the other.
    QList<CdsField> fields;
    platform::CdsRow values;
    // Replaces the column of that name where it stands, or appends a new one. Names are compared
    // with their case, so "Qty_Dot" and "QTY_DOT" would become two columns. Text columns get width
    // 10, other types 0.
    void set(const QString &name, CdsFieldType type, const QVariant &value)
    {
        for (int i = 0; i < fields.size(); ++i) {
            if (fields[i].name == name) {
                // Type, width and value change together while the position stays. Setting
                // PRICE_DOT to an Integer 3 on the demo row keeps it the sixth column and turns
                // its width from 10 to 0.
                fields[i] = {name, type, type == CdsFieldType::String ? 10 : 0};
                values[i] = value;
                return;
            }
        }
        fields.append({name, type, type == CdsFieldType::String ? 10 : 0});
        values.append(value);
    }
};

// Builds a row that reads without error, so a test can spoil one column and know that the outcome
// comes from that column. Fourteen text columns and three typed ones make up the seventeen.
ParameterRow demoParameters()
{
    ParameterRow row;
    const QList<QPair<QString, QString>> texts = {
        {QStringLiteral("Cost_Tax"), QStringLiteral("1")},
        {QStringLiteral("STOCK_ID"), QStringLiteral("W01")},
        {QStringLiteral("DEP_NO"), QStringLiteral("D01")},
        {QStringLiteral("INBILL_AUTOSHOW"), QStringLiteral("False")},
        {QStringLiteral("Qty_Dot"), QStringLiteral("0")},
        {QStringLiteral("PRICE_DOT"), QStringLiteral("2")},
        {QStringLiteral("TOTAL_DOT"), QStringLiteral("0")},
        {QStringLiteral("TAX_DOT"), QStringLiteral("1")},
        {QStringLiteral("INSTORAGEBK_ID"), QStringLiteral("2")},
        {QStringLiteral("ACC_LINK"), QStringLiteral("Y")},
        {QStringLiteral("IBKCHK"), QStringLiteral("0")},
        {QStringLiteral("RI_AVG"), QStringLiteral("1")},
        {QStringLiteral("INPDLINE"), QStringLiteral("1")},
        {QStringLiteral("PD_FAC_CHK"), QStringLiteral("2")},
    };
    for (const auto &t : texts)
        row.set(t.first, CdsFieldType::String, t.second);
    // These three are stored as numbers, unlike the decimals settings above, which are digits held
    // in text columns and have to be converted by the reader.
    row.set(QStringLiteral("TOTAL_KIND"), CdsFieldType::Integer, 1);
    row.set(QStringLiteral("TAX_IN"), CdsFieldType::Float, 0.05);
    row.set(QStringLiteral("PROD_CODE"), CdsFieldType::Integer, 1);
    return row;
}

// Saves the row under the name the reader looks for in dir. With withRecord false the file has its
// columns but no row, which is a different failure from having no file.
void writeParameters(const QString &dir, const ParameterRow &row, bool withRecord = true)
{
    platform::CdsFile file(row.fields);
    if (withRecord)
        file.appendRow(row.values);
    file.save(QDir(dir).filePath(ParameterTable::fileName()));
}

} // namespace

TEST(NumberFormatsTest, DecimalsZeroToThreeHaveAFormatOthersNone)
{
    // The number of zeros after the point equals the decimals: 2 gives "#,#0.00", and 0 drops the
    // point as well. The values on both sides of the range 0 to 3 expect an empty text rather than
    // the nearest format.
    const QList<QPair<int, QString>> cases = {{0, QStringLiteral("#,#0")},
                                              {1, QStringLiteral("#,#0.0")},
                                              {2, QStringLiteral("#,#0.00")},
                                              {3, QStringLiteral("#,#0.000")},
                                              {-1, QString()},
                                              {4, QString()},
                                              {7, QString()}};
    for (const auto &c : cases)
        EXPECT_EQ(NumberFormats::forDecimals(c.first), c.second) << "decimals " << c.first;
}

TEST(SettingsIniTest, AbsentFilesGiveEmptyTexts)
{
    const QString dir = testsupport::newTestDirectory();
    BillSettings s;
    // Preset so that the check below can tell a userid that was emptied by the read from one that
    // was left alone.
    s.userid = QStringLiteral("old");
    EXPECT_EQ(BillKindIni::readBillKind(dir), QString());
    // A missing Quarvix.ini is no error: the read returns normally and empties the texts. The
    // parameter table differs, as its read throws when the file is missing.
    QuarvixIni::read(dir, s);
    EXPECT_EQ(s.userid, QString());
    EXPECT_EQ(s.storeid, QString());
}

TEST(SettingsIniTest, BillKindAndUserComeFromTheirSections)
{
    const QString dir = testsupport::newTestDirectory();
    // Written and saved through IniFile with a value outside ASCII, so the test also covers
    // Chinese text surviving the way to disk and back.
    platform::IniFile kind(QDir(dir).filePath(BillKindIni::fileName()));
    kind.writeString(QStringLiteral("Instoragebk"), QStringLiteral("billkind"), QStringLiteral("總部"));
    kind.save();
    platform::IniFile quarvix(QDir(dir).filePath(QuarvixIni::fileName()));
    // The section name has to be spelled exactly like this, since it is the one the reader is
    // expected to look in.
    quarvix.writeString(QStringLiteral("privite"), QStringLiteral("userid"), QStringLiteral("E001"));
    quarvix.writeString(QStringLiteral("privite"), QStringLiteral("storeid"), QStringLiteral("TP01"));
    quarvix.save();
    BillSettings s;
    EXPECT_EQ(BillKindIni::readBillKind(dir), QStringLiteral("總部"));
    QuarvixIni::read(dir, s);
    EXPECT_EQ(s.userid, QStringLiteral("E001"));
    EXPECT_EQ(s.storeid, QStringLiteral("TP01"));
}

TEST(ParameterTableTest, SeventeenFieldsAreReadAsTabled)
{
    const QString dir = testsupport::newTestDirectory();
    writeParameters(dir, demoParameters());
    BillSettings s;
    // Has no column in the table. Set before the read and checked after it, it shows that the read
    // fills the settings in place instead of replacing them as a whole.
    s.buyClass = QStringLiteral("S");
    ParameterTable::read(dir, s);
    // The column holds the text "1" and the setting is compared as a number, so this and the other
    // digit texts also check the conversion.
    EXPECT_EQ(s.Cost_Tax, 1);
    EXPECT_EQ(s.STOCK_ID, QStringLiteral("W01"));
    EXPECT_EQ(s.DEP_NO, QStringLiteral("D01"));
    EXPECT_EQ(s.TOTAL_KIND, 1);
    EXPECT_EQ(s.INBILL_AUTOSHOW, QStringLiteral("False"));
    EXPECT_DOUBLE_EQ(s.TAX_IN, 0.05);
    EXPECT_EQ(s.PROD_CODE, 1);
    EXPECT_EQ(s.Qty_Dot, 0);
    EXPECT_EQ(s.PRICE_DOT, 2);
    EXPECT_EQ(s.TOTAL_DOT, 0);
    EXPECT_EQ(s.TAX_DOT, 1);
    EXPECT_EQ(s.INSTORAGEBK_ID, 2);
    EXPECT_EQ(s.ACC_LINK, QStringLiteral("Y"));
    EXPECT_EQ(s.IBKCHK, 0);
    EXPECT_EQ(s.RI_AVG, 1);
    EXPECT_EQ(s.INPDLINE, 1);
    EXPECT_EQ(s.PD_FAC_CHK, 2);
    EXPECT_EQ(s.buyClass, QStringLiteral("S")) << "not a parameter";
}

TEST(ParameterTableTest, OddValuesReadAsTheRulesSay)
{
    struct Case
    {
        const char *name;
        QString field;
        CdsFieldType type;
        QVariant value;
        // A predicate instead of an expected value, because the cases look at settings of
        // different types: whole numbers, a floating-point rate and texts.
        std::function<bool(const BillSettings &)> check;
    };
    // A text converts as a whole or not at all: "2x" gives 0, not 2, and "1.5" gives 0, not 1.
    // Empty and null values also give 0. INBILL_AUTOSHOW stays a text: a Boolean true becomes
    // "True", while a stored "true" keeps its small letter.
    const QList<Case> cases = {
        {"a text that is not a whole number gives 0", QStringLiteral("Qty_Dot"), CdsFieldType::String,
         QStringLiteral("2x"), [](const BillSettings &s) { return s.Qty_Dot == 0; }},
        {"a decimal text gives 0", QStringLiteral("PD_FAC_CHK"), CdsFieldType::String, QStringLiteral("1.5"),
         [](const BillSettings &s) { return s.PD_FAC_CHK == 0; }},
        {"an empty text gives 0", QStringLiteral("INPDLINE"), CdsFieldType::String, QVariant(),
         [](const BillSettings &s) { return s.INPDLINE == 0; }},
        {"an integer column reads as its number", QStringLiteral("PRICE_DOT"), CdsFieldType::Integer, 3,
         [](const BillSettings &s) { return s.PRICE_DOT == 3; }},
        {"empty TAX_IN is 0", QStringLiteral("TAX_IN"), CdsFieldType::String, QString(),
         [](const BillSettings &s) { return s.TAX_IN == 0; }},
        {"TAX_IN as text", QStringLiteral("TAX_IN"), CdsFieldType::String, QStringLiteral("0.07"),
         [](const BillSettings &s) { return s.TAX_IN == 0.07; }},
        {"null PROD_CODE is 0", QStringLiteral("PROD_CODE"), CdsFieldType::Integer, QVariant(),
         [](const BillSettings &s) { return s.PROD_CODE == 0; }},
        {"PROD_CODE 2 switches the lookup off", QStringLiteral("PROD_CODE"), CdsFieldType::Integer, 2,
         [](const BillSettings &s) { return s.PROD_CODE == 2; }},
        {"a boolean INBILL_AUTOSHOW reads True", QStringLiteral("INBILL_AUTOSHOW"), CdsFieldType::Boolean,
         true, [](const BillSettings &s) { return s.INBILL_AUTOSHOW == QStringLiteral("True"); }},
        {"lower-case true is kept as written", QStringLiteral("INBILL_AUTOSHOW"), CdsFieldType::String,
         QStringLiteral("true"),
         [](const BillSettings &s) { return s.INBILL_AUTOSHOW == QStringLiteral("true"); }},
    };
    for (const Case &c : cases) {
        const QString dir = testsupport::newTestDirectory(QStringLiteral("odd"));
        ParameterRow row = demoParameters();
        // Swaps the type along with the value and leaves the other sixteen columns valid, so the
        // read cannot fail for want of a field.
        row.set(c.field, c.type, c.value);
        writeParameters(dir, row);
        BillSettings s;
        ParameterTable::read(dir, s);
        EXPECT_TRUE(c.check(s)) << c.name;
    }
}

TEST(ParameterTableTest, MissingFileFieldOrRecordFailsAndChangesNothing)
{
    struct Case
    {
        const char *name;
        // Prepares the broken state in the given directory. The first case does nothing, which
        // leaves the directory without a table.
        std::function<void(const QString &)> make;
    };
    const QList<Case> cases = {
        {"no file", [](const QString &) {}},
        {"no ACC_LINK field",
         [](const QString &dir) {
             ParameterRow row = demoParameters();
             // The position found serves both lists. It is valid because the demo row contains
             // ACC_LINK; without a match it would be the list's size, and removeAt would be out of
             // range.
             const int i =
                 int(std::find_if(row.fields.begin(), row.fields.end(),
                                  [](const CdsField &f) { return f.name == QStringLiteral("ACC_LINK"); }) -
                     row.fields.begin());
             // Removed from both lists at the same index; otherwise the values after ACC_LINK
             // would move under the wrong fields.
             row.fields.removeAt(i);
             row.values.removeAt(i);
             writeParameters(dir, row);
         }},
        {"no record", [](const QString &dir) { writeParameters(dir, demoParameters(), false); }},
        {"TOTAL_KIND not a number",
         [](const QString &dir) {
             ParameterRow row = demoParameters();
             // TOTAL_KIND is stricter than the decimals settings: a text that is no number makes
             // the whole read fail here, whereas "2x" in Qty_Dot just reads as 0.
             row.set(QStringLiteral("TOTAL_KIND"), CdsFieldType::String, QStringLiteral("x"));
             writeParameters(dir, row);
         }},
    };
    for (const Case &c : cases) {
        const QString dir = testsupport::newTestDirectory(QStringLiteral("bad"));
        c.make(dir);
        BillSettings s;
        // Both differ from the demo values W01 and 0.05. STOCK_ID is the second column, ahead of
        // ACC_LINK and TOTAL_KIND, so a read that stored values as it went along would have
        // overwritten it before reaching the bad column.
        s.STOCK_ID = QStringLiteral("KEEP");
        s.TAX_IN = 0.5;
        EXPECT_THROW(ParameterTable::read(dir, s), platform::FileError) << c.name;
        EXPECT_EQ(s.STOCK_ID, QStringLiteral("KEEP")) << c.name;
        EXPECT_EQ(s.TAX_IN, 0.5) << c.name;
    }
}

TEST(BillIniTest, AbsentFileGivesTheDefaults)
{
    const QString dir = testsupport::newTestDirectory();
    // The last argument is the column to use when the file gives none, which is why 14 comes back
    // below. The other two choices fall back to 0 and false without the caller's help.
    const BillFormChoices c = BillIni::read(dir, QStringLiteral("FormDrovemarle"), 14);
    EXPECT_EQ(c.pidClass, 0);
    EXPECT_FALSE(c.accCheck);
    EXPECT_EQ(c.subgridIndex, 14);
}

TEST(BillIniTest, WriteCreatesTheFormsSectionWithItsThreeKeysAndKeepsOthers)
{
    const QString dir = testsupport::newTestDirectory();
    const QString path = QDir(dir).filePath(BillIni::fileName());
    // The values are the product-code entry, the accounting check and the last-input column, in
    // that order. The section is the form's name with "Bk" added, and true is stored as "1".
    BillIni::write(dir, QStringLiteral("FormDrovemarle"), {2, true, -1});
    // Read with IniFile rather than BillIni::read, so the section and key names on disk are pinned
    // down; a name wrong in both write and read would otherwise go unnoticed.
    platform::IniFile created(path);
    EXPECT_EQ(created.readString(QStringLiteral("FormDrovemarleBk"), QStringLiteral("PID_CLASS")),
              QStringLiteral("2"));
    EXPECT_EQ(created.readString(QStringLiteral("FormDrovemarleBk"), QStringLiteral("SUBGRID_INDEX")),
              QStringLiteral("-1"));
    EXPECT_EQ(created.readString(QStringLiteral("FormDrovemarleBk"), QStringLiteral("acc_check")),
              QStringLiteral("1"));

    // Another form's section stays; reading back gives what was written.
    platform::IniFile other(path);
    // This object was opened after the first write, so saving it adds the second section beside
    // the form's own.
    other.writeString(QStringLiteral("FormOtherBk"), QStringLiteral("PID_CLASS"), QStringLiteral("3"));
    other.save();
    // All three values differ from the first write, and 9 also differs from the fallback 14, so
    // what is read back can come neither from old content nor from a default.
    BillIni::write(dir, QStringLiteral("FormDrovemarle"), {1, false, 9});
    const BillFormChoices c = BillIni::read(dir, QStringLiteral("FormDrovemarle"), 14);
    EXPECT_EQ(c.pidClass, 1);
    EXPECT_FALSE(c.accCheck);
    EXPECT_EQ(c.subgridIndex, 9);
    // Opened anew to see the file as the second write left it.
    EXPECT_EQ(platform::IniFile(path).readString(QStringLiteral("FormOtherBk"), QStringLiteral("PID_CLASS")),
              QStringLiteral("3"));
}

namespace {

// One bad value: the file and its content, the value read (treated as absent) and what the
// problem must name.
struct BadValue
{
    const char *name;
    // Selects both how the case is written to disk and which reader is run on it.
    const char *file;
    QString key;   // as the file writes it
    QString value; // as the file holds it
    // Empty for a refused text. For Bill.ini it is the fallback as decimal text: "0" for PID_CLASS
    // and "12" for SUBGRID_INDEX.
    QString read;  // what the reader gives for it
    // Parts the message must contain besides file, key and quoted value. An empty list means the
    // value fits and no problem may be reported.
    QStringList named;
};

void writeIni(const QString &dir, const char *file, const QString &section, const QString &key,
              const QString &value)
{
    // Writes a single key, so the file's other settings are absent during the read. Those must not
    // be reported, as a bad case expects exactly one problem.
    platform::IniFile ini(QDir(dir).filePath(QString::fromLatin1(file)));
    ini.writeString(section, key, value);
    ini.save();
}

// Reads the case's file with its reader and gives the value the case is about.
QString readValue(const QString &dir, const BadValue &c, SettingProblems &problems)
{
    const QString file = QString::fromLatin1(c.file);
    if (file == BillKindIni::fileName())
        return BillKindIni::readBillKind(dir, &problems);
    BillSettings s;
    // The four text settings start out non-empty, so a reader that reported a bad value but left
    // the setting untouched would return "old" and fail the comparison.
    s.userid = s.storeid = s.STOCK_ID = s.DEP_NO = QStringLiteral("old");
    if (file == QuarvixIni::fileName()) {
        QuarvixIni::read(dir, s, &problems);
        return c.key == QLatin1String("userid") ? s.userid : s.storeid;
    }
    if (file == ParameterTable::fileName()) {
        // Here a value too long for its column ends up in problems and the read goes on, unlike
        // the structural faults that throw FileError.
        ParameterTable::read(dir, s, &problems);
        return c.key == QLatin1String("STOCK_ID") ? s.STOCK_ID : s.DEP_NO;
    }
    // 12 is the fallback column that the refused SUBGRID_INDEX cases expect back.
    const BillFormChoices choices = BillIni::read(dir, QStringLiteral("FormDrovemarle"), 12, &problems);
    // Turned into text so that numeric choices go through the same comparison as the text
    // settings.
    return QString::number(c.key == QLatin1String("PID_CLASS") ? choices.pidClass : choices.subgridIndex);
}

} // namespace

// A value that cannot fit the column or control it ends in is named (file, key, value) and read
// as absent; a value that fits, to its last character, is read as it is and named nowhere.
TEST(SettingValuesTest, ValuesThatCannotFitWhereTheyEndAreNamedAndTreatedAsAbsent)
{
    // Exactly at the limit of four characters. Adding one more makes the shortest Chinese kind
    // that has to be refused.
    const QString big5Kind = QStringLiteral("寄賣退貨");
    // The limits count differently. A bill kind is held to 4 characters: ABCDE is refused while
    // four Chinese characters pass. A user is held to 10 bytes: six Chinese characters take 12 and
    // are refused. The euro sign is refused however short the text. For the grid column, -1 is a
    // valid choice, while -5 and 99 give the fallback.
    const BadValue cases[] = {
        {"a bill kind of 5 characters",
         "BillKind.ini",
         QStringLiteral("billkind"),
         QStringLiteral("ABCDE"),
         {},
         {QStringLiteral("BILL_KIND"), QStringLiteral("4")}},
        {"a bill kind of 5 Chinese characters",
         "BillKind.ini",
         QStringLiteral("billkind"),
         big5Kind + u'一',
         {},
         {QStringLiteral("BILL_KIND")}},
        {"a bill kind with the euro sign",
         "BillKind.ini",
         QStringLiteral("billkind"),
         QStringLiteral("總€"),
         {},
         {QStringLiteral("'€'"), QStringLiteral("Big5")}},
        {"a bill kind of 4 Chinese characters fits",
         "BillKind.ini",
         QStringLiteral("billkind"),
         big5Kind,
         big5Kind,
         {}},
        {"a user of 11 characters",
         "Quarvix.ini",
         QStringLiteral("userid"),
         QStringLiteral("E0123456789"),
         {},
         {QStringLiteral("CHG_USER"), QStringLiteral("10")}},
        {"a user of 6 Chinese characters (12 bytes)",
         "Quarvix.ini",
         QStringLiteral("userid"),
         QStringLiteral("王小明王小明"),
         {},
         {QStringLiteral("CHG_USER")}},
        {"a user with the euro sign",
         "Quarvix.ini",
         QStringLiteral("userid"),
         QStringLiteral("E€1"),
         {},
         {QStringLiteral("'€'")}},
        {"a user of 10 characters fits",
         "Quarvix.ini",
         QStringLiteral("userid"),
         QStringLiteral("E012345678"),
         QStringLiteral("E012345678"),
         {}},
        {"a store of 11 characters",
         "Quarvix.ini",
         QStringLiteral("storeid"),
         QStringLiteral("TP012345678"),
         {},
         {QStringLiteral("STORE_ID")}},
        {"a warehouse of 11 characters",
         "Quarvix.dat",
         QStringLiteral("STOCK_ID"),
         QStringLiteral("W0123456789"),
         {},
         {QStringLiteral("STOCK_ID"), QStringLiteral("10")}},
        {"a department with the euro sign",
         "Quarvix.dat",
         QStringLiteral("DEP_NO"),
         QStringLiteral("D€"),
         {},
         {QStringLiteral("'€'")}},
        {"a department of 10 characters fits",
         "Quarvix.dat",
         QStringLiteral("DEP_NO"),
         QStringLiteral("D012345678"),
         QStringLiteral("D012345678"),
         {}},
        {"a product-code entry beyond the group",
         "Bill.ini",
         QStringLiteral("PID_CLASS"),
         QStringLiteral("7"),
         QStringLiteral("0"),
         {QStringLiteral("product-code group")}},
        {"a product-code entry that is no number",
         "Bill.ini",
         QStringLiteral("PID_CLASS"),
         QStringLiteral("two"),
         QStringLiteral("0"),
         {QStringLiteral("product-code group")}},
        {"a last-input column beyond the grid",
         "Bill.ini",
         QStringLiteral("SUBGRID_INDEX"),
         QStringLiteral("99"),
         QStringLiteral("12"),
         {QStringLiteral("last-input-column")}},
        {"a last-input column below the grid",
         "Bill.ini",
         QStringLiteral("SUBGRID_INDEX"),
         QStringLiteral("-5"),
         QStringLiteral("12"),
         {QStringLiteral("last-input-column")}},
        {"nothing selected, as the close step writes it",
         "Bill.ini",
         QStringLiteral("SUBGRID_INDEX"),
         QStringLiteral("-1"),
         QStringLiteral("-1"),
         {}},
        {"the last column fits",
         "Bill.ini",
         QStringLiteral("PID_CLASS"),
         QStringLiteral("3"),
         QStringLiteral("3"),
         {}},
    };
    for (const BadValue &c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = testsupport::newTestDirectory();
        const QString file = QString::fromLatin1(c.file);
        // Each ini file has its own section name, and a value written under another one would be
        // read as absent without any problem being reported.
        if (file == BillKindIni::fileName())
            writeIni(dir, c.file, QStringLiteral("Instoragebk"), c.key, c.value);
        else if (file == QuarvixIni::fileName())
            writeIni(dir, c.file, QStringLiteral("privite"), c.key, c.value);
        else if (file == BillIni::fileName())
            writeIni(dir, c.file, QStringLiteral("FormDrovemarleBk"), c.key, c.value);
        else {
            ParameterRow row = demoParameters();
            row.set(c.key, CdsFieldType::String, c.value);
            // The demo columns are 10 wide, but W0123456789 has 11 characters. Widening the text
            // columns to 40 gives the file room for it, so the limit being tested is the reader's
            // and not the file's.
            for (CdsField &field : row.fields)
                field.width = field.type == CdsFieldType::String ? 40 : 0;
            writeParameters(dir, row);
        }
        SettingProblems problems;
        // Compared as standard strings so that a failure prints readable text. A null and an empty
        // QString also become the same here.
        EXPECT_EQ(readValue(dir, c, problems).toStdString(), c.read.toStdString());
        if (c.named.isEmpty()) {
            EXPECT_TRUE(problems.isEmpty()) << problems.join(u'|').toStdString();
            // Nothing was reported, so there is no first message for the checks below to look at.
            continue;
        }
        // ASSERT rather than EXPECT, because first() below needs an entry. A wrong count ends the
        // whole test, including the cases still to come.
        ASSERT_EQ(problems.size(), 1) << problems.join(u'|').toStdString();
        // For PID_CLASS 7 the one message has to contain Bill.ini, PID_CLASS, "7" in its double
        // quotes, and then the case's own part, product-code group.
        for (const QString &part : QStringList{file, c.key, u'"' + c.value + u'"'} + c.named)
            EXPECT_TRUE(problems.first().contains(part))
                << "'" << part.toStdString() << "' not named in: " << problems.first().toStdString();
    }
}
