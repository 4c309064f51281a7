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
    QList<CdsField> fields;
    platform::CdsRow values;
    void set(const QString &name, CdsFieldType type, const QVariant &value)
    {
        for (int i = 0; i < fields.size(); ++i) {
            if (fields[i].name == name) {
                fields[i] = {name, type, type == CdsFieldType::String ? 10 : 0};
                values[i] = value;
                return;
            }
        }
        fields.append({name, type, type == CdsFieldType::String ? 10 : 0});
        values.append(value);
    }
};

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
    row.set(QStringLiteral("TOTAL_KIND"), CdsFieldType::Integer, 1);
    row.set(QStringLiteral("TAX_IN"), CdsFieldType::Float, 0.05);
    row.set(QStringLiteral("PROD_CODE"), CdsFieldType::Integer, 1);
    return row;
}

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
    s.userid = QStringLiteral("old");
    EXPECT_EQ(BillKindIni::readBillKind(dir), QString());
    QuarvixIni::read(dir, s);
    EXPECT_EQ(s.userid, QString());
    EXPECT_EQ(s.storeid, QString());
}

TEST(SettingsIniTest, BillKindAndUserComeFromTheirSections)
{
    const QString dir = testsupport::newTestDirectory();
    platform::IniFile kind(QDir(dir).filePath(BillKindIni::fileName()));
    kind.writeString(QStringLiteral("Instoragebk"), QStringLiteral("billkind"), QStringLiteral("總部"));
    kind.save();
    platform::IniFile quarvix(QDir(dir).filePath(QuarvixIni::fileName()));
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
    s.buyClass = QStringLiteral("S");
    ParameterTable::read(dir, s);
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
        std::function<bool(const BillSettings &)> check;
    };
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
        std::function<void(const QString &)> make;
    };
    const QList<Case> cases = {
        {"no file", [](const QString &) {}},
        {"no ACC_LINK field",
         [](const QString &dir) {
             ParameterRow row = demoParameters();
             const int i =
                 int(std::find_if(row.fields.begin(), row.fields.end(),
                                  [](const CdsField &f) { return f.name == QStringLiteral("ACC_LINK"); }) -
                     row.fields.begin());
             row.fields.removeAt(i);
             row.values.removeAt(i);
             writeParameters(dir, row);
         }},
        {"no record", [](const QString &dir) { writeParameters(dir, demoParameters(), false); }},
        {"TOTAL_KIND not a number",
         [](const QString &dir) {
             ParameterRow row = demoParameters();
             row.set(QStringLiteral("TOTAL_KIND"), CdsFieldType::String, QStringLiteral("x"));
             writeParameters(dir, row);
         }},
    };
    for (const Case &c : cases) {
        const QString dir = testsupport::newTestDirectory(QStringLiteral("bad"));
        c.make(dir);
        BillSettings s;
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
    const BillFormChoices c = BillIni::read(dir, QStringLiteral("FormDrovemarle"), 14);
    EXPECT_EQ(c.pidClass, 0);
    EXPECT_FALSE(c.accCheck);
    EXPECT_EQ(c.subgridIndex, 14);
}

TEST(BillIniTest, WriteCreatesTheFormsSectionWithItsThreeKeysAndKeepsOthers)
{
    const QString dir = testsupport::newTestDirectory();
    const QString path = QDir(dir).filePath(BillIni::fileName());
    BillIni::write(dir, QStringLiteral("FormDrovemarle"), {2, true, -1});
    platform::IniFile created(path);
    EXPECT_EQ(created.readString(QStringLiteral("FormDrovemarleBk"), QStringLiteral("PID_CLASS")),
              QStringLiteral("2"));
    EXPECT_EQ(created.readString(QStringLiteral("FormDrovemarleBk"), QStringLiteral("SUBGRID_INDEX")),
              QStringLiteral("-1"));
    EXPECT_EQ(created.readString(QStringLiteral("FormDrovemarleBk"), QStringLiteral("acc_check")),
              QStringLiteral("1"));

    // Another form's section stays; reading back gives what was written.
    platform::IniFile other(path);
    other.writeString(QStringLiteral("FormOtherBk"), QStringLiteral("PID_CLASS"), QStringLiteral("3"));
    other.save();
    BillIni::write(dir, QStringLiteral("FormDrovemarle"), {1, false, 9});
    const BillFormChoices c = BillIni::read(dir, QStringLiteral("FormDrovemarle"), 14);
    EXPECT_EQ(c.pidClass, 1);
    EXPECT_FALSE(c.accCheck);
    EXPECT_EQ(c.subgridIndex, 9);
    EXPECT_EQ(platform::IniFile(path).readString(QStringLiteral("FormOtherBk"), QStringLiteral("PID_CLASS")),
              QStringLiteral("3"));
}
