// A sum kept by a data set over one number field of all its stored rows, as "sum(FIELD)". It is
// current after every post, delete, cancel and reload; null values are left out, and the sum is
// null when no row has a value. Rows being edited or inserted count once they are posted.
#pragma once

#include "platform/dataset/ExactSum.h"

#include <QString>
#include <QVariant>

namespace platform {

class ClientDataSet;
class Field;

class Aggregate
{
public:
    Aggregate(const Aggregate &) = delete;
    Aggregate &operator=(const Aggregate &) = delete;

    QString name() const { return m_name; }
    QString expression() const { return m_expression; }
    QString fieldName() const { return m_fieldName; }

    // Null (no value to sum, or the data set is closed) or the sum as a double.
    QVariant value() const;
    bool isNull() const { return value().isNull(); }
    // The sum, 0 when null.
    double asFloat() const { return value().toDouble(); }

private:
    friend class ClientDataSet;
    friend class FieldSet;

    Aggregate(ClientDataSet *dataSet, const QString &name, const QString &expression,
              const QString &fieldName);

    void clear();
    void add(const QVariant &value);
    void remove(const QVariant &value);

    ClientDataSet *m_dataSet;
    QString m_name;
    QString m_expression;
    QString m_fieldName;
    Field *m_field = nullptr; // bound while the data set is open
    ExactSum m_sum;
    qsizetype m_count = 0;
};

} // namespace platform
