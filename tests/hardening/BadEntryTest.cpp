// What a clerk types into the bill form that its fields cannot take: text longer than the field,
// characters Big5 cannot hold, text in a number field, huge and negative numbers. A field refuses
// what it cannot hold with a message naming the field and keeps its former value; a text longer
// than its field is cut at a character boundary to the field's width in Big5 bytes; what a field
// took is what the database stores when the bill is saved.
#include "DbProbe.h"
#include "DemoBuilder.h"
#include "TestPaths.h"
#include "billform/DrovemarleFormLogic.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "platform/text/Big5.h"
#include "records/BillDataSets.h"
#include "settings/BillSettings.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

using Button = baseform::BaseDataFormLogic::Button;

namespace {

class BadEntryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
        suitedb::DemoBuilder::build({m_hostDir, false});
        data::AttachParams params;
        params.database = QDir(m_hostDir).filePath(suitedb::DemoBuilder::databaseFileName());
        m_db = std::make_unique<billtest::DbProbe>(params);
        m_form = std::make_unique<billform::DrovemarleFormLogic>(m_hostDir, m_prompter, m_settings);
        m_form->FormShow();
        ASSERT_TRUE(m_form->click(Button::New)) << m_prompter.texts().join(u'|').toStdString();
        set(header(), "PROVIDER_ID", QStringLiteral("F001"));
        set(header(), "STOCK_ID", QStringLiteral("W01"));
        set(header(), "TAX_KIND", QStringLiteral("0"));
        m_form->viewState().setMaskEdit1Text(QStringLiteral("2026/05/10"));
        lines().append();
        set(lines(), "TEMPPRODID", QStringLiteral("10010101"));
        set(lines(), "V_QTY", 3.0);
        m_prompter.clear();
    }

    platform::ClientDataSet &header() { return m_form->dataSets().CDS_Instorage; }
    platform::ClientDataSet &lines() { return m_form->dataSets().CDS_InstorageSub; }
    static platform::Field &field(platform::ClientDataSet &d, const char *name)
    {
        return *d.fieldByName(QString::fromLatin1(name));
    }
    static void set(platform::ClientDataSet &d, const char *name, const QVariant &v)
    {
        field(d, name).setValue(v);
    }

    QString m_hostDir;
    std::unique_ptr<billtest::DbProbe> m_db;
    platform::ScriptedPrompter m_prompter;
    settings::BillSettings m_settings;
    std::unique_ptr<billform::DrovemarleFormLogic> m_form;
};

const QString kLong = QString(300, QChar(0x5BC4));      // 300 × 寄: 600 bytes in Big5
const QString kMixedLong = QStringLiteral("A") + kLong; // an odd byte first: the cut falls mid-character

// Texts Big5 cannot hold (们 is simplified, € and the emoji have no Big5 form the database takes).
TEST_F(BadEntryTest, CharactersBig5CannotHoldAreRefusedAndTheFieldKeepsItsValue)
{
    const struct
    {
        bool ofHeader;
        const char *field;
    } fields[] = {{true, "NOTE"},    {true, "INVOICE_NUM"}, {true, "REC_MEM"},
                  {false, "REMARK"}, {false, "TEMPPRODID"}, {false, "V_UNIT"}};
    for (const auto &f : fields) {
        platform::ClientDataSet &d = f.ofHeader ? header() : lines();
        const QVariant before = field(d, f.field).value();
        for (const QString &bad : {QStringLiteral("我们"), QStringLiteral("€5"), QStringLiteral("ok😀")}) {
            try {
                set(d, f.field, bad);
                ADD_FAILURE() << f.field << " took " << bad.toStdString();
            } catch (const platform::DataSetError &e) {
                EXPECT_TRUE(e.message().contains(QString::fromLatin1(f.field))) << e.message().toStdString();
            }
            EXPECT_EQ(field(d, f.field).value(), before) << f.field << " after " << bad.toStdString();
        }
    }
}

