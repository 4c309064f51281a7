// The scripted query dialogs of the tests.
#include "billform/ScriptedQueryDialogs.h"

#include "data/BrowsingConnection.h"
#include "data/Statement.h"
#include "data/StatementResult.h"
#include "dialogs/SearchCommand.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <stdexcept>

namespace billform {

namespace {

// Stands in for the real dialogs by consuming prepared answers, oldest first, from two separate
// queues: one for single picks and one for multi-picks. A single pick records the showing, points
// the search source at the caller's data set, runs the answer's search if it has one, and then
// locates the named row. The search source and last search it leaves behind are what
// pickedFieldValue and lastSearch report, so both describe the latest showing. A script that does
// not fit the calls made ends in std::logic_error.
std::logic_error scriptError(const QString &what)
{
    return std::logic_error(("ScriptedQueryDialogs: " + what).toStdString());
}

} // namespace

void ScriptedQueryDialogs::answerConfirm(const QString &fieldName, const QVariant &value)
{
    // The nullopt marks an answer without a search, so the row is located in the caller's own data
    // set.
    m_answers.append({true, std::nullopt, fieldName, value});
}

void ScriptedQueryDialogs::answerSearchAndConfirm(const Search &search, const QString &fieldName,
                                                  const QVariant &value)
{
    m_answers.append({true, search, fieldName, value});
}

void ScriptedQueryDialogs::answerSearchAndCancel(const Search &search)
{
    m_answers.append({false, search, {}, {}});
}

void ScriptedQueryDialogs::answerCancel()
{
    m_answers.append({false, std::nullopt, {}, {}});
}

void ScriptedQueryDialogs::answerMultiPick(const QStringList &pickedCodes, const QString &pickedCode)
{
    // Multi-pick answers have their own queue, so their order relative to the single-pick answers
    // does not matter.
    m_multiAnswers.append({true, pickedCodes, pickedCode});
}

void ScriptedQueryDialogs::answerMultiPickCancel()
{
    m_multiAnswers.append({false, {}, {}});
}

bool ScriptedQueryDialogs::singlePick(const QString &tableName, platform::DataSource &searchSource,
                                      platform::ClientDataSet &sourceDataSet,
                                      data::BrowsingConnection &connection)
{
    // Read before the source is repointed below, so the record holds what the caller had set.
    platform::ClientDataSet *shownSet = searchSource.dataSet();
    m_shown.append({tableName, sourceDataSet.name(), shownSet ? shownSet->name() : QString()});
    if (m_answers.isEmpty())
        throw scriptError("no answer queued for " + tableName);
    // Taken off the queue before the search and the locate, so an answer that then throws is used
    // up as well.
    const Answer answer = m_answers.takeFirst();
    // Each showing starts without a search, browsing the caller's data set.
    m_lastSearch = {};
    // Kept without ownership for pickedFieldValue, so the data source must live at least until the
    // pick has been read.
    m_searchSource = &searchSource;
    searchSource.setDataSet(&sourceDataSet);
    if (answer.search)
        runSearch(*answer.search, tableName, searchSource, sourceDataSet, connection);
    if (answer.confirm && !answer.fieldName.isEmpty()) {
        // Fetched again because runSearch may have switched the source to m_result; the row is
        // looked for among the rows now shown.
        platform::ClientDataSet *picked = searchSource.dataSet();
        if (!picked || !picked->locate(answer.fieldName, answer.value))
            throw scriptError("no row to pick in " + tableName);
    }
    return answer.confirm;
}

void ScriptedQueryDialogs::runSearch(const Search &search, const QString &tableName,
                                     platform::DataSource &searchSource,
                                     const platform::ClientDataSet &sourceDataSet,
                                     data::BrowsingConnection &connection)
{
    // The field chooser lists the fields of the data set shown when the dialog opened.
    const platform::Field *field = sourceDataSet.findField(search.fieldName);
    // Calculated fields are refused like unknown ones, so a search cannot name a field the chooser
    // would not list.
    if (!field || field->isCalculated())
        throw scriptError("the dialog lists no field " + search.fieldName);
    const dialogs::QueryText query =
        dialogs::SearchCommand::query(tableName, field->fieldName(), search.match, search.text);
    // Keeps the query as built, not its indexed form; filterSearch applies indexed() itself when
    // it runs the search again.
    const LastSearch run{query.command, query.pattern};
    const dialogs::QueryText indexed = dialogs::SearchCommand::indexed(query);
    std::unique_ptr<data::Statement> statement = connection.prepare(indexed.command);
    statement->bind(dialogs::SearchCommand::patternParameter(), indexed.pattern);
    statement->open(connection.readTransaction());
    // The rows of an earlier search are closed before the result set is opened on the new
    // statement, whose ownership passes to the StatementResult.
    m_result.close();
    m_result.open(std::make_unique<data::StatementResult>(std::move(statement)));
    // Set even when no row was found, so lastSearch() still reports the search. It is reached only
    // once the statement has opened; an exception before that leaves the last search empty.
    m_lastSearch = run;
    if (!m_result.isEmpty())
        searchSource.setDataSet(&m_result);
}

void ScriptedQueryDialogs::closeSearchQuery()
{
    ++m_queryClosings;
    m_result.close();
}

QVariant ScriptedQueryDialogs::pickedFieldValue(const QString &fieldName)
{
    // Before the first single pick there is no search source, and the answer is an invalid
    // QVariant.
    const platform::ClientDataSet *picked = m_searchSource ? m_searchSource->dataSet() : nullptr;
    if (!picked)
        return {};
    for (const platform::Field *field : picked->fields()) {
        if (field->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return field->value();
    }
    return {};
}

MultiPickResult ScriptedQueryDialogs::multiPickProducts(int codeMode, data::BrowsingConnection &)
{
    // Recorded before the queue is checked, so the code mode is kept even when the call throws.
    m_codeModes.append(codeMode);
    if (m_multiAnswers.isEmpty())
        throw scriptError(QStringLiteral("no multi-pick answer queued"));
    return m_multiAnswers.takeFirst();
}

void ScriptedQueryDialogs::purchaseHistory(const QString &supplierCode, const QString &supplierName,
                                           const QString &productCode, data::BrowsingConnection &)
{
    m_history.append({supplierCode, supplierName, productCode});
}

} // namespace billform
