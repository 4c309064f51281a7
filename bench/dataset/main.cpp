// Benchmarks of the in-memory data set: opening 100,000 rows, posting lines into a list of
// 10,000 with a sum kept, ordering 100,000 rows by a text field, and memory per row. Each
// measure prints one BENCH line; the floors are the same work done on plain standard
// containers (reading the same rows into a vector, sorting the same texts), so the ratio is
// what the engine adds. --tiny runs each measure once on small sizes (the test run's check).
#include "BenchTiming.h"
#include "GeneratedResult.h"
#include "platform/dataset/Aggregate.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/RowLayout.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace platform;
using bench::GeneratedResult;

namespace {

using bench::median;
using bench::timeMs;

double medianMs(int repetitions, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i)
        times.push_back(timeMs(work));
    return median(times);
}

void printTime(const char *name, double ms, double floorMs, int n)
{
    if (floorMs > 0)
        std::printf("BENCH %s median_ms=%.4f floor_ms=%.4f ratio=%.2f n=%d\n", name, ms, floorMs,
                    ms / floorMs, n);
    else
        std::printf("BENCH %s median_ms=%.4f n=%d\n", name, ms, n);
    std::fflush(stdout);
}

long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// What a plain reader of the result would keep: every row's values in a vector.
std::vector<QVariantList> readIntoVector(QueryResult &result)
{
    std::vector<QVariantList> rows;
    const int columns = result.columnCount();
    while (result.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(result.value(c));
        rows.push_back(std::move(row));
    }
    return rows;
}

// The sizes of a run; --tiny makes them small.
int kBigRows = 100000;
int g_repetitions = 5;
int g_posts = 1000;

void memoryPerRow()
{
    malloc_trim(0);
    long before = residentBytes();
    long engine = 0;
    {
        ClientDataSet ds("CDS_Big");
        ds.open(std::make_unique<GeneratedResult>(kBigRows));
        engine = residentBytes() - before;
    }
    malloc_trim(0);
    before = residentBytes();
    long plain = 0;
    {
        GeneratedResult result(kBigRows);
        const std::vector<QVariantList> rows = readIntoVector(result);
        plain = residentBytes() - before;
    }
    malloc_trim(0);
    // The rows' values packed, with nothing around them: what a row at least costs.
    std::vector<FieldType> types;
    for (const QueryColumn &c : GeneratedResult::columns())
        types.push_back(c.type);
    const RowLayout layout(types);
    qint64 packed = 0;
    {
        GeneratedResult result(kBigRows);
        const int columns = result.columnCount();
        QVariantList row(columns);
        while (result.next()) {
            for (int c = 0; c < columns; ++c)
                row[c] = result.value(c);
            packed += layout.pack(row).size();
        }
    }
    std::printf("BENCH rss_%d rss_mb=%.1f floor_mb=%.1f ratio=%.2f\n", kBigRows, engine / 1048576.0,
                plain / 1048576.0, double(engine) / double(plain));
    std::printf("BENCH rss_per_row bytes=%ld floor_bytes=%ld ratio=%.2f\n", engine / kBigRows,
                plain / kBigRows, double(engine) / double(plain));
    std::printf("BENCH rss_per_packed_row bytes=%ld packed_bytes=%lld ratio=%.2f\n", engine / kBigRows,
                packed / kBigRows, double(engine) / double(packed));
    std::fflush(stdout);
}

void openRows()
{
    const int n = g_repetitions;
    const double engine = medianMs(n, [] {
        ClientDataSet ds("CDS_Big");
        ds.open(std::make_unique<GeneratedResult>(kBigRows));
    });
    const double plain = medianMs(n, [] {
        GeneratedResult result(kBigRows);
        const std::vector<QVariantList> rows = readIntoVector(result);
    });
    printTime(kBigRows < 100000 ? "open_1000" : "open_100000", engine, plain, n);
}

void sortRows()
{
    const int n = g_repetitions;
    ClientDataSet ds("CDS_Big");
    ds.open(std::make_unique<GeneratedResult>(kBigRows));
    const QString field = GeneratedResult::columns().at(GeneratedResult::nameColumn()).name;
    std::vector<double> times;
    for (int i = 0; i < n; ++i) {
        ds.setIndexFieldNames(QString());
        times.push_back(timeMs([&] { ds.setIndexFieldNames(field); }));
    }
    const Field *f = ds.fieldByName(field);
    std::vector<QString> texts;
    for (int row = 0; row < ds.viewRowCount(); ++row)
        texts.push_back(f->textOf(ds.viewValue(row, f)));
    const double plain = medianMs(n, [&] {
        std::vector<QString> copy = texts;
        std::stable_sort(copy.begin(), copy.end(), [](const QString &a, const QString &b) { return a < b; });
    });
    printTime(kBigRows < 100000 ? "sort_1000" : "sort_100000", median(times), plain, n);
}

// Appends lines one by one into a line list with a sum of AMT, a calculated position, a data
// source and an item model attached, as the bill form has; reports the median time of one post
// once `lines` lines stand.
void postLines(const char *name, int lines)
{
    ClientDataSet ds("CDS_InstorageSub");
    ds.addAggregate("SUB_Total", "sum(AMT)");
    ds.open(std::make_unique<GeneratedResult>(0));
    DataSource source(&ds);
    DataSetModel model(&source);
    Field *amt = ds.fieldByName("AMT");
    Field *qty = ds.fieldByName("V_QTY");
    Field *price = ds.fieldByName("V_PRICE");
    Field *product = ds.fieldByName("PROD_ID");
    Field *key = ds.fieldByName("KEYINTIME");
    price->setOnValidate([&](Field &p) { amt->setAsFloat(p.asFloat() * qty->asFloat()); });
    auto enterLine = [&](int i) {
        ds.append();
        key->setAsString(QStringLiteral("240101-120000 %1").arg(i));
        product->setAsString(QStringLiteral("P%1").arg(i % 500));
        qty->setAsFloat(1 + i % 7);
        price->setAsFloat(12.5);
    };
    for (int i = 0; i < lines; ++i) {
        enterLine(i);
        ds.post();
    }
    const int n = g_posts;
    std::vector<double> times;
    for (int i = 0; i < n; ++i) {
        enterLine(lines + i);
        times.push_back(timeMs([&] { ds.post(); }));
    }
    if (ds.aggregateByName("SUB_Total")->isNull())
        std::fprintf(stderr, "no sum\n");
    printTime(name, median(times), 0, n);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::string(argv[1]) == "--tiny") {
        kBigRows = 1000;
        g_repetitions = 1;
        g_posts = 10;
    }
    memoryPerRow();
    openRows();
    postLines("post_line_100", 100);
    postLines(kBigRows < 100000 ? "post_line_1000" : "post_line_10000", kBigRows / 10);
    sortRows();
    return 0;
}
