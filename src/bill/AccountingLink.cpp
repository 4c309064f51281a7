// Transfer to accounting, re-transfer, voucher removal and the voucher boxes.
#include "bill/AccountingLink.h"

#include "bill/DatabaseErrors.h"
#include "data/BrowsingConnection.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "data/WritingConnection.h"
#include "platform/desktop/CompanionLocator.h"
#include "platform/desktop/ProgramStarter.h"
#include "platform/desktop/Prompter.h"

namespace bill {

namespace {

// Keeps a saved bill's accounting voucher in step with the link choice. run() looks the voucher up
// and, from that answer and the tick, starts the outside transfer program, deletes the voucher or
// does neither, then looks it up afresh for the boxes. Look-ups share one cached statement on the
// browsing connection, while a removal does its own look-up and both deletes inside a single
// transaction, so the two voucher tables change together or not at all.
const QString kDeleteVoucherSql = QStringLiteral("DELETE FROM ACC_MAIN WHERE MASTERBILLID = :MASTERBILLID");
const QString kDeleteVoucherLinesSql =
    QStringLiteral("DELETE FROM ACC_MAST WHERE MASTERBILLID = :MASTERBILLID");

// Gives nullopt when the query yields no row; a row with an empty MASTERBILLID still comes back as
// a Voucher, which hasVoucher() then turns down.
std::optional<Voucher> firstVoucher(data::Statement &statement, data::Transaction &transaction,
                                    const QString &billId)
{
    statement.bind(QStringLiteral("SOURCE_ID"), billId);
    statement.open(transaction);
    std::optional<Voucher> voucher;
    if (statement.next()) {
        voucher =
            Voucher{statement.text(QStringLiteral("MASTERBILLID")), statement.text(QStringLiteral("REMARK")),
                    statement.text(QStringLiteral("CHG_DATE")), statement.text(QStringLiteral("DEP_NO"))};
    }
    // Closed before returning because voucherOf() passes in the cached statement, which is opened
    // again at the next look-up.
    statement.close();
    return voucher;
}

} // namespace

AccountingLink::AccountingLink(data::BrowsingConnection &browsing, data::WritingConnection &writing,
                               platform::Prompter &prompter, platform::ProgramStarter &starter,
                               QString hostDir, ShowVoucher showVoucher)
    : m_browsing(browsing), m_writing(writing), m_prompter(prompter), m_starter(&starter),
      m_hostDir(std::move(hostDir)), m_showVoucher(std::move(showVoucher))
{
}

AccountingLink::~AccountingLink() = default;

QString AccountingLink::transferProgramName()
{
    return QStringLiteral("Tallowick");
}

QString AccountingLink::retransferQuestion()
{
    return QStringLiteral("傳票已拋轉是否確定重拋. now?");
}

QStringList AccountingLink::transferArguments(const QString &billId)
{
    return {billId, QStringLiteral("H")};
}

QString AccountingLink::transferProgram() const
{
    const platform::CompanionLocation program =
        platform::CompanionLocator::program(m_hostDir, transferProgramName());
    if (!program.found())
        m_prompter.warning(program.missingMessage());
    return program.path;
}

QString AccountingLink::voucherSql()
{
    return QStringLiteral("SELECT MASTERBILLID, REMARK, CHG_DATE, DEP_NO FROM ACC_MAIN "
                          "WHERE SOURCE_ID = :SOURCE_ID AND SOURCE_FLAG = 'H'");
}

data::Statement &AccountingLink::lookup()
{
    // Prepared once per attachment: a browsing connection opened again needs it prepared again.
    const std::shared_ptr<const bool> attachment = m_browsing.attachment().aliveToken();
    // The kept token is compared by pointer, and holding it keeps its address from being reused,
    // so a new attachment cannot pass for the old one.
    if (!m_lookup || m_lookupAttachment != attachment || !*attachment) {
        // The old statement goes first: should prepare throw, m_lookup stays null and the next
        // call prepares again.
        m_lookup.reset();
        m_lookup = m_browsing.prepare(voucherSql());
        m_lookupAttachment = attachment;
    }
    return *m_lookup;
}

void AccountingLink::run(const QString &billId, bool linkTicked)
{
    const std::optional<Voucher> voucher = voucherOf(billId);
    if (linkTicked) {
        // The question is asked only when a voucher exists; a No starts nothing and leaves that
        // voucher as it is.
        if (!hasVoucher(voucher) || m_prompter.confirm(retransferQuestion()))
            startTransfer(billId);
    } else if (hasVoucher(voucher)) {
        // Without a voucher there is nothing to remove; with one, the removal looks it up again
        // inside its own transaction.
        removeVoucher(billId);
    }
    refreshVoucherBoxes(billId);
}

std::optional<Voucher> AccountingLink::voucherOf(const QString &billId)
{
    data::Statement &statement = lookup();
    return firstVoucher(statement, m_browsing.readTransaction(), billId);
}

void AccountingLink::startTransfer(const QString &billId)
{
    const QString program = transferProgram();
    // An empty path means transferProgram() has already warned, so the start is dropped without a
    // second message.
    if (!program.isEmpty())
        m_starter->startProgram(program, transferArguments(billId));
}

bool AccountingLink::removeVoucher(const QString &billId)
{
    const data::WritingConnection::Lease lease = m_writing.use();
    m_writing.startTransaction(1);
    try {
        const bool removed = removeVoucher(billId, m_writing.transaction());
        m_writing.commit();
        return removed;
    } catch (...) {
        // A failing commit lands here too. The bare throw passes on the original error, so run()
        // ends before it refreshes the boxes.
        DatabaseErrors::rollbackQuietly(m_writing);
        throw;
    }
}

bool AccountingLink::removeVoucher(const QString &billId, data::Transaction &transaction)
{
    data::Statement find(transaction, voucherSql());
    const std::optional<Voucher> voucher = firstVoucher(find, transaction, billId);
    if (!hasVoucher(voucher))
        return false;
    data::Statement deleteVoucher(transaction, kDeleteVoucherSql);
    // Both deletes go by the voucher's own number, not the bill's: if bill B1 has voucher V7, B1
    // finds the row through SOURCE_ID and V7 is bound here and below.
    deleteVoucher.bind(QStringLiteral("MASTERBILLID"), voucher->masterBillId);
    deleteVoucher.execute(transaction);
    data::Statement deleteLines(transaction, kDeleteVoucherLinesSql);
    deleteLines.bind(QStringLiteral("MASTERBILLID"), voucher->masterBillId);
    deleteLines.execute(transaction);
    return true;
}

void AccountingLink::refreshVoucherBoxes(const QString &billId)
{
    // Without a callback the look-up is skipped as well.
    if (m_showVoucher)
        m_showVoucher(voucherOf(billId).value_or(Voucher{}));
}

} // namespace bill
