// The bill form's data sets, their statements and the loading of the current bill's lines.
#include "records/BillDataSets.h"

#include "data/BrowsingConnection.h"
#include "data/ListResult.h"
#include "data/Statement.h"
#include "data/StatementResult.h"
#include "platform/dataset/Aggregate.h"
#include "platform/dataset/Field.h"
#include "records/BillRecords.h"
#include "records/ColumnLabels.h"

#include <QHash>
#include <QRegularExpression>
#include <utility>

namespace data {

struct BillDataSets::Prepared
{
    QHash<QString, std::shared_ptr<Statement>> statements;
};

BillDataSets::BillDataSets(BrowsingConnection &browsing, std::function<bool()> lineSnapshot)
    : m_browsing(browsing), m_lineSnapshot(std::move(lineSnapshot)), m_prepared(std::make_unique<Prepared>())
{
    BillRecords::defineHeaderFields(CDS_Instorage);
    BillRecords::defineLineFields(CDS_InstorageSub);
    m_subTotal = CDS_InstorageSub.addAggregate(QStringLiteral("SUB_Total"), QStringLiteral("sum(AMT)"));
    m_subTfree = CDS_InstorageSub.addAggregate(QStringLiteral("SUB_TFREE"), QStringLiteral("sum(FREE_AMT)"));
    DS_Search.setDataSet(&CDS_Instorage);
    DS_InstorageSub.setDataSet(&CDS_InstorageSub);
    // A store keeps years of bills, and a sale package for most products: these lists read their
    // rows as they are reached.
    CDS_Instorage.setPacketRecords(headerPacketRecords());
    CDS_ProdSale.setPacketRecords(headerPacketRecords());

    // A bill is known by its number: a re-read keeps the bill on the form, not the row number.
    CDS_Instorage.setKeyFieldNames(QStringLiteral("MASTERBILLID"));
    const auto bind = [this](platform::Handlers<platform::ClientDataSet &> &event, void (BillDataSets::*handler)()) {
        m_bindings.push_back(
            event.bind(platform::HandlerStage::Records, [this, handler](platform::ClientDataSet &) { (this->*handler)(); }));
    };
    bind(CDS_Instorage.beforeRefresh(), &BillDataSets::noteLineLoadsBeforeRefresh);
    bind(CDS_Instorage.afterRefresh(), &BillDataSets::reloadLinesAfterRefresh);
    bind(CDS_Instorage.afterOpen(), &BillDataSets::loadLinesOfOpenedList);
    bind(CDS_Instorage.afterScroll(), &BillDataSets::loadLinesOfCurrentHeader);
    bind(CDS_Instorage.afterInsert(), &BillDataSets::markNewBill);
    bind(CDS_Instorage.afterEdit(), &BillDataSets::markStoredBill);
    bind(CDS_Instorage.beforeCancel(), &BillDataSets::noteCancelledInsert);
    bind(CDS_Instorage.afterCancel(), &BillDataSets::restoreLines);
    bind(CDS_InstorageSub.onCalcFields(), &BillDataSets::setLinePosition);
}

BillDataSets::~BillDataSets()
{
    // The data sets go before the statements their providers use, and let go of the cursors
    // still open on them.
    CDS_Instorage.setProvider({});
    CDS_InstorageSub.setProvider({});
    for (platform::ClientDataSet *dataSet :
         {&CDS_Instorage, &CDS_InstorageSub, &CDS_Provider, &CDS_Employee, &CDS_AccDep, &CDS_PROJ, &CDS_FAC2,
          &CDS_ProdSale, &CDS_Query1, &CDS_Query2, &CDS_Query5})
        dataSet->abandonResult();
}

QString BillDataSets::providerSql()
{
    return QStringLiteral("select PROVIDER_ID, PROVIDER_NAME from PROVIDER");
}

QString BillDataSets::employeeSql()
{
    return QStringLiteral("select EMPLOYEE_ID, EMPLOYEE_NAME from EMPLOYEE");
}

QString BillDataSets::accDepSql()
{
    return QStringLiteral("select * from ACC_DEPART");
}

QString BillDataSets::projSql()
{
    return QStringLiteral("select * from PROJ_ITEM");
}

QString BillDataSets::fac2Sql()
{
    return QStringLiteral("select * from PROVIDER order by PROVIDER_ID");
}

QString BillDataSets::prodSaleSql()
{
    return QStringLiteral("select * from PROD_SALE\norder by SAL_BARCODE");
}

QString BillDataSets::headersOfKindSql()
{
    return QStringLiteral("SELECT %1%2 FROM INSTORAGEBK_MASTER WHERE BILL_KIND = :BILL_KIND "
                          "ORDER BY MASTERBILLID DESC")
        .arg(BillRecords::headerColumnList(), StoredBillVersions::selectColumn());
}

QString BillDataSets::headersOfPeriodSql()
{
    // STARTING WITH is the LIKE 'YYYY/MM%' of a period, which holds no wildcard, in the form the
    // engine can look up in the kind-and-date index. The plan reads the month's bills through it
    // and sorts them: walking the kind's bills newest first instead, an old month would wait for
    // every newer bill to be passed over.
    return QStringLiteral("SELECT %1%2 FROM INSTORAGEBK_MASTER WHERE BILL_KIND = :BILL_KIND "
                          "AND BILL_DATE STARTING WITH :PERIOD "
                          "PLAN SORT (INSTORAGEBK_MASTER INDEX (IX_IBKMASTER_KIND_DATE)) "
                          "ORDER BY MASTERBILLID DESC")
        .arg(BillRecords::headerColumnList(), StoredBillVersions::selectColumn());
}

QString BillDataSets::withRecordVersion(const QString &headerSql)
{
    static const QRegularExpression allOfHeader(
        QStringLiteral("^\\s*SELECT\\s+\\*\\s+FROM\\s+INSTORAGEBK_MASTER\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = allOfHeader.match(headerSql);
    if (!m.hasMatch())
        return headerSql;
    return QStringLiteral("SELECT INSTORAGEBK_MASTER.*, INSTORAGEBK_MASTER.RDB$RECORD_VERSION AS %1 "
                          "FROM INSTORAGEBK_MASTER")
               .arg(StoredBillVersions::columnName()) +
           headerSql.mid(m.capturedEnd());
}

namespace {

bool hasOwnOrder(const QString &sql)
{
    static const QRegularExpression orderBy(QStringLiteral("\\bORDER\\s+BY\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return sql.contains(orderBy);
}

} // namespace

QString BillDataSets::headersOfSearchSql(const QString &searchCommand)
{
    // The bill number orders the list totally, and the primary key and the descending index
    // serve it in both directions: the engine walks one of them, the condition's own index (a
    // supplier prefix, say) filtering, so a first packet costs no sort of every bill found.
    const QString sql = withRecordVersion(searchCommand);
    return hasOwnOrder(sql) ? sql : sql + QStringLiteral(" ORDER BY MASTERBILLID DESC");
}

QString BillDataSets::linesOfBillSql()
{
    return QStringLiteral("SELECT %1 FROM INSTORAGEBK_SUB WHERE MASTERBILLID = :MASTERBILLID "
                          "ORDER BY KEYINTIME")
        .arg(BillRecords::lineColumnList());
}

Statement &BillDataSets::prepared(const QString &sql)
{
    auto it = m_prepared->statements.find(sql);
    if (it == m_prepared->statements.end())
        it = m_prepared->statements.insert(sql, std::shared_ptr<Statement>(m_browsing.prepare(sql)));
    // The header list may still read from this statement's cursor; whoever takes the statement
    // will run it again, so the list reads its remaining rows first.
    if (it->get() == m_headerStatement && CDS_Instorage.isActive() && !CDS_Instorage.allRowsFetched())
        CDS_Instorage.fetchAll();
    return **it;
}

namespace {

// A provider that runs the statement again with its bindings.
platform::ClientDataSet::Provider rerun(BrowsingConnection &browsing, Statement &statement)
{
    return [&browsing, &statement]() -> std::unique_ptr<platform::QueryResult> {
        statement.open(browsing.readTransaction());
        return std::make_unique<StatementResult>(statement);
    };
}

// The header list's result: every row read notes its bill as stored, with the record version
// read in the same row, so the version is exactly that of the header the list shows.
class VersionRecordingResult : public platform::QueryResult
{
public:
    VersionRecordingResult(std::unique_ptr<platform::QueryResult> rows, StoredBillVersions &versions)
        : m_rows(std::move(rows)), m_versions(versions)
    {
        for (int i = 0; i < m_rows->columnCount(); ++i) {
            const QString name = m_rows->column(i).name;
            if (name.compare(QLatin1String("MASTERBILLID"), Qt::CaseInsensitive) == 0)
                m_idColumn = i;
            else if (name.compare(StoredBillVersions::columnName(), Qt::CaseInsensitive) == 0)
                m_versionColumn = i;
        }
    }
    int columnCount() const override { return m_rows->columnCount(); }
    platform::QueryColumn column(int index) const override { return m_rows->column(index); }
    bool next() override
    {
        if (!m_rows->next())
            return false;
        if (m_idColumn >= 0) {
            const QVariant version = m_versionColumn >= 0 ? m_rows->value(m_versionColumn) : QVariant();
            m_versions.setVersion(m_rows->value(m_idColumn).toString(),
                                  version.isNull() ? StoredBillVersions::unknownVersion()
                                                   : version.toLongLong());
        }
        return true;
    }
    QVariant value(int column) const override { return m_rows->value(column); }
    std::optional<qint64> rowCount() override { return m_rows->rowCount(); }
    bool keepsOrder() const override { return m_rows->keepsOrder(); }
    // The bills read from the end are noted as they are read, like those from the front.
    std::unique_ptr<platform::QueryResult> reversed() override
    {
        return noting(m_rows->reversed());
    }
    // So are the bills of a list entered in the middle, on either side of the key.
    std::optional<qint64> rowsBefore(const QVariant &key) override { return m_rows->rowsBefore(key); }
    std::unique_ptr<platform::QueryResult> startingAt(const QVariant &key) override
    {
        return noting(m_rows->startingAt(key));
    }
    std::unique_ptr<platform::QueryResult> endingBefore(const QVariant &key) override
    {
        return noting(m_rows->endingBefore(key));
    }
    std::optional<QVariant> firstKeyWhere(const QString &column, const QVariant &value, bool prefix,
                                          bool caseInsensitive) override
    {
        return m_rows->firstKeyWhere(column, value, prefix, caseInsensitive);
    }

private:
    std::unique_ptr<platform::QueryResult> noting(std::unique_ptr<platform::QueryResult> rows)
    {
        return rows ? std::make_unique<VersionRecordingResult>(std::move(rows), m_versions) : nullptr;
    }

    std::unique_ptr<platform::QueryResult> m_rows;
    StoredBillVersions &m_versions;
    int m_idColumn = -1;
    int m_versionColumn = -1;
};

} // namespace

void BillDataSets::openFixed(platform::ClientDataSet &dataSet, const QString &sql, const QString &table)
{
    Statement &statement = prepared(sql);
    dataSet.close();
    dataSet.setProvider(rerun(m_browsing, statement));
    dataSet.open();
    ColumnLabels::labelFields(table, dataSet);
}

void BillDataSets::openLookupLists()
{
    openFixed(CDS_Provider, providerSql(), QStringLiteral("PROVIDER"));
    openFixed(CDS_Employee, employeeSql(), QStringLiteral("EMPLOYEE"));
    openFixed(CDS_AccDep, accDepSql(), QStringLiteral("ACC_DEPART"));
    openFixed(CDS_PROJ, projSql(), QStringLiteral("PROJ_ITEM"));
}

void BillDataSets::ensureFac2Open()
{
    if (!CDS_FAC2.isActive())
        openFixed(CDS_FAC2, fac2Sql(), QStringLiteral("PROVIDER"));
}

void BillDataSets::ensureProdSaleOpen()
{
    if (!CDS_ProdSale.isActive())
        openFixed(CDS_ProdSale, prodSaleSql(), QStringLiteral("PROD_SALE"));
}

void BillDataSets::closeHeaders()
{
    m_listLoaded = false;
    CDS_InstorageSub.close();
    CDS_Instorage.close();
}

void BillDataSets::openHeaders(Statement &statement, std::optional<QList<QPair<QString, QVariant>>> binds,
                               bool reversible)
{
    closeHeaders();
    m_headerStatement = &statement;
    if (!binds && statement.parameterNames().isEmpty())
        binds.emplace();
    std::optional<ListResult::Query> query;
    if (binds)
        query = ListResult::Query{statement.sql(), *binds, reversible};
    CDS_Instorage.setProvider([this, &statement, query]() -> std::unique_ptr<platform::QueryResult> {
        // The statement is shared by its text: each read runs it with the list's own bindings.
        if (query)
            for (const auto &[name, value] : query->binds)
                statement.bind(name, value);
        statement.open(m_browsing.readTransaction());
        storedVersions.clear();
        std::unique_ptr<platform::QueryResult> rows;
        if (query)
            rows = std::make_unique<ListResult>(m_browsing, statement, *query);
        else
            rows = std::make_unique<StatementResult>(statement);
        return std::make_unique<VersionRecordingResult>(std::move(rows), storedVersions);
    });
    CDS_Instorage.open();
}

void BillDataSets::openHeadersOfKind(const QString &billKind)
{
    closeHeaders();
    Statement &statement = prepared(headersOfKindSql());
    statement.bind(QStringLiteral("BILL_KIND"), billKind);
    openHeaders(statement, QList<QPair<QString, QVariant>>{{QStringLiteral("BILL_KIND"), billKind}}, true);
}

void BillDataSets::openHeadersOfPeriod(const QString &billKind, const QString &period)
{
    closeHeaders();
    Statement &statement = prepared(headersOfPeriodSql());
    statement.bind(QStringLiteral("BILL_KIND"), billKind);
    statement.bind(QStringLiteral("PERIOD"), period);
    openHeaders(statement,
                QList<QPair<QString, QVariant>>{{QStringLiteral("BILL_KIND"), billKind},
                                                {QStringLiteral("PERIOD"), period}},
                true);
}

void BillDataSets::openHeadersOfSearch(const QString &searchCommand, const QList<QPair<QString, QVariant>> &binds)
{
    // Closed first: a list still reading from the same statement would read all its rest.
    closeHeaders();
    const QString sql = headersOfSearchSql(searchCommand);
    Statement &statement = prepared(sql);
    for (const auto &[name, value] : binds)
        statement.bind(name, value);
    openHeaders(statement, binds, !hasOwnOrder(withRecordVersion(searchCommand)));
}

void BillDataSets::loadLinesOfOpenedList()
{
    // A list with a first bill goes on to its scroll, which loads that bill's lines; only an empty
    // list has no scroll to empty the lines of the bill shown before.
    if (!CDS_Instorage.isActive() || CDS_Instorage.isEmpty())
        loadLinesOfCurrentHeader();
    m_listLoaded = true;
}

void BillDataSets::noteLineLoadsBeforeRefresh()
{
    m_lineLoadsAtRefresh = m_lineLoads;
}

void BillDataSets::reloadLinesAfterRefresh()
{
    // Another bill became current: its scroll loaded its lines. The same bill: its lines are
    // read again too, as another workstation may have saved it meanwhile.
    if (m_lineLoads == m_lineLoadsAtRefresh)
        loadLinesOfCurrentHeader();
}

void BillDataSets::noteCancelledInsert()
{
    m_cancellingInsert = CDS_Instorage.state() == platform::DataSetState::Insert;
}

void BillDataSets::restoreLines()
{
    const bool wasInsert = std::exchange(m_cancellingInsert, false);
    if (wasInsert) {
        loadLinesOfCurrentHeader();
        return;
    }
    if (CDS_InstorageSub.isActive())
        CDS_InstorageSub.cancelUpdates();
}

void BillDataSets::loadLinesOfCurrentHeader()
{
    CDS_InstorageSub.close();
    // Every load shows the lines in entry order; a title click's order lasts until then.
    CDS_InstorageSub.setIndexFieldNames(QString());
    // isEmpty, not recordCount: the header list may be read in packets, and its first bill is
    // all the lines need.
    const bool hasHeader = CDS_Instorage.isActive() && !CDS_Instorage.isEmpty();
    const QString billId =
        hasHeader ? CDS_Instorage.fieldByName(QStringLiteral("MASTERBILLID"))->asString() : QString();
    Statement &statement = prepared(linesOfBillSql());
    // An empty bill number is bound as an empty text, not as NULL, as the field reads it.
    statement.bind(QStringLiteral("MASTERBILLID"), QVariant(billId.isNull() ? QStringLiteral("") : billId));
    CDS_InstorageSub.setProvider(rerun(m_browsing, statement));
    CDS_InstorageSub.open();
    ++m_lineLoads;
    if (m_lineSnapshot && m_lineSnapshot())
        takeLineSnapshot();
}

void BillDataSets::takeLineSnapshot()
{
    CDS_CheckSub.copyFrom(CDS_InstorageSub);
    ++m_snapshotGeneration;
}

void BillDataSets::setLinePosition()
{
    CDS_InstorageSub.fieldByName(QStringLiteral("RECID"))->setAsInteger(CDS_InstorageSub.recNo());
}

} // namespace data
