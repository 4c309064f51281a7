// The average-cost update after a bill was written: each product on the bill gets a new average
// cost V from its stock NOW_QTY and average cost AVG_COST and the line's quantity and unit cost C
// (see unitCost), written to PRODUCT.AVG_COST, to N_AVG of the
// bill's lines of that product and, for a new bill, to TEMP_DAYAVG for the line's date.
//
//   new bill:    P = NOW_QTY - QTY - give_qty, X = -(QTY + give_qty); P < 0 leaves the line alone
//   edited bill: P = NOW_QTY - QTY,            X = QTY;                P < 0 gives V = AVG_COST
//   V = (P * AVG_COST + X * C) / (P + X), rounded to two decimals
//
// A new bill's update passes over the products of the stock-movement list (the bill's stored
// stock-moving lines, STOCK_QTY 'Y' with QTY + give_qty not 0). Lines are taken in the list's
// order, and a product on several lines starts each time from the average its previous line left.
// The whole update is one transaction, committed at its end, so a bill's average costs are kept
// all together or not at all; each line writes inside a savepoint of its own. A failing line (no
// product, an empty NOW_QTY, P + X = 0, a database error such as a row another workstation holds,
// which fails at once rather than waiting) is rolled back to its savepoint and passed over
// silently; the others go on. N_AVG of a product's lines is written once, after its last line,
// and a day's average already replaced by an earlier line of the product is set again in place:
// the rows end as if every line had written them.
#pragma once

#include "data/Statement.h"

#include <QSet>
#include <QString>
#include <optional>
#include <utility>

namespace data {
class Transaction;
class WritingConnection;
} // namespace data

namespace platform {
class ClientDataSet;
class Field;
} // namespace platform

namespace bill {

class AverageCostUpdate
{
public:
    struct Outcome
    {
        int updated = 0; // lines that wrote a new average cost
        int passed = 0;  // lines left alone (in the list, P < 0, or failed)
    };

    explicit AverageCostUpdate(data::WritingConnection &connection);

    // Runs the update for the lines of billId shown in lines. Throws data::FbError when the
    // stock-movement list cannot be read, when the connection is lost on the way or when the
    // commit fails (nothing has been changed then).
    Outcome run(platform::ClientDataSet &lines, const QString &billId, bool newBill, int costTax);

    // The unit cost C of a line: STD_COST when Cost_Tax is 1, net_cost for 0 and for every value
    // without a meaning of its own.
    static double unitCost(int costTax, double netCost, double stdCost);
    // V by the formulas above; nothing when the line is left alone (new bill, P < 0) or when
    // P + X is 0.
    static std::optional<double> newAverage(bool newBill, double nowQty, double avgCost, double qty,
                                            double giveQty, double unitCost);

    static QString stockMovementSql();

private:
    using DayKey = std::pair<QString, QString>; // PROD_ID, CHG_DATE
    struct Statements
    {
        data::Statement product, setProduct, setLines, deleteDayAvg, insertDayAvg, setDayAvg;
        data::Statement savepoint, rollback, release;
        // The day's averages this update has replaced (a line kept, so the row is ours now).
        QSet<DayKey> daysWritten = {};
    };
    struct Fields
    {
        const platform::Field *prodId, *qty, *giveQty, *netCost, *stdCost, *masterBillId, *billDate;
    };
    // One line's new average written to PRODUCT and, for a new bill, TEMP_DAYAVG; nothing when
    // the line is left alone or failed (its writes taken back).
    static std::optional<double> updateLine(data::Transaction &transaction, Statements &statements,
                                            const Fields &fields, const platform::ClientDataSet &lines,
                                            int row, const QString &code, bool newBill, int costTax);
    static void writeLineAverages(data::Transaction &transaction, Statements &statements, const QString &code,
                                  const QString &billId, double value);

    data::WritingConnection &m_connection;
};

} // namespace bill
