// The last step of a maintenance dialog's OK: the record is inserted only when its checks found no
// problem, and what the database refuses (the store's own refusal or the database's message)
// becomes one more problem shown in the dialog.
#pragma once

#include "data/FbError.h"
#include "data/Statement.h"
#include "data/Transaction.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace companions {

// Appends problem unless it is empty (a check that found nothing).
inline void addProblem(QStringList &problems, const QString &problem)
{
    if (!problem.isEmpty())
        problems.append(problem);
}

// Runs a store's prepared insert and commits it. When another workstation added the same code
// after the store's own check, the key (a primary key or a unique index) refuses the row and taken
// is the reason given; an empty text means the record was stored.
inline QString insertOnce(data::Statement &insert, data::Transaction &transaction, const QString &taken)
{
    try {
        insert.execute(transaction);
        transaction.commit();
    } catch (const data::FbError &e) {
        if (e.isDuplicateKey())
            return taken;
        throw;
    }
    return QString();
}

// insert gives an empty text when the record was stored, otherwise why it was refused.
inline QStringList insertUnlessProblems(QStringList problems, const std::function<QString()> &insert)
{
    if (!problems.isEmpty())
        return problems;
    try {
        if (const QString refused = insert(); !refused.isEmpty())
            problems.append(refused);
    } catch (const data::FbError &e) {
        problems.append(e.message());
    }
    return problems;
}

} // namespace companions
