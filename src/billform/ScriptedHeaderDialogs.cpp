// The scripted header dialogs of the tests.
#include "billform/ScriptedHeaderDialogs.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"

#include <stdexcept>

namespace billform {

// Plays the user's part in a single pick. The showing is recorded first, even if no answer is
// queued; then the oldest answer is taken, and a confirming one makes its row current in the data
// set the search source shows, where the caller reads the pick.
bool ScriptedHeaderDialogs::singlePick(const QString &tableName, platform::DataSource &searchSource,
                                       platform::ClientDataSet &sourceDataSet, data::BrowsingConnection &)
{
    platform::ClientDataSet *shownSet = searchSource.dataSet();
    m_shown.append({tableName, sourceDataSet.name(), shownSet ? shownSet->name() : QString()});
    if (m_answers.isEmpty())
        throw std::logic_error("ScriptedHeaderDialogs: no answer queued for " + tableName.toStdString());
    const Answer answer = m_answers.takeFirst();
    // A confirmation without a field name leaves the current row as it is.
    if (answer.confirm && !answer.fieldName.isEmpty()) {
        if (!shownSet || !shownSet->locate(answer.fieldName, answer.value))
            throw std::logic_error("ScriptedHeaderDialogs: no row to pick in " + tableName.toStdString());
    }
    return answer.confirm;
}

} // namespace billform
