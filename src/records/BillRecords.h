// The two bill records as persistent field definitions: the header (one row of
// INSTORAGEBK_MASTER, 39 fields) of CDS_Instorage and the line (one row of INSTORAGEBK_SUB, 51
// stored fields and the calculated position RECID) of CDS_InstorageSub, with their types, Big5
// widths and display labels, and the column lists the statements select.
#pragma once

#include "platform/dataset/FieldType.h"

#include <QList>
#include <QString>

namespace platform {
class ClientDataSet;
}

namespace data {

struct RecordField
{
    QString name;             // the field name the rules use (t_flag, give, give_qty, net_cost in lower case)
    platform::FieldType type; // String or Float (RECID: Integer)
    int width = 0;            // Big5 bytes of a text field
    QString label;            // display label; empty: the field name is shown
    bool calculated = false;  // RECID only
};

class BillRecords
{
public:
    static const QList<RecordField> &headerFields(); // 39, in record order
    static const QList<RecordField> &lineFields();   // 52 in record order: 51 stored, RECID after CHG_USER
    static int headerFieldCount() { return 39; }
    static int lineStoredFieldCount() { return 51; }

    // "MASTERBILLID, BILL_DATE, ..." in record order: what the header and line statements
    // select (the line table has a generated key ROW_ID that is not part of the record).
    static QString headerColumnList();
    static QString lineColumnList();

    // Defines the record's persistent fields on a closed data set (which must have none yet).
    static void defineHeaderFields(platform::ClientDataSet &dataSet);
    static void defineLineFields(platform::ClientDataSet &dataSet);
};

} // namespace data
