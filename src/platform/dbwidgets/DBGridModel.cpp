// The table a DBGrid shows: its columns over the rows of a data set.
#include "platform/dbwidgets/DBGridModel.h"

#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/Field.h"

namespace platform {

// Relays the signals of the inner DataSetModel, which this model owns as its parent, as its own.
// Rows match one to one, so row numbers pass through unchanged; columns go through the map built
// by remap().
DBGridModel::DBGridModel(QObject *parent)
    : QAbstractTableModel(parent), m_source(new DataSetModel(nullptr, this))
{
    connect(m_source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    // The map is rebuilt before endResetModel(), since views read the column count and headers
    // again as soon as the reset ends.
    connect(m_source, &QAbstractItemModel::modelReset, this, [this] {
        remap();
        endResetModel();
    });
    connect(m_source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
    connect(m_source, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(m_source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { beginRemoveRows({}, first, last); });
    connect(m_source, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(m_source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                // The change is widened to whole rows because one source column may be shown in
                // several columns here, or in none. With no columns the last index would be column
                // -1, so nothing is sent.
                if (!m_effective.isEmpty())
                    Q_EMIT dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), columnCount() - 1),
                                       roles);
            });
    // A field's label titles every column showing it that has no title of its own.
    connect(m_source, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation orientation) {
        if (orientation == Qt::Horizontal && !m_effective.isEmpty())
            Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    });
    connect(m_source, &DataSetModel::currentRowChanged, this, &DBGridModel::currentRowChanged);
    connect(m_source, &DataSetModel::errorOccurred, this, &DBGridModel::errorOccurred);
}

DBGridModel::~DBGridModel() = default;

void DBGridModel::setDataSource(DataSource *source)
{
    // Nothing is remapped here: the columns follow the new source once the inner model reports a
    // reset.
    m_source->setDataSource(source);
}

DataSource *DBGridModel::dataSource() const
{
    return m_source->dataSource();
}

void DBGridModel::setColumns(const QList<DBGridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    remap();
    endResetModel();
}

// Rebuilds m_effective and m_sourceColumn, which must stay equally long, so call it only inside a
// model reset. With source fields ID and NAME, columns "name" and "X" give the map 1, -1; an empty
// column list gives 0, 1.
void DBGridModel::remap()
{
    m_effective.clear();
    m_sourceColumn.clear();
    if (m_columns.isEmpty()) {
        for (int c = 0; c < m_source->columnCount(); ++c) {
            DBGridColumn column;
            column.fieldName = m_source->fieldAt(c)->fieldName();
            m_effective.append(column);
            m_sourceColumn.append(c);
        }
        return;
    }
    m_effective = m_columns;
    for (const DBGridColumn &column : std::as_const(m_columns)) {
        // -1 marks a column whose field the source lacks: it keeps its place and title but shows
        // no data and can't be edited.
        int found = -1;
        for (int c = 0; c < m_source->columnCount() && found < 0; ++c)
            if (m_source->fieldAt(c)->fieldName().compare(column.fieldName, Qt::CaseInsensitive) == 0)
                found = c;
        m_sourceColumn.append(found);
    }
}

Field *DBGridModel::fieldAt(int column) const
{
    // A column out of range also becomes -1 here, and the result can be null, as headerData()
    // allows for.
    return m_source->fieldAt(m_sourceColumn.value(column, -1));
}

QModelIndex DBGridModel::sourceIndex(const QModelIndex &index) const
{
    // An invalid index has column -1, for which value() returns the default instead of reading out
    // of bounds.
    const int column = m_sourceColumn.value(index.column(), -1);
    if (!index.isValid() || column < 0)
        return {};
    return m_source->index(index.row(), column);
}

int DBGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_source->rowCount();
}

int DBGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_effective.size());
}

QVariant DBGridModel::data(const QModelIndex &index, int role) const
{
    const QModelIndex source = sourceIndex(index);
    // The callback gets this model's column, not the source's; an invalid result leaves the
    // background to the source.
    if (role == Qt::BackgroundRole && m_background && source.isValid()) {
        if (QVariant background = m_background(index.row(), index.column()); background.isValid())
            return background;
    }
    return source.isValid() ? m_source->data(source, role) : QVariant();
}

QVariant DBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0 || section >= m_effective.size())
        return {};
    const DBGridColumn &column = m_effective[section];
    if (!column.title.isEmpty())
        return column.title;
    // Without a title of its own a column takes the field's label, or the configured field name
    // when there is no such field.
    const Field *field = fieldAt(section);
    return field ? field->displayLabel() : column.fieldName;
}

Qt::ItemFlags DBGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const QModelIndex source = sourceIndex(index);
    // A valid source index proves the column is within m_effective, so it must be tested first.
    // Both the column and the source have to permit editing.
    if (source.isValid() && !m_effective[index.column()].readOnly &&
        (m_source->flags(source) & Qt::ItemIsEditable))
        f |= Qt::ItemIsEditable;
    return f;
}

int DBGridModel::currentRow() const
{
    return m_source->currentRow();
}

bool DBGridModel::setCurrentRow(int row)
{
    return m_source->setCurrentRow(row);
}

} // namespace platform
