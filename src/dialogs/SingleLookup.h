// The single-pick lookup dialog's logic (TFrmgetdata without its widgets). The caller points its
// search source at its own open data set and gives the table the searches run on; before any
// search the grid shows the caller's data set, after a successful one the rows found in the whole
// table. The caller reads the pick at the current row of whatever the search source shows, by
// field name, and may run the last search again from its command and pattern.
#pragma once

#include "dialogs/LookupSearch.h"

#include <QVariant>

namespace platform {
class ClientDataSet;
}

namespace dialogs {

class SingleLookup : public LookupSearch
{
    Q_OBJECT

public:
    explicit SingleLookup(platform::Prompter &prompter, QObject *parent = nullptr);

    // The caller's search data source (not owned), already pointed at sourceDataSet.
    void setSearchSource(platform::DataSource *source) { m_searchSource = source; }
    platform::DataSource *searchSource() const { return m_searchSource; }
    // The caller's own open data set (not owned), shown before any search and after a reset.
    void setSourceDataSet(platform::ClientDataSet *dataSet) { m_sourceDataSet = dataSet; }
    platform::ClientDataSet *sourceDataSet() const { return m_sourceDataSet; }

    // Once per showing, when the dialog first becomes active: the search source shows the
    // caller's data set, the chooser lists its fields, the search is reset and the match kind is
    // exact (also when a step before failed). The showing starts unconfirmed, with no search run.
    void beginShowing();
    // Clears the search text, points the search source back at the caller's data set and fills
    // the chooser from its fields.
    void reset() override;

    void confirm() { m_confirmed = true; }
    bool isConfirmed() const { return m_confirmed; }

    // The value of the field named name (case ignored) at the current row of the data set the
    // search source shows; an invalid QVariant for an unknown name or no row.
    QVariant fieldValue(const QString &name) const;

    platform::DataSource *gridSource() const override { return m_searchSource; }

private:
    platform::DataSource *m_searchSource = nullptr;
    platform::ClientDataSet *m_sourceDataSet = nullptr;
    bool m_confirmed = false;
};

} // namespace dialogs
