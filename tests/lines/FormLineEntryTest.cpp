// The bill form's logic binds line entry: a code typed on a line of a new bill fills the line
// through the form's own data sets, the product-code group and the unit menu of its view state and
// the desktop it was given, and the header totals follow the stored line.
#include "LineEntryDatabase.h"
#include "billform/DrovemarleFormLogic.h"
#include "platform/cdsfile/CdsFile.h"
#include "platform/dataset/Field.h"

#include <QDir>

using testlines::LineEntryDatabase;

namespace {

class FormLineEntryTest : public LineEntryDatabase
{
protected:
    void SetUp() override
    {
        LineEntryDatabase::SetUp();
        QList<platform::CdsField> fields = {
            {QStringLiteral("Form_name"), platform::CdsFieldType::String, 50}};
        platform::CdsRow row = {billform::DrovemarleFormLogic::componentName()};
        for (const char *right : {"S_INSERT", "S_DELETE", "S_EDIT", "S_POST", "S_BROWSE", "S_PRINT"}) {
            fields.append({QString::fromLatin1(right), platform::CdsFieldType::Integer, 0});
            row.append(1);
        }
        platform::CdsFile power(fields);
        power.appendRow(row);
        power.save(QDir(m_hostDir).filePath(QStringLiteral("Power.dat")));
        // The header rules check the user and the supplier against their tables.
        execute({QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME) VALUES ('E001', '王小明')"),
                 QStringLiteral("INSERT INTO PROVIDER (PROVIDER_ID, PROVIDER_NAME, TAX_KIND, PRICE_FLAG) "
                                "VALUES ('F1', '試驗廠商', '0', '0')")});
        m_form = std::make_unique<billform::DrovemarleFormLogic>(m_hostDir, m_prompter, m_settings);
        m_form->setDesktop(m_desktop);
    }
    void TearDown() override
    {
        m_form.reset();
        LineEntryDatabase::TearDown();
    }
    platform::Field *formLine(const char *name)
    {
        return m_form->dataSets().CDS_InstorageSub.fieldByName(QString::fromLatin1(name));
    }
    platform::Field *formHeader(const char *name)
    {
        return m_form->dataSets().CDS_Instorage.fieldByName(QString::fromLatin1(name));
    }
    std::unique_ptr<billform::DrovemarleFormLogic> m_form;
};

TEST_F(FormLineEntryTest, TypedCodeFillsTheLineAndTheTotalsFollow)
{
    data::BillDataSets &sets = m_form->dataSets();
    sets.openHeadersOfKind(QString());
    sets.CDS_Instorage.insert();
    formHeader("MASTERBILLID")->setAsString(QStringLiteral("WAIT"));
    formHeader("PROVIDER_ID")->setAsString(QStringLiteral("F1"));
    formHeader("BILL_DATE")->setAsString(QStringLiteral("2026/05/10"));
    formHeader("PRICE_FLAG")->setAsString(QStringLiteral("0"));
    formHeader("STOCK_ID")->setAsString(QStringLiteral("W01"));
    formHeader("TAX_KIND")->setAsString(QStringLiteral("0"));
    formHeader("IDISCOUNT")->setAsFloat(100);
    m_form->viewState().setProductCodeIndex(2); // 國際條碼

    sets.CDS_InstorageSub.append();
    formLine("TEMPPRODID")->setAsString(QStringLiteral("4710000000011"));
    EXPECT_EQ(formLine("PROD_ID")->asString(), QStringLiteral("P001"));
    EXPECT_DOUBLE_EQ(formLine("B_PRICE")->asFloat(), 120);
    EXPECT_DOUBLE_EQ(formLine("AMT")->asFloat(), 114);
    EXPECT_EQ(m_form->viewState().unitMenuCaptions(),
              QStringList({QStringLiteral("支"), QStringLiteral("盒"), QStringLiteral("箱")}));
    sets.CDS_InstorageSub.post();
    EXPECT_DOUBLE_EQ(formHeader("TOTAL_AMT")->asFloat(), 114);
    EXPECT_DOUBLE_EQ(formHeader("TOTAL_TAX")->asFloat(), 6);
    EXPECT_DOUBLE_EQ(formHeader("TOTAL_MONEY")->asFloat(), 120);

    sets.CDS_InstorageSub.append();
    formLine("TEMPPRODID")->setAsString(QStringLiteral("P001")); // not a barcode
    EXPECT_EQ(m_prompter.texts(), QStringList({QStringLiteral("商品代號輸入錯誤..!")}));
    EXPECT_EQ(m_desktop.keys(), QList<int>({Qt::Key_Left}));
}

} // namespace
