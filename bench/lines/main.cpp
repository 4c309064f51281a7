// Benchmark of product resolution: one typed code resolved on a line of a new bill, in unit mode 0
// (a product code: product, supplier history, product row, purchase history, quotation, supplier
// promotion) and in unit mode 1 (a sale package: product, package, product row, supplier history,
// product row, highest received cost, quotation, supplier promotion), on a generated database
// of 100,000 products and 1,000,000 received purchase lines, with every price source present.
// The floor is the same statements, prepared once, run raw one after the other with the same
// values in the same run; the ratio is what the rules and the data set add to them.
#include "BenchDatabase.h"
#include "BenchTiming.h"
#include "data/BrowsingConnection.h"
#include "data/ConnectionConfig.h"
#include "data/Statement.h"
#include "lines/LineEntry.h"
#include "lines/ProductLookups.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/RecordingDesktop.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "records/BillDataSets.h"
#include "settings/BillSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using lines::ProductLookups;

namespace {

// A run's repetitions; --tiny runs once on a small database (the test run's check).
int kWarmUp = 50;
int kRepetitions = 1000;
bool g_tiny = false;

using bench::median;
using bench::timeMs;

// One statement of the floor with its bindings: opened, its first row read whole, closed.
struct RawLookup
{
    std::unique_ptr<data::Statement> statement;
    QList<std::pair<QString, QString>> bindings;
};

class RawSequence
{
public:
    RawSequence(data::BrowsingConnection &browsing) : m_browsing(browsing) {}
    void add(const QString &sql, const QList<std::pair<QString, QString>> &bindings)
    {
        m_lookups.push_back({m_browsing.prepare(sql), bindings});
    }
    void run()
    {
        for (RawLookup &l : m_lookups) {
            for (const auto &[name, value] : l.bindings)
                l.statement->bind(name, value);
            l.statement->open(m_browsing.readTransaction());
            if (l.statement->next()) {
                for (int c = 0; c < l.statement->columnCount(); ++c)
                    m_sink += l.statement->value(c).isNull() ? 0 : 1;
            }
            l.statement->close();
        }
    }
    long long sink() const { return m_sink; }

private:
    data::BrowsingConnection &m_browsing;
    std::vector<RawLookup> m_lookups;
    long long m_sink = 0;
};

void printTime(const char *name, double ms, double floorMs, int n)
{
    std::printf("BENCH %s median_ms=%.4f floor_ms=%.4f ratio=%.2f n=%d\n", name, ms, floorMs, ms / floorMs,
                n);
    std::fflush(stdout);
}

struct Bench
{
    data::BrowsingConnection &browsing;
    data::BillDataSets &sets;
    settings::BillSettings &settings;
    platform::ScriptedPrompter &prompter;
    benchlines::BenchCodes codes;

    platform::Field *line(const char *name)
    {
        return sets.CDS_InstorageSub.fieldByName(QString::fromLatin1(name));
    }

    void newBill(const QString &priceFlag)
    {
        if (sets.CDS_Instorage.isEditing())
            sets.CDS_Instorage.cancel();
        sets.CDS_Instorage.insert();
        auto header = [this](const char *name) {
            return sets.CDS_Instorage.fieldByName(QString::fromLatin1(name));
        };
        header("MASTERBILLID")->setAsString(QStringLiteral("WAIT"));
        header("PROVIDER_ID")->setAsString(codes.supplier);
        header("BILL_DATE")->setAsString(codes.billDate);
        header("PRICE_FLAG")->setAsString(priceFlag);
        header("STOCK_ID")->setAsString(QStringLiteral("W01"));
        header("TAX_KIND")->setAsString(QStringLiteral("0"));
        header("IDISCOUNT")->setAsFloat(100);
        sets.CDS_InstorageSub.append();
    }

