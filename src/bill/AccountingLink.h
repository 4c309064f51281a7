// The link of a saved bill to the suite's accounting. After every save, with "會計系統連結"
// ticked, the accounting-transfer program Tallowick is started for the bill (after a Yes to
// "傳票已拋轉是否確定重拋. now?" when the bill has a voucher already); with the box clear the
// bill's voucher is removed. Then the voucher boxes show the bill's voucher as it is now.
//
// A bill's voucher is the first ACC_MAIN row with SOURCE_ID = the bill number and SOURCE_FLAG 'H';
// the bill has one when that row carries a voucher number. Removing it deletes the voucher's
// ACC_MAIN and ACC_MAST rows in one transaction; a bill's deletion removes it inside its own.
#pragma once

#include "bill/Voucher.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace data {
class BrowsingConnection;
class Statement;
class Transaction;
class WritingConnection;
} // namespace data

namespace platform {
class Prompter;
class ProgramStarter;
} // namespace platform

namespace bill {

class AccountingLink
{
public:
    using ShowVoucher = std::function<void(const Voucher &voucher)>;

    // Voucher look-ups run on browsing, removals on writing. The transfer program is looked for in
    // hostDir, then in the running host program's directory; found in neither, it is a warning
    // that names the file and the places looked at, and nothing is started. showVoucher fills the four
    // voucher boxes (all empty for no voucher).
    AccountingLink(data::BrowsingConnection &browsing, data::WritingConnection &writing,
                   platform::Prompter &prompter, platform::ProgramStarter &starter, QString hostDir,
                   ShowVoucher showVoucher);
    ~AccountingLink();
    AccountingLink(const AccountingLink &) = delete;
    AccountingLink &operator=(const AccountingLink &) = delete;

    static QString transferProgramName(); // "Tallowick"
    static QString retransferQuestion();  // "傳票已拋轉是否確定重拋. now?"
    // The transfer program's arguments for a bill: its number, then "H".
    static QStringList transferArguments(const QString &billId);
    QString transferProgram() const; // the program's file found, empty (after the warning) when none
    void setProgramStarter(platform::ProgramStarter &starter) { m_starter = &starter; }

    // After a save of billId, whatever became of the write. Throws data::FbError when a look-up
    // or the removal fails (the bill as written stays).
    void run(const QString &billId, bool linkTicked);

    // The first voucher row of the bill, if any (browsing connection).
    std::optional<Voucher> voucherOf(const QString &billId);
    static bool hasVoucher(const std::optional<Voucher> &voucher)
    {
        return voucher && !voucher->masterBillId.isEmpty();
    }
    // Starts the transfer program for billId.
    void startTransfer(const QString &billId);
    // Removes the bill's voucher in a transaction of its own on the writing connection. Returns
    // whether there was one.
    bool removeVoucher(const QString &billId);
    // The same inside the caller's transaction (the bill's deletion), which commits or rolls back.
    static bool removeVoucher(const QString &billId, data::Transaction &transaction);
    // Shows the bill's voucher in the voucher boxes, or empties them.
    void refreshVoucherBoxes(const QString &billId);

    static QString voucherSql();

private:
    data::Statement &lookup();

    data::BrowsingConnection &m_browsing;
    data::WritingConnection &m_writing;
    platform::Prompter &m_prompter;
    platform::ProgramStarter *m_starter;
    QString m_hostDir;
    ShowVoucher m_showVoucher;
    std::unique_ptr<data::Statement> m_lookup;
    std::shared_ptr<const bool> m_lookupAttachment; // the attachment m_lookup was prepared on
};

} // namespace bill
