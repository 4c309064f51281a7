// Saving a bill: the post of the header record of CDS_Instorage, in two halves.
//
// CDS_InstorageBeforePost, in this order: a header without a tax kind is refused ("稅別未設置..!");
// an empty IDISCOUNT becomes 100; BILL_DATE takes the typed date of MaskEdit1 (a text that is no
// date stops the post with the conversion message); a new bill is numbered; every line is put in
// edit state, given the header's MASTERBILLID, FLAG, PROVIDER_ID and BILL_DATE, run through the net
// cost step and posted again (its post rule and the totals run; a refusal stops the whole post,
// a number already taken stays taken); CHG_DATE and CHG_USER are set; the bill-post step of the
// totals completes the discount and the unpaid amount.
//
// The last step of the pre-post handler begins the bill write (BillWriter), so that what the write
// would replace is known while the header can still stay in its state:
// - A bill this form does not know to be stored (a new one, also one whose first write failed)
//   is inserted, never replacing anything: when its number is stored already (or being stored by
//   another workstation), the bill takes the counter's next number, shown in the header, its
//   lines are brought in step again, and the insert is tried again under it.
// - A stored bill is replaced only while its header row is the version this form read or last
//   wrote. When another workstation changed it meanwhile the clerk is asked
//   changedElsewhereQuestion(): Yes replaces it all the same, No stops the post (the header stays
//   in edit state with the clerk's changes, nothing is written). When it was deleted meanwhile,
//   deletedElsewhereQuestion(): Yes saves it as a new bill, No stops the post.
// A database error in this step stops nothing: the write after the post meets it and reports it.
//
// CDS_InstorageAfterPost: WriteBill, then the accounting link, whatever the write's outcome.
//
// WriteBill writes nothing for a bill without lines. Otherwise, under the hourglass, the begun
// write is finished in its transaction and, when RI_AVG is 0, the average costs follow
// (AverageCostUpdate). A failure rolls back, restores the cursor and warns "資料寫入失敗..!"; the
// header stays posted in the list, and saving it again repeats the whole write. Called without a
// begun write, it begins one without asking: a number found stored or a bill changed meanwhile
// is then a failed write.
//
// On every assignment to BILL_DATE while a header is inserted, the number becomes "WAIT" again
// and the day row of the new date is prepared.
#pragma once

#include "bill/BillViewHooks.h"
#include "bill/LinePostHooks.h"
#include "platform/dataset/HandlerList.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace data {
class BillDataSets;
class WritingConnection;
} // namespace data

namespace platform {
class BusyCursor;
class Field;
class Prompter;
class ProgramStarter;
} // namespace platform

namespace settings {
struct BillSettings;
}

namespace bill {

class AccountingLink;
class AverageCostUpdate;
class BillNumbering;
class BillWriter;

class BillSaving
{
public:
    using Today = std::function<QDate()>;

    // Every reference must outlive this object. The transfer program is looked for in hostDir.
    // today gives the date of CHG_DATE; the current date when empty.
    BillSaving(data::BillDataSets &sets, const settings::BillSettings &settings,
               data::WritingConnection &writing, platform::Prompter &prompter, platform::BusyCursor &cursor,
               platform::ProgramStarter &starter, const QString &hostDir, BillViewHooks view,
               LinePostHooks lineHooks, Today today = {});
    ~BillSaving();
    BillSaving(const BillSaving &) = delete;
    BillSaving &operator=(const BillSaving &) = delete;

    // Binds CDS_Instorage's BeforePost and AfterPost and the rule of its field BILL_DATE.
    void install();
    void setLinePostHooks(LinePostHooks hooks) { m_lineHooks = std::move(hooks); }
    // Where the hourglass and the transfer program go (both must outlive this object).
    void setBusyCursor(platform::BusyCursor &cursor) { m_cursor = &cursor; }
    void setProgramStarter(platform::ProgramStarter &starter);

    static QString noTaxKindMessage();   // "稅別未設置..!"
    static QString writeFailedMessage(); // "資料寫入失敗..!"
    // "此單據已被其他工作站修改,是否覆蓋?"
    static QString changedElsewhereQuestion();
    // "此單據已被其他工作站刪除,是否另存為新單據?"
    static QString deletedElsewhereQuestion();

    void CDS_InstorageBILL_DATEValidate(platform::Field &field);
    void CDS_InstorageBeforePost();
    void CDS_InstorageAfterPost();
    // Reports its own failure and returns normally; true when the bill was written.
    bool WriteBill();

    // ACC_DATE as the accounting-date picker shows it, "YYYY/MM/DD" (empty when the field is).
    QString accountingDate() const;

    BillNumbering &numbering() { return *m_numbering; }
    BillWriter &writer() { return *m_writer; }
    AccountingLink &accountingLink() { return *m_link; }

private:
    void completeBill();
    void repostLines();
    void beginWrite();
    void beginNewBillWrite();
    bool beginWriteWithoutAsking();

    data::BillDataSets &m_sets;
    const settings::BillSettings &m_settings;
    data::WritingConnection &m_writing;
    platform::Prompter &m_prompter;
    platform::BusyCursor *m_cursor;
    BillViewHooks m_view;
    LinePostHooks m_lineHooks;
    Today m_today;
    std::unique_ptr<BillNumbering> m_numbering;
    std::unique_ptr<BillWriter> m_writer;
    std::unique_ptr<AverageCostUpdate> m_averageCosts;
    std::unique_ptr<AccountingLink> m_link;
    std::vector<platform::Binding> m_bindings; // the handlers install() bound
};

} // namespace bill
