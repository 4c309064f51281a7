// Every data set of the bill form, on the browsing connection: the header list CDS_Instorage and
// the line list CDS_InstorageSub (working copies, never written back through a provider), the
// lookup lists, the scratch lists and the line snapshot CDS_CheckSub; the data sources DS_Search
// and DS_InstorageSub; the new-bill and list-loaded flags; and the loading of the lines of the
// current header after the header list opens or scrolls.
//
// Statements are prepared once, on first use, with bound parameters. Construction opens nothing;
// openLookupLists() is the form's creation step, openHeadersOfKind() the show step's list.
//
// The constructor binds the header list's AfterOpen, AfterScroll, AfterInsert, AfterEdit,
// BeforeCancel, AfterCancel, AfterDelete, BeforeRefresh and AfterRefresh handlers and the line
// list's OnCalcFields at HandlerStage::Records: they run before the handlers rules bind to the
// same events at later stages (the lines are loaded before anything that follows a scroll). The
// header list is keyed by MASTERBILLID, so "更新" and every other re-read keep the bill on the form
// by its number.
#pragma once

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "records/StoredBillVersions.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace data {

class BrowsingConnection;
class Statement;

class BillDataSets
{
public:
    // The lists run on the browsing connection, which must outlive this object. lineSnapshot
    // answers whether the line snapshot is taken (the INPDLINE setting is 1); it is asked at every
    // load of the lines.
    BillDataSets(BrowsingConnection &browsing, std::function<bool()> lineSnapshot);
    ~BillDataSets();
    BillDataSets(const BillDataSets &) = delete;
    BillDataSets &operator=(const BillDataSets &) = delete;

    BrowsingConnection &browsing() { return m_browsing; }

    // --- The lists ----------------------------------------------------------------------------
    platform::ClientDataSet CDS_Instorage{QStringLiteral("CDS_Instorage")};
    platform::ClientDataSet CDS_InstorageSub{QStringLiteral("CDS_InstorageSub")};
    platform::ClientDataSet CDS_Provider{QStringLiteral("CDS_Provider")};
    platform::ClientDataSet CDS_Employee{QStringLiteral("CDS_Employee")};
    platform::ClientDataSet CDS_AccDep{QStringLiteral("CDS_AccDep")};
    platform::ClientDataSet CDS_PROJ{QStringLiteral("CDS_PROJ")};
    platform::ClientDataSet CDS_FAC2{QStringLiteral("CDS_FAC2")};
    platform::ClientDataSet CDS_ProdSale{QStringLiteral("CDS_ProdSale")};
    platform::ClientDataSet CDS_Query1{QStringLiteral("CDS_Query1")};
    platform::ClientDataSet CDS_Query2{QStringLiteral("CDS_Query2")};
    platform::ClientDataSet CDS_Query5{QStringLiteral("CDS_Query5")};
    platform::ClientDataSet CDS_Thread{QStringLiteral("CDS_Thread")};
    platform::ClientDataSet CDS_CheckSub{QStringLiteral("CDS_CheckSub")};
    platform::ClientDataSet ClientDataSet1{QStringLiteral("ClientDataSet1")};

    // DS_Search shows the header list (the single-pick dialog), DS_InstorageSub the lines (the
    // grid). The toolbar's DataSource1 belongs to the base form and is bound by the bill form.
    platform::DataSource DS_Search;
    platform::DataSource DS_InstorageSub;

    // The statements of the fixed lists, as written.
    static QString providerSql(); // "select PROVIDER_ID, PROVIDER_NAME from PROVIDER"
    static QString employeeSql(); // "select EMPLOYEE_ID, EMPLOYEE_NAME from EMPLOYEE"
    static QString accDepSql();   // "select * from ACC_DEPART"
    static QString projSql();     // "select * from PROJ_ITEM"
    static QString fac2Sql();     // "select * from PROVIDER order by PROVIDER_ID"
    static QString prodSaleSql(); // "select * from PROD_SALE" + line break + "order by SAL_BARCODE"
    // The initial header list: the 39 columns of INSTORAGEBK_MASTER and the header row's record
    // version (StoredBillVersions) where BILL_KIND = :BILL_KIND, ordered by MASTERBILLID descending.
    static QString headersOfKindSql();
    // The period list: the same columns where BILL_KIND = :BILL_KIND and BILL_DATE starts with
    // :PERIOD ("YYYY/MM", bound as it is), newest number first.
    static QString headersOfPeriodSql();
    // A header list statement "SELECT * FROM INSTORAGEBK_MASTER ..." with the record version
    // added to its select list; any other text is returned as it is.
    static QString withRecordVersion(const QString &headerSql);
    // The statement openHeadersOfSearch() runs for a search command: withRecordVersion() of it,
    // followed by "ORDER BY MASTERBILLID DESC" unless it has an ORDER BY of its own (such a list
    // is counted, but neither read from the end nor kept in order on a re-read).
    static QString headersOfSearchSql(const QString &searchCommand);
    // The lines of one bill: the 51 columns of INSTORAGEBK_SUB where MASTERBILLID = :MASTERBILLID,
    // ordered by KEYINTIME.
    static QString linesOfBillSql();

    // The creation step: opens CDS_Provider, CDS_Employee, CDS_AccDep and CDS_PROJ (kept open).
    void openLookupLists();
    // CDS_FAC2 and CDS_ProdSale open on their first use; these open them when still closed.
    void ensureFac2Open();
    void ensureProdSaleOpen();

