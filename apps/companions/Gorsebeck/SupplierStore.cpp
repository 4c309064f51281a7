// The checks and the insert of a new supplier.
#include "Gorsebeck/SupplierStore.h"

#include "Common/RecordInsert.h"
#include "Common/TextFieldCheck.h"
#include "data/Statement.h"
#include "data/Transaction.h"

namespace gorsebeck {

namespace {

using companions::addProblem;
using companions::TextFieldCheck;

// Checks a supplier record and writes it as one PROVIDER row. problems() works on the record
// alone; insert() looks up the new code and the account owner through exists(), then adds the row
// in the same transaction. insert() does not repeat the checks of problems(), so the caller runs
// those first and inserts only a record without problems. Refusals come back as texts for the
// clerk.
const QString kExistsSql =
    QStringLiteral("SELECT PROVIDER_ID FROM PROVIDER WHERE PROVIDER_ID = :PROVIDER_ID");
const QString kInsertSql = QStringLiteral(
    "INSERT INTO PROVIDER (PROVIDER_ID, PROVIDER_NAME, PROVIDER_SNAME, UNIFORM_NO, CONTACT, TEL, ADDRESS, "
    "TAX_KIND, PRICE_FLAG, IDISCOUNT, CLOSE_ACCDATE, PROVIDER_IDAC, CHG_DATE, CHG_USER) VALUES "
    "(:PROVIDER_ID, "
    ":PROVIDER_NAME, :PROVIDER_SNAME, :UNIFORM_NO, :CONTACT, :TEL, :ADDRESS, :TAX_KIND, :PRICE_FLAG, "
    ":IDISCOUNT, "
    ":CLOSE_ACCDATE, :PROVIDER_IDAC, :CHG_DATE, :CHG_USER)");

// Whether a PROVIDER row has this code, as seen by the caller's transaction. Used both ways round:
// a hit refuses the new code, a miss refuses the account owner.
bool exists(data::Transaction &transaction, const QString &providerId)
{
    data::Statement statement(transaction, kExistsSql);
    statement.bind(QStringLiteral("PROVIDER_ID"), providerId);
    statement.open(transaction);
    const bool found = statement.next();
    statement.close();
    return found;
}

} // namespace

// Goes through all fields and gathers the messages, so that one attempt shows everything to
// correct. The width limits are those the dialog gives its edits.
QStringList SupplierStore::problems(const SupplierRecord &r)
{
    QStringList problems;
    addProblem(problems, TextFieldCheck::problem(QStringLiteral("廠商編號"), r.providerId, 10, true));
    if (r.providerId.contains(u' '))
        problems.append(QStringLiteral("廠商編號不可含空白"));
    addProblem(problems, TextFieldCheck::problem(QStringLiteral("廠商名稱"), r.providerName, 50, true));
    addProblem(problems, TextFieldCheck::problem(QStringLiteral("廠商簡稱"), r.shortName, 20));
    addProblem(problems, TextFieldCheck::problem(QStringLiteral("統一編號"), r.uniformNo, 10));
    addProblem(problems, TextFieldCheck::problem(QStringLiteral("聯絡人"), r.contact, 20));
    addProblem(problems, TextFieldCheck::problem(QStringLiteral("電話"), r.tel, 20));
    addProblem(problems, TextFieldCheck::problem(QStringLiteral("地址"), r.address, 100));
    // The codes are compared as exact texts, so an empty text or "00" is refused. The dialog
    // offers just these codes; the check covers records filled in some other way.
    if (!QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}.contains(r.taxKind))
        problems.append(QStringLiteral("稅別須為 0 外加、1 內含或 2 免稅"));
    if (!QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}
             .contains(r.priceFlag))
        problems.append(QStringLiteral("取用價格須為 0 到 3"));
    // The discount is the percentage still to be paid: 95 means five percent off, 100 means none,
    // and 0 is refused because nothing would be payable. A record without a discount skips the
    // test.
    if (r.discount && (*r.discount <= 0 || *r.discount > 100))
        problems.append(QStringLiteral("付款折扣須大於 0 且不超過 100"));
    addProblem(problems, TextFieldCheck::numberProblem(QStringLiteral("結帳日"), r.closeAccDate, 0, 31));
    addProblem(problems, TextFieldCheck::problem(QStringLiteral("帳款歸屬"), r.accountOwner, 10));
    return problems;
}

QString SupplierStore::insert(data::Attachment &attachment, const SupplierRecord &r, const QString &user,
                              const QDate &today)
{
    data::Transaction transaction(attachment, data::TransactionKind::ReadWrite);
    // Looked up before the account owner, so a code already in use is the reason given first.
    if (exists(transaction, r.providerId))
        return QStringLiteral("廠商編號 %1 已存在").arg(r.providerId);
    // A supplier may be its own account owner, but its row does not exist yet, so a lookup would
    // refuse it. New supplier "S10" with owner "S10" passes without a query; with owner "S11" that
    // row must be there. An empty owner is not looked up.
    if (!r.accountOwner.isEmpty() && r.accountOwner != r.providerId && !exists(transaction, r.accountOwner))
        return QStringLiteral("帳款歸屬的廠商 %1 不存在").arg(r.accountOwner);
    data::Statement insert(transaction, kInsertSql);
    // A missing discount is bound as an empty QVariant, not as 100, so "none given" stays distinct
    // from a typed 100. The closing day is trimmed here, as it is kept as text.
    insert.bind(QStringLiteral("PROVIDER_ID"), r.providerId)
        .bind(QStringLiteral("PROVIDER_NAME"), r.providerName)
        .bind(QStringLiteral("PROVIDER_SNAME"), r.shortName)
        .bind(QStringLiteral("UNIFORM_NO"), r.uniformNo)
        .bind(QStringLiteral("CONTACT"), r.contact)
        .bind(QStringLiteral("TEL"), r.tel)
        .bind(QStringLiteral("ADDRESS"), r.address)
        .bind(QStringLiteral("TAX_KIND"), r.taxKind)
        .bind(QStringLiteral("PRICE_FLAG"), r.priceFlag)
        .bind(QStringLiteral("IDISCOUNT"), r.discount ? QVariant(*r.discount) : QVariant())
        .bind(QStringLiteral("CLOSE_ACCDATE"), r.closeAccDate.trimmed())
        .bind(QStringLiteral("PROVIDER_IDAC"), r.accountOwner)
        .bind(QStringLiteral("CHG_DATE"), today.toString(QStringLiteral("yyyy/MM/dd")))
        .bind(QStringLiteral("CHG_USER"), user);
    // The refusal handed to insertOnce() has the same wording as the lookup above, so the clerk
    // reads one message for a code in use, whichever step reports it.
    return companions::insertOnce(insert, transaction,
                                  QStringLiteral("廠商編號 %1 已存在").arg(r.providerId));
}

} // namespace gorsebeck
