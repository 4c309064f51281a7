// A product bought from a supplier, as the purchase history lists it: the product's code and
// description, when it was last received, at what cost, and how much has been received in all.
#pragma once

#include <QString>

namespace quillon {

struct PurchasedProduct
{
    QString prodId;
    QString prodName;
    QString prodScale;
    QString unit;
    QString lastDate;
    double lastCost = 0;
    double totalQty = 0;
};

} // namespace quillon
