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
    // Creates a new database at params.database with the schema and fills it. progress receives a
    // short line per finished step. Throws data::FbError or std::runtime_error.
    static void generate(const data::AttachParams &params, const GeneratorOptions &options,
                         const std::function<void(const QString &)> &progress = {});
};

} // namespace suitedb
