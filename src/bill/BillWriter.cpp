// Writing a bill's header and lines in one transaction.
#include "bill/BillWriter.h"

#include "bill/DatabaseErrors.h"
#include "data/FbError.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "data/WritingConnection.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "records/BillRecords.h"

#include <QElapsedTimer>
#include <QSet>
#include <stdexcept>
#include <vector>

namespace bill {

namespace {

// Replaces or inserts one bill in the database, with the value of each column chosen by a rule.
// headerRule and lineRule pick the rule from the column name, Columns pairs it with the data set's
// field, and valueOf turns both into the bound value; the SQL and Columns come from the same field
// lists, so parameter names and bindings match. A write runs from beginNew or beginReplace to
// finish, and m_lease, m_mode and m_billId carry it between the calls. A write that fails after
// its transaction started ends in rollback().
enum class Rule {
    Value,       // the field's value, NULL when empty
    EmptyText,   // the field's text, the empty text when empty
    ZeroIfEmpty, // the field's value, 0 when empty
    HundredIfEmpty,
    Constant, // T_FLAG
    BillKind,
    AccDate,
    AccountOwner, // PROVIDER_IDAC, or PROVIDER_ID when empty
};

// Upper-cased because the rule functions are asked with upper-case column names: the entry
// "give_qty" has to match GIVE_QTY.
QSet<QString> names(std::initializer_list<const char *> list)
{
    QSet<QString> out;
    for (const char *n : list)
        out.insert(QString::fromLatin1(n).toUpper());
    return out;
}

// Expects the name in upper case, as Columns passes it. A column in none of the tests or sets
// falls through to Rule::Value, so a new header field is written as NULL when empty until it is
// listed here.
Rule headerRule(const QString &column)
{
    static const QSet<QString> emptyText =
        names({"SOURCEID", "SOURCE_DATE", "STOCK_NAME", "NOTE", "REC_MEM", "REC_ADD", "REC_PHONE",
               "INVOICE_NUM", "PROJ_ID", "DEP_NO"});
    static const QSet<QString> zero = names({"TOTAL_DISCOUNT2", "TFREE_AMT"});
    if (column == QLatin1String("T_FLAG"))
        return Rule::Constant;
    if (column == QLatin1String("BILL_KIND"))
        return Rule::BillKind;
    if (column == QLatin1String("ACC_DATE"))
        return Rule::AccDate;
    if (column == QLatin1String("PROVIDER_IDAC"))
        return Rule::AccountOwner;
    if (column == QLatin1String("IDISCOUNT"))
        return Rule::HundredIfEmpty;
    if (zero.contains(column))
        return Rule::ZeroIfEmpty;
    if (emptyText.contains(column))
        return Rule::EmptyText;
    return Rule::Value;
}

// Has no case for AccountOwner, which is why finish can pass an empty owner for the lines.
Rule lineRule(const QString &column)
{
    static const QSet<QString> emptyText = names({"SOURCEID", "ORDER_UNIT", "REMARK", "give", "TAX_KIND"});
    static const QSet<QString> zero =
        names({"ORDER_QTY", "SALE_PRICE", "give_qty", "net_cost", "B_PRICE", "V_GIVE_QTY", "O_STD", "N_STD",
               "O_AVG", "N_AVG", "OLD_QTY", "NEW_QTY", "FREE_TAX", "FREE_AMT"});
    if (column == QLatin1String("BILL_KIND"))
        return Rule::BillKind;
    if (column == QLatin1String("ACC_DATE"))
        return Rule::AccDate;
    if (column == QLatin1String("U_DIS"))
        return Rule::HundredIfEmpty;
    if (zero.contains(column))
        return Rule::ZeroIfEmpty;
    if (emptyText.contains(column))
        return Rule::EmptyText;
    return Rule::Value;
}

// Only null, invalid and zero-length text count as empty. A number 0 is a value, so an IDISCOUNT
// of 0 stays 0 and does not become 100; a text of blanks is kept as well.
bool isEmpty(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return true;
    return value.metaType().id() == QMetaType::QString && value.toString().isEmpty();
}

// Calculated fields are left out here and in Columns alike; skipping them in one place only would
// leave a parameter unbound or bind one that does not exist. For the fields PROD_ID and give the
// result ends in "(PROD_ID, GIVE) VALUES (:PROD_ID, :GIVE)".
QString insertSql(const QString &table, const QList<data::RecordField> &fields)
{
    QStringList columns;
    QStringList parameters;
    for (const data::RecordField &f : fields) {
        if (f.calculated)
            continue;
        columns.append(f.name.toUpper());
        parameters.append(QLatin1Char(':') + f.name.toUpper());
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), parameters.join(QStringLiteral(", ")));
}

// The value written into a column of the given rule; value is the field's value in the row.
QVariant valueOf(Rule rule, const QVariant &value, const QVariant &accountOwner, const QString &billKind,
                 const QString &accDate)
{
    switch (rule) {
    case Rule::Constant:
        return QStringLiteral("S");
    case Rule::BillKind:
        return billKind;
    case Rule::AccDate:
        // Without an accounting date the column becomes NULL, not an empty text.
        return accDate.isEmpty() ? QVariant() : QVariant(accDate);
    case Rule::AccountOwner:
        return isEmpty(value) ? accountOwner : value;
    case Rule::HundredIfEmpty:
        return isEmpty(value) ? QVariant(100.0) : value;
    case Rule::ZeroIfEmpty:
        return isEmpty(value) ? QVariant(0.0) : value;
    case Rule::EmptyText:
        // Built from a literal so that the string is empty but not null, which keeps it apart from
        // the invalid variant that stands for NULL.
        return isEmpty(value) ? QVariant(QString(QLatin1String(""))) : value;
    case Rule::Value:
        break;
    }
    // An empty text ends up here as an invalid variant too, so "" in a Value column is stored as
    // NULL.
    return isEmpty(value) ? QVariant() : value;
}

} // namespace

