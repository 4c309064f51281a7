// The database of the line-entry benchmark: made by the suite's generator (100,000 products,
// 1,000,000 received purchase lines) once, kept in a scratch directory, and given one supplier's
// product and sale package with every price source (history, received costs, quotation, supplier
// and sale promotion) on the benchmark's bill date.
#pragma once

#include <QString>

namespace benchlines {

struct BenchCodes
{
    QString supplier;    // the product's main supplier
    QString productId;   // a product code, typed in unit mode 0
    QString packageCode; // a sale package of that product, typed in unit mode 1
    QString billDate;
};

class BenchDatabase
{
public:
    // The database file: $SUITE_BENCH_LINES_DB, or lines-100k.fdb in $SUITE_BENCH_DIR (the form
    // benchmarks' stores' directory, /tmp/suite-bench by default).
    static QString path();
    // Generates the database with that many products (and ten purchase lines each) when it does
    // not exist yet (about a minute for 100,000), then makes sure the benchmark's price sources
    // are there.
    static BenchCodes prepare(const QString &path, long long products = 100000);
};

} // namespace benchlines
