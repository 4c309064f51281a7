// The receiving end of a data source's notifications.
#include "platform/dataset/DataLink.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"

namespace platform {

DataLink::~DataLink()
{
    // The source's list holds a pointer to this link, which must not outlive it.
    if (m_source)
        m_source->m_links.removeAll(this);
}

void DataLink::setDataSource(DataSource *source)
{
    // Setting the same source again does not call activeChanged().
    if (source == m_source)
        return;
    if (m_source)
        m_source->m_links.removeAll(this);
    m_source = source;
    if (m_source)
        m_source->m_links.append(this);
    // Runs for a null source too, after m_source has switched, so overrides already see the new
    // data set or none.
    activeChanged();
}

ClientDataSet *DataLink::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

bool DataLink::isActive() const
{
    return m_source && m_source->state() != DataSetState::Inactive;
}

} // namespace platform
