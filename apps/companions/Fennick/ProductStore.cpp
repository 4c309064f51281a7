// The checks and the insert of a new product.
#include "Fennick/ProductStore.h"

#include "Common/RecordInsert.h"
#include "Common/TextFieldCheck.h"
#include "data/Statement.h"
#include "data/Transaction.h"

#include <QSet>
#include <cmath>

namespace fennick {

namespace {

using companions::addProblem;
using companions::TextFieldCheck;

// Checks a product record and writes it as one PRODUCT row. problems() looks at the record alone
// and collects messages, while insert() asks the database whether the codes are free and the
// supplier exists, then adds the row. insert() does not call problems(), so the caller has to run
// that first, as ProductDialog::accept() does. Both take their codes from codesOf(), so they agree
// on which fields count as codes. The lookups and the insert share one transaction.
const QString kCodeTakenSql = QStringLiteral(
    "SELECT FIRST 1 PROD_ID FROM PRODUCT WHERE PROD_ID = :CODE OR PROD_ID2 = :CODE OR PROD_BARCODE = :CODE "
    "OR PACK1_BARCODE = :CODE OR PACK2_BARCODE = :CODE");
const QString kSupplierSql =
    QStringLiteral("SELECT PROVIDER_NAME FROM PROVIDER WHERE PROVIDER_ID = :PROVIDER_ID");
// Some parameters stand in several columns and are bound once by name: :UNITNAME also fills
// IN_PACK and SAL_PACK, :STD_COST also fills FIRST_COST and AVG_COST, and :TODAY is both the
// creation and the change date. A product entered at cost 12.5 thus starts with 12.5 in all three
// cost columns and a NOW_QTY of 0.
const QString kInsertSql = QStringLiteral(
    "INSERT INTO PRODUCT (PROD_ID, PROD_ID2, PROD_BARCODE, PROD_NAME, PROD_SCALE, UNITNAME, PACK1, "
    "PACK1_QTY, "
    "PACK1_BARCODE, PACK2, PACK2_QTY, PACK2_BARCODE, PROVIDER_ID, PROVIDER_NAME, IN_PACK, SAL_PACK, "
    "STOCK_QTY, "
    "SALE_PRICE, FIRST_COST, STD_COST, AVG_COST, DEL_FLAG, FLAG, PD_ITEMID, CR_DATE, NOW_QTY, CHG_DATE, "
    "CHG_USER, "
    "U_DIS, FREE_TAX, TAX_KIND) VALUES (:PROD_ID, :PROD_ID2, :PROD_BARCODE, :PROD_NAME, :PROD_SCALE, "
    ":UNITNAME, "
    ":PACK1, :PACK1_QTY, :PACK1_BARCODE, :PACK2, :PACK2_QTY, :PACK2_BARCODE, :PROVIDER_ID, :PROVIDER_NAME, "
    ":UNITNAME, :UNITNAME, :STOCK_QTY, :SALE_PRICE, :STD_COST, :STD_COST, :STD_COST, 'N', :FLAG, :PD_ITEMID, "
    ":TODAY, 0, :TODAY, :CHG_USER, 100, :FREE_TAX, :TAX_KIND)");

// Name and quantity must be both present or both absent: "箱" with 0 is refused, and so is an empty
// name with 12.
void checkPack(QStringList &problems, const QString &label, const QString &name, double qty)
{
    // The finite test has to come first: NaN is neither below 0 nor equal to 0, so with a name
    // given it would pass both other comparisons.
    if (!std::isfinite(qty) || qty < 0)
        problems.append(QStringLiteral("%1數量不可小於 0").arg(label));
    else if (name.isEmpty() != (qty == 0))
        problems.append(QStringLiteral("%1須同時有單位和數量").arg(label));
}

// The filled-in codes of the record, in field order. The five fields match the five columns of
// kCodeTakenSql; a code field added to one must be added to the other. Empty ones are left out,
// since two products without a barcode do not clash.
QStringList codesOf(const ProductRecord &r)
{
    QStringList codes;
    for (const QString &code : {r.prodId, r.prodId2, r.barcode, r.pack1Barcode, r.pack2Barcode})
        if (!code.isEmpty())
            codes.append(code);
    return codes;
}

// Gives a null value for an empty text; insert() uses it for the two pack barcodes.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

// Collects every message instead of stopping at the first, so the clerk can correct the whole form
// at once. The numbers are the width limits, the same as in ProductDialog, and the trailing true
// is passed for the fields whose labels carry a star there.
QStringList ProductStore::problems(const ProductRecord &r)
{
    QStringList problems;
    addProblem(problems, TextFieldCheck::problem(QStringLiteral("商品編號"), r.prodId, 20, true));
    if (r.prodId.contains(u' '))
        problems.append(QStringLiteral("商品編號不可含空白"));
    addProblem(problems, TextFieldCheck::problem(QStringLiteral("副編號"), r.prodId2, 20));
    addProblem(problems, TextFieldCheck::problem(QStringLiteral("國際條碼"), r.barcode, 20));
    addProblem(problems, TextFieldCheck::problem(QStringLiteral("商品名稱"), r.name, 50, true));
    addProblem(problems, TextFieldCheck::problem(QStringLiteral("規格"), r.scale, 30));
    addProblem(problems, TextFieldCheck::problem(QStringLiteral("單位"), r.unit, 10, true));
    addProblem(problems, TextFieldCheck::problem(QStringLiteral("內包單位"), r.pack1Name, 10));
    addProblem(problems, TextFieldCheck::problem(QStringLiteral("內包條碼"), r.pack1Barcode, 20));
    checkPack(problems, QStringLiteral("內包"), r.pack1Name, r.pack1Qty);
    addProblem(problems, TextFieldCheck::problem(QStringLiteral("外包單位"), r.pack2Name, 10));
    addProblem(problems, TextFieldCheck::problem(QStringLiteral("外包條碼"), r.pack2Barcode, 20));
    checkPack(problems, QStringLiteral("外包"), r.pack2Name, r.pack2Qty);
    // An outer pack is counted in inner packs: 10 outer over 12 inner means 120 base units, which
    // cannot be worked out without the inner pack.
    if (!r.pack2Name.isEmpty() && r.pack1Name.isEmpty())
        problems.append(QStringLiteral("有外包須先有內包"));
    if (!std::isfinite(r.stdCost) || r.stdCost < 0)
        problems.append(QStringLiteral("進價不可小於 0"));
    if (!std::isfinite(r.salePrice) || r.salePrice < 0)
        problems.append(QStringLiteral("售價不可小於 0"));
    addProblem(problems, TextFieldCheck::problem(QStringLiteral("主供應商"), r.providerId, 10));
    addProblem(problems, TextFieldCheck::problem(QStringLiteral("商品類別"), r.pdItemId, 10));
    // A set drops repeats, so a smaller set means a code was typed twice: "A1" as both code and
    // barcode gives a list of 2 and a set of 1. The lookup in insert() sees stored rows only and
    // would not notice this.
    const QStringList codes = codesOf(r);
    if (codes.size() != QSet<QString>(codes.begin(), codes.end()).size())
        problems.append(QStringLiteral("商品的編號與條碼不可重複"));
    return problems;
}

QString ProductStore::insert(data::Attachment &attachment, const ProductRecord &r, const QString &user,
                             const QDate &today)
{
    data::Transaction transaction(attachment, data::TransactionKind::ReadWrite);
    data::Statement taken(transaction, kCodeTakenSql);
    // One prepared statement serves all codes; it is closed after each lookup, before the next
    // code is bound. The first code found in use ends the insert, before anything is written.
    for (const QString &code : codesOf(r)) {
        taken.bind(QStringLiteral("CODE"), code);
        taken.open(transaction);
        const QString owner = taken.next() ? taken.text(QStringLiteral("PROD_ID")) : QString();
        taken.close();
        if (!owner.isEmpty())
            return QStringLiteral("編號或條碼 %1 已用於商品 %2").arg(code, owner);
    }
    QString providerName;
    if (!r.providerId.isEmpty()) {
        data::Statement supplier(transaction, kSupplierSql);
        supplier.bind(QStringLiteral("PROVIDER_ID"), r.providerId);
        supplier.open(transaction);
        // Kept apart from the name, because a supplier stored with an empty name still exists and
        // must not be refused.
        const bool found = supplier.next();
        providerName = found ? supplier.text(QStringLiteral("PROVIDER_NAME")) : QString();
        supplier.close();
        if (!found)
            return QStringLiteral("主供應商 %1 不存在").arg(r.providerId);
    }
    const QString date = today.toString(QStringLiteral("yyyy/MM/dd"));
    data::Statement insert(transaction, kInsertSql);
    // PROVIDER_NAME is the name just looked up, a copy kept in the product row. FREE_TAX follows
    // the tax choice: at cost 12.5 it is 12.5 for a tax-free product and 0 otherwise.
    insert.bind(QStringLiteral("PROD_ID"), r.prodId)
        .bind(QStringLiteral("PROD_ID2"), r.prodId2)
        .bind(QStringLiteral("PROD_BARCODE"), r.barcode)
        .bind(QStringLiteral("PROD_NAME"), r.name)
        .bind(QStringLiteral("PROD_SCALE"), r.scale)
        .bind(QStringLiteral("UNITNAME"), r.unit)
        .bind(QStringLiteral("PACK1"), r.pack1Name)
        .bind(QStringLiteral("PACK1_QTY"), r.pack1Qty)
        .bind(QStringLiteral("PACK1_BARCODE"), textOrNull(r.pack1Barcode))
        .bind(QStringLiteral("PACK2"), r.pack2Name)
        .bind(QStringLiteral("PACK2_QTY"), r.pack2Qty)
        .bind(QStringLiteral("PACK2_BARCODE"), textOrNull(r.pack2Barcode))
        .bind(QStringLiteral("PROVIDER_ID"), r.providerId)
        .bind(QStringLiteral("PROVIDER_NAME"), providerName)
        .bind(QStringLiteral("STOCK_QTY"), r.movesStock ? QStringLiteral("Y") : QStringLiteral("N"))
        .bind(QStringLiteral("SALE_PRICE"), r.salePrice)
        .bind(QStringLiteral("STD_COST"), r.stdCost)
        .bind(QStringLiteral("FLAG"), r.rawMaterial ? QStringLiteral("原料") : QStringLiteral("商品"))
        .bind(QStringLiteral("PD_ITEMID"), r.pdItemId)
        .bind(QStringLiteral("TODAY"), date)
        .bind(QStringLiteral("CHG_USER"), user)
        .bind(QStringLiteral("FREE_TAX"), r.taxFree ? r.stdCost : 0.0)
        .bind(QStringLiteral("TAX_KIND"), r.taxFree ? QStringLiteral("免稅") : QStringLiteral("應稅"));
    return companions::insertOnce(insert, transaction, QStringLiteral("商品編號 %1 已存在").arg(r.prodId));
}

} // namespace fennick
