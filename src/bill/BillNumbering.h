// Bill numbering on the writing connection: the day row of the counter table for every bill date
// a new bill is given, and NextBillNumber, which takes the day's next sequence and formats the
// number by the numbering mode (INSTORAGEBK_ID) and the store code.
//
// Taking a sequence is one transaction: the counter row is advanced with UPDATE ... RETURNING (its
// lock held until commit) and the transaction is committed before the number is used. A second
// workstation advancing the same row waits for that commit and then gets an update conflict; the
// whole step is then run again, so two workstations never receive the same sequence.
//
// Numbers stay unique also when the counter has been tampered with: a missing day row is made
// again after the highest sequence already stored under the number's prefix (1 when there is
// none), and a number that a stored bill already has is passed over for the next one.
#pragma once

#include <QString>

namespace data {
class Transaction;
class WritingConnection;
} // namespace data

namespace platform {
class Prompter;
}

namespace settings {
struct BillSettings;
}

namespace bill {

class BillNumbering
{
public:
    enum class DayRow {
        Existed,             // the date already had its row (or there is no date to prepare)
        Created,             // this call made it
        CreatedConcurrently, // another workstation made it at the same moment; its row counts
    };

    BillNumbering(data::WritingConnection &connection, const settings::BillSettings &settings,
                  platform::Prompter &prompter);

    static QString counterTable(); // "TEMP_INSTBKID"
    // "單據編號超過20碼,無法編號..!": the number would not fit MASTERBILLID.
    static QString tooLongMessage();

    // Makes sure the counter table has the row of billDate ("YYYY/MM/DD"), LAST_ID 1 when made;
    // committed at once. Throws data::FbError on a database error. An empty date prepares nothing.
    DayRow prepareDayRow(const QString &billDate);

    // Takes the next sequence of billDate from the counter table tableName (an SQL name; anything
    // else is refused with std::invalid_argument) and returns the formatted number, committed.
    // A number longer than MASTERBILLID holds is refused before anything is committed: warning
    // tooLongMessage() and platform::Abort. A database error rolls back and throws data::FbError;
    // update conflicts with other workstations are retried for up to conflictWaitMs().
    QString NextBillNumber(const QString &tableName, const QString &billDate);

    int conflictWaitMs() const { return m_conflictWaitMs; }
    void setConflictWaitMs(int ms) { m_conflictWaitMs = ms; }
    // How many times the last NextBillNumber ran its step again after a conflict.
    int lastRetries() const { return m_lastRetries; }

private:
    QString takeNumber(data::Transaction &transaction, const QString &tableName, const QString &billDate,
                       const QString &prefix);
    qint64 recreateDayRow(data::Transaction &transaction, const QString &tableName, const QString &billDate,
                          const QString &prefix);
    [[noreturn]] void refuseTooLong();

    data::WritingConnection &m_connection;
    const settings::BillSettings &m_settings;
    platform::Prompter &m_prompter;
    int m_conflictWaitMs = 60000;
    int m_lastRetries = 0;
};

} // namespace bill
