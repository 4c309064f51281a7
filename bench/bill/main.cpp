// Benchmarks of saving a bill: an edited bill of 10, 100 and 1,000 lines posted through the form's
// data sets with the line rules bound (every line re-posted, the write in one transaction, the
// accounting link), against the engine floor measured in the same run: the same deletes and
// inserts prepared and run raw in one transaction on an open attachment. The average-cost update
// of a new bill is measured on its own, for 1,000 lines of as many products and 2,000 lines of one
// product, against a floor written on the client library alone (one transaction, a savepoint per
// line, statements prepared once) that leaves the same rows, checked after every round. Each
// measure prints one BENCH line. --tiny runs each measure once (the test run's check that none has
// rotted).
#include "BenchTiming.h"
#include "RawFirebird.h"
#include "bill/AverageCostUpdate.h"
#include "bill/BillSaving.h"
#include "data/Attachment.h"
#include "data/BrowsingConnection.h"
#include "data/ConnectionConfig.h"
#include "data/Schema.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "data/WritingConnection.h"
#include "lines/BillTotals.h"
#include "lines/LineEntry.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/BusyCursor.h"
#include "platform/desktop/ProgramStarter.h"
#include "platform/desktop/RecordingDesktop.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "records/BillDataSets.h"
#include "records/BillRecords.h"
#include "settings/BillSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace {

const QString kBillKind = QStringLiteral("總部");
const QString kBillDate = QStringLiteral("2026/01/05");
const int kProducts = 1000;

// The desktop requests a save makes, answered without a desktop.
class NoProgramStarter : public platform::ProgramStarter
{
public:
    void startProgram(const QString &, const QStringList &) override {}
};
class NoCursor : public platform::BusyCursor
{
public:
    void show() override {}
    void restore() override {}
};

using bench::median;
using bench::timeMs;

void report(const char *name, const std::vector<double> &measured, const std::vector<double> &floor)
{
    const double m = median(measured);
    const double f = median(floor);
    std::printf("BENCH %s median_ms=%.3f floor_ms=%.3f ratio=%.2f n=%d\n", name, m, f, f > 0 ? m / f : 0.0,
                int(measured.size()));
    std::fflush(stdout);
}

data::AttachParams embedded(const QString &path)
{
    data::AttachParams p;
    p.database = path;
    return p;
}

QString billIdOf(int lines)
{
    return QStringLiteral("20260105%1").arg(lines, 4, 10, QLatin1Char('0'));
}

// A bill as rows of column values, in the record's column order.
struct RawBill
{
    QString billId;
    QList<QVariant> header;
    std::vector<QList<QVariant>> lines;
};

QList<QString> storedColumns(const QList<data::RecordField> &fields)
{
    QList<QString> names;
    for (const data::RecordField &f : fields)
        if (!f.calculated)
            names.append(f.name.toUpper());
    return names;
}

QString insertSql(const QString &table, const QList<QString> &columns)
{
    QStringList parameters;
    for (const QString &c : columns)
        parameters.append(QLatin1Char(':') + c);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, QStringList(columns).join(QStringLiteral(", ")), parameters.join(QStringLiteral(", ")));
}

// A filler text cut to the column's width; numbers for number columns.
QVariant fitted(const QString &text, const QList<data::RecordField> &fields, const QString &column)
{
    for (const data::RecordField &f : fields) {
        if (f.name.toUpper() != column)
            continue;
        if (f.type != platform::FieldType::String)
            return 1.0;
        return text.left(f.width);
    }
    return text;
}

