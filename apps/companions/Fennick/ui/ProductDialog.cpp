// The product-maintenance dialog.
#include "Fennick/ui/ProductDialog.h"

#include "Fennick/ProductStore.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>

namespace fennick {

// Builds the entry form for a new product and turns its widgets into a ProductRecord. The name
// given to each field is its key: the constructor registers it, and record() reads it back through
// text(), number() or checked(), so the two lists have to stay in step. Number and check boxes are
// kept in the two hashes. accept() takes the record, has ProductStore check it and hands the
// insert to the base class's store().
ProductDialog::ProductDialog(data::Attachment &attachment, QString user, QWidget *parent)
    : MaintenanceDialog(QStringLiteral("ProductDialog"), QStringLiteral("新增商品"), attachment, std::move(user),
                        parent)
{
    addEdit("PROD_ID", QStringLiteral("商品編號*"), 20);
    addEdit("PROD_ID2", QStringLiteral("副編號"), 20);
    addEdit("PROD_BARCODE", QStringLiteral("國際條碼"), 20);
    addEdit("PROD_NAME", QStringLiteral("商品名稱*"), 50);
    addEdit("PROD_SCALE", QStringLiteral("規格"), 30);
    addEdit("UNITNAME", QStringLiteral("單位*"), 10);
    addEdit("PACK1", QStringLiteral("內包單位"), 10);
    addNumber("PACK1_QTY", QStringLiteral("內包數量 (基本單位)"));
    addEdit("PACK1_BARCODE", QStringLiteral("內包條碼"), 20);
    addEdit("PACK2", QStringLiteral("外包單位"), 10);
    addNumber("PACK2_QTY", QStringLiteral("外包數量 (內包數)"));
    addEdit("PACK2_BARCODE", QStringLiteral("外包條碼"), 20);
    addNumber("STD_COST", QStringLiteral("進價"));
    addNumber("SALE_PRICE", QStringLiteral("售價"));
    addEdit("PROVIDER_ID", QStringLiteral("主供應商"), 10);
    addEdit("PD_ITEMID", QStringLiteral("商品類別"), 10);
    addCheck("TAX_FREE", QStringLiteral("免稅"), false);
    addCheck("STOCK_QTY", QStringLiteral("扣庫存"), true);
    addCheck("RAW", QStringLiteral("原料 (不勾為商品)"), false);
    endForm();
}

// Adds a number row and registers the box under name. The dialog is the parent and owns the box;
// the hash holds a plain pointer. A name used twice would replace the earlier entry.
void ProductDialog::addNumber(const char *name, const QString &label)
{
    auto *spin = new QDoubleSpinBox(this);
    spin->setObjectName(QLatin1String(name));
    // The box keeps its value within this range, so no negative number comes from the form. It
    // starts at 0, which for a pack quantity means no such pack.
    spin->setRange(0, 99999999);
    spin->setDecimals(4);
    form()->addRow(label, spin);
    m_numbers.insert(QLatin1String(name), spin);
}

QCheckBox *ProductDialog::addCheck(const char *name, const QString &label, bool isChecked)
{
    auto *box = new QCheckBox(label, this);
    box->setObjectName(QLatin1String(name));
    box->setChecked(isChecked);
    // The row label stays empty because the check box carries its own text.
    form()->addRow(QString(), box);
    m_checks.insert(QLatin1String(name), box);
    return box;
}

// The name must be one given to addNumber(): the hash returns a null pointer for an unknown name,
// and it is used at once.
double ProductDialog::number(const char *name) const
{
    return m_numbers.value(QLatin1String(name))->value();
}

// As with number(), the name must have been registered first, here by addCheck().
bool ProductDialog::checked(const char *name) const
{
    return m_checks.value(QLatin1String(name))->isChecked();
}

// Copies what the widgets hold at this moment, without checking it.
ProductRecord ProductDialog::record() const
{
    ProductRecord r;
    r.prodId = text("PROD_ID");
    r.prodId2 = text("PROD_ID2");
    r.barcode = text("PROD_BARCODE");
    r.name = text("PROD_NAME");
    r.scale = text("PROD_SCALE");
    r.unit = text("UNITNAME");
    r.pack1Name = text("PACK1");
    r.pack1Qty = number("PACK1_QTY");
    r.pack1Barcode = text("PACK1_BARCODE");
    r.pack2Name = text("PACK2");
    r.pack2Qty = number("PACK2_QTY");
    r.pack2Barcode = text("PACK2_BARCODE");
    r.stdCost = number("STD_COST");
    r.salePrice = number("SALE_PRICE");
    r.providerId = text("PROVIDER_ID");
    r.pdItemId = text("PD_ITEMID");
    r.taxFree = checked("TAX_FREE");
    r.movesStock = checked("STOCK_QTY");
    r.rawMaterial = checked("RAW");
    return r;
}

// One snapshot of the form serves the check, the insert and the created code, so what is written
// is what was checked. The lambda refers to the local record and is valid only while store() runs.
// The insert uses its default date, today.
void ProductDialog::accept()
{
    const ProductRecord r = record();
    store(ProductStore::problems(r), [&] { return ProductStore::insert(attachment(), r, user()); }, r.prodId);
}

} // namespace fennick
