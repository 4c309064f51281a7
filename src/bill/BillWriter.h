// The bill write: the stored header and lines of a bill are replaced by the bill on the form, in
// one transaction on the writing connection, so that another workstation sees the bill before the
// save or after it, never without its lines and never half of each.
//
// A write has two steps, so that the save can find out what it is about to replace before the
// form's header is posted. It begins either as the write of a new bill, which inserts the header
// row at once (its primary key then holds the number against every other workstation, and a
// number stored already is refused: a new bill never replaces one), or as the write of a stored
// bill, which locks the stored header row and compares its record version with the one the form
// read. It is finished (old rows deleted, rows inserted, commit) or abandoned (rolled back).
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

#include "data/WritingConnection.h"

#include <QString>
#include <functional>
#include <optional>

namespace platform {
class ClientDataSet;
}

namespace bill {

class BillWriter
{
public:
    // What beginReplace found of the stored bill.
    enum class Stored {
        AsRead,  // the header row is still the version the form read (now locked by this write)
        Changed, // another transaction wrote a new version of it
        Deleted, // it is no longer stored
    };

    explicit BillWriter(data::WritingConnection &connection);
    ~BillWriter();
    BillWriter(const BillWriter &) = delete;
    BillWriter &operator=(const BillWriter &) = delete;

    // Begins the write of a bill that is not stored: starts the transaction and inserts the
    // header row of header's current record. When another workstation's open write holds the
    // same number, this waits for it to end. Throws data::FbError (a duplicate key when the
    // number is stored), after rolling back. A write begun before is abandoned first.
    void beginNew(platform::ClientDataSet &header, const QString &billKind, const QString &accDate);
    // Begins the write of the stored bill billId: starts the transaction and locks its header
    // row. AsRead when the row's record version is expectedVersion, or for any version (and also
    // when the row is missing) when expectedVersion is empty; otherwise Changed or Deleted, and
    // the transaction is rolled back. A row another open write holds is read again once that
    // write ended. Throws data::FbError, after rolling back.
    Stored beginReplace(const QString &billId, std::optional<qint64> expectedVersion);
    bool begun() const { return m_mode != Mode::None; }
    // Rolls back a begun write; nothing when none is begun.
    void abandon();
    // Finishes the begun write with the current header of header and every line of lines (which
    // must carry the bill records' fields): the stored lines and header row of a stored bill are
    // deleted, the header row is inserted (unless beginNew did) and every line with a PROD_ID.
    // Commits and returns the number of line rows written; writtenVersion() is then the new
    // header row's record version. On any failure the transaction is rolled back (the database
    // keeps what it had) and the error is thrown.
    int finish(platform::ClientDataSet &header, platform::ClientDataSet &lines, const QString &billKind,
               const QString &accDate);
    qint64 writtenVersion() const { return m_writtenVersion; }

    // How long a locked header row is waited for, in all, before the conflict is thrown.
    void setConflictWaitMs(int ms) { m_conflictWaitMs = ms; }

    // Called inside the transaction after each line row is inserted, with the count so far.
    void setAfterLineInserted(std::function<void(int linesWritten)> hook) { m_afterLine = std::move(hook); }

    static QString headerVersionSql();       // RDB$RECORD_VERSION of the header row
    static QString lockHeaderSql();          // locks the header row by an update that changes nothing
    static QString lockHeaderAtVersionSql(); // the same, only while the row is at :REC_VERSION
    static QString deleteLinesSql();
    static QString deleteHeaderSql();
    static QString insertHeaderSql(); // the 39 columns, one :NAME parameter per column
    static QString insertLineSql();   // the 51 columns, one :NAME parameter per column

private:
    enum class Mode { None, New, Stored };
    struct Columns;
    void start();
    void insertHeader(platform::ClientDataSet &header, const QString &billKind, const QString &accDate);
    qint64 versionOf(const QString &billId); // -1 when not stored
    bool lockHeader(const QString &billId, std::optional<qint64> version);
    void rollback();

    data::WritingConnection &m_connection;
    std::function<void(int)> m_afterLine;
    std::optional<data::WritingConnection::Lease> m_lease;
    Mode m_mode = Mode::None;
    QString m_billId;
    qint64 m_writtenVersion = -1;
    int m_conflictWaitMs = 60000;
};

} // namespace bill
