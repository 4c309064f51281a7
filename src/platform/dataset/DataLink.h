// The receiving end of a data source's notifications, for controls and item models: subclass
// it, point it at a data source, and override what you need. The calls come after the data set
// has changed and is consistent. updateData() asks the control to write the value it holds into
// its field; it may throw (a field rule refusing the value), which stops the post or move that
// asked. The other calls should not throw.
#pragma once

namespace platform {

class ClientDataSet;
class DataSource;
class Field;

class DataLink
{
public:
    DataLink() = default;
    virtual ~DataLink();
    DataLink(const DataLink &) = delete;
    DataLink &operator=(const DataLink &) = delete;

    // Re-points the link; activeChanged() follows.
    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_source; }
    ClientDataSet *dataSet() const;
    bool isActive() const;

protected:
    // The data source points at another data set, or its data set opened, closed or got other
    // fields: read everything again.
    virtual void activeChanged() {}
    // The data set's state changed (browse, edit, insert...).
    virtual void stateChanged() {}
    // A field of the current row changed (field), or the whole current row (nullptr).
    virtual void recordChanged(Field *field) {}
    // Rows, their order or their count may have changed.
    virtual void dataSetChanged() {}
    // Another row became current, or bof/eof changed; the rows did not change.
    virtual void dataSetScrolled() {}
    // The display format or label of field changed: what shows the field shows it again. Values,
    // rows and state did not change.
    virtual void fieldDisplayChanged(Field *field) {}
    // Write the value the control holds into its field.
    virtual void updateData() {}

private:
    friend class DataSource;
    DataSource *m_source = nullptr;
};

} // namespace platform
