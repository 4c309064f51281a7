// The link between a data set and what shows it: controls (through DataLink), item models and
// the form's own handlers. Several sources may show one data set; a source can be pointed at
// another data set at any time. Handlers may throw; the exception reaches whoever changed the
// data set.
#pragma once

#include "platform/dataset/DataSetState.h"

#include <QList>
#include <QObject>
#include <functional>

namespace platform {

class ClientDataSet;
class DataLink;
class Field;

class DataSource : public QObject
{
    Q_OBJECT

public:
    using StateHandler = std::function<void(DataSource &)>;
    using DataHandler = std::function<void(DataSource &, Field *)>;

    explicit DataSource(QObject *parent = nullptr);
    explicit DataSource(ClientDataSet *dataSet, QObject *parent = nullptr);
    ~DataSource() override;

    // Re-points the source: its links re-read everything, and the state handler runs when the
    // state differs from the old data set's.
    void setDataSet(ClientDataSet *dataSet);
    ClientDataSet *dataSet() const { return m_dataSet; }
    // The data set's state; Inactive without a data set.
    DataSetState state() const;

    // With auto-edit (the default) edit() puts a browsing data set into Edit state; a control
    // calls it when the user starts to change a value.
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }
    void edit();

    // Runs when the state seen through this source changes.
    void setOnStateChange(StateHandler handler) { m_onStateChange = std::move(handler); }
    // Runs when a field of the current row changed (the field), or the current row or the rows
    // changed (nullptr).
    void setOnDataChange(DataHandler handler) { m_onDataChange = std::move(handler); }
    // Runs when the data set asks its controls to write their values (before a post).
    void setOnUpdateData(StateHandler handler) { m_onUpdateData = std::move(handler); }

private:
    friend class ClientDataSet;
    friend class DataLink;

    QList<DataLink *> liveLinks() const;
    void sync();
    void recordChanged(Field *field);
    void dataSetChanged();
    void scrolled();
    void updateData();
    // Only the links show a field; the data-change handler is not told, as no data changed.
    void fieldDisplayChanged(Field *field);

    ClientDataSet *m_dataSet = nullptr;
    DataSetState m_state = DataSetState::Inactive;
    quint64 m_layoutVersion = 0;
    bool m_autoEdit = true;
    QList<DataLink *> m_links;
    StateHandler m_onStateChange;
    DataHandler m_onDataChange;
    StateHandler m_onUpdateData;
};

} // namespace platform
