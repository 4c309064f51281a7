// Checking and writing a new supplier. The checks are those of every typed text (Big5, widths),
// the code lists of the tax kind and price choice, a closing day of 0 to 31, a discount between 0
// and 100, and an account owner that is an existing supplier (or the new one itself).
#pragma once

#include "Gorsebeck/SupplierRecord.h"

#include <QDate>
#include <QStringList>

namespace data {
class Attachment;
}

namespace gorsebeck {

class SupplierStore
{
public:
    // Every problem of the record that needs no database, in field order; empty when none.
    static QStringList problems(const SupplierRecord &record);

    // Inserts the supplier in one transaction. Returns an empty text on success, otherwise the
    // message why it was refused (the code is taken, the account owner does not exist). Throws
    // data::FbError for any other database error.
    static QString insert(data::Attachment &attachment, const SupplierRecord &record, const QString &user,
                          const QDate &today = QDate::currentDate());
};

} // namespace gorsebeck
