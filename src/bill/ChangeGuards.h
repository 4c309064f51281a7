// The guards that keep bills of closed periods, cost-closed days and paid bills unchanged, and the
// deletion of a bill from the database.
//
// Edit guard (the header list's BeforeEdit), in this order: a period closing after the typed bill
// date; a cost closing on or after BILL_DATE; PAYED_AMT not 0. Delete guard (BeforeDelete): the
// two closings, then the question "確定刪除該筆資料.  Exit now?", then a payment trace in PAY_SUB,
// then the deletion of the lines, the header and the voucher in one transaction on the writing
// connection. New-bill date guard: while inserting, a picked date before the TEMPDEP_ closing.
// Every refusal shows its message and throws platform::Abort; database errors propagate with the
// layer's message (a failed deletion has rolled back: the bill stays in the database and the list).
#pragma once

#include "bill/ClosingDates.h"
#include "platform/dataset/HandlerList.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace data {
class BillDataSets;
class BrowsingConnection;
class Statement;
class WritingConnection;
} // namespace data

namespace platform {
class Prompter;
}

namespace bill {

class ChangeGuards
{
public:
    using Text = std::function<QString()>;

    // billDateText gives the text of the bill-date entry box MaskEdit1. Every reference must
    // outlive this object.
    ChangeGuards(data::BillDataSets &sets, data::WritingConnection &writing, platform::Prompter &prompter,
                 Text billDateText);
    ~ChangeGuards();
    ChangeGuards(const ChangeGuards &) = delete;
    ChangeGuards &operator=(const ChangeGuards &) = delete;

    // Binds the header list's BeforeEdit and BeforeDelete.
    void install();

    static QString deleteClosedMessage();     // "單據日期以關帳,不可刪除,請洽系統設計師."
    static QString deleteCostClosedMessage(); // "單據日期已成本關帳,不可刪除,!."
    static QString deleteQuestion();          // "確定刪除該筆資料.  Exit now?"
    static QString deletePaidMessage();       // "該單已沖帳,不得刪除..!"
    static QString editClosedMessage();       // "單據日期以關帳,不可修改,請洽系統設計師."
    static QString editCostClosedMessage();   // "單據日期已成本關帳,不可修改,!."
    static QString editPaidMessage();         // "該單已沖帳完畢,不得修改..!"
    static QString paymentTraceSql();

    void CDS_InstorageBeforeEdit();
    void CDS_InstorageBeforeDelete();
    // Leaving the bill-date picker with pickerDate: refused (Abort) while inserting when the date
    // lies before the TEMPDEP_ closing; nothing in other states.
    void bsSkinDBDateEdit1Exit(const QDate &pickerDate);

    // Deletes the bill's lines, its header row and its voucher in one transaction; all or none.
    void deleteBill(const QString &billId);

    ClosingDates &closingDates() { return m_closings; }

private:
    // The closing tests shared by both guards; each refusal shows its message and aborts.
    void closingTests(const QString &closedMessage, const QString &costClosedMessage);
    bool hasPaymentTrace(const QString &billId);

    data::BillDataSets &m_sets;
    data::WritingConnection &m_writing;
    platform::Prompter &m_prompter;
    Text m_billDateText;
    ClosingDates m_closings;
    std::unique_ptr<data::Statement> m_paymentTrace;
    std::vector<platform::Binding> m_bindings; // the handlers install() bound
};

} // namespace bill
