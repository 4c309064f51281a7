// A table model over the data set a data source shows.
#include "platform/dataset/DataSetModel.h"

#include "platform/core/Abort.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataLink.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QScopedValueRollback>

namespace platform {

class DataSetModel::Link : public DataLink
{
public:
    explicit Link(DataSetModel *model) : m_model(model) {}

protected:
    void activeChanged() override { m_model->rebuild(); }
    void stateChanged() override { m_model->rowsChanged(); }
    void recordChanged(Field *field) override { m_model->fieldChanged(field); }
    void dataSetChanged() override { m_model->rowsChanged(); }
    void fieldDisplayChanged(Field *field) override { m_model->fieldDisplayChanged(field); }
    void dataSetScrolled() override
    {
        // A move may have read rows the model does not show yet.
        m_model->syncRows();
        m_model->syncCurrentRow();
    }

private:
    DataSetModel *m_model;
};

DataSetModel::DataSetModel(DataSource *source, QObject *parent)
    : QAbstractTableModel(parent), m_link(std::make_unique<Link>(this))
{
    setDataSource(source);
}

DataSetModel::~DataSetModel() = default;

void DataSetModel::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
}

DataSource *DataSetModel::dataSource() const
{
    return m_link->dataSource();
}

Field *DataSetModel::fieldAt(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns[column] : nullptr;
}

// The data set opened, closed, got other fields, or the source points elsewhere.
void DataSetModel::rebuild()
{
    const QScopedValueRollback<bool> changing(m_changing, true);
    beginResetModel();
    ClientDataSet *ds = m_link->dataSet();
    m_columns = ds && ds->isActive() ? ds->fields() : QList<Field *>();
    m_rows = ds ? ds->fetchedViewRowCount() : 0;
    endResetModel();
    syncCurrentRow();
}

// The model is told after the rows changed, so it brings its row count up to the data set's by
// inserting or removing rows at the end, then has the views read every row again.
void DataSetModel::syncRows()
{
    const ClientDataSet *ds = m_link->dataSet();
    const int rows = ds ? ds->fetchedViewRowCount() : 0;
    const QScopedValueRollback<bool> changing(m_changing, true);
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
}

void DataSetModel::syncCurrentRow()
{
    const ClientDataSet *ds = m_link->dataSet();
    const int row = ds && ds->isActive() ? ds->viewCurrentRow() : -1;
    if (row != m_currentRow) {
        m_currentRow = row;
        Q_EMIT currentRowChanged(row);
    }
}

void DataSetModel::rowsChanged()
{
    syncRows();
    if (m_rows > 0 && !m_columns.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1));
    syncCurrentRow();
}

void DataSetModel::fieldChanged(Field *field)
{
    syncRows();
    syncCurrentRow();
    if (m_currentRow < 0 || m_columns.isEmpty())
        return;
    // Calculated fields may follow any field, so the whole row is read again.
    Q_UNUSED(field);
    Q_EMIT dataChanged(index(m_currentRow, 0), index(m_currentRow, int(m_columns.size()) - 1));
}

// A new format or label: the field's column is read again, its title and every cell.
void DataSetModel::fieldDisplayChanged(Field *field)
{
    const int column = int(m_columns.indexOf(field));
    if (column < 0)
        return;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    if (m_rows > 0)
        Q_EMIT dataChanged(index(0, column), index(m_rows - 1, column), {Qt::DisplayRole});
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    const ClientDataSet *ds = m_link->dataSet();
    return !parent.isValid() && ds && ds->isActive() && !ds->allRowsFetched();
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    ClientDataSet *ds = m_link->dataSet();
    // Views ask from the signals of a change too; the rows come after it, at their next request.
    if (parent.isValid() || m_changing || !ds || !ds->isActive() || ds->allRowsFetched())
        return;
    if (guarded([ds] { ds->fetchMore(); }))
        syncRows();
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    const ClientDataSet *ds = m_link->dataSet();
    Field *field = fieldAt(index.column());
    if (!ds || !field || !index.isValid() || index.row() >= m_rows)
        return {};
    if (role == Qt::TextAlignmentRole) {
        const bool number = field->dataType() == FieldType::Float || field->dataType() == FieldType::Integer;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != ValueRole)
        return {};
    // A view asks while painting; a failing OnCalcFields handler (or one that stops silently)
    // cannot be reported from here, so its cell stays empty.
    try {
        const QVariant value = ds->viewValue(index.row(), field);
        if (role == ValueRole)
            return value;
        return role == Qt::EditRole ? field->textOf(value) : field->displayTextOf(value);
    } catch (const Abort &) {
        return {};
    } catch (const std::exception &) {
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        const Field *field = fieldAt(section);
        return field ? QVariant(field->displayLabel()) : QVariant();
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const ClientDataSet *ds = m_link->dataSet();
    const Field *field = fieldAt(index.column());
    if (ds && field && ds->canModify() && !field->isReadOnly() && !field->isCalculated())
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::guarded(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const Abort &) {
        return false;
    } catch (const std::exception &e) {
        Q_EMIT errorOccurred(QString::fromUtf8(e.what()));
        return false;
    }
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    ClientDataSet *ds = m_link->dataSet();
    Field *field = fieldAt(index.column());
    if (role != Qt::EditRole || !ds || !field || !index.isValid() || index.row() >= m_rows ||
        !(flags(index) & Qt::ItemIsEditable))
        return false;
    return guarded([&] {
               ds->setViewCurrentRow(index.row());
               if (!ds->isEditing())
                   dataSource()->edit();
               if (!ds->isEditing())
                   return;
               if (value.typeId() == QMetaType::QString)
                   field->setAsString(value.toString());
               else
                   field->setValue(value);
           }) &&
           ds->isEditing();
}

bool DataSetModel::setCurrentRow(int row)
{
    ClientDataSet *ds = m_link->dataSet();
    if (!ds || !ds->isActive() || row < 0 || row >= m_rows)
        return false;
    return guarded([&] { ds->setViewCurrentRow(row); });
}

} // namespace platform
