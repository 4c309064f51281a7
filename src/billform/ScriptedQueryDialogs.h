// QueryDialogs for tests: every dialog shown is recorded and answered from a queue. A single-pick
// answer may first run a search as the user would in the dialog: the dialogs' own search command
// goes to the database with the pattern bound, the found rows fill the dialog's own result data set and the
// search source is pointed at them (when there are any); the pick is then made among what the dialog shows.
// The multi-pick dialog answers with a result given in full.
#pragma once

#include "billform/QueryDialogs.h"
#include "dialogs/MatchKind.h"
#include "platform/dataset/ClientDataSet.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace billform {

class ScriptedQueryDialogs : public QueryDialogs
{
public:
    using Match = dialogs::MatchKind;
    struct Search
    {
        QString fieldName; // one of the fields the dialog's field chooser lists
        Match match = Match::Exact;
        QString text;
    };
    struct Shown
    {
        QString tableName;
        QString sourceDataSetName;
        QString searchSourceDataSetName; // what searchSource showed when the dialog opened
    };
    struct HistoryShown
    {
        QString supplierCode;
        QString supplierName;
        QString productCode;
    };

    // Confirms, having made current the row whose field equals value among what the dialog
    // shows (nothing is moved when fieldName is empty).
    void answerConfirm(const QString &fieldName = {}, const QVariant &value = {});
    // Runs the search, then confirms as above.
    void answerSearchAndConfirm(const Search &search, const QString &fieldName = {},
                                const QVariant &value = {});
    void answerSearchAndCancel(const Search &search);
    void answerCancel();
    // The multi-pick dialog's answers.
    void answerMultiPick(const QStringList &pickedCodes, const QString &pickedCode);
    void answerMultiPickCancel();

    // Throw std::logic_error when no answer of the kind is queued, when a search names a field
    // the dialog does not list, or when the row to pick is not there.
    bool singlePick(const QString &tableName, platform::DataSource &searchSource,
                    platform::ClientDataSet &sourceDataSet, data::BrowsingConnection &connection) override;
    void closeSearchQuery() override;
    QVariant pickedFieldValue(const QString &fieldName) override;
    LastSearch lastSearch() override { return m_lastSearch; }
    MultiPickResult multiPickProducts(int codeMode, data::BrowsingConnection &connection) override;
    void purchaseHistory(const QString &supplierCode, const QString &supplierName, const QString &productCode,
                         data::BrowsingConnection &connection) override;

    const QList<Shown> &shown() const { return m_shown; }
    const QList<int> &multiPickCodeModes() const { return m_codeModes; }
    const QList<HistoryShown> &historyShown() const { return m_history; }
    int queryClosings() const { return m_queryClosings; }
    int pendingAnswers() const { return int(m_answers.size() + m_multiAnswers.size()); }
    // The rows the last search found.
    const platform::ClientDataSet &searchResult() const { return m_result; }

private:
    struct Answer
    {
        bool confirm = false;
        std::optional<Search> search;
        QString fieldName;
        QVariant value;
    };

    void runSearch(const Search &search, const QString &tableName, platform::DataSource &searchSource,
                   const platform::ClientDataSet &sourceDataSet, data::BrowsingConnection &connection);

    QList<Answer> m_answers;
    QList<MultiPickResult> m_multiAnswers;
    QList<Shown> m_shown;
    QList<int> m_codeModes;
    QList<HistoryShown> m_history;
    int m_queryClosings = 0;
    platform::DataSource *m_searchSource = nullptr;
    LastSearch m_lastSearch;
    platform::ClientDataSet m_result{QStringLiteral("CDS_Query")};
};

} // namespace billform
