// A table model over the data set a data source shows, for grids: one column per field, titled
// with its display label; cells show the display text (numbers in their display format) and
// edit as the field's plain text; read-only and calculated fields and read-only data sets are
// not editable. While a row is being inserted it appears at its place. The model follows the
// data source when it is pointed at another data set.
//
// A data set that reads its rows in packets shows the rows read so far; a view asks for more
// (canFetchMore, fetchMore) as it scrolls to the end.
//
// The current row is kept in step both ways: currentRowChanged() reports the data set's current
// row, setCurrentRow() moves the data set. An edit in the grid (setData) moves to the row, puts
// the data set into Edit state through the data source and assigns the field, running its
// rules. Qt views cannot take exceptions, so the model catches them: an Abort ends the edit
// silently (the rule has told the user), any other error is reported by errorOccurred() for the
// widget layer to show.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <memory>

namespace platform {

class DataSource;
class Field;

class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        ValueRole = Qt::UserRole, // the stored value (a null QVariant for null)
    };

    explicit DataSetModel(DataSource *source = nullptr, QObject *parent = nullptr);
    ~DataSetModel() override;

    void setDataSource(DataSource *source);
    DataSource *dataSource() const;
    Field *fieldAt(int column) const; // nullptr outside the columns

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

    // The data set's current row, -1 when there is none.
    int currentRow() const { return m_currentRow; }
    // Makes a row current (posting or cancelling a pending edit of another row first); false
    // when the data set refused (see errorOccurred).
    bool setCurrentRow(int row);

Q_SIGNALS:
    void currentRowChanged(int row);
    void errorOccurred(const QString &message);

private:
    class Link;
    friend class Link;

    void rebuild();
    void syncRows();
    void syncCurrentRow();
    void rowsChanged();
    void fieldChanged(Field *field);
    void fieldDisplayChanged(Field *field);
    bool guarded(const std::function<void()> &action);

    std::unique_ptr<Link> m_link;
    QList<Field *> m_columns;
    int m_rows = 0;
    int m_currentRow = -1;
    bool m_changing = false; // rows are being inserted, removed or reset
};

} // namespace platform
