// Test rows written and read through the data layer.
#include "TestRows.h"

#include "StoredRows.h"
#include "data/Statement.h"
#include "data/Transaction.h"

namespace companiontest {

namespace {

// Writes test rows and reads them back over one database attachment. The methods that add rows
// turn their arguments into a map of named binds and pass it to exec, which runs the statement and
// commits before it returns, so that later reads and other processes see the row. Calls reach the
// database through attachment(), which opens the connection when there is none; after release()
// the next call opens a new one. References obtained from attachment() before a release must not
// be used after it.
void bindAll(data::Statement &statement, const QVariantMap &binds)
{
    for (auto it = binds.begin(); it != binds.end(); ++it)
        statement.bind(it.key(), it.value());
}

} // namespace

// Copies the parameters and doesn't connect, so a database that can't be opened shows up at the
// first statement and not here.
TestRows::TestRows(const data::AttachParams &params) : m_params(params) {}

data::Attachment &TestRows::attachment()
{
    // The attachment lives inside the optional, and the reference returned points into it. It
    // stays valid until release() or the end of this object.
    if (!m_attachment)
        m_attachment.emplace(data::Attachment::open(m_params));
    return *m_attachment;
}

void TestRows::release()
{
    // Resetting an empty optional does nothing, so release() may be called repeatedly or before
    // the first use.
    m_attachment.reset();
}

void TestRows::exec(const QString &sql, const QVariantMap &binds)
{
    // The transaction is declared first because the statement is prepared in it; in reverse order
    // of declaration the statement is then destroyed before its transaction. If a bind or the
    // execution throws, commit is not reached.
    data::Transaction transaction(attachment());
    data::Statement statement(transaction, sql);
    bindAll(statement, binds);
    statement.execute(transaction);
    transaction.commit();
}

QList<QVariantMap> TestRows::rows(const QString &sql, const QVariantMap &binds)
{
    return testsupport::storedRows(attachment(), sql, binds);
}

QVariant TestRows::value(const QString &sql, const QVariantMap &binds)
{
    const QList<QVariantMap> all = rows(sql, binds);
    // No row gives an invalid QVariant, which toInt() turns into 0. The map is sorted by column
    // name, so first() is the alphabetically first column and not the first one selected: SELECT
    // B, A would give A. Callers should therefore select a single column.
    return all.isEmpty() || all.first().isEmpty() ? QVariant() : all.first().first();
}

void TestRows::addSupplier(const QString &id, const QString &name)
{
    // :NAME stands twice in the statement and is bound once, so the full and the short name are
    // the same.
    exec(
        QStringLiteral(
            "INSERT INTO PROVIDER (PROVIDER_ID, PROVIDER_NAME, PROVIDER_SNAME, TAX_KIND, PRICE_FLAG, "
            "ADDRESS, TEL) VALUES (:ID, :NAME, :NAME, '0', '0', '新北市新莊區中正路512號', '(02)2298-1234')"),
        {{QStringLiteral("ID"), id}, {QStringLiteral("NAME"), name}});
}

void TestRows::addProduct(const QString &id, const QString &name, const QString &unit, double cost)
{
    exec(QStringLiteral("INSERT INTO PRODUCT (PROD_ID, PROD_NAME, UNITNAME, STD_COST, FLAG, STOCK_QTY) "
                        "VALUES (:ID, :NAME, :UNIT, :COST, '商品', 'Y')"),
         {{QStringLiteral("ID"), id},
          {QStringLiteral("NAME"), name},
          {QStringLiteral("UNIT"), unit},
          {QStringLiteral("COST"), cost}});
}

void TestRows::addBill(const TestBill &bill)
{
    // Stores the header alone; lines need addLine. The totals are written as given, without
    // checking that they agree, while SURPLUS is calculated by the bill: the default one gets
    // -(1050 - 0 - 0 - 0) = -1050. :BILL_DATE also fills CHG_DATE.
    exec(
        QStringLiteral(
            "INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_DATE, ACC_DATE, PROVIDER_ID, PROVIDER_NAME, "
            "EMPLOYEE_ID, EMPLOYEE_NAME, STOCK_ID, STOCK_NAME, STORE_ID, FLAG, TAX_KIND, TOTAL_AMT, "
            "TOTAL_TAX, "
            "TOTAL_MONEY, TFREE_AMT, IDISCOUNT, TOTAL_DISCOUNT, TOTAL_DISCOUNT2, PAYED_AMT, SURPLUS, DEP_NO, "
            "CHG_USER, CHG_DATE, BILL_KIND, NOTE) VALUES (:ID, :BILL_DATE, "
            ":ACC_DATE, :PROVIDER_ID, :PROVIDER_NAME, 'E001', '陳志明', 'W01', '總倉', 'TP01', '進貨退回', "
            "'0', :TOTAL_AMT, :TOTAL_TAX, :TOTAL_MONEY, 0, :IDISCOUNT, :TOTAL_DISCOUNT, :TOTAL_DISCOUNT2, "
            ":PAYED_AMT, :SURPLUS, :DEP_NO, 'E001', :BILL_DATE, '總部', '過期品退回')"),
        {{QStringLiteral("ID"), bill.id},
         {QStringLiteral("BILL_DATE"), bill.billDate},
         {QStringLiteral("ACC_DATE"), bill.accDate},
         {QStringLiteral("PROVIDER_ID"), bill.providerId},
         {QStringLiteral("PROVIDER_NAME"), bill.providerName},
         {QStringLiteral("TOTAL_AMT"), bill.totalAmt},
         {QStringLiteral("TOTAL_TAX"), bill.totalTax},
         {QStringLiteral("TOTAL_MONEY"), bill.totalMoney},
         {QStringLiteral("IDISCOUNT"), bill.iDiscount},
         {QStringLiteral("TOTAL_DISCOUNT"), bill.totalDiscount},
         {QStringLiteral("TOTAL_DISCOUNT2"), bill.totalDiscount2},
         {QStringLiteral("PAYED_AMT"), bill.payedAmt},
         {QStringLiteral("SURPLUS"), bill.surplus()},
         {QStringLiteral("DEP_NO"), bill.depNo}});
}

void TestRows::addLine(const QString &billId, const QString &keyInTime, const QString &prodId,
                       const QString &name, double qty, const QString &unit, double price)
{
    // The quantity and unit go into both pairs of columns, and the price into V_PRICE, B_PRICE and
    // STD_COST. AMT is calculated here: 3 at 25 gives 75.
    exec(QStringLiteral(
             "INSERT INTO INSTORAGEBK_SUB (MASTERBILLID, KEYINTIME, PROD_ID, TEMPPRODID, PROD_NAME, "
             "QTY, UNITNAME, V_QTY, V_UNIT, V_PRICE, B_PRICE, U_DIS, STD_COST, AMT) VALUES (:BILL, "
             ":KEYIN, :PROD, :PROD, :NAME, :QTY, :UNIT, :QTY, :UNIT, :PRICE, :PRICE, 100, :PRICE, :AMT)"),
         {{QStringLiteral("BILL"), billId},
          {QStringLiteral("KEYIN"), keyInTime},
          {QStringLiteral("PROD"), prodId},
          {QStringLiteral("NAME"), name},
          {QStringLiteral("QTY"), qty},
          {QStringLiteral("UNIT"), unit},
          {QStringLiteral("PRICE"), price},
          {QStringLiteral("AMT"), qty * price}});
}

void TestRows::addReceived(const QString &providerId, const QString &prodId, const QString &name,
                           const QString &date, double cost)
{
    // The date also serves as the number of the receipt, so two rows of one day share a
    // MASTERBILLID. The quantity is fixed at 10, and AMT must keep to it: a cost of 25 gives 250.
    exec(QStringLiteral(
             "INSERT INTO INSTORAGE_SUB (MASTERBILLID, BILL_DATE, PROVIDER_ID, PROD_ID, TEMPPRODID, "
             "PROD_NAME, QTY, UNITNAME, STD_COST, AMT) VALUES (:DATE, :DATE, :PROVIDER, :PROD, :PROD, "
             ":NAME, 10, '包', :COST, :AMT)"),
         {{QStringLiteral("PROVIDER"), providerId},
          {QStringLiteral("PROD"), prodId},
          {QStringLiteral("NAME"), name},
          {QStringLiteral("DATE"), date},
          {QStringLiteral("COST"), cost},
          {QStringLiteral("AMT"), 10 * cost}});
}

} // namespace companiontest