// A bill of lineCount lines spread over `products` products (line i has product i % products).
RawBill makeBill(int lineCount, int products = kProducts)
{
    RawBill bill;
    bill.billId = billIdOf(lineCount);
    for (const QString &c : storedColumns(data::BillRecords::headerFields())) {
        QVariant v;
        if (c == QLatin1String("MASTERBILLID"))
            v = bill.billId;
        else if (c == QLatin1String("BILL_DATE") || c == QLatin1String("ACC_DATE") ||
                 c == QLatin1String("CHG_DATE"))
            v = kBillDate;
        else if (c == QLatin1String("BILL_KIND"))
            v = kBillKind;
        else if (c == QLatin1String("TAX_KIND") || c == QLatin1String("PRICE_FLAG"))
            v = QStringLiteral("0");
        else if (c == QLatin1String("IDISCOUNT"))
            v = 100.0;
        else if (c.startsWith(QLatin1String("TOTAL_")) || c == QLatin1String("SURPLUS") ||
                 c == QLatin1String("PAYED_AMT") || c == QLatin1String("NOW_PAY") ||
                 c == QLatin1String("TFREE_AMT"))
            v = 0.0;
        else
            v = fitted(QStringLiteral("H") + c, data::BillRecords::headerFields(), c);
        bill.header.append(v);
    }
    const QList<QString> columns = storedColumns(data::BillRecords::lineFields());
    for (int i = 0; i < lineCount; ++i) {
        QList<QVariant> row;
        const QString prodId = QStringLiteral("P%1").arg(i % products + 1, 5, 10, QLatin1Char('0'));
        for (const QString &c : columns) {
            QVariant v;
            if (c == QLatin1String("MASTERBILLID"))
                v = bill.billId;
            else if (c == QLatin1String("KEYINTIME"))
                v = QStringLiteral("260105-100000 %1").arg(i, 4, 10, QLatin1Char('0'));
            else if (c == QLatin1String("PROD_ID") || c == QLatin1String("TEMPPRODID"))
                v = prodId;
            else if (c == QLatin1String("UNITNAME") || c == QLatin1String("V_UNIT"))
                v = QStringLiteral("個");
            else if (c == QLatin1String("PACK1_NAME"))
                v = QStringLiteral("盒");
            else if (c == QLatin1String("PACK2_NAME"))
                v = QStringLiteral("箱");
            else if (c == QLatin1String("STOCK_QTY"))
                v = QStringLiteral("N");
            else if (c == QLatin1String("GIVE"))
                v = QStringLiteral("False");
            else if (c == QLatin1String("BILL_DATE") || c == QLatin1String("ACC_DATE") ||
                     c == QLatin1String("CHG_DATE"))
                v = kBillDate;
            else if (c == QLatin1String("BILL_KIND"))
                v = kBillKind;
            else if (c == QLatin1String("U_DIS"))
                v = 100.0;
            else if (c == QLatin1String("PACK1_QTY") || c == QLatin1String("PACK2_QTY"))
                v = 12.0;
            else if (c == QLatin1String("DISCOUNT"))
                v = QStringLiteral("20%");
            else if (c == QLatin1String("PROD_NAME") || c == QLatin1String("PROD_SCALE") ||
                     c == QLatin1String("REMARK"))
                v = QStringLiteral("商品名稱%1").arg(i);
            else if (columns.indexOf(c) >= 5 &&
                     (c.endsWith(QLatin1String("QTY")) || c.contains(QLatin1String("COST")) ||
                      c.contains(QLatin1String("PRICE")) || c.endsWith(QLatin1String("AMT")) ||
                      c.endsWith(QLatin1String("STD")) || c.endsWith(QLatin1String("AVG")) ||
                      c == QLatin1String("FREE_TAX")))
                v = double(1 + i % 7);
            else
                v = fitted(QStringLiteral("L") + c, data::BillRecords::lineFields(), c);
            row.append(v);
        }
        bill.lines.push_back(row);
    }
    return bill;
}

// The same bill under a number of its own, for the floor: writing the measured bill itself
// between the form's saves would be another workstation's change, and each save would ask.
RawBill twinOf(const RawBill &bill)
{
    RawBill twin = bill;
    twin.billId = QStringLiteral("T") + bill.billId;
    twin.header[0] = twin.billId;
    for (QList<QVariant> &line : twin.lines)
        line[0] = twin.billId;
    return twin;
}

// The floor: the stored bill replaced by raw statements in one transaction.
void writeRaw(data::Attachment &db, const RawBill &bill)
{
    static const QList<QString> headerColumns = storedColumns(data::BillRecords::headerFields());
    static const QList<QString> lineColumns = storedColumns(data::BillRecords::lineFields());
    data::Transaction t(db);
    data::Statement deleteLines(t, QStringLiteral("DELETE FROM INSTORAGEBK_SUB WHERE MASTERBILLID = :M"));
    deleteLines.bind(QStringLiteral("M"), bill.billId);
    deleteLines.execute(t);
    data::Statement deleteHeader(t, QStringLiteral("DELETE FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :M"));
    deleteHeader.bind(QStringLiteral("M"), bill.billId);
    deleteHeader.execute(t);
    data::Statement header(t, insertSql(QStringLiteral("INSTORAGEBK_MASTER"), headerColumns));
    for (int i = 0; i < headerColumns.size(); ++i)
        header.bind(headerColumns[i], bill.header[i]);
    header.execute(t);
    data::Statement line(t, insertSql(QStringLiteral("INSTORAGEBK_SUB"), lineColumns));
    for (const QList<QVariant> &row : bill.lines) {
        for (int i = 0; i < lineColumns.size(); ++i)
            line.bind(lineColumns[i], row[i]);
        line.execute(t);
    }
    t.commit();
}

