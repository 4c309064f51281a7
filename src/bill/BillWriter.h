// The bill write: the stored header and lines of a bill are replaced by the bill on the form, in
// one transaction on the writing connection, so that another workstation sees the bill before the
// save or after it, never without its lines and never half of each.
//
// The header row takes every header field and the line rows every stored line field, each under
// its column's name, with these values:
//   T_FLAG "S"; BILL_KIND the module's bill kind; ACC_DATE the accounting date given;
//   PROVIDER_IDAC the field, or PROVIDER_ID when empty; IDISCOUNT and U_DIS 100 when empty;
//   the header's TOTAL_DISCOUNT2, TFREE_AMT and the line amounts and costs that are no entries
//   (ORDER_QTY, SALE_PRICE, give_qty, net_cost, B_PRICE, V_GIVE_QTY, O_STD, N_STD, O_AVG, N_AVG,
//   OLD_QTY, NEW_QTY, FREE_TAX, FREE_AMT) 0 when empty; the free texts (header SOURCEID,
//   SOURCE_DATE, STOCK_NAME, NOTE, REC_MEM, REC_ADD, REC_PHONE, INVOICE_NUM, PROJ_ID, DEP_NO; line
//   SOURCEID, ORDER_UNIT, REMARK, give, TAX_KIND) the empty text when empty; every other column
//   its field's value, NULL when empty. Lines without a PROD_ID are not written.
#pragma once

#include <QString>
#include <functional>

namespace data {
class WritingConnection;
}

namespace platform {
class ClientDataSet;
}

namespace bill {

class BillWriter
{
public:
    explicit BillWriter(data::WritingConnection &connection);
    BillWriter(const BillWriter &) = delete;
    BillWriter &operator=(const BillWriter &) = delete;

    // Writes the current header of header and every line of lines (which must carry the bill
    // records' fields), the bill identified by the header's MASTERBILLID: when a header of that
    // number is stored, it and its lines are deleted first. Commits; on any failure the
    // transaction is rolled back (the database keeps what it had) and the error is thrown.
    // Returns the number of line rows written.
    int write(platform::ClientDataSet &header, platform::ClientDataSet &lines, const QString &billKind,
              const QString &accDate);

    // Called inside the transaction after each line row is inserted, with the count so far.
    void setAfterLineInserted(std::function<void(int linesWritten)> hook) { m_afterLine = std::move(hook); }

    static QString findHeaderSql();
    static QString deleteLinesSql();
    static QString deleteHeaderSql();
    static QString insertHeaderSql(); // the 39 columns, one :NAME parameter per column
    static QString insertLineSql();   // the 51 columns, one :NAME parameter per column

private:
    struct Columns;
    data::WritingConnection &m_connection;
    std::function<void(int)> m_afterLine;
};

} // namespace bill