// The columns of one record with the field each takes its value from.
struct BillWriter::Columns
{
    struct Column
    {
        QString name;
        Rule rule;
        // Points into the data set and is not owned; a Columns object must not outlive the fields
        // it was built from.
        const platform::Field *field;
    };
    std::vector<Column> columns;

    Columns(platform::ClientDataSet &dataSet, const QList<data::RecordField> &fields,
            Rule (*ruleOf)(const QString &))
    {
        for (const data::RecordField &f : fields) {
            if (f.calculated)
                continue;
            const QString column = f.name.toUpper();
            columns.push_back({column, ruleOf(column), dataSet.fieldByName(f.name)});
        }
    }
};

BillWriter::BillWriter(data::WritingConnection &connection) : m_connection(connection) {}

QString BillWriter::headerVersionSql()
{
    // Firebird's RDB$RECORD_VERSION is the number of the transaction that wrote the row version,
    // so any later update or reinsert of the header changes it.
    return QStringLiteral("SELECT RDB$RECORD_VERSION AS REC_VERSION FROM INSTORAGEBK_MASTER "
                          "WHERE MASTERBILLID = :MASTERBILLID");
}

QString BillWriter::lockHeaderSql()
{
    // RETURNING is what tells lockHeader whether a row was met: the column comes back NULL when
    // none was.
    return QStringLiteral("UPDATE INSTORAGEBK_MASTER SET MASTERBILLID = MASTERBILLID "
                          "WHERE MASTERBILLID = :MASTERBILLID RETURNING MASTERBILLID");
}

QString BillWriter::lockHeaderAtVersionSql()
{
    return QStringLiteral("UPDATE INSTORAGEBK_MASTER SET MASTERBILLID = MASTERBILLID "
                          "WHERE MASTERBILLID = :MASTERBILLID AND RDB$RECORD_VERSION = :REC_VERSION "
                          "RETURNING MASTERBILLID");
}

