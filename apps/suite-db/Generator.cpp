// Large deterministic data for benchmarks.
#include "Generator.h"

#include "GeneratorRun.h"
#include "data/Schema.h"

#include <stdexcept>

namespace suitedb {

namespace {

// Checks the requested sizes, creates a new database with the schema and hands it to GeneratorRun
// to fill. The checks come before the creation, so unusable options leave no database behind. If
// the filling fails, the database is dropped and the original error is passed on.
void require(bool condition, const char *message)
{
    if (!condition)
        throw std::runtime_error(message);
}

void checkOptions(const GeneratorOptions &o)
{
    require(o.products >= 0 && o.suppliers >= 0 && o.bills >= 0 && o.linesPerBill >= 0 && o.history >= 0 &&
                o.quotations >= 0,
            "the numbers of rows to generate cannot be negative");
    // The limits follow from the fixed width of the numbers: an id has seven digits for the
    // product, so 9999999 is the last that fits.
    require(o.products <= GeneratorRun::maxProducts, "at most 9999999 products can be generated");
    require(o.suppliers <= GeneratorRun::maxSuppliers, "at most 99999 suppliers can be generated");
    require(o.products == 0 || o.suppliers > 0, "products need at least one supplier");
    require(o.products > 0 || (o.bills * o.linesPerBill == 0 && o.history == 0 && o.quotations == 0),
            "bill lines, purchase history, quotations and promotions need at least one product");
    require(o.bills == 0 || o.suppliers > 0, "bills need at least one supplier");
    // Needed even for bills without lines: a bill picks its supplier among those that have
    // products, and with no products that draw would divide by zero.
    require(o.bills == 0 || o.products > 0, "bills need at least one product");
}

} // namespace

GeneratorOptions Generator::storeOptions()
{
    GeneratorOptions options;
    options.products = 100000;
    options.suppliers = 2000;
    options.history = 1000000;
    options.quotations = 50000;
    options.bills = 200000;
    options.linesPerBill = 10;
    return options;
}

void Generator::generate(const data::AttachParams &params, const GeneratorOptions &options,
                         const std::function<void(const QString &)> &progress)
{
    checkOptions(options);
    data::Schema::create(params);
    data::Attachment db = data::Attachment::open(params);
    try {
        // The run is a temporary, so it and its batches are destroyed before the handler below
        // drops the database; db lives outside the try block because the handler needs it.
        GeneratorRun(db, options, progress).run();
    } catch (...) {
        // A half-filled database would pass for a benchmark's data set: remove it.
        try {
            db.dropDatabase();
        } catch (...) {
            // The generation's own error is the one to report.
        }
        throw;
    }
}

} // namespace suitedb
