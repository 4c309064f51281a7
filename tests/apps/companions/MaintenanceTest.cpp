// The maintenance libraries: a new supplier or product is checked (Big5, widths, code lists, packs,
// codes that would lead to two products), written with the columns the bill form reads, refused
// with a message when its code is taken (also when another workstation takes it meanwhile); the
// dialogs add and keep the created code; Vantrel and Ombrace through the library caller give the
// code back to the caller, and nothing a window throws crosses them into the caller.
#include "Common/RecordInsert.h"
#include "CompanionHost.h"
#include "Fennick/ProductStore.h"
#include "Fennick/ui/ProductDialog.h"
#include "Gorsebeck/SupplierStore.h"
#include "Gorsebeck/ui/SupplierDialog.h"
#include "TestDatabase.h"
#include "TestRows.h"
#include "data/FbError.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "platform/desktop/ErrorBoundary.h"
#include "platform/desktop/HostDirectory.h"
#include "platform/desktop/QLibraryCaller.h"
#include "platform/ini/IniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

using companiontest::TestRows;
using fennick::ProductRecord;
using fennick::ProductStore;
using gorsebeck::SupplierRecord;
using gorsebeck::SupplierStore;

namespace {

// The stores take the day as an argument, so the change date in a written row can be compared with
// a fixed text whatever day the tests run.
const QDate kToday(2026, 12, 28);

// Input fields are found by object name, which in both dialogs is the database column's name. The
// fatal assertion needs a function that returns void, and it leaves only this helper: the calling
// test records the failure and goes on.
void type(QWidget *dialog, const char *field, const QString &text)
{
    auto *edit = dialog->findChild<QLineEdit *>(QLatin1String(field));
    ASSERT_NE(edit, nullptr) << field;
    edit->setText(text);
}

// The click runs the dialog's handler before it returns, so a test can read errorText(), result()
// or createdCode() on the next line without waiting for events.
void clickOk(QWidget *dialog)
{
    dialog->findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
}

// Each test gets a fresh database copy with supplier F001 and one product. That product's own
// code, second code, barcode and inner-pack barcode are four different values, so a clash can be
// traced to the one column that holds it.
class MaintenanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_params = testsupport::embeddedParams(testsupport::copyOfSchemaDatabase());
        m_rows = std::make_unique<TestRows>(m_params);
        m_rows->addSupplier(QStringLiteral("F001"), QStringLiteral("大華食品股份有限公司"));
        m_rows->exec(QStringLiteral(
            "INSERT INTO PRODUCT (PROD_ID, PROD_ID2, PROD_BARCODE, PACK1_BARCODE, PROD_NAME) "
            "VALUES ('10010101', 'F001-010101', '4712001011010', '14712001011017', '洋芋片')"));
    }
    // The SQL must name its parameter :CODE; the one value serves every place where it appears.
    // With no match the result is an empty map, whose fields read as empty texts, so a missing row
    // shows up as a failed comparison and not as a crash.
    QVariantMap row(const QString &sql, const QString &code)
    {
        const QList<QVariantMap> rows = m_rows->rows(sql, {{QStringLiteral("CODE"), code}});
        return rows.isEmpty() ? QVariantMap() : rows.first();
    }

    data::AttachParams m_params;
    std::unique_ptr<TestRows> m_rows;
};