// The average-cost floor on the client library alone: a new bill's update in one transaction, a
// savepoint per line, every statement prepared once; each line reads its product, computes the
// new average (Cost_Tax 0: the net cost) and writes it to PRODUCT and the day's average (replaced
// by the first line of the product and day, set in place by the later ones), and the lines' N_AVG
// is written once per product after its last line. The same final rows as the module's update.
void averageCostsRaw(rawfb::Database &db, const RawBill &bill)
{
    static const QList<QString> columns = storedColumns(data::BillRecords::lineFields());
    static const int prodColumn = columns.indexOf(QStringLiteral("PROD_ID"));
    static const int qtyColumn = columns.indexOf(QStringLiteral("QTY"));
    static const int giveColumn = columns.indexOf(QStringLiteral("GIVE_QTY"));
    static const int costColumn = columns.indexOf(QStringLiteral("NET_COST"));
    static const int dateColumn = columns.indexOf(QStringLiteral("BILL_DATE"));
    rawfb::Status &st = db.status();

    using rawfb::Message;
    Message code(st, {Message::text(80)});
    Message stock(st, {Message::number(), Message::number()});
    Message setProduct(st, {Message::number(), Message::text(80)});
    Message setLines(st, {Message::number(), Message::text(80), Message::text(80)});
    Message day(st, {Message::text(80), Message::text(40)});
    Message newDay(st, {Message::text(80), Message::text(40), Message::number()});
    Message sameDay(st, {Message::number(), Message::text(80), Message::text(40)});
    std::set<std::pair<std::string, std::string>> daysWritten;

    Firebird::ITransaction *t = db.start(true);
    Firebird::IStatement *read = db.prepare(t, "SELECT NOW_QTY, AVG_COST FROM PRODUCT WHERE PROD_ID = ?");
    Firebird::IStatement *product = db.prepare(t, "UPDATE PRODUCT SET AVG_COST = ? WHERE PROD_ID = ?");
    Firebird::IStatement *lines =
        db.prepare(t, "UPDATE INSTORAGEBK_SUB SET N_AVG = ? WHERE PROD_ID = ? AND MASTERBILLID = ?");
    Firebird::IStatement *deleteDay =
        db.prepare(t, "DELETE FROM TEMP_DAYAVG WHERE PROD_ID = ? AND CHG_DATE = ?");
    Firebird::IStatement *insertDay =
        db.prepare(t, "INSERT INTO TEMP_DAYAVG(PROD_ID,CHG_DATE,AVG_COST) VALUES\n(?,?,?)");
    Firebird::IStatement *setDay =
        db.prepare(t, "UPDATE TEMP_DAYAVG SET AVG_COST = ? WHERE PROD_ID = ? AND CHG_DATE = ?");
    Firebird::IStatement *savepoint = db.prepare(t, "SAVEPOINT L");
    Firebird::IStatement *release = db.prepare(t, "RELEASE SAVEPOINT L ONLY");

    std::unordered_map<std::string, size_t> lastLine;
    for (size_t i = 0; i < bill.lines.size(); ++i)
        lastLine[bill.lines[i][prodColumn].toString().toStdString()] = i;
    std::unordered_map<std::string, double> average;
    const std::string billId = bill.billId.toStdString();
    for (size_t i = 0; i < bill.lines.size(); ++i) {
        const QList<QVariant> &row = bill.lines[i];
        const std::string prodId = row[prodColumn].toString().toStdString();
        const std::string date = row[dateColumn].toString().toStdString();
        code.setText(0, prodId);
        Firebird::IResultSet *cursor =
            read->openCursor(&st, t, code.metadata(), code.data(), stock.metadata(), 0);
        const bool found = cursor->fetchNext(&st, stock.data()) == Firebird::IStatus::RESULT_OK;
        cursor->close(&st);
        if (found && !stock.isNull(0)) {
            const double qty = row[qtyColumn].toDouble() + row[giveColumn].toDouble();
            const double p = stock.number(0) - qty;
            const double x = -qty;
            if (p >= 0 && p + x != 0) {
                const double v =
                    std::round((p * stock.number(1) + x * row[costColumn].toDouble()) / (p + x) * 100.0) /
                    100.0;
                savepoint->execute(&st, t, nullptr, nullptr, nullptr, nullptr);
                setProduct.setNumber(0, v);
                setProduct.setText(1, prodId);
                product->execute(&st, t, setProduct.metadata(), setProduct.data(), nullptr, nullptr);
                // The day's row replaced once, then set in place by the product's later lines.
                if (daysWritten.insert({prodId, date}).second) {
                    day.setText(0, prodId);
                    day.setText(1, date);
                    deleteDay->execute(&st, t, day.metadata(), day.data(), nullptr, nullptr);
                    newDay.setText(0, prodId);
                    newDay.setText(1, date);
                    newDay.setNumber(2, v);
                    insertDay->execute(&st, t, newDay.metadata(), newDay.data(), nullptr, nullptr);
                } else {
                    sameDay.setNumber(0, v);
                    sameDay.setText(1, prodId);
                    sameDay.setText(2, date);
                    setDay->execute(&st, t, sameDay.metadata(), sameDay.data(), nullptr, nullptr);
                }
                release->execute(&st, t, nullptr, nullptr, nullptr, nullptr);
                average[prodId] = v;
            }
        }
        const auto done = average.find(prodId);
        if (lastLine[prodId] == i && done != average.end()) {
            // One statement: its own statement savepoint is all it needs.
            setLines.setNumber(0, done->second);
            setLines.setText(1, prodId);
            setLines.setText(2, billId);
            lines->execute(&st, t, setLines.metadata(), setLines.data(), nullptr, nullptr);
        }
    }
    for (Firebird::IStatement *statement :
         {read, product, lines, deleteDay, insertDay, setDay, savepoint, release})
        statement->free(&st);
    t->commit(&st);
}

