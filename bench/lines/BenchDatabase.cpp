// The generated database of the line-entry benchmark and its price sources.
#include "BenchDatabase.h"

#include "Generator.h"
#include "data/Attachment.h"
#include "data/Statement.h"
#include "data/Transaction.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace benchlines {

namespace {

// Stamped into every row that prepare() inserts, in MASTERBILLID or, for STORY_IN, in SOURCEID.
// The deletes filter on it, so a repeated run replaces its own rows and leaves those with other
// values alone.
const QString kMarker = QStringLiteral("BENCH-LINES");

// Shared by the generator and the later open, so both use the same file and user.
data::AttachParams paramsOf(const QString &path)
{
    data::AttachParams params;
    params.database = path;
    params.user = QStringLiteral("SYSDBA");
    return params;
}

// Returns the first column of the first row as text, or a null string when the query yields no
// row. A null bind means the SQL has no :P parameter; an empty but non-null one is still bound.
QString firstText(data::Attachment &db, const QString &sql, const QString &bind = QString())
{
    data::Transaction t(db, data::TransactionKind::ReadOnly);
    data::Statement s(t, sql);
    if (!bind.isNull())
        s.bind(QStringLiteral("P"), bind);
    s.open(t);
    const QString value = s.next() ? s.value(0).toString() : QString();
    s.close();
    return value;
}

// Each call commits its own transaction, so a sequence of calls is not atomic: if a later one
// throws, the earlier changes stay.
void run(data::Attachment &db, const QString &sql, const QList<std::pair<QString, QVariant>> &bindings)
{
    data::Transaction t(db, data::TransactionKind::ReadWrite);
    data::Statement s(t, sql);
    for (const auto &[name, value] : bindings)
        s.bind(name, value);
    s.execute(t);
    t.commit();
}

} // namespace

QString BenchDatabase::path()
{
    // A full file path in this variable wins over the directory setting below.
    const QString fromEnvironment = qEnvironmentVariable("SUITE_BENCH_LINES_DB");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString dir = qEnvironmentVariable("SUITE_BENCH_DIR");
    // With SUITE_BENCH_DIR=/data the result is /data/lines-100k.fdb. The file name is fixed and
    // does not follow the product count given to prepare().
    return QDir(dir.isEmpty() ? QStringLiteral("/tmp/suite-bench") : dir).filePath(QStringLiteral("lines-100k.fdb"));
}

