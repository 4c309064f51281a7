// The generated stores of the form benchmarks.
#include "BenchStore.h"

#include "Generator.h"
#include "GeneratorRun.h"
#include "data/Attachment.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "records/BillRecords.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <stdexcept>

namespace benchform {

namespace {

data::AttachParams paramsOf(const QString &path)
{
    data::AttachParams params;
    params.database = path;
    params.user = QStringLiteral("SYSDBA");
    return params;
}

// Runs a one-off query in a read-only transaction of its own and gives the first column of the
// first row as text. No row gives an empty string, which the callers test for; numbers are
// converted back by the caller.
QString text(data::Attachment &db, const QString &sql, const QList<std::pair<QString, QVariant>> &bindings)
{
    data::Transaction t(db, data::TransactionKind::ReadOnly);
    data::Statement s(t, sql);
    for (const auto &[name, value] : bindings)
        s.bind(name, value);
    s.open(t);
    const QString value = s.next() ? s.value(0).toString() : QString();
    s.close();
    return value;
}

suitedb::GeneratorOptions optionsFor(const StoreSize &size, bool tiny)
{
    suitedb::GeneratorOptions options = suitedb::Generator::storeOptions();
    // The generator's own store sizes stay in force just for a full store outside tiny mode; tiny
    // wins over full. Quotations follow the products, so 2000 products give 1000.
    if (!size.full || tiny) {
        options.products = tiny ? 200 : 2000;
        options.suppliers = tiny ? 5 : 40;
        options.history = tiny ? 1000 : 20000;
        options.quotations = options.products / 2;
    }
    options.bills = size.bills;
    options.linesPerBill = 10;
    return options;
}

// Copies the first line of the bill until it has `lines` lines; the copies sort after it.
void growBill(data::Attachment &db, const QString &billId, int lines)
{
    // Counting first makes this repeatable: on a store kept from an earlier run the bill is
    // already long enough and nothing is added.
    const int has = text(db, QStringLiteral("SELECT COUNT(*) FROM INSTORAGEBK_SUB WHERE MASTERBILLID = :M"),
                         {{QStringLiteral("M"), billId}})
                        .toInt();
    if (has >= lines)
        return;
    const QString rowId = text(db,
                               QStringLiteral("SELECT FIRST 1 ROW_ID FROM INSTORAGEBK_SUB WHERE "
                                              "MASTERBILLID = :M ORDER BY KEYINTIME"),
                               {{QStringLiteral("M"), billId}});
    if (rowId.isEmpty())
        throw std::runtime_error("the bill to grow has no line");
    QString columns = data::BillRecords::lineColumnList();
    QString selected = columns;
    // Both lists keep the same column order, so each value lands in its own column and just the
    // sort key differs. The cast gives the parameter a type, which a bare parameter in a select
    // list lacks.
    selected.replace(QStringLiteral("KEYINTIME"), QStringLiteral("CAST(:K AS VARCHAR(20))"));
    data::Transaction t(db);
    data::Statement copy(t, QStringLiteral("INSERT INTO INSTORAGEBK_SUB (%1) SELECT %2 FROM INSTORAGEBK_SUB "
                                           "WHERE ROW_ID = :R")
                                .arg(columns, selected));
    for (int i = has; i < lines; ++i) {
        // Zero padding makes text order follow the count: i = 10 gives 9000010 and i = 1999 gives
        // 9001999. Starting at the present line count keeps the keys of one run distinct.
        copy.bind(QStringLiteral("K"), QStringLiteral("9%1").arg(i, 6, 10, QLatin1Char('0')));
        copy.bind(QStringLiteral("R"), rowId.toLongLong());
        copy.execute(t);
    }
    // One commit covers the whole batch, so a bill is not left committed at a length in between.
    t.commit();
}

} // namespace

// The index runs from 0 to 2 and is not checked.
long long BenchStore::bills(int index, bool tiny)
{
    static const long long full[] = {1000, 20000, 200000};
    static const long long small[] = {20, 60, 250};
    return tiny ? small[index] : full[index];
}

Store BenchStore::prepare(const StoreSize &size, bool tiny, const QString &dir)
{
    const QString root =
        tiny ? dir
             : (qEnvironmentVariableIsEmpty("SUITE_BENCH_DIR") ? QStringLiteral("/tmp/suite-bench")
                                                               : qEnvironmentVariable("SUITE_BENCH_DIR"));
    QDir().mkpath(root);
    Store store;
    // The name carries what tells the stores apart, such as store-200000-full.fdb, so stores of
    // different sizes can share the directory.
    store.path = QDir(root).filePath(
        QStringLiteral("store-%1%2.fdb").arg(size.bills).arg(size.full && !tiny ? "-full" : ""));
    // An existing file is taken as it is. A change to the generator options reaches a kept store
    // only after its file is deleted.
    if (!QFileInfo::exists(store.path)) {
        std::fprintf(stderr, "generating %s\n", qPrintable(store.path));
        suitedb::Generator::generate(paramsOf(store.path), optionsFor(size, tiny), [](const QString &step) {
            std::fprintf(stderr, "  %s\n", qPrintable(step));
        });
    }
    data::Attachment db = data::Attachment::open(paramsOf(store.path));
    const QString kind = suitedb::GeneratorRun::billKind();
    // Positions count from 1 in the list's order, highest bill number first.
    auto billAt = [&](long long position) {
        return text(db,
                    QStringLiteral("SELECT MASTERBILLID FROM INSTORAGEBK_MASTER WHERE BILL_KIND = :K "
                                   "ORDER BY MASTERBILLID DESC ROWS :P TO :P"),
                    {{QStringLiteral("K"), kind}, {QStringLiteral("P"), position}});
    };
    // The fifth bill, or the last one in a store with fewer than five.
    store.bigBillId = billAt(std::min<long long>(5, size.bills));
    // Three quarters down the list: 1000 bills give position 750. The lower bound matters for a
    // single bill, where 1 * 3 / 4 is 0.
    store.oldBillId = billAt(std::max<long long>(1, size.bills * 3 / 4));
    if (store.bigBillId.isEmpty() || store.oldBillId.isEmpty())
        throw std::runtime_error("the generated store has no bills of the kind");
    store.bigBillLines = tiny ? 50 : 2000;
    growBill(db, store.bigBillId, store.bigBillLines);
    const QList<std::pair<QString, QVariant>> big = {{QStringLiteral("M"), store.bigBillId}};
    store.supplier =
        text(db, QStringLiteral("SELECT PROVIDER_ID FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :M"), big);
    // The filter search shows the supplier's newest bill first: the old bill's supplier, unless it
    // is the big bill's too, so that the search is measured and not the 2,000 lines.
    store.searchedSupplier =
        text(db, QStringLiteral("SELECT PROVIDER_ID FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :M"),
             {{QStringLiteral("M"), store.oldBillId}});
    // When both bills share a supplier, the one with the newest bill among the other suppliers is
    // taken instead.
    if (store.searchedSupplier == store.supplier)
        store.searchedSupplier =
            text(db,
                 QStringLiteral("SELECT FIRST 1 PROVIDER_ID FROM INSTORAGEBK_MASTER WHERE PROVIDER_ID <> :S "
                                "AND BILL_KIND = :K ORDER BY MASTERBILLID DESC"),
                 {{QStringLiteral("S"), store.supplier}, {QStringLiteral("K"), kind}});
    // The first seven characters of the date keep year and month: 2024/07/03 becomes 2024/07.
    store.period =
        text(db, QStringLiteral("SELECT BILL_DATE FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :M"), big)
            .left(7);
    store.oldPeriod =
        text(db, QStringLiteral("SELECT BILL_DATE FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :M"),
             {{QStringLiteral("M"), store.oldBillId}})
            .left(7);
    // Tied to the big bill's supplier, so that product and supplier belong together; it stays
    // empty if that supplier has no product.
    store.productId = text(db,
                           QStringLiteral("SELECT FIRST 1 PROD_ID FROM PRODUCT WHERE PROVIDER_ID = :S "
                                          "ORDER BY PROD_ID"),
                           {{QStringLiteral("S"), store.supplier}});
    db.detach();
    return store;
}

} // namespace benchform
