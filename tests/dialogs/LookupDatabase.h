// A database for the lookup dialogs' tests: suppliers whose codes and names exercise the match
// kinds and hostile search texts, goods and raw materials, and purchase and return lines of a few
// products from two suppliers. Each test gets its own copy, reached through a browsing connection.
#pragma once

#include "data/BrowsingConnection.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace platform {
class ClientDataSet;
}

namespace dialogstest {

class LookupDatabase
{
public:
    LookupDatabase();
    ~LookupDatabase();

    data::BrowsingConnection &browsing() { return *m_browsing; }
    QString databasePath() const { return m_database; }

    // The number of rows of a table as committed now.
    int rowCount(const QString &table) const;

    // The values of one field over the rows of a data set, in their order.
    static QStringList column(const platform::ClientDataSet &dataSet, const QString &field);

    // All supplier codes, sorted.
    static QStringList supplierCodes();

private:
    QString m_database;
    QString m_hostDir;
    std::unique_ptr<data::BrowsingConnection> m_browsing;
};

} // namespace dialogstest
