// The search row shared by the lookup dialogs.
#include "dialogs/LookupSearch.h"

#include "dialogs/SearchCommand.h"
#include "dialogs/SearchPattern.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/DataSource.h"
#include "platform/desktop/Prompter.h"
#include "records/ColumnLabels.h"

namespace dialogs {

LookupSearch::LookupSearch(platform::Prompter &prompter, QObject *parent)
    : QObject(parent), m_prompter(prompter)
{
}

LookupSearch::~LookupSearch() = default;

void LookupSearch::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged(text);
}

void LookupSearch::setMatchKind(MatchKind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    Q_EMIT matchKindChanged(kind);
}

bool LookupSearch::search(const QString &chooserText, int chosenIndex)
{
    const int position = m_chooser.positionOf(chooserText, chosenIndex);
    if (position < 0) {
        m_prompter.information(QStringLiteral("請選擇查詢條件!"));
        return false;
    }
    const QString command = SearchCommand::search(m_table, m_chooser.names()[position], searchSuffix());
    // A pattern no stored text can match runs as NULL: the same empty result and message as any
    // other text no row has, and no last search for the filter to run again.
    const QVariant pattern = SearchPattern::likeValue(SearchCommand::pattern(m_kind, m_searchText));
    if (pattern.isNull()) {
        m_query.run(requireConnection(), command, {{SearchCommand::patternParameter(), pattern}}, &m_chooser);
        m_last = QueryText{};
    } else {
        const QueryText last{command, pattern.toString()};
        const QueryText run = SearchCommand::indexed(last);
        m_query.run(requireConnection(), run.command, {{SearchCommand::patternParameter(), run.pattern}},
                    &m_chooser);
        m_last = last;
    }
    // The table's columns the caller's list lacks (a generated key) are titled by the table.
    data::ColumnLabels::labelFields(m_table, m_query.dataSet());
    if (m_query.dataSet().isEmpty()) {
        m_prompter.information(QStringLiteral("找不到該條件資料!"));
        return false;
    }
    if (platform::DataSource *source = gridSource())
        source->setDataSet(&m_query.dataSet());
    return true;
}

void LookupSearch::refillChooser()
{
    const platform::DataSource *source = gridSource();
    m_chooser = chooserOf(source ? source->dataSet() : nullptr);
    Q_EMIT chooserChanged();
}

FieldChooser LookupSearch::chooserOf(const platform::ClientDataSet *dataSet) const
{
    return FieldChooser::of(dataSet);
}

data::BrowsingConnection &LookupSearch::requireConnection() const
{
    if (!m_connection)
        throw platform::DataSetError(QStringLiteral("The lookup dialog has no connection to search on"));
    return *m_connection;
}

} // namespace dialogs
