// The day rows of the number counter and the taking of bill numbers.
#include "bill/BillNumbering.h"

#include "bill/BillNumberLayout.h"
#include "bill/DatabaseErrors.h"
#include "data/FbError.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "data/WritingConnection.h"
#include "platform/core/Abort.h"
#include "platform/desktop/Prompter.h"
#include "settings/BillSettings.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <stdexcept>

namespace bill {

namespace {

const QString kCountDayRowSql =
    QStringLiteral("SELECT COUNT(*) AS N FROM TEMP_INSTBKID WHERE BILL_DATE = :BILL_DATE");
const QString kInsertDayRowSql =
    QStringLiteral("INSERT INTO TEMP_INSTBKID(BILL_DATE,LAST_ID) values(:BILL_DATE,:LAST_ID)");
const QString kNumberExistsSql =
    QStringLiteral("SELECT MASTERBILLID FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :MASTERBILLID");
// STARTING WITH compares the parameter literally, so a '%' or '_' in a store code is no wildcard
// as it would be with LIKE.
const QString kNumbersWithPrefixSql =
    QStringLiteral("SELECT MASTERBILLID FROM INSTORAGEBK_MASTER WHERE MASTERBILLID STARTING WITH :PREFIX");

// A table name cannot be a bound parameter, so it is pasted into the SQL text of takeNumber and
// recreateDayRow. This check must therefore come before either runs. It accepts one letter
// followed by up to 62 letters, digits, '_' or '$'.
void checkTableName(const QString &tableName)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    if (!name.match(tableName).hasMatch())
        throw std::invalid_argument(
            QStringLiteral("'%1' is not the name of a counter table").arg(tableName).toStdString());
}

} // namespace

BillNumbering::BillNumbering(data::WritingConnection &connection, const settings::BillSettings &settings,
                             platform::Prompter &prompter)
    : m_connection(connection), m_settings(settings), m_prompter(prompter)
{
}

QString BillNumbering::counterTable()
{
    return QStringLiteral("TEMP_INSTBKID");
}

QString BillNumbering::tooLongMessage()
{
    return QStringLiteral("單據編號超過20碼,無法編號..!");
}

// Looks for the row first and inserts it only when it is missing, in a transaction of its own. The
// row therefore stays even when the bill being entered is given up later.
BillNumbering::DayRow BillNumbering::prepareDayRow(const QString &billDate)
{
    if (billDate.isEmpty())
        return DayRow::Existed;
    const data::WritingConnection::Lease lease = m_connection.use();
    data::Transaction transaction(m_connection.attachment());
    data::Statement count(transaction, kCountDayRowSql);
    count.bind(QStringLiteral("BILL_DATE"), billDate);
    count.open(transaction);
    const bool exists = count.next() && count.integer(QStringLiteral("N")) > 0;
    count.close();
    if (exists) {
        transaction.commit();
        return DayRow::Existed;
    }
    try {
        data::Statement insert(transaction, kInsertDayRowSql);
        // LAST_ID holds the next sequence to give, not the last one given. A row made with 1 lets
        // the first bill of the day take 1 and leaves 2 behind.
        insert.bind(QStringLiteral("BILL_DATE"), billDate).bind(QStringLiteral("LAST_ID"), 1);
        insert.execute(transaction);
        transaction.commit();
        return DayRow::Created;
    } catch (const data::FbError &e) {
        // The key on BILL_DATE lets only one of two simultaneous inserts through; the other waits
        // for the first to commit and is refused. The row it wanted exists then.
        if (!e.isDuplicateKey())
            throw;
        return DayRow::CreatedConcurrently;
    }
}

