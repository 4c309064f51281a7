// Copying a bill, changing its accounting date and jumping to a bill.
#include "bill/BillCommands.h"

#include "bill/BillDateText.h"
#include "data/BrowsingConnection.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/Prompter.h"
#include "platform/text/Big5.h"
#include "records/BillDataSets.h"
#include "records/BillRecords.h"
#include "records/StoredBillVersions.h"

#include <QStringList>

namespace bill {

// Works on the header and line lists held in m_sets, with each command acting on a whole bill.
// Copying stays in memory and leaves a new header in insert state, the date change writes straight
// to the stored bill and then re-reads the list, and the jump replaces the header list with the
// result of a search by number. Questions, input and warnings go through the prompter, and the two
// SQL commands take their statements from m_sets.
BillCommands::BillCommands(data::BillDataSets &sets, platform::Prompter &prompter)
    : m_sets(sets), m_prompter(prompter)
{
}

QString BillCommands::accountingDateQuestion()
{
    return QStringLiteral("確定異動帳款日期.  Exit now?");
}

QString BillCommands::jumpCaption()
{
    return QStringLiteral("單號搜尋");
}

QString BillCommands::jumpPrompt()
{
    return QStringLiteral("輸入單號後按Enter確定.");
}

QString BillCommands::billNotFoundMessage()
{
    return QStringLiteral("單據資料不存在..!");
}

QString BillCommands::accountingDateSql()
{
    return QStringLiteral(
        "UPDATE INSTORAGEBK_MASTER SET ACC_DATE = :ACC_DATE WHERE MASTERBILLID = :MASTERBILLID");
}

QString BillCommands::billByNumberSql()
{
    // The two parts are joined with nothing between them, so any separator has to come with the
    // text of one of them.
    return QStringLiteral("SELECT %1%2 FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :MASTERBILLID")
        .arg(data::BillRecords::headerColumnList(), data::StoredBillVersions::selectColumn());
}

void BillCommands::bsSkinButton2Click()
{
    platform::ClientDataSet &header = m_sets.CDS_Instorage;
    if (!header.isActive() || header.isEmpty())
        return;
    QStringList texts;
    const QList<platform::Field *> fields = header.fields();
    // Calculated fields get an empty placeholder, which keeps texts and fields aligned by index
    // for the loop after the insert.
    for (platform::Field *field : fields)
        texts.append(field->isCalculated() ? QString() : field->asString());
    platform::ClientDataSet lines(QStringLiteral("CopiedLines"));
    // Taken before the insert, so that the copy does not depend on what a new current header
    // leaves in the line list.
    lines.copyFrom(m_sets.CDS_InstorageSub);

    header.insert();
    for (int i = 0; i < fields.size(); ++i) {
        platform::Field *field = fields.at(i);
        if (field->isCalculated())
            continue;
        // An empty source text has to clear the field; skipping it would let a default set by the
        // insert stand in the copy.
        if (texts.at(i).isEmpty())
            field->clear();
        else
            field->setAsString(texts.at(i));
    }
    // Set after the loop, which has just assigned the source's own amounts. A source with
    // TOTAL_MONEY 1000, PAYED_AMT 400 and SURPLUS 600 gets SURPLUS 1000 and PAYED_AMT 0 here.
    header.fieldByName(QStringLiteral("SURPLUS"))
        ->setAsFloat(header.fieldByName(QStringLiteral("TOTAL_MONEY"))->asFloat());
    header.fieldByName(QStringLiteral("PAYED_AMT"))->setAsFloat(0);
    m_sets.CDS_InstorageSub.copyFrom(lines);
}

void BillCommands::SpeedButton5Click(const QString &pickerText)
{
    // A picker left half typed holds no date to write: the conversion's message, before asking.
    const QString accountingDate = BillDateText::toBillDate(pickerText);
    if (!m_prompter.confirm(accountingDateQuestion()))
        return;
    platform::ClientDataSet &header = m_sets.CDS_Instorage;
    const QString billId =
        header.isActive() ? header.fieldByName(QStringLiteral("MASTERBILLID"))->asString() : QString();
    data::BrowsingConnection &browsing = m_sets.browsing();
    data::Statement &update = m_sets.prepared(accountingDateSql());
    update.bind(QStringLiteral("ACC_DATE"), accountingDate);
    update.bind(QStringLiteral("MASTERBILLID"), billId);
    {
        // The transaction's scope ends before the list is touched. If the update or commit throws,
        // neither the cancel nor the refresh is reached, so a pending edit is still there.
        data::Transaction write(browsing.attachment(), data::TransactionKind::ReadWrite);
        update.execute(write);
        write.commit();
    }
    if (!header.isActive())
        return;
    if (header.isEditing())
        header.cancel();
    // The re-read keeps this bill current by its number and reads its lines again.
    header.refresh();
}

void BillCommands::SpeedButton3Click(const std::function<void()> &periodQuery)
{
    const QString billId = m_prompter.input(jumpCaption(), jumpPrompt(), QString());
    // A text that no bill number can be (longer than a number, or with a character the database
    // cannot hold) finds no bill; the database would refuse it as a parameter instead.
    constexpr int kBillNumberLength = 20;
    // A text of exactly 20 characters is searched for; one of 21 goes straight to the warning with
    // the current list untouched.
    if (billId.size() <= kBillNumberLength && platform::Big5::canEncode(billId)) {
        data::Statement &statement = m_sets.prepared(billByNumberSql());
        statement.bind(QStringLiteral("MASTERBILLID"), billId);
        m_sets.openHeaders(statement);
        m_sets.setListLoaded(true);
        // By now the old list has been replaced even if nothing was found, so an empty result
        // relies on periodQuery to fill it again.
        if (m_sets.CDS_Instorage.recordCount() > 0)
            return;
    }
    m_prompter.warning(billNotFoundMessage());
    if (periodQuery)
        periodQuery();
}

} // namespace bill
