// Builds the demo: an embedded database with the schema and realistic store data, and the settings
// files beside the host program (BillKind.ini, Quarvix.ini, Quarvix.dat, Power.dat, connections.ini).
#pragma once

#include <QString>

namespace suitedb {

struct DemoOptions
{
    QString hostDir;
    bool replace = false; // replace an existing demo database and settings files
};

class DemoBuilder
{
public:
    static QString databaseFileName(); // "demo.fdb"
    // Throws std::runtime_error (or data::FbError) naming what failed; a half-made database is removed.
    static void build(const DemoOptions &options);
    static void writeSettingsFiles(const QString &hostDir);
    static void fillDemoData(const QString &databasePath);
};

} // namespace suitedb
