// The purchase-history query of TFormStoryIn: the purchase lines (INSTORAGE_SUB) and the
// consignment-return lines (INSTORAGEBK_SUB) of one product code, matched against TEMPPRODID,
// PROD_ID and PROD_BARCODE, optionally only those of one supplier, ordered by bill date, bill kind
// and product code. Every value is a bound parameter. The rows go into a read-only data set.
#pragma once

#include "dialogs/LookupQuery.h"
#include "platform/dataset/DataSource.h"

#include <QList>
#include <QString>

namespace data {
class BrowsingConnection;
}

namespace dialogs {

struct HistoryColumn
{
    QString fieldName;
    QString title;
    int width; // pixels; 0 keeps the width the grid gives the loaded column
};

class PurchaseHistory
{
public:
    PurchaseHistory();

    platform::ClientDataSet &dataSet() { return m_query.dataSet(); }
    platform::DataSource &dataSource() { return m_source; }

    // The command for both tables; restricted adds the supplier condition to each of them.
    static QString command(bool restricted);
    // The result's columns, in order, with their titles and widths.
    static const QList<HistoryColumn> &columns();

    // "查詢": reopens the data set with the lines of productCode (an empty code finds only lines
    // with empty codes), of supplierCode when restricted.
    void query(data::BrowsingConnection &connection, const QString &productCode, const QString &supplierCode,
               bool restricted);

private:
    LookupQuery m_query;
    platform::DataSource m_source;
};

} // namespace dialogs
