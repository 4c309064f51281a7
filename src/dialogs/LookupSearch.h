// What both search dialogs share: the search row (field chooser with its hidden name list, match
// kind, search text), the query chain and the last search run. "開始尋找" runs search(); the
// dialogs differ in the data source the grid reads, the text appended to every search and what
// "條件重設" does.
//
// Messages go through the prompter: "請選擇查詢條件!" when the chooser's text names no field,
// "找不到該條件資料!" when a search finds nothing (the grid's source then stays where it was).
// Database errors are thrown to the caller.
#pragma once

#include "dialogs/FieldChooser.h"
#include "dialogs/LookupQuery.h"
#include "dialogs/MatchKind.h"
#include "dialogs/QueryText.h"

#include <QObject>
#include <QString>

namespace data {
class BrowsingConnection;
}

namespace platform {
class DataSource;
class Prompter;
} // namespace platform

namespace dialogs {

class LookupSearch : public QObject
{
    Q_OBJECT

public:
    explicit LookupSearch(platform::Prompter &prompter, QObject *parent = nullptr);
    ~LookupSearch() override;

    void setConnection(data::BrowsingConnection *connection) { m_connection = connection; }
    data::BrowsingConnection *connection() const { return m_connection; }
    void setTableName(const QString &table) { m_table = table; }
    QString tableName() const { return m_table; }

    const FieldChooser &chooser() const { return m_chooser; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    MatchKind matchKind() const { return m_kind; }
    void setMatchKind(MatchKind kind);

    // "開始尋找": chooserText is the field chooser's text and chosenIndex its selected item (-1 for
    // none). Returns true when rows were found and the grid's source now shows them.
    bool search(const QString &chooserText, int chosenIndex);
    // "條件重設".
    virtual void reset() = 0;

    // The last search run in this showing; empty when none was.
    QueryText queryText() const { return m_last; }
    // The rows the searches found.
    platform::ClientDataSet &queryDataSet() { return m_query.dataSet(); }
    // The rows the search results (and the multi-pick dialog's product list) read at a time.
    static constexpr int packetRecords() { return 500; }
    void closeQuery() { m_query.close(); }

    // The data source the grid shows and the pick is read from.
    virtual platform::DataSource *gridSource() const = 0;

Q_SIGNALS:
    void chooserChanged();
    void searchTextChanged(const QString &text);
    void matchKindChanged(dialogs::MatchKind kind);

protected:
    // Appended after the match clause of every search.
    virtual QString searchSuffix() const { return QString(); }
    // The chooser for the fields of what the grid shows: all of them, in field order.
    virtual FieldChooser chooserOf(const platform::ClientDataSet *dataSet) const;
    // Fills the chooser from the fields the grid shows now.
    void refillChooser();
    // A new showing: no search run yet.
    void forgetLastSearch() { m_last = {}; }
    data::BrowsingConnection &requireConnection() const;
    LookupQuery &query() { return m_query; }
    platform::Prompter &prompter() const { return m_prompter; }

private:
    platform::Prompter &m_prompter;
    data::BrowsingConnection *m_connection = nullptr;
    QString m_table;
    FieldChooser m_chooser;
    QString m_searchText;
    MatchKind m_kind = MatchKind::Exact;
    LookupQuery m_query;
    QueryText m_last;
};

} // namespace dialogs
