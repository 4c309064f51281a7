// The single-pick lookup dialog "資料查詢擷取" (543 x 415, centred on the desktop): the search
// row over the read-only grid DBGrid1, "確定&Y" and "取消&C" below. The caller points its search
// source at its own data set, sets the inputs, calls execute() and, after a true result, reads
// the pick at the current row of whatever the search source shows (getFieldValue), or the last
// search (getQueryText). One instance serves one use; each showing starts unconfirmed.
//
// Keys: Enter in the search text searches (when there is text), Enter in the field chooser moves
// to the grid, Enter in the grid confirms, Esc in the field chooser closes without confirming.
#pragma once

#include "dialogs/QueryText.h"
#include "dialogs/SingleLookup.h"

#include <QDialog>
#include <QVariant>

class QPushButton;

namespace data {
class BrowsingConnection;
}

namespace platform {
class ClientDataSet;
class DataSource;
class DBGrid;
class Prompter;
} // namespace platform

namespace dialogs {

class SearchRowPanel;

class TFrmgetdata : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmgetdata(platform::Prompter &prompter, QWidget *parent = nullptr);
    ~TFrmgetdata() override;

    void setSearchSource(platform::DataSource *source) { m_lookup.setSearchSource(source); }
    void setTableName(const QString &table) { m_lookup.setTableName(table); }
    void setSourceDataSet(platform::ClientDataSet *dataSet) { m_lookup.setSourceDataSet(dataSet); }
    // The connection the searches run on (the browsing connection).
    void setConnection(data::BrowsingConnection *connection) { m_lookup.setConnection(connection); }

    // Shows the dialog modally; true exactly when the user confirmed in this showing.
    bool execute();
    QVariant getFieldValue(const QString &name) const { return m_lookup.fieldValue(name); }
    QueryText getQueryText() const { return m_lookup.queryText(); }

    SingleLookup &lookup() { return m_lookup; }
    platform::DBGrid *grid() const { return m_grid; }
    SearchRowPanel *searchRow() const { return m_row; }

    // "確定&Y" and Enter in the grid.
    void confirm();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void formShow();

    platform::Prompter &m_prompter;
    SingleLookup m_lookup;
    SearchRowPanel *m_row;
    platform::DBGrid *m_grid;
    bool m_shown = false;
};

} // namespace dialogs
