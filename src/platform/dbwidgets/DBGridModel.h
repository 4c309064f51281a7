// The table a DBGrid shows: the columns it was given (or one per field of the data set, in field
// order), over the rows of the data set behind a data source (through a DataSetModel). Titles are
// the columns' titles or the fields' display labels; a column is editable when its field is and
// the column is not read-only. A column whose field the data set lacks, or while it is closed,
// stays in place and shows nothing, so the column numbers do not change with the data set.
#pragma once

#include "platform/dbwidgets/DBGridColumn.h"

#include <QAbstractTableModel>
#include <QList>
#include <functional>

namespace platform {

class DataSetModel;
class DataSource;
class Field;

class DBGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DBGridModel(QObject *parent = nullptr);
    ~DBGridModel() override;

    void setDataSource(DataSource *source);
    DataSource *dataSource() const;
    DataSetModel *sourceModel() const { return m_source; }

    // Empty: one column per field.
    void setColumns(const QList<DBGridColumn> &columns);
    QList<DBGridColumn> columns() const { return m_columns; }
    // The column descriptions in use (the given ones, or those made for the fields).
    DBGridColumn column(int column) const { return m_effective.value(column); }
    Field *fieldAt(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    int currentRow() const;
    bool setCurrentRow(int row);

    // The background of a cell (Qt::BackgroundRole), asked for each cell painted with the row in
    // the data set's view order; an invalid value leaves the cell's own. Whoever changes what it
    // answers repaints the grid.
    using CellBackground = std::function<QVariant(int row, int column)>;
    void setCellBackground(CellBackground background) { m_background = std::move(background); }

Q_SIGNALS:
    void currentRowChanged(int row);
    void errorOccurred(const QString &message);

private:
    void remap();
    QModelIndex sourceIndex(const QModelIndex &index) const;

    DataSetModel *m_source;
    QList<DBGridColumn> m_columns;
    QList<DBGridColumn> m_effective;
    QList<int> m_sourceColumn; // per column, the DataSetModel column or -1
    CellBackground m_background;
};

} // namespace platform
