// The picking dialog of the purchase history.
#include "Quillon/ui/QuillonDialog.h"

#include "Quillon/PickFile.h"
#include "Quillon/ui/HistoryTable.h"
#include "platform/text/FileError.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

// Lets the user tick products from a supplier's history and hands the result over through a file.
// The constructor builds the widgets and fills the table once from the given list; the two pick
// buttons then change only the boxes. OK goes through accept(), which writes the file and closes
// the dialog only if the write succeeded. The label under the table shows either why the list is
// empty or why the write failed.
QuillonDialog::QuillonDialog(const QString &supplierId, const QString &supplierName,
                             const QList<PurchasedProduct> &products, QString pickFilePath, QWidget *parent)
    : QDialog(parent), m_pickFilePath(std::move(pickFilePath))
{
    setObjectName(QStringLiteral("QuillonDialog"));
    setWindowTitle(QStringLiteral("歷史商品"));
    // Both values go into one arg() call, so a supplier code that itself contains "%2" is not
    // replaced by the name.
    auto *supplier = new QLabel(QStringLiteral("廠商: %1 %2").arg(supplierId, supplierName), this);
    supplier->setObjectName(QStringLiteral("SupplierLabel"));
    m_table = new HistoryTable(true, this);
    m_table->setProducts(products);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("ErrorLabel"));
    m_error->setWordWrap(true);
    // The missing supplier is tested first: its list is empty as well, and the second message
    // would give the wrong reason.
    if (supplierId.isEmpty())
        m_error->setText(QStringLiteral("未指定廠商, 沒有歷史商品可選"));
    else if (products.isEmpty())
        m_error->setText(QStringLiteral("此廠商沒有進貨紀錄"));

    auto *all = new QPushButton(QStringLiteral("全選"), this);
    all->setObjectName(QStringLiteral("PickAll"));
    auto *none = new QPushButton(QStringLiteral("全不選"), this);
    none->setObjectName(QStringLiteral("PickNone"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setText(QStringLiteral("確定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));

    auto *pickRow = new QHBoxLayout;
    pickRow->addWidget(all);
    pickRow->addWidget(none);
    pickRow->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(supplier);
    layout->addWidget(m_table, 1);
    layout->addLayout(pickRow);
    layout->addWidget(m_error);
    layout->addWidget(buttons);
    resize(760, 480);

    connect(all, &QPushButton::clicked, this, [this] { m_table->setAllPicked(true); });
    connect(none, &QPushButton::clicked, this, [this] { m_table->setAllPicked(false); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QuillonDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QuillonDialog::reject);
}

void QuillonDialog::accept()
{
    // Unticked products are passed on too. With three rows and only the second ticked, the flags
    // are false, true, false; an empty table writes an empty list.
    QList<Pick> picks;
    for (int row = 0; row < m_table->products().size(); ++row)
        picks.append({m_table->products()[row].prodId, m_table->isPicked(row)});
    try {
        PickFile::write(m_pickFilePath, picks);
    } catch (const platform::FileError &e) {
        m_error->setText(QString::fromStdString(e.what()));
        // The dialog stays open with its ticks, so the user can press OK again or cancel.
        return;
    }
    QDialog::accept();
}

} // namespace quillon