// The product rows and the day's averages as the update left them, to compare the two runs.
QList<QVariant> averageRows(data::Attachment &db, const RawBill &bill)
{
    data::Transaction t(db, data::TransactionKind::ReadOnly);
    QList<QVariant> rows;
    for (const char *sql :
         {"SELECT PROD_ID, AVG_COST FROM PRODUCT ORDER BY PROD_ID",
          "SELECT PROD_ID, CHG_DATE, AVG_COST FROM TEMP_DAYAVG ORDER BY PROD_ID, CHG_DATE",
          "SELECT KEYINTIME, N_AVG FROM INSTORAGEBK_SUB WHERE MASTERBILLID = :M ORDER BY KEYINTIME"}) {
        data::Statement s(t, QString::fromLatin1(sql));
        if (s.parameterNames().contains(QStringLiteral("M")))
            s.bind(QStringLiteral("M"), bill.billId);
        s.open(t);
        while (s.next())
            for (int c = 0; c < s.columnCount(); ++c)
                rows.append(s.value(c));
    }
    return rows;
}

// Every product back at the same stock and average, and no day's average, before each run.
void resetAverages(data::Attachment &db)
{
    data::Transaction t(db);
    for (const char *sql : {"UPDATE PRODUCT SET AVG_COST = 10", "DELETE FROM TEMP_DAYAVG",
                            "UPDATE INSTORAGEBK_SUB SET N_AVG = 0"}) {
        data::Statement s(t, QString::fromLatin1(sql));
        s.execute(t);
    }
    t.commit();
}

