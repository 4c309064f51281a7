// Texts the data set's parts share: a name quoted for a message, and the key of a record.
#pragma once

#include "platform/dataset/Field.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace platform::dataset_text {

inline QString quoted(const QString &text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// The key fields' values of a row as one text; valueOf gives a field's value in the row.
template <typename ValueOf> QString keyText(const std::vector<const Field *> &keyFields, ValueOf valueOf)
{
    QString key;
    for (const Field *f : keyFields) {
        const QVariant v = valueOf(f);
        // A null differs from every value, the empty text included.
        if (v.isNull())
            key += QChar(1);
        else
            key += QChar(2) + v.toString();
        key += QChar(0x1f);
    }
    return key;
}

} // namespace platform::dataset_text
