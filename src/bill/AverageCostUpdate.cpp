// Average costs after a save.
#include "bill/AverageCostUpdate.h"

#include "data/FbError.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "data/WritingConnection.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/Field.h"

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

double roundToCents(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// One statement in a transaction of its own.
void executeAlone(data::WritingConnection &connection, data::Statement &statement)
{
    data::Transaction transaction(connection.attachment());
    statement.execute(transaction);
    transaction.commit();
}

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
    data::Attachment &attachment = m_connection.attachment();

    QSet<QString> moving;
    std::optional<data::Transaction> prepare;
    prepare.emplace(attachment);
    {
        // Read for every bill, used by a new bill's update only.
        data::Statement list(*prepare, stockMovementSql());
        list.bind(QStringLiteral("MASTERBILLID"), billId);
        list.open(*prepare);
        while (list.next())
            moving.insert(list.text(QStringLiteral("PROD_ID")));
    }
    data::Statement product(*prepare, kProductSql);
    data::Statement setProduct(*prepare, kSetProductSql);
    data::Statement setLines(*prepare, kSetLinesSql);
    data::Statement deleteDayAvg(*prepare, kDeleteDayAvgSql);
    data::Statement insertDayAvg(*prepare, kInsertDayAvgSql);
    prepare->commit();
    prepare.reset();

    const platform::Field *prodId = lines.fieldByName(QStringLiteral("PROD_ID"));
    const platform::Field *qty = lines.fieldByName(QStringLiteral("QTY"));
    const platform::Field *giveQty = lines.fieldByName(QStringLiteral("give_qty"));
    const platform::Field *netCost = lines.fieldByName(QStringLiteral("net_cost"));
    const platform::Field *stdCost = lines.fieldByName(QStringLiteral("STD_COST"));
    const platform::Field *masterBillId = lines.fieldByName(QStringLiteral("MASTERBILLID"));
    const platform::Field *billDate = lines.fieldByName(QStringLiteral("BILL_DATE"));

    Outcome outcome;
    const int rows = lines.viewRowCount();
    for (int row = 0; row < rows; ++row) {
        const QString code = prodId->textOf(lines.viewValue(row, prodId));
        if (code.isEmpty())
            continue;
        if (newBill && moving.contains(code)) {
            ++outcome.passed;
            continue;
        }
        try {
            std::optional<double> nowQty;
            double avgCost = 0;
            {
                data::Transaction read(attachment);
                product.bind(QStringLiteral("PROD_ID"), code);
                product.open(read);
                if (product.next() && !product.isNull(QStringLiteral("NOW_QTY"))) {
                    nowQty = product.number(QStringLiteral("NOW_QTY"));
                    avgCost = product.number(QStringLiteral("AVG_COST"));
                }
                product.close();
                read.commit();
            }
            if (!nowQty) {
                ++outcome.passed;
                continue;
            }
            const double c = unitCost(costTax, netCost->floatOf(lines.viewValue(row, netCost)),
                                      stdCost->floatOf(lines.viewValue(row, stdCost)));
            const std::optional<double> v =
                newAverage(newBill, *nowQty, avgCost, qty->floatOf(lines.viewValue(row, qty)),
                           giveQty->floatOf(lines.viewValue(row, giveQty)), c);
            if (!v) {
                ++outcome.passed;
                continue;
            }
            setProduct.bind(QStringLiteral("AVG_COST"), *v).bind(QStringLiteral("PROD_ID"), code);
            executeAlone(m_connection, setProduct);
            setLines.bind(QStringLiteral("N_AVG"), *v)
                .bind(QStringLiteral("PROD_ID"), code)
                .bind(QStringLiteral("MASTERBILLID"),
                      masterBillId->textOf(lines.viewValue(row, masterBillId)));
            executeAlone(m_connection, setLines);
            if (newBill) {
                const QString date = billDate->textOf(lines.viewValue(row, billDate));
                deleteDayAvg.bind(QStringLiteral("PROD_ID"), code).bind(QStringLiteral("CHG_DATE"), date);
                executeAlone(m_connection, deleteDayAvg);
                insertDayAvg.bind(QStringLiteral("PROD_ID"), code)
                    .bind(QStringLiteral("CHG_DATE"), date)
                    .bind(QStringLiteral("AVG_COST"), *v);
                executeAlone(m_connection, insertDayAvg);
            }
            ++outcome.updated;
        } catch (const data::FbError &) {
            // One line's failure ends that line's steps only.
            ++outcome.passed;
        } catch (const platform::DataSetError &) {
            ++outcome.passed;
        }
    }
    return outcome;
}

} // namespace bill