TEST_F(MaintenanceTest, SupplierChecksNameTheFieldAtFault)
{
    // Only code and name are set, so this also shows that the record's default values pass the
    // checks. Each case below starts from this record and breaks one thing.
    SupplierRecord good;
    good.providerId = QStringLiteral("F100");
    good.providerName = QStringLiteral("新竹好物有限公司");
    EXPECT_TRUE(SupplierStore::problems(good).isEmpty())
        << SupplierStore::problems(good).join(u' ').toStdString();

    // Widths are counted in Big5 bytes, not characters: 26 Chinese characters take 52 bytes and
    // exceed the name's 50, although 26 alone would fit. The code limit is passed by one, with 11
    // characters against 10. The character that Big5 lacks must be named in the message. Discounts
    // 0 and 101 lie just outside the accepted range, and the closing day is tried both as too
    // large a number and as no number.
    const QList<std::pair<std::function<void(SupplierRecord &)>, QString>> cases{
        {[](SupplierRecord &r) { r.providerId.clear(); }, QStringLiteral("請輸入廠商編號")},
        {[](SupplierRecord &r) { r.providerId = QStringLiteral("F1234567890"); },
         QStringLiteral("廠商編號最多 10")},
        {[](SupplierRecord &r) { r.providerId = QStringLiteral("F 1"); }, QStringLiteral("空白")},
        {[](SupplierRecord &r) { r.providerName = QString(26, QChar(0x5927)); },
         QStringLiteral("廠商名稱最多 50")},
        {[](SupplierRecord &r) { r.providerName = QStringLiteral("我们的店"); },
         QStringLiteral("無法儲存的字元「们」")},
        {[](SupplierRecord &r) { r.taxKind = QStringLiteral("5"); }, QStringLiteral("稅別")},
        {[](SupplierRecord &r) { r.priceFlag = QStringLiteral("4"); }, QStringLiteral("取用價格")},
        {[](SupplierRecord &r) { r.closeAccDate = QStringLiteral("32"); }, QStringLiteral("結帳日")},
        {[](SupplierRecord &r) { r.closeAccDate = QStringLiteral("月底"); }, QStringLiteral("結帳日")},
        {[](SupplierRecord &r) { r.discount = 0; }, QStringLiteral("付款折扣")},
        {[](SupplierRecord &r) { r.discount = 101; }, QStringLiteral("付款折扣")},
    };
    // Each round changes a fresh copy, so faults do not pile up. Exactly one problem is expected:
    // a single fault must not bring a second message about another field with it.
    for (const auto &[change, says] : cases) {
        SupplierRecord r = good;
        change(r);
        const QStringList problems = SupplierStore::problems(r);
        ASSERT_EQ(problems.size(), 1) << says.toStdString() << ": " << problems.join(u' ').toStdString();
        EXPECT_TRUE(problems.first().contains(says)) << problems.first().toStdString();
    }
}

