// A lookup dialog's query chain.
#include "dialogs/LookupQuery.h"

#include "data/BrowsingConnection.h"
#include "data/ListKey.h"
#include "data/ListResult.h"
#include "data/Statement.h"
#include "dialogs/FieldChooser.h"
#include "platform/dataset/ControlsDisabled.h"

namespace dialogs {

LookupQuery::LookupQuery(const QString &name) : m_dataSet(name)
{
    m_dataSet.setReadOnly(true);
}

LookupQuery::~LookupQuery()
{
    // The data set lets go of its rows and provider before the statement goes.
    m_dataSet.close();
    m_dataSet.setProvider({});
}

void LookupQuery::run(data::BrowsingConnection &connection, const QString &sql,
                      const QList<QPair<QString, QVariant>> &binds, const FieldChooser *chooser)
{
    platform::ControlsDisabled quiet(m_dataSet);
    m_dataSet.close();
    m_dataSet.setProvider({});
    m_statement.reset();
    std::unique_ptr<data::Statement> statement = connection.prepare(sql);
    for (const auto &[name, value] : binds)
        statement->bind(name, value);
    data::Statement *s = statement.get();
    m_statement = std::move(statement);
    // The result is counted by the engine when its length is asked for, so that a list read in
    // packets answers it without reading every row. A list ordered by its table's key is also read
    // from its end and entered at a key, the data set knowing its rows by that key.
    if (!m_keys || m_keysConnection != &connection) {
        m_keys = std::make_unique<data::ListKey>(connection);
        m_keysConnection = &connection;
    }
    const QString key = m_keys->of(*s);
    m_dataSet.setKeyFieldNames(key);
    data::ListResult::Query query{sql, binds, !key.isEmpty()};
    m_dataSet.setProvider([&connection, s, query]() -> std::unique_ptr<platform::QueryResult> {
        s->open(connection.readTransaction());
        return std::make_unique<data::ListResult>(connection, *s, query);
    });
    m_dataSet.open();
    if (chooser)
        chooser->titleFields(m_dataSet);
}

void LookupQuery::close()
{
    m_dataSet.close();
}

} // namespace dialogs