// Runs takeNumber in a transaction and commits before returning, so a number once returned is used
// up even if the bill is never stored. A failed try is rolled back whole, and its advance of the
// counter with it.
QString BillNumbering::NextBillNumber(const QString &tableName, const QString &billDate)
{
    checkTableName(tableName);
    const QString prefix = BillNumberLayout::prefix(m_settings.INSTORAGEBK_ID, m_settings.storeid, billDate);
    // The sequence takes at least four digits, so a prefix over 16 characters can never fit and is
    // refused before the counter is touched. In modes 1 and 2 the date takes 6, which leaves 10
    // for the store code.
    if (prefix.size() + 4 > BillNumberLayout::maxLength())
        refuseTooLong();

    const data::WritingConnection::Lease lease = m_connection.use();
    QElapsedTimer waited;
    waited.start();
    m_lastRetries = 0;
    for (;;) {
        m_connection.startTransaction(1);
        try {
            const QString number = takeNumber(m_connection.transaction(), tableName, billDate, prefix);
            m_connection.commit();
            return number;
        } catch (const data::FbError &e) {
            DatabaseErrors::rollbackQuietly(m_connection);
            // The time limit is looked at only after a failed try. The step therefore runs at
            // least once, and a try under way is not cut short when the limit passes.
            if (!DatabaseErrors::isConcurrentChange(e) || waited.hasExpired(m_conflictWaitMs))
                throw;
            ++m_lastRetries;
        } catch (...) {
            // Also reached by the Abort that takeNumber raises for a number that is too long. The
            // rollback puts the counter back to the value it had.
            DatabaseErrors::rollbackQuietly(m_connection);
            throw;
        }
    }
}

// Advances the counter until it meets a number no stored bill has, all in the caller's
// transaction. With LAST_ID 5 and a bill 0005 already stored, the first round takes 5 and finds it
// used, the second takes 6 and returns it, and the row is left at 7.
QString BillNumbering::takeNumber(data::Transaction &transaction, const QString &tableName,
                                  const QString &billDate, const QString &prefix)
{
    // OLD.LAST_ID is the value before the addition, so the sequence taken and the advance come
    // from one statement and nobody can slip in between a read and a write.
    data::Statement advance(transaction,
                            QStringLiteral("UPDATE %1 SET LAST_ID = LAST_ID + 1 WHERE BILL_DATE = "
                                           ":BILL_DATE RETURNING OLD.LAST_ID AS TAKEN")
                                .arg(tableName));
    data::Statement exists(transaction, kNumberExistsSql);
    for (;;) {
        advance.bind(QStringLiteral("BILL_DATE"), billDate);
        advance.execute(transaction);
        // No row was updated: every returned column is NULL.
        const qint64 sequence = advance.isNull(QStringLiteral("TAKEN"))
                                    ? recreateDayRow(transaction, tableName, billDate, prefix)
                                    : advance.integer(QStringLiteral("TAKEN"));
        const QString number = prefix + BillNumberLayout::sequenceText(sequence);
        // The sequence may outgrow its four digits: a 16-character prefix fits with 9999 but makes
        // 21 characters with 10000.
        if (number.size() > BillNumberLayout::maxLength())
            refuseTooLong();
        exists.bind(QStringLiteral("MASTERBILLID"), number);
        exists.open(transaction);
        const bool taken = exists.next();
        exists.close();
        if (!taken)
            return number;
    }
}

qint64 BillNumbering::recreateDayRow(data::Transaction &transaction, const QString &tableName,
                                     const QString &billDate, const QString &prefix)
{
    // The row went away after the date was entered. Going on after the highest sequence stored
    // under this prefix keeps the numbers unique; with no such bill the day starts again at 1.
    data::Statement numbers(transaction, kNumbersWithPrefixSql);
    numbers.bind(QStringLiteral("PREFIX"), prefix);
    numbers.open(transaction);
    qint64 highest = 0;
    // A number with anything but digits after the prefix counts as 0 and so leaves the highest as
    // it is.
    while (numbers.next())
        highest = std::max(
            highest, BillNumberLayout::sequenceOf(numbers.text(QStringLiteral("MASTERBILLID")), prefix));
    const qint64 sequence = highest + 1;
    data::Statement insert(
        transaction,
        QStringLiteral("INSERT INTO %1 (BILL_DATE, LAST_ID) VALUES (:BILL_DATE, :LAST_ID)").arg(tableName));
    // The row must already point past the sequence returned here. With 0012 as the highest stored
    // number, 13 is returned and 14 is written; writing 13 would offer the same sequence again.
    insert.bind(QStringLiteral("BILL_DATE"), billDate).bind(QStringLiteral("LAST_ID"), sequence + 1);
    insert.execute(transaction);
    return sequence;
}

// The clerk is told here, before the Abort is thrown, so callers only have to let the exception
// pass.
void BillNumbering::refuseTooLong()
{
    m_prompter.warning(tooLongMessage());
    throw platform::Abort();
}

} // namespace bill
