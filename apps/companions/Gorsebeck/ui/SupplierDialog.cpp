// The supplier-maintenance dialog.
#include "Gorsebeck/ui/SupplierDialog.h"

#include "Gorsebeck/SupplierStore.h"

#include <QComboBox>
#include <QFormLayout>

namespace gorsebeck {

// Builds the entry form for a new supplier and turns it into a SupplierRecord. Text fields are
// registered by name and read back by the same name in record(); the two combo boxes are members
// and give the code stored behind the chosen line. accept() adds the discount, which needs
// parsing, collects the problems from SupplierStore and passes them with the insert to the base
// class's store().
SupplierDialog::SupplierDialog(data::Attachment &attachment, QString user, QWidget *parent)
    : MaintenanceDialog(QStringLiteral("SupplierDialog"), QStringLiteral("新增廠商"), attachment, std::move(user),
                        parent)
{
    addEdit("PROVIDER_ID", QStringLiteral("廠商編號*"), 10);
    addEdit("PROVIDER_NAME", QStringLiteral("廠商名稱*"), 50);
    addEdit("PROVIDER_SNAME", QStringLiteral("廠商簡稱"), 20);
    addEdit("UNIFORM_NO", QStringLiteral("統一編號"), 10);
    addEdit("CONTACT", QStringLiteral("聯絡人"), 20);
    addEdit("TEL", QStringLiteral("電話"), 20);
    addEdit("ADDRESS", QStringLiteral("地址"), 100);
    // Each line has its label for the clerk and its code as item data. record() reads the data, so
    // a label can be reworded without changing what is stored. The first line added becomes the
    // current one, which gives "0", the default of SupplierRecord too.
    m_taxKind = new QComboBox(this);
    m_taxKind->setObjectName(QStringLiteral("TAX_KIND"));
    m_taxKind->addItem(QStringLiteral("0 外加"), QStringLiteral("0"));
    m_taxKind->addItem(QStringLiteral("1 內含"), QStringLiteral("1"));
    m_taxKind->addItem(QStringLiteral("2 免稅"), QStringLiteral("2"));
    form()->addRow(QStringLiteral("稅別"), m_taxKind);
    m_priceFlag = new QComboBox(this);
    m_priceFlag->setObjectName(QStringLiteral("PRICE_FLAG"));
    m_priceFlag->addItem(QStringLiteral("0 標準成本"), QStringLiteral("0"));
    m_priceFlag->addItem(QStringLiteral("1 歷史進價"), QStringLiteral("1"));
    m_priceFlag->addItem(QStringLiteral("2 參考折扣"), QStringLiteral("2"));
    m_priceFlag->addItem(QStringLiteral("3 最高進價"), QStringLiteral("3"));
    form()->addRow(QStringLiteral("取用價格"), m_priceFlag);
    addEdit("IDISCOUNT", QStringLiteral("付款折扣% (空白為不折扣)"), 6);
    addEdit("CLOSE_ACCDATE", QStringLiteral("結帳日 (空白為月底)"), 2);
    addEdit("PROVIDER_IDAC", QStringLiteral("帳款歸屬"), 10);
    endForm();
}

// Leaves discount unset: its text may fail to parse, and a record has no place to say so. A caller
// that needs the discount has to add it as accept() does.
SupplierRecord SupplierDialog::record() const
{
    SupplierRecord r;
    r.providerId = text("PROVIDER_ID");
    r.providerName = text("PROVIDER_NAME");
    r.shortName = text("PROVIDER_SNAME");
    r.uniformNo = text("UNIFORM_NO");
    r.contact = text("CONTACT");
    r.tel = text("TEL");
    r.address = text("ADDRESS");
    r.taxKind = m_taxKind->currentData().toString();
    r.priceFlag = m_priceFlag->currentData().toString();
    r.closeAccDate = text("CLOSE_ACCDATE");
    r.accountOwner = text("PROVIDER_IDAC");
    return r;
}

void SupplierDialog::accept()
{
    SupplierRecord r = record();
    bool discountIsNumber = true;
    if (const QString discount = text("IDISCOUNT"); !discount.isEmpty())
        r.discount = discount.toDouble(&discountIsNumber);
    // A failed parse returns 0, which problems() would report as out of range. Clearing it leaves
    // "abc" with the one message that fits, added below.
    if (!discountIsNumber)
        r.discount.reset();
    QStringList problems = SupplierStore::problems(r);
    if (!discountIsNumber)
        problems.append(QStringLiteral("付款折扣須為數字"));
    // The lambda uses the local record by reference, including the discount set above, so it must
    // run before accept() returns.
    store(problems, [&] { return SupplierStore::insert(attachment(), r, user()); }, r.providerId);
}

} // namespace gorsebeck
