// A sum kept by a data set over one number field.
#include "platform/dataset/Aggregate.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

namespace platform {

Aggregate::Aggregate(ClientDataSet *dataSet, const QString &name, const QString &expression,
                     const QString &fieldName)
    : m_dataSet(dataSet), m_name(name), m_expression(expression), m_fieldName(fieldName)
{
}

QVariant Aggregate::value() const
{
    // A sum is over all rows: rows the data set has not read yet are read first.
    if (m_field)
        m_dataSet->fetchAll();
    if (!m_field || m_count == 0)
        return {};
    if (m_sum.overflowed())
        m_dataSet->m_fields.rebuildAggregate(const_cast<Aggregate &>(*this));
    return m_sum.value();
}

void Aggregate::clear()
{
    m_sum.clear();
    m_count = 0;
}

void Aggregate::add(const QVariant &value)
{
    if (value.isNull())
        return;
    m_sum.add(value.toDouble());
    ++m_count;
}

void Aggregate::remove(const QVariant &value)
{
    if (value.isNull())
        return;
    m_sum.subtract(value.toDouble());
    --m_count;
}

} // namespace platform
