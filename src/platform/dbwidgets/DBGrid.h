// A grid over the rows of a data set: a QTableView on a DBGridModel, its current row kept in step
// with the data set's both ways (a move the data set refuses puts the cursor back).
//
// Editing: typing in an editable cell, a double click or F2 first puts a browsing data set into
// Edit through the data source; when its guards refuse, no editor opens. The typed text is written
// into the field when the cell is left (Tab, a move, a click elsewhere), on Enter, or when the data
// set asks its controls before a post. A refused value (Abort: silently; any other error: shown
// once) leaves the field's value in the cell and the cursor where it was.
//
// Keys: Tab moves one column on and from the last column to the first column of the next row,
// Shift+Tab back; Ctrl+Tab leaves the grid. Down on the last row (or in an empty grid) appends a
// row when the data set can be changed; Down on a new row that was not changed stays on it, Up on
// such a row at the end drops it. Enter writes the cell being edited and keeps the cursor in it;
// without an open editor it is left to the window. keyPressed() reports every key typed in the
// grid, also while a cell is being edited, before the grid handles it. Esc drops the open editor's text, or
// else the row's pending changes.
//
// Space opens the cell's editor on its value (as F2), it does not type over it.
//
// Columns may carry an ellipsis button in their current cell (editButtonClicked; F4 or Alt+Down
// click it from the keyboard, also while the cell is being edited); a click on a
// title reports the column (titleClicked); the hint set with setHint() shows as the grid's tool
// tip while the mouse rests over it, for hintDuration() ms.
#pragma once

#include "platform/dbwidgets/DBGridColumn.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>
#include <memory>

class QToolButton;

namespace platform {

class ClientDataSet;
class DataSource;
class DBGridModel;
class Field;

class DBGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DBGrid(QWidget *parent = nullptr);
    explicit DBGrid(DataSource *source, QWidget *parent = nullptr);
    ~DBGrid() override;

    void setDataSource(DataSource *source);
    DataSource *dataSource() const;
    ClientDataSet *dataSet() const;
    DBGridModel *gridModel() const { return m_model; }

    // Empty: one column per field, titled with its display label.
    void setColumns(const QList<DBGridColumn> &columns);
    int columnCount() const;
    DBGridColumn column(int column) const;
    Field *columnField(int column) const;

    // The column of the cell cursor, counted from 0; kept while the grid has no rows.
    int currentColumn() const;
    void setCurrentColumn(int column);
    Field *currentField() const;

    // Whether a cell editor is open.
    bool isEditingCell() const { return state() == EditingState; }

    // A read-only grid opens no editor and appends no row.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // The tool tip shown while the mouse rests over the rows; empty for none. A different text
    // withdraws the one on show.
    void setHint(const QString &hint);
    QString hint() const { return m_hint; }
    void hideHint();

    // Called by a receiver of keyPressed(): the grid (or its cell editor) drops the key.
    void dropKey() { m_dropKey = true; }
    // How long a hint stays up, in ms; -1 lets Qt choose from its length.
    void setHintDuration(int ms) { m_hintDuration = ms; }
    int hintDuration() const { return m_hintDuration; }

Q_SIGNALS:
    // A key was pressed in the grid or in its cell editor, before either handles it; a receiver
    // may drop it (dropKey()).
    void keyPressed(QKeyEvent *event);
    void titleClicked(int column);
    void editButtonClicked(int column);
    // The mouse moved over the rows (viewport coordinates).
    void mouseMoved(const QPoint &pos);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyboardSearch(const QString &search) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    bool viewportEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    class Link;
    class Delegate;
    friend class Link;
    friend class Delegate;

    // Moves like the Down and Up keys; true when the current row changed or a row was appended.
    bool nextRow();
    bool priorRow();
    void tab(bool forward);
    bool canAppend() const;
    bool beginCellEdit(const QModelIndex &index);
    // Writes the open editor's text into its field; throws what the field throws.
    void writeEditor(QWidget *editor, const QModelIndex &index);
    // Writes and closes the open editor; false when the value was refused.
    bool commitEditor();
    void commitFromDelegate(QWidget *editor, const QModelIndex &index);
    // Before a post: the open editor's text goes into the field, or the post stops.
    void flushEditor();
    void followDataSet(int row);
    void applyColumnWidths();
    int defaultWidth(int column) const;
    void placeEllipsis();
    void focusLater();
    // The first column a key can be typed into; 0 when every column is read-only.
    int firstTypableColumn() const;
    bool reportKey(QKeyEvent *event);
    // F4 or Alt+Down in a cell with an ellipsis button clicks the button.
    bool openCellButton(QKeyEvent *event);

    DBGridModel *m_model;
    std::unique_ptr<Link> m_link;
    Delegate *m_delegate;
    QPointer<QWidget> m_editor;
    QPersistentModelIndex m_editorIndex;
    QToolButton *m_ellipsis;
    int m_column = 0;
    bool m_readOnly = false;
    bool m_following = false;
    bool m_commitFailed = false;
    bool m_writingEditor = false;
    bool m_forwardingKey = false;
    bool m_dropKey = false;
    QString m_hint;
    int m_hintDuration = -1;
};

} // namespace platform
