// The header post: numbering, the lines brought in step, the bill write, average costs and the
// accounting link.
#include "bill/BillSaving.h"

#include "bill/AccountingLink.h"
#include "bill/AverageCostUpdate.h"
#include "bill/BillDateText.h"
#include "bill/BillNumbering.h"
#include "bill/BillWriter.h"
#include "bill/DatabaseErrors.h"
#include "data/FbError.h"
#include "data/WritingConnection.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/ControlsDisabled.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/HourglassScope.h"
#include "platform/desktop/Prompter.h"
#include "records/BillDataSets.h"
#include "settings/BillSettings.h"

#include <optional>
#include <stdexcept>

namespace bill {

namespace {

// Stands in MASTERBILLID of a header being inserted until the pre-post handler gives it a real
// number.
const QString kWait = QStringLiteral("WAIT");

platform::Field &field(platform::ClientDataSet &dataSet, const char *name)
{
    return *dataSet.fieldByName(QString::fromLatin1(name));
}

} // namespace

// The voucher hook is read from m_view, not from the parameter view, which has been moved from by
// then. This relies on m_view being declared before m_link, because members are initialised in the
// order of their declaration.
BillSaving::BillSaving(data::BillDataSets &sets, const settings::BillSettings &settings,
                       data::WritingConnection &writing, platform::Prompter &prompter,
                       platform::BusyCursor &cursor, platform::ProgramStarter &starter,
                       const QString &hostDir, BillViewHooks view, LinePostHooks lineHooks, Today today)
    : m_sets(sets), m_settings(settings), m_writing(writing), m_prompter(prompter), m_cursor(&cursor),
      m_view(std::move(view)), m_lineHooks(std::move(lineHooks)),
      m_today(today ? std::move(today) : Today([] { return QDate::currentDate(); })),
      m_numbering(std::make_unique<BillNumbering>(writing, settings, prompter)),
      m_writer(std::make_unique<BillWriter>(writing)),
      m_averageCosts(std::make_unique<AverageCostUpdate>(writing)),
      m_link(std::make_unique<AccountingLink>(sets.browsing(), writing, prompter, starter, hostDir,
                                              m_view.showVoucher))
{
}

// Defined here because the header only forward-declares the classes held by unique_ptr, and
// destroying them needs their full definitions.
BillSaving::~BillSaving() = default;

void BillSaving::setProgramStarter(platform::ProgramStarter &starter)
{
    m_link->setProgramStarter(starter);
}

QString BillSaving::noTaxKindMessage()
{
    return QStringLiteral("稅別未設置..!");
}

QString BillSaving::writeFailedMessage()
{
    return QStringLiteral("資料寫入失敗..!");
}

QString BillSaving::changedElsewhereQuestion()
{
    return QStringLiteral("此單據已被其他工作站修改,是否覆蓋?");
}

QString BillSaving::deletedElsewhereQuestion()
{
    return QStringLiteral("此單據已被其他工作站刪除,是否另存為新單據?");
}

// The handlers capture this, so they may only run while this object lives. Calling install() again
// replaces the list of bindings instead of adding to it.
void BillSaving::install()
{
    using platform::HandlerStage;
    platform::ClientDataSet &header = m_sets.CDS_Instorage;
    m_bindings.clear();
    m_bindings.push_back(
        header.beforePost().bind(HandlerStage::Rules, [this](platform::ClientDataSet &) { CDS_InstorageBeforePost(); }));
    m_bindings.push_back(
        header.afterPost().bind(HandlerStage::Rules, [this](platform::ClientDataSet &) { CDS_InstorageAfterPost(); }));
    m_bindings.push_back(field(header, "BILL_DATE").onValidate().bind(HandlerStage::Rules, [this](platform::Field &f) {
        CDS_InstorageBILL_DATEValidate(f);
    }));
}

void BillSaving::CDS_InstorageBILL_DATEValidate(platform::Field &billDate)
{
    platform::ClientDataSet &header = m_sets.CDS_Instorage;
    // An already stored bill keeps its number when its date is edited. Only a header being
    // inserted goes back to the placeholder.
    if (header.state() != platform::DataSetState::Insert)
        return;
    field(header, "MASTERBILLID").setAsString(kWait);
    m_numbering->prepareDayRow(billDate.asString());
}

// The checks that can refuse the header come before numbering, so a missing tax kind or a bad date
// uses up no number. The write is begun last, when the header and its lines are complete.
void BillSaving::CDS_InstorageBeforePost()
{
    platform::ClientDataSet &header = m_sets.CDS_Instorage;
    if (field(header, "TAX_KIND").asString().isEmpty()) {
        m_prompter.warning(noTaxKindMessage());
        throw platform::Abort();
    }
    platform::Field &iDiscount = field(header, "IDISCOUNT");
    if (iDiscount.isNull())
        iDiscount.setAsFloat(100);
    platform::Field &billDate = field(header, "BILL_DATE");
    // Without a hook the text is empty, which is no date either, so the post stops here with the
    // conversion error.
    const QString typedDate =
        BillDateText::toBillDate(m_view.billDateText ? m_view.billDateText() : QString());
    if (header.state() == platform::DataSetState::Insert) {
        // The day row and the number: one attachment for both.
        const data::WritingConnection::Lease lease = m_writing.use();
        // The date must be assigned before the number is taken. The assignment sets off the
        // BILL_DATE rule, which puts the placeholder into MASTERBILLID and prepares the day row;
        // in the other order it would overwrite the new number.
        billDate.setAsString(typedDate);
        field(header, "MASTERBILLID")
            .setAsString(m_numbering->NextBillNumber(BillNumbering::counterTable(), billDate.asString()));
    } else {
        billDate.setAsString(typedDate);
    }
    completeBill();
    beginWrite();
}

// Run once for each post and again whenever the bill is given another number, since the lines
// carry a copy of it. The bill-post step comes after the lines because it completes amounts from
// totals that posting the lines has brought up to date.
void BillSaving::completeBill()
{
    platform::ClientDataSet &header = m_sets.CDS_Instorage;
    repostLines();
    field(header, "CHG_DATE").setAsString(BillDateText::format(m_today()));
    field(header, "CHG_USER").setAsString(m_settings.userid);
    if (m_lineHooks.billPostStep)
        m_lineHooks.billPostStep();
}

void BillSaving::beginWrite()
{
    platform::ClientDataSet &header = m_sets.CDS_Instorage;
    // WriteBill makes the same test and returns early, so a write begun here for a bill without
    // lines would never be finished.
    if (m_sets.CDS_InstorageSub.viewRowCount() == 0) {
        // Nothing will be written.
        m_writer->abandon();
        return;
    }
    const QString billId = field(header, "MASTERBILLID").asString();
    // No version means the bill is not known to be stored. That holds for a header being inserted
    // and also for one posted earlier whose write failed, because a version is recorded only after
    // a successful write.
    const std::optional<qint64> version = header.state() == platform::DataSetState::Insert
                                              ? std::nullopt
                                              : m_sets.storedVersions.version(billId);
    // Only database errors are held back here. The Abort that follows a No has to leave this
    // method, as it is what stops the post.
    try {
        if (!version) {
            beginNewBillWrite();
            return;
        }
        // An empty expected version asks for a replacement without comparison. It is passed when
        // the bill is known to be stored but the version it was read at is not.
        const std::optional<qint64> expected =
            *version == data::StoredBillVersions::unknownVersion() ? std::nullopt : version;
        switch (m_writer->beginReplace(billId, expected)) {
        case BillWriter::Stored::AsRead:
            return;
        case BillWriter::Stored::Changed:
            if (!m_prompter.confirm(changedElsewhereQuestion()))
                throw platform::Abort();
            // After a Yes the write is begun again without an expected version, so the other
            // workstation's change no longer holds it up.
            m_writer->beginReplace(billId, std::nullopt);
            return;
        case BillWriter::Stored::Deleted:
            if (!m_prompter.confirm(deletedElsewhereQuestion()))
                throw platform::Abort();
            // Forgotten before the new write begins: should that write fail, the next save must
            // treat the bill as new and not look for the deleted one.
            m_sets.storedVersions.forget(billId);
            beginNewBillWrite();
            return;
        }
    } catch (const data::FbError &) {
        // The write after the post meets the same failure and reports it as a failed write.
        m_writer->abandon();
    }
}

// Tries to insert under the present number and moves on when that number is in use. If 0007 is
// already stored, the counter gives 0008, completeBill copies it into the lines, and the insert is
// tried again.
void BillSaving::beginNewBillWrite()
{
    // Each number taken here is a number given; the bound only keeps a fault from looping.
    constexpr int kMaxNumbers = 100;
    platform::ClientDataSet &header = m_sets.CDS_Instorage;
    for (int attempt = 1;; ++attempt) {
        try {
            m_writer->beginNew(header, m_settings.billKind, accountingDate());
            return;
        } catch (const data::FbError &e) {
            // Errors other than a duplicate key are passed on at once. The hundredth duplicate is
            // passed on too, so at most 99 further numbers are taken.
            if (!DatabaseErrors::isDuplicateKey(e) || attempt == kMaxNumbers)
                throw;
        }
        // The number is stored, or was stored meanwhile by another workstation: the bill takes
        // the next one, and the one it had stays given.
        const QString billDate = field(header, "BILL_DATE").asString();
        field(header, "MASTERBILLID")
            .setAsString(m_numbering->NextBillNumber(BillNumbering::counterTable(), billDate));
        completeBill();
    }
}

// Used after the post, when the header can no longer stay in edit state. It therefore neither asks
// nor renumbers: a changed or deleted bill gives false, and a number already in use surfaces as
// the exception from beginNew.
bool BillSaving::beginWriteWithoutAsking()
{
    const QString billId = field(m_sets.CDS_Instorage, "MASTERBILLID").asString();
    const std::optional<qint64> version = m_sets.storedVersions.version(billId);
    if (!version) {
        m_writer->beginNew(m_sets.CDS_Instorage, m_settings.billKind, accountingDate());
        return true;
    }
    const std::optional<qint64> expected =
        *version == data::StoredBillVersions::unknownVersion() ? std::nullopt : version;
    return m_writer->beginReplace(billId, expected) == BillWriter::Stored::AsRead;
}

// Posts every line again so that its post rules run with the header's present values. A line that
// refuses its post ends the loop with an exception, which also stops the header's post.
void BillSaving::repostLines()
{
    platform::ClientDataSet &header = m_sets.CDS_Instorage;
    platform::ClientDataSet &lines = m_sets.CDS_InstorageSub;
    if (!lines.isActive())
        return;
    const QVariant masterBillId = field(header, "MASTERBILLID").value();
    const QVariant flag = field(header, "FLAG").value();
    const QVariant providerId = field(header, "PROVIDER_ID").value();
    const QVariant billDate = field(header, "BILL_DATE").value();
    platform::Field &lineMasterBillId = field(lines, "MASTERBILLID");
    platform::Field &lineFlag = field(lines, "FLAG");
    platform::Field &lineProviderId = field(lines, "PROVIDER_ID");
    platform::Field &lineBillDate = field(lines, "BILL_DATE");
    // Read once, before the loop, so all lines are costed under the same tax kind. Without a hook
    // the item is -1.
    const int taxKindItem = m_lineHooks.taxKindItem ? m_lineHooks.taxKindItem() : -1;

    const platform::ControlsDisabled quiet(lines);
    lines.first();
    while (!lines.eof()) {
        lines.edit();
        lineMasterBillId.setValue(masterBillId);
        lineFlag.setValue(flag);
        lineProviderId.setValue(providerId);
        lineBillDate.setValue(billDate);
        // Has to run between edit() and post(), while the line can still take the cost, and after
        // the header's values have been copied into it.
        if (m_lineHooks.netCostStep)
            m_lineHooks.netCostStep(taxKindItem);
        lines.post();
        lines.next();
    }
}

void BillSaving::CDS_InstorageAfterPost()
{
    // The write, the average costs and the voucher removal share one attachment. When it cannot
    // be made, the write meets the same failure and reports it.
    std::optional<data::WritingConnection::Lease> lease;
    // The lease lives in an optional outside the try block so that it lasts until the end of the
    // method, through the write and the accounting link. If it cannot be had, the handler goes on
    // without it.
    try {
        lease.emplace(m_writing);
    } catch (const std::exception &) {
    }
    WriteBill();
    const bool ticked = m_view.accountingLinkTicked && m_view.accountingLinkTicked();
    m_link->run(field(m_sets.CDS_Instorage, "MASTERBILLID").asString(), ticked);
}

// A date that can be read is brought to the padded form, "2006/3/9" becoming "2006/03/09". Other
// text is returned unchanged, so an empty field stays empty.
QString BillSaving::accountingDate() const
{
    const QString text = field(m_sets.CDS_Instorage, "ACC_DATE").asString();
    const QDate date = BillDateText::parse(text);
    return date.isValid() ? BillDateText::format(date) : text;
}

// Finishes the write begun before the post and then updates the average costs as a separate step,
// so a failure there does not undo the stored bill.
bool BillSaving::WriteBill()
{
    platform::ClientDataSet &header = m_sets.CDS_Instorage;
    platform::ClientDataSet &lines = m_sets.CDS_InstorageSub;
    if (lines.viewRowCount() == 0)
        return false;
    platform::HourglassScope hourglass(*m_cursor);
    const QString billId = field(header, "MASTERBILLID").asString();
    try {
        // Normally the write has been begun by the pre-post handler and the second call is
        // skipped. It is made when that handler met a database error and abandoned the write. A
        // false result is turned into an exception so that it ends in the same warning as other
        // failures.
        if (!m_writer->begun() && !beginWriteWithoutAsking())
            throw std::runtime_error("the stored bill was changed or deleted meanwhile");
        m_writer->finish(header, lines, m_settings.billKind, accountingDate());
        // Recorded only once finish() has succeeded. From then on the next save replaces this bill
        // instead of inserting it, and compares against this version.
        m_sets.storedVersions.setVersion(billId, m_writer->writtenVersion());
    } catch (const std::exception &) {
        // Rolled back already: the database keeps the bill as it was before this save.
        hourglass.release();
        // The hourglass is released first, because the warning waits for the clerk and should not
        // appear under a busy cursor.
        m_prompter.warning(writeFailedMessage());
        return false;
    }
    if (m_settings.RI_AVG == 0) {
        try {
            m_averageCosts->run(lines, billId, m_sets.newBillFlag() == 1, m_settings.Cost_Tax);
        } catch (const std::exception &) {
            // The update failed whole (its stock-movement list unread, its commit refused, the
            // connection lost): the bill is stored, no average moved.
            hourglass.release();
            m_prompter.warning(writeFailedMessage());
        }
    }
    // Also reached when the average costs failed after a warning: the result tells only whether
    // the bill itself was stored.
    return true;
}

} // namespace bill
