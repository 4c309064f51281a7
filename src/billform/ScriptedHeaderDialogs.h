// HeaderDialogs for tests: each dialog shown is recorded and answered from a queue. A confirmed
// answer first makes the row whose field equals the given value current in the search source's
// data set, as a user who found and chose that row would.
#pragma once

#include "billform/HeaderDialogs.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace billform {

class ScriptedHeaderDialogs : public HeaderDialogs
{
public:
    struct Answer
    {
        bool confirm = false;
        QString fieldName; // the row to make current on confirm; none when empty
        QVariant value;
    };
    struct Shown
    {
        QString tableName;
        QString sourceDataSetName;
        QString searchSourceDataSetName; // what searchSource showed when the dialog opened
    };

    void answerConfirm(const QString &fieldName, const QVariant &value)
    {
        m_answers.append({true, fieldName, value});
    }
    void answerCancel() { m_answers.append({false, {}, {}}); }

    // Throws std::logic_error when no answer is queued, or when the row to pick is not there.
    bool singlePick(const QString &tableName, platform::DataSource &searchSource,
                    platform::ClientDataSet &sourceDataSet, data::BrowsingConnection &connection) override;
    void closeSearchQuery() override { ++m_queryClosings; }

    const QList<Shown> &shown() const { return m_shown; }
    int queryClosings() const { return m_queryClosings; }
    int pendingAnswers() const { return int(m_answers.size()); }

private:
    QList<Answer> m_answers;
    QList<Shown> m_shown;
    int m_queryClosings = 0;
};

} // namespace billform
