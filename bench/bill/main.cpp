// Benchmarks of saving a bill: an edited bill of 10, 100 and 1,000 lines posted through the form's
// data sets with the line rules bound (every line re-posted, the write in one transaction, the
// accounting link), against the engine floor measured in the same run: the same deletes and
// inserts prepared and run raw in one transaction on an open attachment. The average-cost update
// of a 1,000-line new bill is measured on its own, against the same statements run raw, each in
// a transaction of its own. Each measure prints one BENCH line. --tiny runs each measure once
// (the test run's check that none has rotted).
#include "BenchTiming.h"
#include "bill/AverageCostUpdate.h"
#include "bill/BillSaving.h"
#include "data/Attachment.h"
#include "data/BillDataSets.h"
#include "data/BillRecords.h"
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
#include "settings/BillSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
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

RawBill makeBill(int lineCount)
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
        const QString prodId = QStringLiteral("P%1").arg(i % kProducts + 1, 5, 10, QLatin1Char('0'));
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

// The average-cost floor: per line the product read, the three updates and the day's average,
// each in a transaction of its own.
void averageCostsRaw(data::Attachment &db, const RawBill &bill)
{
    data::Transaction prepare(db);
    data::Statement read(prepare, QStringLiteral("SELECT NOW_QTY, AVG_COST FROM PRODUCT WHERE PROD_ID = :P"));
    data::Statement product(prepare, QStringLiteral("UPDATE PRODUCT SET AVG_COST = :A WHERE PROD_ID = :P"));
    data::Statement lines(
        prepare,
        QStringLiteral("UPDATE INSTORAGEBK_SUB SET N_AVG = :A WHERE PROD_ID = :P AND MASTERBILLID = :M"));
    data::Statement deleteDay(prepare,
                              QStringLiteral("DELETE FROM TEMP_DAYAVG WHERE PROD_ID = :P AND CHG_DATE = :D"));
    data::Statement insertDay(
        prepare, QStringLiteral("INSERT INTO TEMP_DAYAVG(PROD_ID,CHG_DATE,AVG_COST) VALUES (:P,:D,:A)"));
    prepare.commit();
    static const int prodColumn =
        storedColumns(data::BillRecords::lineFields()).indexOf(QStringLiteral("PROD_ID"));
    auto alone = [&](data::Statement &s) {
        data::Transaction t(db);
        s.execute(t);
        t.commit();
    };
    for (const QList<QVariant> &row : bill.lines) {
        const QString prodId = row[prodColumn].toString();
        double avg = 0;
        {
            data::Transaction t(db);
            read.bind(QStringLiteral("P"), prodId);
            read.open(t);
            if (read.next())
                avg = read.number(QStringLiteral("AVG_COST"));
            read.close();
            t.commit();
        }
        product.bind(QStringLiteral("A"), avg).bind(QStringLiteral("P"), prodId);
        alone(product);
        lines.bind(QStringLiteral("A"), avg)
            .bind(QStringLiteral("P"), prodId)
            .bind(QStringLiteral("M"), bill.billId);
        alone(lines);
        deleteDay.bind(QStringLiteral("P"), prodId).bind(QStringLiteral("D"), kBillDate);
        alone(deleteDay);
        insertDay.bind(QStringLiteral("P"), prodId)
            .bind(QStringLiteral("D"), kBillDate)
            .bind(QStringLiteral("A"), avg);
        alone(insertDay);
    }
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
        sets.openHeadersOfKind(kBillKind);

        const char *names[] = {"save_10", "save_100", "save_1000"};
        for (size_t b = 0; b < bills.size(); ++b) {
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

        // The average costs of the 1,000-line bill, as a new bill's save runs them.
        // The tiny run takes the 100-line bill: a 1,000-line update takes seconds.
        const char *averagesName = tiny ? "avgcost_100" : "avgcost_1000";
        if (!wanted(averagesName))
            return 0;
        const RawBill &big = tiny ? bills[1] : bills.back();
        if (!sets.CDS_Instorage.locate(QStringLiteral("MASTERBILLID"), big.billId))
            throw std::runtime_error("the stored bill is not in the list");
        bill::AverageCostUpdate averages(writing);
        std::vector<double> measured, floor;
        for (int r = 0; r < (tiny ? 1 : 5); ++r) {
            floor.push_back(timeMs([&] { averageCostsRaw(raw, big); }));
            measured.push_back(timeMs([&] {
                const bill::AverageCostUpdate::Outcome o =
                    averages.run(sets.CDS_InstorageSub, big.billId, true, 0);
                if (o.updated != int(big.lines.size()))
                    throw std::runtime_error("the average-cost update passed over lines");
            }));
        }
        report(averagesName, measured, floor);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_bill: %s\n", e.what());
        return 1;
    }
    return 0;
}
