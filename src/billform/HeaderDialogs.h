// The modal dialogs the header rules open: the single-pick lookup dialog over one of the form's
// data sets (supplier search, project picker). The widget layer implements it with the real
// dialog; tests use ScriptedHeaderDialogs.
#pragma once

#include <QString>

namespace data {
class BrowsingConnection;
}

namespace platform {
class ClientDataSet;
class DataSource;
} // namespace platform

namespace billform {

class HeaderDialogs
{
public:
    virtual ~HeaderDialogs() = default;

    // Shows the single-pick dialog for tableName: its grid shows searchSource (already pointed at
    // sourceDataSet) and its searches run on connection. Returns true when the user confirmed;
    // the pick is then the current row of searchSource's data set.
    virtual bool singlePick(const QString &tableName, platform::DataSource &searchSource,
                            platform::ClientDataSet &sourceDataSet, data::BrowsingConnection &connection) = 0;
    // Closes the query data set of the dialog last shown (the rows its searches found).
    virtual void closeSearchQuery() = 0;
};

} // namespace billform
