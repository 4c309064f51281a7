// The change guards and the deletion of a bill.
#include "bill/ChangeGuards.h"

#include "bill/AccountingLink.h"
#include "bill/BillDateText.h"
#include "bill/DatabaseErrors.h"
#include "data/BrowsingConnection.h"
#include "data/Statement.h"
#include "data/WritingConnection.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/Prompter.h"
#include "records/BillDataSets.h"

namespace bill {

namespace {

// Stops the editing or deleting of a bill by throwing platform::Abort from the header list's
// before-events, and carries out the deletion in the database. install() binds the two handlers;
// both run closingTests first, and the delete handler goes on to the question, the payment trace
// and deleteBill. The closing dates come from m_closings at each check, while deletions go through
// the leased writing connection.
const QString kDeleteLinesSql =
    QStringLiteral("DELETE FROM INSTORAGEBK_SUB WHERE MASTERBILLID = :MASTERBILLID");
const QString kDeleteHeaderSql =
    QStringLiteral("DELETE FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :MASTERBILLID");

// Does not return, so callers need no return of their own: a refusal leaves closingTests and the
// event handler together.
[[noreturn]] void refuseWarning(platform::Prompter &prompter, const QString &text)
{
    prompter.warning(text);
    throw platform::Abort();
}

QDate asDate(const QString &text)
{
    return BillDateText::toDate(text);
}

} // namespace

ChangeGuards::ChangeGuards(data::BillDataSets &sets, data::WritingConnection &writing,
                           platform::Prompter &prompter, Text billDateText)
    : m_sets(sets), m_writing(writing), m_prompter(prompter), m_billDateText(std::move(billDateText)),
      m_closings(sets.browsing())
{
}

ChangeGuards::~ChangeGuards() = default;

void ChangeGuards::install()
{
    using platform::HandlerStage;
    platform::ClientDataSet &header = m_sets.CDS_Instorage;
    // Dropped first, so a repeated install() leaves one pair of bindings in the list.
    m_bindings.clear();
    m_bindings.push_back(header.beforeEdit().bind(HandlerStage::Checks,
                                                  [this](platform::ClientDataSet &) { CDS_InstorageBeforeEdit(); }));
    m_bindings.push_back(header.beforeDelete().bind(
        HandlerStage::Checks, [this](platform::ClientDataSet &) { CDS_InstorageBeforeDelete(); }));
}

QString ChangeGuards::deleteClosedMessage()
{
    return QStringLiteral("單據日期以關帳,不可刪除,請洽系統設計師.");
}

QString ChangeGuards::deleteCostClosedMessage()
{
    return QStringLiteral("單據日期已成本關帳,不可刪除,!.");
}

QString ChangeGuards::deleteQuestion()
{
    return QStringLiteral("確定刪除該筆資料.  Exit now?");
}

QString ChangeGuards::deletePaidMessage()
{
    return QStringLiteral("該單已沖帳,不得刪除..!");
}

QString ChangeGuards::editClosedMessage()
{
    return QStringLiteral("單據日期以關帳,不可修改,請洽系統設計師.");
}

QString ChangeGuards::editCostClosedMessage()
{
    return QStringLiteral("單據日期已成本關帳,不可修改,!.");
}

QString ChangeGuards::editPaidMessage()
{
    return QStringLiteral("該單已沖帳完畢,不得修改..!");
}

QString ChangeGuards::paymentTraceSql()
{
    // One row is enough to prove a payment, hence FIRST 1; entries with an amount of 0 do not
    // count.
    return QStringLiteral("SELECT FIRST 1 TRAN_BILLID FROM PAY_SUB WHERE PATCH_AMT <> 0 "
                          "AND FLAG = '進貨退回' AND TRAN_BILLID = :TRAN_BILLID");
}

// The two limits differ at the day itself. With a period closing of 2024/03/31 a typed 2024/03/31
// passes and 2024/03/30 is refused; with a cost closing of 2024/03/31 a BILL_DATE of 2024/03/31 is
// refused and 2024/04/01 passes. A closing that is not found skips its test.
void ChangeGuards::closingTests(const QString &closedMessage, const QString &costClosedMessage)
{
    platform::ClientDataSet &header = m_sets.CDS_Instorage;
    if (const std::optional<QString> closing = m_closings.periodClosing()) {
        // The period test reads the entry box; a text that is no date stops here with the
        // conversion message rather than comparing garbage.
        const QString typed = BillDateText::toBillDate(m_billDateText ? m_billDateText() : QString());
        // Compared as text, which orders by day only because the year comes first and all parts
        // have a fixed width.
        if (typed < *closing)
            refuseWarning(m_prompter, closedMessage);
    }
    if (const std::optional<QString> costClosing = m_closings.costClosing()) {
        const QString billDate = header.fieldByName(QStringLiteral("BILL_DATE"))->asString();
        if (asDate(*costClosing) >= asDate(billDate))
            refuseWarning(m_prompter, costClosedMessage);
    }
}

void ChangeGuards::CDS_InstorageBeforeEdit()
{
    closingTests(editClosedMessage(), editCostClosedMessage());
    // Any amount other than 0 refuses the edit, a negative one as well.
    if (m_sets.CDS_Instorage.fieldByName(QStringLiteral("PAYED_AMT"))->asFloat() != 0) {
        m_prompter.information(editPaidMessage());
        throw platform::Abort();
    }
}

// Works before the list drops its record: if a step throws, the deletion in the list does not go
// ahead either. The closings are tested before the question, so nobody is asked about a bill that
// cannot be deleted.
void ChangeGuards::CDS_InstorageBeforeDelete()
{
    closingTests(deleteClosedMessage(), deleteCostClosedMessage());
    if (!m_prompter.confirm(deleteQuestion()))
        throw platform::Abort();
    const QString billId = m_sets.CDS_Instorage.fieldByName(QStringLiteral("MASTERBILLID"))->asString();
    // Read after the question is answered, so a payment committed while the dialog stood open is
    // still found.
    if (hasPaymentTrace(billId)) {
        m_prompter.information(deletePaidMessage());
        throw platform::Abort();
    }
    deleteBill(billId);
}

void ChangeGuards::bsSkinDBDateEdit1Exit(const QDate &pickerDate)
{
    if (m_sets.CDS_Instorage.state() != platform::DataSetState::Insert)
        return;
    const std::optional<QString> closing = m_closings.newBillClosing();
    // Uses the new-bill closing, not the period closing of the edit guard, though the message is
    // the same. The closing day itself is accepted.
    if (closing && BillDateText::format(pickerDate) < *closing)
        refuseWarning(m_prompter, editClosedMessage());
}

bool ChangeGuards::hasPaymentTrace(const QString &billId)
{
    // Prepared at the first call and kept; later calls only bind and open it again, which is why
    // it is closed before returning.
    if (!m_paymentTrace)
        m_paymentTrace = m_sets.browsing().prepare(paymentTraceSql());
    m_paymentTrace->bind(QStringLiteral("TRAN_BILLID"), billId);
    m_paymentTrace->open(m_sets.browsing().readTransaction());
    const bool found = m_paymentTrace->next();
    m_paymentTrace->close();
    return found;
}

void ChangeGuards::deleteBill(const QString &billId)
{
    // Held to the end of the function, so it outlasts both commit and rollback. The start stands
    // outside the try block because a failed start leaves nothing to roll back.
    const data::WritingConnection::Lease lease = m_writing.use();
    m_writing.startTransaction(1);
    try {
        data::Transaction &transaction = m_writing.transaction();
        data::Statement lines(transaction, kDeleteLinesSql);
        lines.bind(QStringLiteral("MASTERBILLID"), billId);
        lines.execute(transaction);
        data::Statement header(transaction, kDeleteHeaderSql);
        header.bind(QStringLiteral("MASTERBILLID"), billId);
        header.execute(transaction);
        // Given the same transaction, so the voucher disappears with the bill or both stay.
        AccountingLink::removeVoucher(billId, transaction);
        m_writing.commit();
    } catch (...) {
        DatabaseErrors::rollbackQuietly(m_writing);
        // Passed on so that the before-delete event fails and the bill stays in the list.
        throw;
    }
}

} // namespace bill
