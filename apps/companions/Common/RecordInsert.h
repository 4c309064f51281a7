// The last step of a maintenance dialog's OK: the record is inserted only when its checks found no
// problem, and what the database refuses (the store's own refusal or the database's message)
// becomes one more problem shown in the dialog.
#pragma once

#include "data/FbError.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace companions {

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