TEST_F(MaintenanceTest, SupplierIsWrittenWithWhatTheBillFormReadsAndNotTwice)
{
    SupplierRecord r;
    r.providerId = QStringLiteral("F100");
    r.providerName = QStringLiteral("新竹好物有限公司");
    r.taxKind = QStringLiteral("1");
    r.priceFlag = QStringLiteral("2");
    r.discount = 95;
    r.closeAccDate = QStringLiteral("25");
    r.accountOwner = QStringLiteral("F001");
    // insert() reports through its return value: an empty text means the row was stored, anything
    // else is the reason for the refusal, ready to be shown to the user.
    ASSERT_EQ(SupplierStore::insert(m_rows->attachment(), r, QStringLiteral("E001"), kToday), QString());
    const QVariantMap written =
        row(QStringLiteral("SELECT * FROM PROVIDER WHERE PROVIDER_ID = :CODE"), r.providerId);
    EXPECT_EQ(written[QStringLiteral("PROVIDER_NAME")].toString(), r.providerName);
    EXPECT_EQ(written[QStringLiteral("TAX_KIND")].toString(), QStringLiteral("1"));
    EXPECT_EQ(written[QStringLiteral("PRICE_FLAG")].toString(), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(written[QStringLiteral("IDISCOUNT")].toDouble(), 95);
    EXPECT_EQ(written[QStringLiteral("CLOSE_ACCDATE")].toString(), QStringLiteral("25"));
    EXPECT_EQ(written[QStringLiteral("PROVIDER_IDAC")].toString(), QStringLiteral("F001"));
    // User and day are not part of the record; they come from the last two arguments of insert().
    // The day is kept as text with slashes, so it is compared as text.
    EXPECT_EQ(written[QStringLiteral("CHG_USER")].toString(), QStringLiteral("E001"));
    EXPECT_EQ(written[QStringLiteral("CHG_DATE")].toString(), QStringLiteral("2026/12/28"));

    // Only the name changes, so the refusal can come from nothing but the code F100, which the
    // insert above has just stored.
    r.providerName = QStringLiteral("另一家");
    EXPECT_TRUE(
        SupplierStore::insert(m_rows->attachment(), r, QString(), kToday).contains(QStringLiteral("已存在")));
    // The account owner has to be a supplier that exists. F101 itself is free and F999 is not in
    // the table, so the message must name F999 and not the new code.
    SupplierRecord orphan;
    orphan.providerId = QStringLiteral("F101");
    orphan.providerName = QStringLiteral("無主廠商");
    orphan.accountOwner = QStringLiteral("F999");
    EXPECT_TRUE(SupplierStore::insert(m_rows->attachment(), orphan, QString(), kToday)
                    .contains(QStringLiteral("F999")));
    // F001 from SetUp and F100 make two; neither of the refused records has left a row behind.
    EXPECT_EQ(m_rows->value(QStringLiteral("SELECT COUNT(*) FROM PROVIDER")).toInt(), 2);
    // F001 was added without a discount. It must still hold null, which shows that storing F100
    // with 95 changed no other supplier's row.
    EXPECT_TRUE(row(QStringLiteral("SELECT IDISCOUNT FROM PROVIDER WHERE PROVIDER_ID = :CODE"),
                    QStringLiteral("F001"))[QStringLiteral("IDISCOUNT")]
                    .isNull());
}

// The store checks that a code is free before it inserts; another workstation can add the same
// code between that check and the insert. The key then refuses the row: the reason is the one the
// store gives, nothing is written, and any other refusal still reaches the dialog as an error.
TEST_F(MaintenanceTest, AnInsertRefusedByTheKeyGivesTheStoresReason)
{
    // This statement goes to the table directly. SupplierStore::insert would find F001 in its own
    // check and stop there, and the refusal by the key would not be reached.
    const QString insertSql = QStringLiteral(
        "INSERT INTO PROVIDER (PROVIDER_ID, PROVIDER_NAME) VALUES (:PROVIDER_ID, :PROVIDER_NAME)");
    // Each call has a read-write transaction of its own, which ends with the lambda, so a refused
    // insert cannot affect the next one. The lambda contains no commit, yet F201 is read back
    // below. The text "taken" stands for the reason a store would hand over; it comes back only
    // when the key refuses the row.
    auto insert = [&](const QString &code, const QString &name) {
        data::Transaction transaction(m_rows->attachment(), data::TransactionKind::ReadWrite);
        data::Statement statement(transaction, insertSql);
        statement.bind(QStringLiteral("PROVIDER_ID"), code).bind(QStringLiteral("PROVIDER_NAME"), name);
        return companions::insertOnce(statement, transaction, QStringLiteral("taken"));
    };
    EXPECT_EQ(insert(QStringLiteral("F001"), QStringLiteral("另一家")), QStringLiteral("taken"));
    // The existing row must keep its name: the duplicate is refused and does not overwrite it.
    EXPECT_EQ(m_rows->value(QStringLiteral("SELECT PROVIDER_NAME FROM PROVIDER WHERE PROVIDER_ID = 'F001'")),
              QVariant(QStringLiteral("大華食品股份有限公司")));

    EXPECT_EQ(insert(QStringLiteral("F201"), QStringLiteral("新廠商")), QString());
    EXPECT_EQ(m_rows->value(QStringLiteral("SELECT PROVIDER_NAME FROM PROVIDER WHERE PROVIDER_ID = 'F201'")),
              QVariant(QStringLiteral("新廠商")));

    // A name longer than its column is refused for another reason than the key.
    EXPECT_THROW(insert(QStringLiteral("F202"), QString(60, u'x')), data::FbError);
}

TEST_F(MaintenanceTest, SupplierDialogAddsAndKeepsTheCodeOrShowsWhy)
{
    // One dialog goes through all three attempts. A refusal leaves it open with its fields as
    // typed, which is why the name entered once here is still there when F200 is finally stored.
    gorsebeck::SupplierDialog dialog(m_rows->attachment(), QStringLiteral("E002"));
    type(&dialog, "PROVIDER_ID", QStringLiteral("F001"));
    type(&dialog, "PROVIDER_NAME", QStringLiteral("重複的廠商"));
    clickOk(&dialog);
    EXPECT_TRUE(dialog.errorText().contains(QStringLiteral("已存在"))) << dialog.errorText().toStdString();
    // A caller tells success by the created code, so after a refusal it must be empty, even though
    // F001 does exist in the table.
    EXPECT_TRUE(dialog.createdCode().isEmpty());
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    type(&dialog, "PROVIDER_ID", QStringLiteral("F200"));
    // The discount is a plain text field, so words can be typed into it. The dialog has to catch
    // them before a number reaches the record; the code F200 is free by now, which leaves the
    // discount as the only fault.
    type(&dialog, "IDISCOUNT", QStringLiteral("九五"));
    clickOk(&dialog);
    EXPECT_TRUE(dialog.errorText().contains(QStringLiteral("付款折扣須為數字")))
        << dialog.errorText().toStdString();

    type(&dialog, "IDISCOUNT", QStringLiteral("98"));
    // The entry at index 2 must be stored as code "2", as checked below. Reordering the list would
    // therefore change what is written to TAX_KIND.
    dialog.findChild<QComboBox *>(QStringLiteral("TAX_KIND"))->setCurrentIndex(2);
    clickOk(&dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << dialog.errorText().toStdString();
    EXPECT_EQ(dialog.createdCode(), QStringLiteral("F200"));
    const QVariantMap written =
        row(QStringLiteral("SELECT * FROM PROVIDER WHERE PROVIDER_ID = :CODE"), QStringLiteral("F200"));
    EXPECT_EQ(written[QStringLiteral("TAX_KIND")].toString(), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(written[QStringLiteral("IDISCOUNT")].toDouble(), 98);
}

TEST_F(MaintenanceTest, ProductChecksPacksAndCodes)
{
    // Code, name and unit are all that a product needs. Packs, barcodes and supplier are left out,
    // so their absence must not count as a problem.
    ProductRecord good;
    good.prodId = QStringLiteral("20010101");
    good.name = QStringLiteral("綠茶");
    good.unit = QStringLiteral("瓶");
    EXPECT_TRUE(ProductStore::problems(good).isEmpty());
    // A pack needs both its unit and its quantity, so the inner pack is tried with each half
    // missing. A barcode equal to the product's own code is refused within the record itself,
    // without looking at the database. The size text is measured in Big5 bytes: 16 Chinese
    // characters take 32, over the limit of 30.
    const QList<std::pair<std::function<void(ProductRecord &)>, QString>> cases{
        {[](ProductRecord &r) { r.unit.clear(); }, QStringLiteral("請輸入單位")},
        {[](ProductRecord &r) { r.pack1Name = QStringLiteral("打"); },
         QStringLiteral("內包須同時有單位和數量")},
        {[](ProductRecord &r) { r.pack1Qty = 12; }, QStringLiteral("內包須同時有單位和數量")},
        {[](ProductRecord &r) {
             // The outer pack is complete, with unit and quantity, so the only thing left to
             // complain about is the inner pack it would have to contain.
             r.pack2Name = QStringLiteral("箱");
             r.pack2Qty = 4;
         },
         QStringLiteral("有外包須先有內包")},
        {[](ProductRecord &r) { r.stdCost = -1; }, QStringLiteral("進價")},
        {[](ProductRecord &r) { r.barcode = r.prodId; }, QStringLiteral("不可重複")},
        {[](ProductRecord &r) { r.scale = QString(16, QChar(0x5927)); }, QStringLiteral("規格最多 30")},
    };
    for (const auto &[change, says] : cases) {
        ProductRecord r = good;
        change(r);
        const QStringList problems = ProductStore::problems(r);
        ASSERT_EQ(problems.size(), 1) << says.toStdString() << ": " << problems.join(u' ').toStdString();
        EXPECT_TRUE(problems.first().contains(says)) << problems.first().toStdString();
    }
}

TEST_F(MaintenanceTest, ProductIsFoundByItsCodesAndNoCodeLeadsToTwoProducts)
{
    // The supplier's name, the average cost and the discount rate are not set here. The store has
    // to fill them in, and the checks below show with what.
    ProductRecord r;
    r.prodId = QStringLiteral("20010101");
    r.barcode = QStringLiteral("4712002010103");
    r.name = QStringLiteral("綠茶");
    r.unit = QStringLiteral("瓶");
    r.pack1Name = QStringLiteral("打");
    r.pack1Qty = 12;
    r.stdCost = 15;
    r.salePrice = 25;
    r.providerId = QStringLiteral("F001");
    r.taxFree = true;
    ASSERT_EQ(ProductStore::insert(m_rows->attachment(), r, QStringLiteral("E001"), kToday), QString());
    // The bill line's product read, by the barcode.
    const QVariantMap found =
        row(QStringLiteral("SELECT PROD_ID, UNITNAME, PACK1, PACK1_QTY, STD_COST, AVG_COST, "
                           "SALE_PRICE, STOCK_QTY, U_DIS, FREE_TAX, TAX_KIND, PROVIDER_ID, "
                           "PROVIDER_NAME, FLAG FROM PRODUCT WHERE PROD_ID = :CODE OR "
                           "PROD_BARCODE = :CODE OR PROD_ID2 = :CODE"),
            r.barcode);
    // The query accepts a product's code, its barcode or its second code. Searching by barcode and
    // getting the product code back shows that the row can be reached by more than its key.
    EXPECT_EQ(found[QStringLiteral("PROD_ID")].toString(), r.prodId);
    EXPECT_EQ(found[QStringLiteral("PACK1")].toString(), QStringLiteral("打"));
    EXPECT_DOUBLE_EQ(found[QStringLiteral("PACK1_QTY")].toDouble(), 12);
    // A new product has no purchases to average, so its average cost starts at the standard cost
    // of 15.
    EXPECT_DOUBLE_EQ(found[QStringLiteral("AVG_COST")].toDouble(), 15);
    EXPECT_DOUBLE_EQ(found[QStringLiteral("U_DIS")].toDouble(), 100);
    // For a tax-free product this column holds an amount, not a yes or no: it is the cost of 15
    // and not the sale price of 25.
    EXPECT_DOUBLE_EQ(found[QStringLiteral("FREE_TAX")].toDouble(), 15);
    EXPECT_EQ(found[QStringLiteral("TAX_KIND")].toString(), QStringLiteral("免稅"));
    EXPECT_EQ(found[QStringLiteral("STOCK_QTY")].toString(), QStringLiteral("Y"));
    // The record carries only F001; the name was looked up in PROVIDER and copied into the product
    // row, where the bill line reads it without a join.
    EXPECT_EQ(found[QStringLiteral("PROVIDER_NAME")].toString(), QStringLiteral("大華食品股份有限公司"));
    EXPECT_EQ(found[QStringLiteral("FLAG")].toString(), QStringLiteral("商品"));

    // Each pair is a code and the product that already owns it. The code is tried as a new
    // product's barcode, so the check has to look across columns: it must find the value in
    // another product's main code, second code or inner-pack barcode, since a scan of it could
    // otherwise lead to two products.
    const QList<std::pair<QString, QString>> clashes{
        {QStringLiteral("10010101"), QStringLiteral("10010101")},       // another's code as the new code
        {QStringLiteral("F001-010101"), QStringLiteral("10010101")},    // another's second code
        {QStringLiteral("14712001011017"), QStringLiteral("10010101")}, // another's inner-pack barcode
    };
    for (const auto &[code, owner] : clashes) {
        // The copy gets a free product code, as 20010101 is stored by now and would be refused
        // first. The barcode is then the only possible clash.
        ProductRecord clash = r;
        clash.prodId = QStringLiteral("20010199");
        clash.barcode = code;
        const QString refused = ProductStore::insert(m_rows->attachment(), clash, QString(), kToday);
        // The message has to name both the clashing code and its owner: the owner's number differs
        // from the typed code in two of the three cases.
        EXPECT_TRUE(refused.contains(code) && refused.contains(owner)) << refused.toStdString();
    }
    ProductRecord unknownSupplier = r;
    unknownSupplier.prodId = QStringLiteral("20010102");
    // The copied barcode belongs to 20010101 by now. Left in place, it would cause a refusal of
    // its own and hide the one about the unknown supplier F999.
    unknownSupplier.barcode.clear();
    unknownSupplier.providerId = QStringLiteral("F999");
    EXPECT_TRUE(ProductStore::insert(m_rows->attachment(), unknownSupplier, QString(), kToday)
                    .contains(QStringLiteral("F999")));
    // The product from SetUp and 20010101 make two, so none of the four refused records was
    // stored.
    EXPECT_EQ(m_rows->value(QStringLiteral("SELECT COUNT(*) FROM PRODUCT")).toInt(), 2);
}

TEST_F(MaintenanceTest, ProductDialogAddsAndKeepsTheCode)
{
    // The user given to the constructor, E002, must end up in CHG_USER. As with suppliers, the
    // same dialog is used again after the refusal and keeps what was typed.
    fennick::ProductDialog dialog(m_rows->attachment(), QStringLiteral("E002"));
    type(&dialog, "PROD_ID", QStringLiteral("20010101"));
    type(&dialog, "PROD_NAME", QStringLiteral("綠茶"));
    clickOk(&dialog);
    EXPECT_TRUE(dialog.errorText().contains(QStringLiteral("請輸入單位")))
        << dialog.errorText().toStdString();
    type(&dialog, "UNITNAME", QStringLiteral("瓶"));
    // The cost is a spin box, so it can only hold a number and needs no check for text as the
    // supplier's discount does.
    dialog.findChild<QDoubleSpinBox *>(QStringLiteral("STD_COST"))->setValue(15);
    // This box decides between the two kinds of product: ticked, the row is flagged as raw
    // material (原料) in place of the 商品 that the store test above finds.
    dialog.findChild<QCheckBox *>(QStringLiteral("RAW"))->setChecked(true);
    clickOk(&dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << dialog.errorText().toStdString();
    EXPECT_EQ(dialog.createdCode(), QStringLiteral("20010101"));
    const QVariantMap written =
        row(QStringLiteral("SELECT STD_COST, FLAG, CHG_USER FROM PRODUCT WHERE PROD_ID = :CODE"),
            QStringLiteral("20010101"));
    EXPECT_DOUBLE_EQ(written[QStringLiteral("STD_COST")].toDouble(), 15);
    EXPECT_EQ(written[QStringLiteral("FLAG")].toString(), QStringLiteral("原料"));
    EXPECT_EQ(written[QStringLiteral("CHG_USER")].toString(), QStringLiteral("E002"));
}

// Another workstation stores the same code between a store's checks and its insert (here a
// trigger commits that row in a transaction of its own just before the insert): the store says
// the code is taken, whether the table's key is a primary key constraint or, as a database the
// suite shares may have it, a unique index, which the engine reports under another code.
TEST_F(MaintenanceTest, ACodeStoredElsewhereMeanwhileIsRefusedWithTheStoresOwnMessage)
{
    data::Attachment &db = m_rows->attachment();
    // The trigger's own insert fires the same trigger again. The name ELSEWHERE marks that inner
    // row and ends the recursion; IS DISTINCT FROM also lets a null name through, where a plain
    // comparison would not. The inner row is committed in its autonomous transaction, so it stays
    // when the outer insert fails, and the outer insert then meets a key that was free when the
    // store checked it.
    for (const auto &[table, key, name] : {std::tuple{"PROVIDER", "PROVIDER_ID", "PROVIDER_NAME"},
                                           std::tuple{"PRODUCT", "PROD_ID", "PROD_NAME"}})
        db.executeImmediate(QStringLiteral("CREATE TRIGGER %1_STORED_ELSEWHERE FOR %1 BEFORE INSERT AS "
                                           "BEGIN IF (NEW.%3 IS DISTINCT FROM 'ELSEWHERE') THEN "
                                           "IN AUTONOMOUS TRANSACTION DO "
                                           "INSERT INTO %1 (%2, %3) VALUES (NEW.%2, 'ELSEWHERE'); END")
                                .arg(QLatin1String(table), QLatin1String(key), QLatin1String(name)));
    // The order matters: the second pass drops the primary keys for good, so the pass that needs
    // them has to come first.
    const QStringList keyKinds{QStringLiteral("primary key"), QStringLiteral("unique index")};
    for (const QString &keyKind : keyKinds) {
        if (keyKind == QLatin1String("unique index")) {
            for (const auto &[table, key] :
                 {std::pair{"PROVIDER", "PROVIDER_ID"}, std::pair{"PRODUCT", "PROD_ID"}}) {
                // The constraint is dropped by name, so the schema must call it PK_ followed by
                // the table name, for example PK_PROVIDER on PROVIDER.
                db.executeImmediate(
                    QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT PK_%1").arg(QLatin1String(table)));
                // The index covers the same column as the dropped key. The rows of the first pass
                // are still in the table, and they do not repeat a code, so it can be built over
                // them.
                db.executeImmediate(QStringLiteral("CREATE UNIQUE INDEX UX_%1 ON %1 (%2)")
                                        .arg(QLatin1String(table), QLatin1String(key)));
            }
        }
        // Each pass needs a code of its own. The first pass leaves F300 in the table, and using it
        // again would be stopped by the store's check before the insert, so the unique index would
        // not be tried.
        const QString code = keyKind == QLatin1String("primary key") ? QStringLiteral("F300") : QStringLiteral("F301");
        SupplierRecord supplier;
        supplier.providerId = code;
        supplier.providerName = QStringLiteral("同時新增的廠商");
        // The whole text is compared, not a part of it: the user must not be able to tell a code
        // taken during the insert from one that was taken before.
        EXPECT_EQ(SupplierStore::insert(db, supplier, QStringLiteral("E001"), kToday),
                  QStringLiteral("廠商編號 %1 已存在").arg(code))
            << keyKind.toStdString();
        ProductRecord product;
        // The last digit follows the supplier code, so the product code changes with the pass too:
        // F300 gives 30010100 and F301 gives 30010101.
        product.prodId = QStringLiteral("3001010") + code.right(1);
        product.name = QStringLiteral("同時新增的商品");
        product.unit = QStringLiteral("瓶");
        EXPECT_EQ(ProductStore::insert(db, product, QStringLiteral("E001"), kToday),
                  QStringLiteral("商品編號 %1 已存在").arg(product.prodId))
            << keyKind.toStdString();
        // Only the other workstation's rows are stored.
        EXPECT_EQ(row(QStringLiteral("SELECT PROVIDER_NAME FROM PROVIDER WHERE PROVIDER_ID = :CODE"),
                      code)[QStringLiteral("PROVIDER_NAME")].toString(),
                  QStringLiteral("ELSEWHERE"));
        // The name tells the two rows apart, since both carry the same code: ELSEWHERE means that
        // the trigger's row survived and the store's own row was not written.
        EXPECT_EQ(row(QStringLiteral("SELECT PROD_NAME FROM PRODUCT WHERE PROD_ID = :CODE"),
                      product.prodId)[QStringLiteral("PROD_NAME")].toString(),
                  QStringLiteral("ELSEWHERE"));
    }
}

// Fills the modal window the library shows, then confirms or cancels it.
struct LibraryCase
{
    // Base name of the library, from which CompanionHost::addLibrary gives the path to call.
    const char *library;
    // Runs inside the open window and may only enter values; the timer callback in the test
    // decides whether to confirm.
    std::function<void(QWidget *)> fill;
    // Expected back only when the window is confirmed. After a cancel the caller must get an empty
    // text, whatever was typed.
    QString code;
};

TEST_F(MaintenanceTest, VantrelAndOmbraceGiveTheCreatedCodeToTheCaller)
{
    companiontest::CompanionHost host(m_params);
    // A library call carries no user, so the user id has to come from this file in the host
    // directory. It must be saved before the first call; the E007 expected in CHG_USER at the end
    // is set nowhere else.
    platform::IniFile quarvix(host.filePath(QStringLiteral("Quarvix.ini")));
    quarvix.writeString(QStringLiteral("privite"), QStringLiteral("userid"), QStringLiteral("E007"));
    quarvix.save();
    const QList<LibraryCase> cases{
        {"Gorsebeck",
         [](QWidget *d) {
             type(d, "PROVIDER_ID", QStringLiteral("F300"));
             type(d, "PROVIDER_NAME", QStringLiteral("高雄海產行"));
         },
         QStringLiteral("F300")},
        {"Fennick",
         [](QWidget *d) {
             type(d, "PROD_ID", QStringLiteral("30010101"));
             type(d, "PROD_NAME", QStringLiteral("魚丸"));
             type(d, "UNITNAME", QStringLiteral("包"));
         },
         QStringLiteral("30010101")},
    };
    // The override lasts for the whole process, so it is cleared again after the loop; later tests
    // would otherwise look for their files in this host's directory.
    platform::HostDirectory::setOverride(host.dir());
    for (const LibraryCase &c : cases) {
        const QString library = host.addLibrary(QLatin1String(c.library));
        // Cancelling comes first on purpose. If a cancelled window stored its row, the confirmed
        // pass with the same code would be refused as taken and return no code.
        for (const bool confirm : {false, true}) {
            QString shown;
            // callMaintenance() returns only once the modal window is closed, so the input has to
            // be arranged beforehand. The timer fires inside the window's own event loop, and the
            // locals it captures by reference are still alive because the call below has not
            // returned yet.
            QTimer::singleShot(300, [&] {
                QWidget *modal = QApplication::activeModalWidget();
                // With no window open there is nothing to fill. The name then stays empty, and the
                // check after the call reports it as "no window".
                if (!modal)
                    return;
                shown = modal->objectName();
                c.fill(modal);
                if (confirm)
                    clickOk(modal);
                else
                    modal->close();
            });
            const std::optional<QString> code = platform::QLibraryCaller().callMaintenance(library);
            // A cancelled window still gives a value, an empty text. That is different from no
            // value at all, so this is required in both passes.
            ASSERT_TRUE(code.has_value()) << c.library;
            EXPECT_FALSE(shown.isEmpty()) << c.library << ": no window";
            EXPECT_EQ(*code, confirm ? c.code : QString())
                << c.library << (confirm ? " confirmed" : " cancelled");
        }
    }
    platform::HostDirectory::setOverride(QString());
    EXPECT_EQ(row(QStringLiteral("SELECT CHG_USER FROM PROVIDER WHERE PROVIDER_ID = :CODE"),
                  QStringLiteral("F300"))[QStringLiteral("CHG_USER")]
                  .toString(),
              QStringLiteral("E007"));
    // One row is expected from two passes: the cancelled window wrote nothing and the confirmed
    // one wrote once.
    EXPECT_EQ(
        m_rows->value(QStringLiteral("SELECT COUNT(*) FROM PRODUCT WHERE PROD_ID = '30010101'")).toInt(), 1);
}

TEST_F(MaintenanceTest, NothingAWindowThrowsLeavesVantrelForTheCaller)
{
    // Abort is silent; what is no error type at all is shown as unexpected; either way the call
    // returns to the caller with no code, and the library answers the next call.
    struct ThrowCase
    {
        // Handed to the test library through a property on the application object, which both
        // sides share because the library is loaded into this process.
        const char *throwing;
        // Texts of the message boxes expected during the call, in order; an empty list means that
        // no box may appear.
        QStringList shown;
    };
    // The harmless case runs last, after two calls that threw, and so shows that the library is
    // still usable.
    const ThrowCase cases[] = {
        {"abort", {}},
        {"int", {platform::ErrorBoundary::unexpectedErrorText()}},
        {"nothing", {}},
    };
    companiontest::CompanionHost host(m_params);
    platform::HostDirectory::setOverride(host.dir());
    for (const ThrowCase &c : cases) {
        qApp->setProperty("throwing", QLatin1String(c.throwing));
        QStringList shown;
        // This timer repeats, unlike the single shot above, because a box may come late, more than
        // once or not at all. It runs within the box's own event loop and closes it; without that
        // the call would wait for a user and the test would hang.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            // The cast also yields null when no modal window is open, so rounds without a message
            // box do nothing.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                EXPECT_EQ(box->windowTitle(), QStringLiteral("Throwing")) << c.throwing;
                shown << box->text();
                box->close();
            }
        });
        closer.start(20);
        std::optional<QString> code;
        EXPECT_NO_THROW(
            code = platform::QLibraryCaller().callMaintenance(QStringLiteral(THROWING_MAINTENANCE_LIBRARY)))
            << c.throwing;
        closer.stop();
        // The expected value is an optional that holds an empty text, the same answer as after a
        // cancel. An optional without a value would not equal it.
        EXPECT_EQ(code, std::optional<QString>(QString())) << c.throwing;
        // Comparing the whole list also catches a box shown twice, or one shown for a case that
        // should stay silent.
        EXPECT_EQ(shown, c.shown) << c.throwing;
    }
    // Setting an invalid QVariant removes the dynamic property, so no later call in this process
    // sees the last case's value.
    qApp->setProperty("throwing", QVariant());
    platform::HostDirectory::setOverride(QString());
}

} // namespace