TEST_F(BadEntryTest, TextLongerThanItsFieldIsCutToTheFieldsWidthAtACharacterBoundary)
{
    for (const char *name : {"NOTE", "INVOICE_NUM", "REC_MEM", "REC_ADD", "REC_PHONE"}) {
        for (const QString &text : {kLong, kMixedLong}) {
            set(header(), name, text);
            const QString stored = field(header(), name).asString();
            const int width = field(header(), name).size();
            EXPECT_TRUE(text.startsWith(stored)) << name;
            EXPECT_LE(platform::Big5::byteWidth(stored), width) << name;
            EXPECT_GE(platform::Big5::byteWidth(stored), width - 1) << name << ": cut more than a character";
        }
    }
    set(lines(), "REMARK", kMixedLong);
    EXPECT_EQ(field(lines(), "REMARK").asString(), kMixedLong.left(25)) << "A and 24 × 寄: 49 of 50 bytes";
}

TEST_F(BadEntryTest, TextInANumberFieldIsRefusedAndTheFieldKeepsItsValue)
{
    const struct
    {
        bool ofHeader;
        const char *field;
    } fields[] = {{true, "TOTAL_DISCOUNT2"}, {true, "IDISCOUNT"}, {false, "V_QTY"},
                  {false, "B_PRICE"},        {false, "U_DIS"},    {false, "V_GIVE_QTY"}};
    for (const auto &f : fields) {
        platform::ClientDataSet &d = f.ofHeader ? header() : lines();
        const QVariant before = field(d, f.field).value();
        for (const char *bad : {"abc", "12abc", "1,5", "3 4", "nan", "inf", "-inf", "1e999", "0x10", "五"}) {
            EXPECT_THROW(set(d, f.field, QString::fromUtf8(bad)), platform::DataSetError)
                << f.field << " took " << bad;
            EXPECT_EQ(field(d, f.field).value(), before) << f.field << " after " << bad;
        }
    }
}

// A line of a huge and a negative quantity under exact amounts stays as typed; the bill holding it
// is refused at the save when its totals leave the 32-bit range, and saved when they do not.
TEST_F(BadEntryTest, HugeAndNegativeNumbersAreKeptAsTypedAndSavedWhenTheTotalsCanHoldThem)
{
    set(lines(), "V_QTY", QStringLiteral("-4"));
    EXPECT_DOUBLE_EQ(field(lines(), "V_QTY").asFloat(), -4);
    set(lines(), "V_QTY", QStringLiteral("1e300"));
    EXPECT_DOUBLE_EQ(field(lines(), "V_QTY").asFloat(), 1e300);
    lines().post();
    EXPECT_FALSE(m_form->click(Button::Save));
    EXPECT_EQ(header().state(), platform::DataSetState::Insert);

    lines().edit();
    set(lines(), "V_QTY", QStringLiteral("-4"));
    set(lines(), "REMARK", kMixedLong);
    lines().post();
    set(header(), "NOTE", kMixedLong);
    set(header(), "TOTAL_DISCOUNT2", QStringLiteral("-25.5"));
    m_prompter.clear();
    ASSERT_TRUE(m_form->click(Button::Save)) << m_prompter.texts().join(u'|').toStdString();
    const QString billId = field(header(), "MASTERBILLID").asString();
    const QVariantMap stored =
        m_db->rows(QStringLiteral(
                       "SELECT M.NOTE, M.TOTAL_DISCOUNT2, S.REMARK, S.V_QTY, S.QTY FROM INSTORAGEBK_MASTER M "
                       "JOIN INSTORAGEBK_SUB S ON S.MASTERBILLID = M.MASTERBILLID WHERE M.MASTERBILLID = :M"),
                   {{QStringLiteral("M"), billId}})
            .value(0);
    EXPECT_EQ(stored.value(QStringLiteral("NOTE")).toString(), field(header(), "NOTE").asString());
    EXPECT_EQ(stored.value(QStringLiteral("REMARK")).toString(), kMixedLong.left(25));
    EXPECT_DOUBLE_EQ(stored.value(QStringLiteral("TOTAL_DISCOUNT2")).toDouble(), -25.5);
    EXPECT_DOUBLE_EQ(stored.value(QStringLiteral("V_QTY")).toDouble(), -4);
}

} // namespace
