// Checking and writing a new product. Besides the checks of every typed text (Big5, widths) and
// of the numbers, a pack needs both its name and its quantity, an outer pack an inner one, and
// the main supplier must exist. None of the new product's codes and barcodes may already be a
// code or barcode of another product, since a typed code must lead to one product only.
#pragma once

#include "Fennick/ProductRecord.h"

#include <QDate>
#include <QStringList>

namespace data {
class Attachment;
}

namespace fennick {

class ProductStore
{
public:
    // Every problem of the record that needs no database, in field order; empty when none.
    static QStringList problems(const ProductRecord &record);

    // Inserts the product in one transaction. Returns an empty text on success, otherwise why it
    // was refused. Throws data::FbError for any other database error.
    static QString insert(data::Attachment &attachment, const ProductRecord &record, const QString &user,
                          const QDate &today = QDate::currentDate());
};

} // namespace fennick
