// Large deterministic data for benchmarks: products with packs and sale packages, suppliers,
// purchase history, quotations and promotions, and consignment-return bills with their lines.
// The same options and seed always give the same database.
#pragma once

#include "data/Attachment.h"

#include <QString>
#include <functional>

namespace suitedb {

struct GeneratorOptions
{
    long long products = 1000;
    long long suppliers = 20;
    long long bills = 1000;
    long long linesPerBill = 10;
    long long history = 10000;
    long long quotations = 500; // quotations, and as many supplier and sale promotion lines
    quint64 seed = 1;
};

class Generator
{
public:
    // The size of a store that keeps years of bills: 100,000 products, 2,000 suppliers,
    // 1,000,000 purchase-history rows, 50,000 quotations and as many promotion lines, 200,000
    // bills of 10 lines.
    static GeneratorOptions storeOptions();
    // Creates a new database at params.database with the schema and fills it. progress receives a
    // short line per finished step. Throws data::FbError or std::runtime_error.
    static void generate(const data::AttachParams &params, const GeneratorOptions &options,
                         const std::function<void(const QString &)> &progress = {});
};

} // namespace suitedb
