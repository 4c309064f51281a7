// The stores the form benchmarks run on, made by the suite's generator once and kept in a scratch
// directory: 1,000, 20,000 and 200,000 consignment-return bills (the largest with the full
// master data: 100,000 products, 2,000 suppliers, 1,000,000 purchase-history rows, 50,000
// quotations and promotions), or, in the tiny mode of the test run, a few bills each in a
// directory of the run. One bill of the first packet of each store is given 2,000 lines.
#pragma once

#include <QString>

namespace benchform {

struct StoreSize
{
    long long bills = 0;
    bool full = false; // the full master data, not a small one
};

struct Store
{
    QString path;
    QString bigBillId;    // the bill with kBigBillLines lines
    int bigBillLines = 0; // its lines
    QString supplier;     // a supplier with bills
    QString searchedSupplier; // a supplier whose newest bill is an ordinary one (not the big bill)
    QString period;       // a month with bills, "YYYY/MM"
    QString oldBillId;    // a bill far down the list (for the jump)
    QString oldPeriod;    // its month
    QString productId;    // a product code that resolves in unit mode 0
};

class BenchStore
{
public:
    // Tiny sizes make small stores in dir (the test run); otherwise dir is ignored and the stores
    // live in $SUITE_BENCH_DIR or /tmp/suite-bench.
    static Store prepare(const StoreSize &size, bool tiny, const QString &dir);
    // The bills of the three stores of a run.
    static long long bills(int index, bool tiny);
};

} // namespace benchform