    // --- The header list ----------------------------------------------------------------------
    // Replaces the header list with the rows of a statement prepared on the browsing connection
    // (it must select the 39 header columns and stay alive while the list may be refreshed): the
    // list-loaded flag is cleared, the list closed, the statement opened with its bindings and
    // the list opened from it (the open and scroll handlers then load the lines). "更新" runs the
    // same statement again, with binds bound again when given. The list reads its rows in packets
    // while the statement's cursor stays open; taking the statement through prepared() makes the
    // list read the rest first.
    // With binds, the bindings the statement was given, the list is also counted by the engine
    // (its length and its rows' places are known before they are read); reversible says that the
    // statement's ORDER BY ends with the bill number, so that the list's last bills can be read
    // from the end without the ones before them. A statement without parameters is counted
    // without binds.
    void openHeaders(Statement &statement,
                     std::optional<QList<QPair<QString, QVariant>>> binds = std::nullopt,
                     bool reversible = false);
    // The header list and the sale packages read this many rows at a time from their statements
    // (the first packet when they open, the next ones as they are reached).
    static constexpr int headerPacketRecords() { return 100; }
    // Clears the list-loaded flag and closes the line list, then the header list.
    void closeHeaders();
    // The show step's list: every bill of the bill kind, newest number first.
    void openHeadersOfKind(const QString &billKind);
    // The period query's list: the bills of the kind whose BILL_DATE begins with period
    // ("YYYY/MM"), newest number first.
    void openHeadersOfPeriod(const QString &billKind, const QString &period);
    // The filter search's list: the bills a search command of the bill list finds ("SELECT *
    // FROM INSTORAGEBK_MASTER WHERE ...", whatever their kind), run with its bindings, with the
    // record version added and, when it has no order of its own, newest number first like the
    // other header lists, so that it is counted, read from the end and keeps its order.
    void openHeadersOfSearch(const QString &searchCommand, const QList<QPair<QString, QVariant>> &binds);

    // --- What the records do on the header list's events (bound at construction) -------------
    // After the list opens (the lines of its current bill, then listLoaded) and after a scroll
    // (loadLinesOfCurrentHeader).
    void loadLinesOfOpenedList();
    void markNewBill() { m_newBill = 1; }
    void markStoredBill() { m_newBill = 0; }
    // Restores the line list as it was last loaded (every line change since is discarded). A
    // cancelled new bill makes the header it stood before current again, so its lines are loaded
    // (the scroll a cancelled insert implies).
    void noteCancelledInsert();
    void restoreLines();
    // A re-read of the header list ("更新", the accounting-date change) ends with the lines of
    // the bill then current read again, once: by the scroll when another bill became current,
    // here when it is the same bill.
    void noteLineLoadsBeforeRefresh();
    void reloadLinesAfterRefresh();

    // Loads the lines of the current header (its MASTERBILLID, "WAIT" for a new one, "" for an
    // empty list) in KEYINTIME order, with an empty change log; takes the line snapshot when
    // wanted. On a database error the line list stays closed and the error propagates.
    void loadLinesOfCurrentHeader();
    // RECID: the line's 1-based position in the line list's current order.
    void setLinePosition();

    // The bills known to be stored, with their header's record version: filled by every read of
    // the header list (from the column StoredBillVersions::columnName() when the statement has
    // it) and by the bill write.
    StoredBillVersions storedVersions;

    // --- Form-level flags --------------------------------------------------------------------
    // 1 after a header was inserted, 0 after an existing one was put into edit state.
    int newBillFlag() const { return m_newBill; }
    void setNewBillFlag(int flag) { m_newBill = flag; }
    // Set each time the header list has opened; the commands that reload the list clear it first.
    bool listLoaded() const { return m_listLoaded; }
    void setListLoaded(bool loaded) { m_listLoaded = loaded; }

    // SUB_Total = sum(AMT), SUB_TFREE = sum(FREE_AMT) over the lines; null when no line has one.
    platform::Aggregate *SUB_Total() const { return m_subTotal; }
    platform::Aggregate *SUB_TFREE() const { return m_subTfree; }

    // A statement prepared on the browsing connection, once per text (kept for the form's life).
    Statement &prepared(const QString &sql);

    // Counts the line snapshots taken into CDS_CheckSub (0 before the first), so that whoever
    // indexes the snapshot knows when to index it again.
    quint64 lineSnapshotGeneration() const { return m_snapshotGeneration; }

private:
    // Opens a lookup list on its statement and labels its fields by the table's columns.
    void openFixed(platform::ClientDataSet &dataSet, const QString &sql, const QString &table);
    void takeLineSnapshot();

    BrowsingConnection &m_browsing;
    std::function<bool()> m_lineSnapshot;
    struct Prepared;
    std::unique_ptr<Prepared> m_prepared;
    Statement *m_headerStatement = nullptr;
    platform::Aggregate *m_subTotal = nullptr;
    platform::Aggregate *m_subTfree = nullptr;
    bool m_cancellingInsert = false;
    int m_newBill = 0;
    bool m_listLoaded = false;
    quint64 m_snapshotGeneration = 0;
    quint64 m_lineLoads = 0;
    quint64 m_lineLoadsAtRefresh = 0;
    std::vector<platform::Binding> m_bindings; // the handlers of the records, above
};

} // namespace data
