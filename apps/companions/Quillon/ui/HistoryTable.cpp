// The purchase-history table.
#include "Quillon/ui/HistoryTable.h"

#include <QHeaderView>

namespace quillon {

namespace {

// Fills a grid with one row per product and, when checkable, puts a tick box in front. The
// constructor fixes the columns, setProducts replaces all rows, and the pick methods then work on
// the boxes by row number. Row n always shows entry n of the stored product list, so callers can
// pair a tick with its product by index. That pairing depends on the rows staying in list order.
QTableWidgetItem *textItem(const QString &text, bool right = false)
{
    auto *item = new QTableWidgetItem(text);
    // Leaving out Qt::ItemIsEditable keeps the cell read-only while it can still be selected and
    // copied from.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (right)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

HistoryTable::HistoryTable(bool checkable, QWidget *parent) : QTableWidget(parent), m_checkable(checkable)
{
    setObjectName(QStringLiteral("HistoryTable"));
    QStringList titles{QStringLiteral("商品編號"),  QStringLiteral("商品名稱"),   QStringLiteral("規格"),
                       QStringLiteral("單位"),      QStringLiteral("最近進貨日"), QStringLiteral("最近進價"),
                       QStringLiteral("累計進貨量")};
    // The extra title must come first, because firstDataColumn() then moves the product columns
    // from 0–6 to 1–7.
    if (m_checkable)
        titles.prepend(QStringLiteral("選取"));
    setColumnCount(int(titles.size()));
    setHorizontalHeaderLabels(titles);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setStretchLastSection(true);
}

void HistoryTable::setProducts(const QList<PurchasedProduct> &products)
{
    m_products = products;
    // Drops the old cells, ticks included, but keeps the header titles. Every refill therefore
    // starts with nothing picked.
    clearContents();
    setRowCount(int(products.size()));
    const int c = firstDataColumn();
    for (int row = 0; row < products.size(); ++row) {
        const PurchasedProduct &p = products[row];
        if (m_checkable) {
            auto *box = new QTableWidgetItem;
            box->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            box->setCheckState(Qt::Unchecked);
            setItem(row, 0, box);
        }
        setItem(row, c, textItem(p.prodId));
        setItem(row, c + 1, textItem(p.prodName));
        setItem(row, c + 2, textItem(p.prodScale));
        setItem(row, c + 3, textItem(p.unit));
        setItem(row, c + 4, textItem(p.lastDate));
        setItem(row, c + 5, textItem(QString::number(p.lastCost), true));
        setItem(row, c + 6, textItem(QString::number(p.totalQty), true));
    }
    resizeColumnsToContents();
}

bool HistoryTable::isPicked(int row) const
{
    // Without the box column, column 0 holds the product code, so it is not looked at. A row
    // outside the table has no item and counts as not picked.
    const QTableWidgetItem *box = m_checkable ? item(row, 0) : nullptr;
    return box && box->checkState() == Qt::Checked;
}

void HistoryTable::setPicked(int row, bool picked)
{
    if (QTableWidgetItem *box = m_checkable ? item(row, 0) : nullptr)
        box->setCheckState(picked ? Qt::Checked : Qt::Unchecked);
}

void HistoryTable::setAllPicked(bool picked)
{
    for (int row = 0; row < rowCount(); ++row)
        setPicked(row, picked);
}

} // namespace quillon
