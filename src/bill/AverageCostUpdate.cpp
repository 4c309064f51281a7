// Average costs after a save.
#include "bill/AverageCostUpdate.h"

#include "data/FbError.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "data/WritingConnection.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/Field.h"

#include <QHash>
#include <QSet>
#include <cmath>

namespace bill {

namespace {

const QString kProductSql = QStringLiteral("SELECT NOW_QTY, AVG_COST FROM PRODUCT WHERE PROD_ID = :PROD_ID");
const QString kSetProductSql =
    QStringLiteral("UPDATE PRODUCT SET AVG_COST = :AVG_COST WHERE PROD_ID = :PROD_ID");
const QString kSetLinesSql = QStringLiteral(
    "UPDATE INSTORAGEBK_SUB SET N_AVG = :N_AVG WHERE PROD_ID = :PROD_ID AND MASTERBILLID = :MASTERBILLID");
const QString kDeleteDayAvgSql =
    QStringLiteral("DELETE FROM TEMP_DAYAVG WHERE PROD_ID = :PROD_ID AND CHG_DATE = :CHG_DATE");
const QString kInsertDayAvgSql = QStringLiteral(
    "INSERT INTO TEMP_DAYAVG(PROD_ID,CHG_DATE,AVG_COST) VALUES\n(:PROD_ID,:CHG_DATE,:AVG_COST)");
// A day's average this update has already replaced is set again in place: deleting and inserting
// the same key over and over in one transaction costs the engine time that grows with every round
// (a 2,000-line bill of one product spent most of a second on it), and the row ends the same.
const QString kSetDayAvgSql = QStringLiteral(
    "UPDATE TEMP_DAYAVG SET AVG_COST = :AVG_COST WHERE PROD_ID = :PROD_ID AND CHG_DATE = :CHG_DATE");

double roundToCents(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// Each line's writes run inside this savepoint, so that a failing line takes back only its own.
const QString kSavepointSql = QStringLiteral("SAVEPOINT AVG_LINE");
const QString kRollbackSql = QStringLiteral("ROLLBACK TO SAVEPOINT AVG_LINE");
const QString kReleaseSql = QStringLiteral("RELEASE SAVEPOINT AVG_LINE ONLY");

} // namespace

AverageCostUpdate::AverageCostUpdate(data::WritingConnection &connection) : m_connection(connection) {}

QString AverageCostUpdate::stockMovementSql()
{
    return QStringLiteral("SELECT PROD_ID, -SUM(QTY + GIVE_QTY) AS MOVED FROM INSTORAGEBK_SUB "
                          "WHERE MASTERBILLID = :MASTERBILLID AND STOCK_QTY = 'Y' AND QTY + GIVE_QTY <> 0 "
                          "GROUP BY PROD_ID");
}

double AverageCostUpdate::unitCost(int costTax, double netCost, double stdCost)
{
    return costTax == 1 ? stdCost : netCost;
}

std::optional<double> AverageCostUpdate::newAverage(bool newBill, double nowQty, double avgCost, double qty,
                                                    double giveQty, double unitCost)
{
    const double p = newBill ? nowQty - qty - giveQty : nowQty - qty;
    const double x = newBill ? -(qty + giveQty) : qty;
    if (p < 0)
        return newBill ? std::nullopt : std::optional<double>(roundToCents(avgCost));
    if (p + x == 0)
        return std::nullopt;
    return roundToCents((p * avgCost + x * unitCost) / (p + x));
}

AverageCostUpdate::Outcome AverageCostUpdate::run(platform::ClientDataSet &lines, const QString &billId,
                                                  bool newBill, int costTax)
{
    const data::WritingConnection::Lease lease = m_connection.use();
    // One transaction for the whole bill: its average costs are kept together or not at all. A row
    // another workstation holds fails its line at once rather than freezing the form for as long
    // as that transaction lasts; waiting would not save the line either, since the row's update
    // conflicts once the holder commits.
    data::Transaction transaction(m_connection.attachment(), data::TransactionKind::ReadWriteNoWait);

    QSet<QString> moving;
    {
        // Read for every bill, used by a new bill's update only.
        data::Statement list(transaction, stockMovementSql());
        list.bind(QStringLiteral("MASTERBILLID"), billId);
        list.open(transaction);
        while (list.next())
            moving.insert(list.text(QStringLiteral("PROD_ID")));
    }
    Statements statements{
        {transaction, kProductSql},      {transaction, kSetProductSql},   {transaction, kSetLinesSql},
        {transaction, kDeleteDayAvgSql}, {transaction, kInsertDayAvgSql}, {transaction, kSetDayAvgSql},
        {transaction, kSavepointSql},    {transaction, kRollbackSql},     {transaction, kReleaseSql},
    };
    const Fields fields{
        lines.fieldByName(QStringLiteral("PROD_ID")),  lines.fieldByName(QStringLiteral("QTY")),
        lines.fieldByName(QStringLiteral("give_qty")), lines.fieldByName(QStringLiteral("net_cost")),
        lines.fieldByName(QStringLiteral("STD_COST")), lines.fieldByName(QStringLiteral("MASTERBILLID")),
        lines.fieldByName(QStringLiteral("BILL_DATE"))};

    // N_AVG is written once per product, after its last line, with the value the last line that
    // computed one left (each earlier line would only have been overwritten by the next).
    const int rows = lines.viewRowCount();
    QHash<QString, int> lastRowOf;
    for (int row = 0; row < rows; ++row) {
        const QString code = fields.prodId->textOf(lines.viewValue(row, fields.prodId));
        if (!code.isEmpty())
            lastRowOf.insert(code, row);
    }
    QHash<QString, double> lineAverage;

    Outcome outcome;
    for (int row = 0; row < rows; ++row) {
        const QString code = fields.prodId->textOf(lines.viewValue(row, fields.prodId));
        if (code.isEmpty())
            continue;
        std::optional<double> v;
        if (!(newBill && moving.contains(code)))
            v = updateLine(transaction, statements, fields, lines, row, code, newBill, costTax);
        if (v) {
            lineAverage.insert(code, *v);
            ++outcome.updated;
        } else {
            ++outcome.passed;
        }
        if (lastRowOf.value(code) == row && lineAverage.contains(code))
            writeLineAverages(transaction, statements, code,
                              fields.masterBillId->textOf(lines.viewValue(row, fields.masterBillId)),
                              lineAverage.value(code));
    }
    // Throws data::FbError when the commit fails: then none of the bill's average costs is kept.
    transaction.commit();
    return outcome;
}

std::optional<double> AverageCostUpdate::updateLine(data::Transaction &transaction, Statements &statements,
                                                    const Fields &fields,
                                                    const platform::ClientDataSet &lines, int row,
                                                    const QString &code, bool newBill, int costTax)
{
    bool inSavepoint = false;
    try {
        std::optional<double> nowQty;
        double avgCost = 0;
        statements.product.bind(QStringLiteral("PROD_ID"), code);
        statements.product.open(transaction);
        if (statements.product.next() && !statements.product.isNull(QStringLiteral("NOW_QTY"))) {
            nowQty = statements.product.number(QStringLiteral("NOW_QTY"));
            avgCost = statements.product.number(QStringLiteral("AVG_COST"));
        }
        statements.product.close();
        if (!nowQty)
            return std::nullopt;
        const double c = unitCost(costTax, fields.netCost->floatOf(lines.viewValue(row, fields.netCost)),
                                  fields.stdCost->floatOf(lines.viewValue(row, fields.stdCost)));
        const std::optional<double> v =
            newAverage(newBill, *nowQty, avgCost, fields.qty->floatOf(lines.viewValue(row, fields.qty)),
                       fields.giveQty->floatOf(lines.viewValue(row, fields.giveQty)), c);
        if (!v)
            return std::nullopt;
        statements.savepoint.execute(transaction);
        inSavepoint = true;
        statements.setProduct.bind(QStringLiteral("AVG_COST"), *v).bind(QStringLiteral("PROD_ID"), code);
        statements.setProduct.execute(transaction);
        std::optional<DayKey> dayWritten;
        if (newBill) {
            const QString date = fields.billDate->textOf(lines.viewValue(row, fields.billDate));
            const DayKey key{code, date};
            if (statements.daysWritten.contains(key)) {
                statements.setDayAvg.bind(QStringLiteral("AVG_COST"), *v)
                    .bind(QStringLiteral("PROD_ID"), code)
                    .bind(QStringLiteral("CHG_DATE"), date);
                statements.setDayAvg.execute(transaction);
            } else {
                statements.deleteDayAvg.bind(QStringLiteral("PROD_ID"), code)
                    .bind(QStringLiteral("CHG_DATE"), date);
                statements.deleteDayAvg.execute(transaction);
                statements.insertDayAvg.bind(QStringLiteral("PROD_ID"), code)
                    .bind(QStringLiteral("CHG_DATE"), date)
                    .bind(QStringLiteral("AVG_COST"), *v);
                statements.insertDayAvg.execute(transaction);
                dayWritten = key;
            }
        }
        statements.release.execute(transaction);
        if (dayWritten)
            statements.daysWritten.insert(*dayWritten);
        return v;
    } catch (const data::FbError &error) {
        // One line's failure takes back that line's writes only. A connection that is gone
        // cannot take anything back: that ends the whole update, and nothing of it is kept.
        if (error.isConnectionLost())
            throw;
        if (statements.product.isOpen())
            statements.product.close();
        if (inSavepoint)
            statements.rollback.execute(transaction);
        return std::nullopt;
    } catch (const platform::DataSetError &) {
        if (inSavepoint)
            statements.rollback.execute(transaction);
        return std::nullopt;
    }
}

void AverageCostUpdate::writeLineAverages(data::Transaction &transaction, Statements &statements,
                                          const QString &code, const QString &billId, double value)
{
    // One statement: a failure takes back only what it did itself, so it needs no savepoint.
    try {
        statements.setLines.bind(QStringLiteral("N_AVG"), value)
            .bind(QStringLiteral("PROD_ID"), code)
            .bind(QStringLiteral("MASTERBILLID"), billId);
        statements.setLines.execute(transaction);
    } catch (const data::FbError &error) {
        // The lines keep their N_AVG; the product's average cost stays as its lines left it.
        if (error.isConnectionLost())
            throw;
    }
}

} // namespace bill