QString BillWriter::deleteLinesSql()
{
    return QStringLiteral("DELETE FROM INSTORAGEBK_SUB WHERE MASTERBILLID = :MASTERBILLID");
}

QString BillWriter::deleteHeaderSql()
{
    return QStringLiteral("DELETE FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :MASTERBILLID");
}

QString BillWriter::insertHeaderSql()
{
    static const QString sql =
        insertSql(QStringLiteral("INSTORAGEBK_MASTER"), data::BillRecords::headerFields());
    return sql;
}

QString BillWriter::insertLineSql()
{
    static const QString sql = insertSql(QStringLiteral("INSTORAGEBK_SUB"), data::BillRecords::lineFields());
    return sql;
}

// A write dropped between its begin and finish is rolled back here, so its row lock and
// transaction do not outlive the object.
BillWriter::~BillWriter()
{
    abandon();
}

// The lease is taken before the transaction starts and given back when the start fails; at that
// point there is no transaction to roll back.
void BillWriter::start()
{
    abandon();
    m_lease.emplace(m_connection);
    try {
        m_connection.startTransaction(1);
    } catch (...) {
        m_lease.reset();
        throw;
    }
}

void BillWriter::rollback()
{
    DatabaseErrors::rollbackQuietly(m_connection);
    m_mode = Mode::None;
    // Released last, so the connection stays leased until the transaction has been ended.
    m_lease.reset();
}

void BillWriter::abandon()
{
    // Tests the lease and not m_mode, because the lease is held from start() on while the mode is
    // set only once the begin step has succeeded.
    if (m_lease)
        rollback();
}

// Runs in the write's own transaction, so one must be open. The -1 for a missing row is what
// beginReplace tests with >= 0.
qint64 BillWriter::versionOf(const QString &billId)
{
    data::Transaction &transaction = m_connection.transaction();
    data::Statement read(transaction, headerVersionSql());
    read.bind(QStringLiteral("MASTERBILLID"), billId);
    read.open(transaction);
    const qint64 version = read.next() ? read.integer(QStringLiteral("REC_VERSION")) : -1;
    read.close();
    return version;
}

bool BillWriter::lockHeader(const QString &billId, std::optional<qint64> version)
{
    // An update that changes nothing locks the row; with the version in its condition it finds
    // the row only while it is still that version. (A locking select would not do: the version
    // it returns is already the lock's own.)
    data::Transaction &transaction = m_connection.transaction();
    data::Statement lock(transaction, version ? lockHeaderAtVersionSql() : lockHeaderSql());
    lock.bind(QStringLiteral("MASTERBILLID"), billId);
    if (version)
        lock.bind(QStringLiteral("REC_VERSION"), *version);
    lock.execute(transaction);
    // No row was updated: the returned column is NULL.
    return !lock.isNull(QStringLiteral("MASTERBILLID"));
}

void BillWriter::insertHeader(platform::ClientDataSet &header, const QString &billKind,
                              const QString &accDate)
{
    // Looked up at every write: the lists may have been reopened with new field objects.
    const Columns headerColumns(header, data::BillRecords::headerFields(), headerRule);
    const platform::Field *providerId = header.fieldByName(QStringLiteral("PROVIDER_ID"));
    // An empty text is turned into NULL here because valueOf hands the owner on unchecked. With
    // PROVIDER_IDAC empty and PROVIDER_ID "P01" the column gets "P01"; with both empty it gets
    // NULL.
    const QVariant owner = isEmpty(providerId->value()) ? QVariant() : providerId->value();
    data::Transaction &transaction = m_connection.transaction();
    data::Statement insert(transaction, insertHeaderSql());
    for (const Columns::Column &c : headerColumns.columns)
        insert.bind(c.name, valueOf(c.rule, c.field->value(), owner, billKind, accDate));
    insert.execute(transaction);
}

