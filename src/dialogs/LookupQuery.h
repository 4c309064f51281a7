// A lookup dialog's query chain: the client data set CDS_Query filled from one statement on the
// browsing connection, read-only. Each run closes it, prepares the new command, binds the pattern
// (when the command has one) and opens it again; refreshing re-runs the same command.
#pragma once

#include "platform/dataset/ClientDataSet.h"

#include <QString>
#include <memory>

namespace data {
class BrowsingConnection;
class ListKey;
class Statement;
} // namespace data

namespace dialogs {

class FieldChooser;

class LookupQuery
{
public:
    explicit LookupQuery(const QString &name = QStringLiteral("CDS_Query"));
    ~LookupQuery();
    LookupQuery(const LookupQuery &) = delete;
    LookupQuery &operator=(const LookupQuery &) = delete;

    platform::ClientDataSet &dataSet() { return m_dataSet; }
    // Rows read at a time (the data set's packet size, from the next run on); -1 reads every row.
    void setPacketRecords(int rows) { m_dataSet.setPacketRecords(rows); }

    // Runs sql with its named parameters bound from binds (name, value pairs), then titles the
    // fields from chooser by name, all before the data set's controls hear of the new rows.
    // On an error the data set stays closed. A statement ordered by its table's key alone (see
    // data::ListKey) gives the data set that key field, so that its end and any key are reached
    // without reading the rows before them; any other keeps none.
    void run(data::BrowsingConnection &connection, const QString &sql,
             const QList<QPair<QString, QVariant>> &binds, const FieldChooser *chooser = nullptr);
    void close();

private:
    platform::ClientDataSet m_dataSet;
    std::unique_ptr<data::Statement> m_statement;
    // Which columns are keys of their tables, as the connection the last run used was told.
    std::unique_ptr<data::ListKey> m_keys;
    const data::BrowsingConnection *m_keysConnection = nullptr;
};

} // namespace dialogs