    // Resolving code on the line, and the floor, alternately so that both meet the same cache.
    void measure(const char *name, const QString &code, RawSequence &floor, const char *expectedProduct)
    {
        platform::Field *tempProdId = line("TEMPPRODID");
        std::vector<double> resolve, raw;
        for (int i = 0; i < kWarmUp + kRepetitions; ++i) {
            const double r = timeMs([&] { tempProdId->setAsString(code); });
            const double f = timeMs([&] { floor.run(); });
            if (i >= kWarmUp) {
                resolve.push_back(r);
                raw.push_back(f);
            }
        }
        // A benchmark of a refusal or a half-resolved line would measure the wrong thing.
        if (!prompter.texts().isEmpty() ||
            line("PROD_ID")->asString() != QString::fromLatin1(expectedProduct) ||
            line("B_PRICE")->asFloat() != 7)
            throw std::runtime_error(std::string(name) + ": the code did not resolve as set up: " +
                                     prompter.texts().join(QLatin1Char(' ')).toStdString());
        printTime(name, median(resolve), median(raw), kRepetitions);
    }
};

int run()
{
    QTemporaryDir scratch;
    const QString path =
        g_tiny ? scratch.filePath(QStringLiteral("lines-tiny.fdb")) : benchlines::BenchDatabase::path();
    const benchlines::BenchCodes codes = benchlines::BenchDatabase::prepare(path, g_tiny ? 200 : 100000);
    QTemporaryDir hostDir;
    data::ConnectionConfig::write(hostDir.path(), QStringLiteral("Lumeko"), path, QStringLiteral("SYSDBA"));
    data::BrowsingConnection browsing(hostDir.path());
    browsing.open();
    data::BillDataSets sets(browsing, [] { return false; });
    settings::BillSettings settings;
    settings.TAX_IN = 0.05;
    settings.IBKCHK = 0;
    settings.PD_FAC_CHK = 1;
    platform::ScriptedPrompter prompter;
    platform::RecordingDesktop desktop;
    lines::LineViewHooks view;
    view.productCodeIndex = [] { return 0; };
    lines::LineEntry entry(sets, settings, prompter, desktop, view);
    sets.openHeadersOfKind(QStringLiteral("BNCH")); // a kind without bills: the list is empty
    Bench bench{browsing, sets, settings, prompter, codes};

    const QString productId = codes.productId;
    const QString package = codes.packageCode;
    const QString &s = codes.supplier;
    const QString &d = codes.billDate;
    const QString code = QStringLiteral("CODE"), provider = QStringLiteral("PROVIDER_ID"),
                  prod = QStringLiteral("PROD_ID"), date = QStringLiteral("BILL_DATE");

    settings.PROD_CODE = 0;
    bench.newBill(QStringLiteral("1"));
    RawSequence mode0(browsing);
    mode0.add(ProductLookups::productByCodeSql(ProductLookups::CodeColumn::ProdId), {{code, productId}});
    mode0.add(ProductLookups::receivedFromSql(), {{provider, s}, {prod, productId}});
    mode0.add(ProductLookups::productSql(), {{prod, productId}});
    mode0.add(ProductLookups::historyCostSql(), {{provider, s}, {code, productId}});
    mode0.add(ProductLookups::quotationSql(), {{provider, s}, {code, productId}, {date, d}});
    mode0.add(ProductLookups::supplierPromotionSql(), {{provider, s}, {code, productId}, {date, d}});
    bench.measure("resolve_mode0", productId, mode0, qPrintable(productId));

    settings.PROD_CODE = 1;
    bench.newBill(QStringLiteral("3"));
    RawSequence mode1(browsing);
    mode1.add(ProductLookups::productByCodeSql(ProductLookups::CodeColumn::ProdId), {{code, package}});
    mode1.add(ProductLookups::salePackageSql(), {{code, package}});
    mode1.add(ProductLookups::productSql(), {{prod, productId}});
    mode1.add(ProductLookups::receivedFromSql(), {{provider, s}, {prod, productId}});
    mode1.add(ProductLookups::productSql(), {{prod, productId}});
    mode1.add(ProductLookups::highestReceivedCostSql(), {{provider, s}, {code, package}});
    mode1.add(ProductLookups::quotationSql(), {{provider, s}, {code, package}, {date, d}});
    mode1.add(ProductLookups::supplierPromotionSql(), {{provider, s}, {code, package}, {date, d}});
    bench.measure("resolve_mode1", package, mode1, qPrintable(productId));

    sets.CDS_Instorage.cancel();
    return mode0.sink() + mode1.sink() > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--tiny"))) {
        g_tiny = true;
        kWarmUp = 0;
        kRepetitions = 1;
    }
    try {
        return run();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_lines: %s\n", e.what());
        return 1;
    }
}
