// The purchase history of a supplier: every product received from it (INSTORAGE_SUB), newest
// receipt first, with the product's current description and the cost of its latest receipt.
#pragma once

#include "Quillon/PurchasedProduct.h"

#include <QList>

namespace data {
class Attachment;
}

namespace quillon {

class PurchaseHistory
{
public:
    // Throws data::FbError. An unknown or empty supplier code lists nothing.
    static QList<PurchasedProduct> read(data::Attachment &attachment, const QString &providerId);
    // The supplier's name, empty when there is no such supplier.
    static QString supplierName(data::Attachment &attachment, const QString &providerId);
};

} // namespace quillon