// Generates the database if needed, picks one product with its package code and supplier, then
// rewrites the marked price rows for them. The codes returned match those rows.
BenchCodes BenchDatabase::prepare(const QString &path, long long products)
{
    // An existing file is reused whatever its size, so a different product count takes effect only
    // with a new path or after the old file is removed.
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        suitedb::GeneratorOptions options;
        options.products = products;
        // The other sizes scale with the products: 100000 products give 2000 suppliers, 1000000
        // history rows and 50000 quotations.
        options.suppliers = options.products / 50;
        options.history = options.products * 10;
        options.quotations = options.products / 2;
        std::fprintf(stderr, "generating %s\n", qPrintable(path));
        suitedb::Generator::generate(paramsOf(path), options, [](const QString &step) {
            std::fprintf(stderr, "  %s\n", qPrintable(step));
        });
    }
    data::Attachment db = data::Attachment::open(paramsOf(path));
    BenchCodes codes;
    // Must stay within the June 2026 periods written below, or the promotion rows no longer cover
    // the bill date.
    codes.billDate = QStringLiteral("2026/06/15");
    // A product with a sale package, received from its main supplier (every product is).
    codes.packageCode = firstText(db, QStringLiteral("SELECT MIN(SAL_BARCODE) FROM PROD_SALE"));
    // Each lookup feeds the next: package code to product, product to supplier.
    codes.productId = firstText(db, QStringLiteral("SELECT PROD_ID FROM PROD_SALE WHERE SAL_BARCODE = :P"),
                                codes.packageCode);
    codes.supplier =
        firstText(db, QStringLiteral("SELECT PROVIDER_ID FROM PRODUCT WHERE PROD_ID = :P"), codes.productId);
    // Checked before any write; a lookup without a row arrives here as a null string, which also
    // counts as empty.
    if (codes.packageCode.isEmpty() || codes.supplier.isEmpty())
        throw std::runtime_error("the generated database has no sale package of a supplied product");

    // The price sources of both codes on the bill date, written once under a marker.
    run(db, QStringLiteral("DELETE FROM QUOT_SUB WHERE MASTERBILLID = :M"), {{QStringLiteral("M"), kMarker}});
    // Detail rows go before their masters here, and the inserts below run the other way round.
    run(db, QStringLiteral("DELETE FROM INPROMOTION_SUB WHERE MASTERBILLID = :M"),
        {{QStringLiteral("M"), kMarker}});
    run(db, QStringLiteral("DELETE FROM INPROMOTION_MASTER WHERE MASTERBILLID = :M"),
        {{QStringLiteral("M"), kMarker}});
    run(db, QStringLiteral("DELETE FROM PSALE_SUB WHERE MASTERBILLID = :M"),
        {{QStringLiteral("M"), kMarker}});
    run(db, QStringLiteral("DELETE FROM PSALE_MASTER WHERE MASTERBILLID = :M"),
        {{QStringLiteral("M"), kMarker}});
    // This table carries the marker in SOURCEID, so its filter differs from the others.
    run(db, QStringLiteral("DELETE FROM STORY_IN WHERE SOURCEID = :M"), {{QStringLiteral("M"), kMarker}});
    run(db,
        QStringLiteral("INSERT INTO INPROMOTION_MASTER (MASTERBILLID, PROVIDER_ID, INI_DATE, END_DATE) "
                       "VALUES (:M, :S, '2026/06/01', '2026/06/30')"),
        {{QStringLiteral("M"), kMarker}, {QStringLiteral("S"), codes.supplier}});
    run(db,
        QStringLiteral("INSERT INTO PSALE_MASTER (MASTERBILLID, INI_DATE, END_DATE) "
                       "VALUES (:M, '2026/06/01', '2026/06/30')"),
        {{QStringLiteral("M"), kMarker}});
    // Both codes go into TEMPPRODID, so a lookup by product id and one by package code each find a
    // row in all four tables.
    for (const QString &code : {codes.productId, codes.packageCode}) {
        // The order matters: the statements without :S pick the marker as b[0] and the code as
        // b[2].
        const QList<std::pair<QString, QVariant>> b = {{QStringLiteral("M"), kMarker},
                                                       {QStringLiteral("S"), codes.supplier},
                                                       {QStringLiteral("C"), code}};
        // The costs differ by source, 12 here and 7, 6 and 8 below, as do the sale prices 22, 15
        // and 30, so a resulting price shows which row supplied it.
        run(db,
            QStringLiteral("INSERT INTO QUOT_SUB (MASTERBILLID, PROVIDER_ID, TEMPPRODID, INI_DATE, IN_PRICE, "
                           "SAL_PRICE) VALUES (:M, :S, :C, '2026/06/01', 12, 22)"),
            b);
        run(db,
            QStringLiteral("INSERT INTO INPROMOTION_SUB (MASTERBILLID, TEMPPRODID, SP_COST, PSALE_FLAG, "
                           "PSALE_PRICE) VALUES (:M, :C, 7, '0', 15)"),
            {b[0], b[2]});
        run(db,
            QStringLiteral("INSERT INTO PSALE_SUB (MASTERBILLID, TEMPPRODID, PSALE_PRICE, VNEW_COST) "
                           "VALUES (:M, :C, 30, 6)"),
            {b[0], b[2]});
        run(db,
            QStringLiteral("INSERT INTO STORY_IN (PROVIDER_ID, TEMPPRODID, STD_COST, SOURCEID) "
                           "VALUES (:S, :C, 8, :M)"),
            b);
    }
    // Nothing is pending at this point, since every run() has committed.
    db.detach();
    return codes;
}

} // namespace benchlines