// The header values are taken now: in this mode finish does not write the header again, so changes
// made to the record after this call do not reach the database.
void BillWriter::beginNew(platform::ClientDataSet &header, const QString &billKind, const QString &accDate)
{
    start();
    try {
        m_billId = header.fieldByName(QStringLiteral("MASTERBILLID"))->asString();
        insertHeader(header, billKind, accDate);
        // Set only after the insert, so begun() is true just when the header row is in place.
        m_mode = Mode::New;
    } catch (...) {
        rollback();
        throw;
    }
}

BillWriter::Stored BillWriter::beginReplace(const QString &billId, std::optional<qint64> expectedVersion)
{
    // Started once outside the loop, so the limit covers all rounds together and not each one.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        start();
        try {
            m_billId = billId;
            // The lock is tried in either case. Without an expected version its result does not
            // matter: a missing row still begins the write, and the deletes in finish then match
            // nothing.
            if (lockHeader(billId, expectedVersion) || !expectedVersion) {
                m_mode = Mode::Stored;
                return Stored::AsRead;
            }
            // The lock met no row, so the row is either gone or at another version. With 120
            // expected and 125 stored this gives Changed, with no row Deleted. It has to be read
            // before rollback() ends the transaction.
            const bool stored = versionOf(billId) >= 0;
            rollback();
            return stored ? Stored::Changed : Stored::Deleted;
        } catch (const data::FbError &e) {
            rollback();
            // Another write held the row and has ended: what it left is read again.
            if (!(e.isLockConflict() || DatabaseErrors::isErasedMeanwhile(e)) ||
                waited.hasExpired(m_conflictWaitMs))
                throw;
        } catch (...) {
            rollback();
            throw;
        }
    }
}

int BillWriter::finish(platform::ClientDataSet &header, platform::ClientDataSet &lines,
                       const QString &billKind, const QString &accDate)
{
    if (!begun())
        throw std::logic_error("BillWriter::finish without a begun write");
    const Columns lineColumns(lines, data::BillRecords::lineFields(), lineRule);
    const platform::Field *prodId = lines.fieldByName(QStringLiteral("PROD_ID"));
    try {
        data::Transaction &transaction = m_connection.transaction();
        // The old header row must be gone before insertHeader, or the same MASTERBILLID would
        // collide with the primary key. A new bill skips all this, its header having been inserted
        // by beginNew.
        if (m_mode == Mode::Stored) {
            data::Statement deleteLines(transaction, deleteLinesSql());
            deleteLines.bind(QStringLiteral("MASTERBILLID"), m_billId);
            deleteLines.execute(transaction);
            data::Statement deleteHeader(transaction, deleteHeaderSql());
            deleteHeader.bind(QStringLiteral("MASTERBILLID"), m_billId);
            deleteHeader.execute(transaction);
            insertHeader(header, billKind, accDate);
        }

        // The rows are read where they stand; the current line does not move, so the grid is
        // not disturbed while the loop runs.
        data::Statement insertLine(transaction, insertLineSql());
        int written = 0;
        const int rows = lines.viewRowCount();
        for (int row = 0; row < rows; ++row) {
            // Skipped rows are not counted: of three rows whose second has no PROD_ID, the hook
            // gets 1 and 2 and finish returns 2.
            if (isEmpty(lines.viewValue(row, prodId)))
                continue;
            for (const Columns::Column &c : lineColumns.columns)
                insertLine.bind(
                    c.name, valueOf(c.rule, lines.viewValue(row, c.field), QVariant(), billKind, accDate));
            insertLine.execute(transaction);
            ++written;
            // Called inside the try block, so a hook that throws undoes the whole write.
            if (m_afterLine)
                m_afterLine(written);
        }
        // Within this transaction the new header row's version is this transaction's number.
        const qint64 version = versionOf(m_billId);
        m_connection.commit();
        // Taken over only after the commit succeeded; a failed save leaves the version of the last
        // successful one.
        m_writtenVersion = version;
        m_mode = Mode::None;
        m_lease.reset();
        return written;
    } catch (...) {
        rollback();
        throw;
    }
}

} // namespace bill
