// Reads one bill for printing, in a read-only transaction of its own.
#pragma once

#include "Morvane/BillReport.h"

namespace data {
class Attachment;
}

namespace morvane {

class BillReportReader
{
public:
    // Throws companions::UnknownBill when no bill has the number, data::FbError for a database error.
    static BillReport read(data::Attachment &attachment, const QString &billId);
};

} // namespace morvane
