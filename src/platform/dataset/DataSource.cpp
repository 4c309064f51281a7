// The link between a data set and what shows it.
#include "platform/dataset/DataSource.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataLink.h"

namespace platform {

// Carries news of a data set to the links that show it, then to the form's handler where that
// event has one. Each notification walks a copy of the link list and skips links that have left
// since, because a link may detach itself or others while it is being told. sync() also compares
// the data set with the layout version and state remembered from its last run, and so tells links
// the least that is needed.
DataSource::DataSource(QObject *parent) : QObject(parent) {}

DataSource::DataSource(ClientDataSet *dataSet, QObject *parent) : QObject(parent)
{
    setDataSet(dataSet);
}

DataSource::~DataSource()
{
    // The data set lets go first, so it cannot notify a source that is half destroyed.
    if (m_dataSet)
        m_dataSet->removeSource(this);
    m_dataSet = nullptr;
    for (DataLink *link : std::as_const(m_links)) {
        // Cleared before the call, so the link already finds itself without a source when it
        // reacts.
        link->m_source = nullptr;
        link->activeChanged();
    }
}

DataSetState DataSource::state() const
{
    return m_dataSet ? m_dataSet->state() : DataSetState::Inactive;
}

void DataSource::setDataSet(ClientDataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet)
        m_dataSet->removeSource(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->addSource(this);
    // Whatever the versions, the links must read the new data set.
    m_layoutVersion = ~quint64(0);
    sync();
}

void DataSource::edit()
{
    if (m_autoEdit && m_dataSet && m_dataSet->state() == DataSetState::Browse)
        m_dataSet->edit();
}

QList<DataLink *> DataSource::liveLinks() const
{
    return m_links;
}

// Brings the links and the state handler up to what the data set is now.
void DataSource::sync()
{
    const quint64 version = m_dataSet ? m_dataSet->m_layoutVersion : 0;
    const DataSetState newState = state();
    const bool layoutChanged = version != m_layoutVersion;
    const bool stateChanged = newState != m_state;
    // Remembered before anyone is told, so a sync() started from inside a link or handler compares
    // with the new values and does not repeat the news.
    m_layoutVersion = version;
    m_state = newState;
    for (DataLink *link : liveLinks()) {
        if (!m_links.contains(link))
            continue;
        // A new layout makes links re-read everything, which covers a state change too.
        if (layoutChanged)
            link->activeChanged();
        else if (stateChanged)
            link->stateChanged();
    }
    if (stateChanged && m_onStateChange)
        m_onStateChange(*this);
}

void DataSource::recordChanged(Field *field)
{
    for (DataLink *link : liveLinks())
        if (m_links.contains(link))
            link->recordChanged(field);
    if (m_onDataChange)
        m_onDataChange(*this, field);
}

void DataSource::dataSetChanged()
{
    for (DataLink *link : liveLinks())
        if (m_links.contains(link))
            link->dataSetChanged();
    if (m_onDataChange)
        m_onDataChange(*this, nullptr);
}

void DataSource::scrolled()
{
    for (DataLink *link : liveLinks())
        if (m_links.contains(link))
            link->dataSetScrolled();
    if (m_onDataChange)
        m_onDataChange(*this, nullptr);
}

void DataSource::fieldDisplayChanged(Field *field)
{
    for (DataLink *link : liveLinks())
        if (m_links.contains(link))
            link->fieldDisplayChanged(field);
}

void DataSource::updateData()
{
    // Links write first; if one throws, the handler does not run.
    for (DataLink *link : liveLinks())
        if (m_links.contains(link))
            link->updateData();
    if (m_onUpdateData)
        m_onUpdateData(*this);
}

} // namespace platform