void fillProducts(data::Attachment &db)
{
    data::Transaction t(db);
    data::Statement insert(t, QStringLiteral("INSERT INTO PRODUCT (PROD_ID, NOW_QTY, AVG_COST, STOCK_QTY) "
                                             "VALUES (:P, 1000000, 10, 'N')"));
    for (int i = 1; i <= kProducts; ++i) {
        insert.bind(QStringLiteral("P"), QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')));
        insert.execute(t);
    }
    t.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Measures named on the command line run alone (all of them without names).
    QStringList only = app.arguments().mid(1);
    const bool tiny = only.removeAll(QStringLiteral("--tiny")) > 0;
    auto wanted = [&](const char *name) { return only.isEmpty() || only.contains(QLatin1String(name)); };
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no scratch directory\n");
        return 1;
    }
    const QString database = dir.filePath(QStringLiteral("bench-bill.fdb"));
    try {
        data::Schema::create(embedded(database));
        data::ConnectionConfig::write(dir.path(), QStringLiteral("Lumeko"), database,
                                      QStringLiteral("SYSDBA"));
        data::Attachment raw = data::Attachment::open(embedded(database));
        fillProducts(raw);

        settings::BillSettings settings;
        settings.billKind = kBillKind;
        settings.userid = QStringLiteral("E001");
        settings.storeid = QStringLiteral("TP01");
        settings.TAX_IN = 0.05;
        settings.RI_AVG = 1;
        platform::ScriptedPrompter prompter;
        platform::RecordingDesktop desktop;
        NoProgramStarter starter;
        NoCursor cursor;
        data::BrowsingConnection browsing(dir.path());
        data::WritingConnection writing(dir.path());
        browsing.open();
        data::BillDataSets sets(browsing, [] { return false; });
        lines::LineViewHooks lineView;
        lineView.productCodeIndex = [] { return 0; };
        lineView.setUnitMenuCaptions = [](const QStringList &) {};
        lines::LineEntry entry(sets, settings, prompter, desktop, lineView);
        bill::BillViewHooks view;
        view.billDateText = [] { return kBillDate; };
        view.accountingLinkTicked = [] { return false; };
        view.showVoucher = [](const bill::Voucher &) {};
        bill::LinePostHooks hooks;
        hooks.taxKindItem = [&] { return entry.totals().taxKindItem(); };
        hooks.netCostStep = [&](int item) { entry.rules().netCostStep(item); };
        hooks.billPostStep = [&] { entry.totals().billPostStep(); };
        bill::BillSaving saving(sets, settings, writing, prompter, cursor, starter, dir.path(), view, hooks);
        saving.install();

        std::vector<RawBill> bills;
        std::vector<RawBill> twins;
        for (int n : {10, 100, 1000}) {
            bills.push_back(makeBill(n));
            twins.push_back(twinOf(bills.back()));
            writeRaw(raw, bills.back());
            writeRaw(raw, twins.back());
        }
        bills.push_back(makeBill(tiny ? 200 : 2000, 1));
        writeRaw(raw, bills.back());
        sets.openHeadersOfKind(kBillKind);

        const char *names[] = {"save_10", "save_100", "save_1000"};
        for (size_t b = 0; b < std::size(names); ++b) {
            const RawBill &bill = bills[b];
            if (!wanted(names[b]))
                continue;
            if (!sets.CDS_Instorage.locate(QStringLiteral("MASTERBILLID"), bill.billId))
                throw std::runtime_error("the stored bill is not in the list");
            const int reps = tiny ? 1 : bill.lines.size() >= 1000 ? 9 : 21;
            std::vector<double> measured, floor;
            for (int r = -1; r < reps; ++r) { // one round to warm up
                const double f = timeMs([&] { writeRaw(raw, twins[b]); });
                const double m = timeMs([&] {
                    sets.CDS_Instorage.edit();
                    sets.CDS_Instorage.post();
                });
                if (!prompter.messages().isEmpty())
                    throw std::runtime_error(prompter.last().toStdString());
                if (r >= 0) {
                    floor.push_back(f);
                    measured.push_back(m);
                }
            }
            report(names[b], measured, floor);
        }

        // The average costs of a new bill, as its save runs them: the 1,000-line bill of 1,000
        // products and a 2,000-line bill of one product. The tiny run takes the 100-line bill and
        // a 200-line one.
        struct AverageRun
        {
            const char *name;
            const RawBill *bill;
        };
        const AverageRun averageRuns[] = {
            {tiny ? "avgcost_100" : "avgcost_1000", &bills[tiny ? 1 : 2]},
            {tiny ? "avgcost_200_one_product" : "avgcost_2000_one_product", &bills[3]}};
        rawfb::Database rawClient(database.toStdString());
        bill::AverageCostUpdate averages(writing);
        for (const AverageRun &run : averageRuns) {
            if (!wanted(run.name))
                continue;
            const RawBill &big = *run.bill;
            if (!sets.CDS_Instorage.locate(QStringLiteral("MASTERBILLID"), big.billId))
                throw std::runtime_error("the stored bill is not in the list");
            std::vector<double> measured, floor;
            for (int r = tiny ? 0 : -1; r < (tiny ? 1 : 7); ++r) { // one round to warm up
                resetAverages(raw);
                const double f = timeMs([&] { averageCostsRaw(rawClient, big); });
                const QList<QVariant> floorRows = averageRows(raw, big);
                resetAverages(raw);
                // A save runs the update on the attachment its bill write opened, as the floor has
                // its own open; ending it belongs to the save.
                std::optional<data::WritingConnection::Lease> attached;
                attached.emplace(writing);
                const double m = timeMs([&] {
                    const bill::AverageCostUpdate::Outcome o =
                        averages.run(sets.CDS_InstorageSub, big.billId, true, 0);
                    if (o.updated != int(big.lines.size()))
                        throw std::runtime_error("the average-cost update passed over lines");
                });
                attached.reset();
                if (averageRows(raw, big) != floorRows)
                    throw std::runtime_error("the update and its floor leave different rows");
                if (r >= 0) {
                    floor.push_back(f);
                    measured.push_back(m);
                }
            }
            report(run.name, measured, floor);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_bill: %s\n", e.what());
        return 1;
    }
    return 0;
}
