// The table of a supplier's purchase history, shared by the purchase-history library's picking
// dialog (with a check box per product) and the purchase-history window.
#pragma once

#include "Quillon/PurchasedProduct.h"

#include <QList>
#include <QTableWidget>

namespace quillon {

class HistoryTable : public QTableWidget
{
public:
    explicit HistoryTable(bool checkable, QWidget *parent = nullptr);

    void setProducts(const QList<PurchasedProduct> &products);
    const QList<PurchasedProduct> &products() const { return m_products; }
    // Only for a checkable table: whether the row's box is ticked, and ticking it.
    bool isPicked(int row) const;
    void setPicked(int row, bool picked);
    void setAllPicked(bool picked);

private:
    int firstDataColumn() const { return m_checkable ? 1 : 0; }

    bool m_checkable;
    QList<PurchasedProduct> m_products;
};

} // namespace quillon
