// A grid over the rows of a data set.
#include "platform/dbwidgets/DBGrid.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataLink.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dbwidgets/Big5Input.h"
#include "platform/dbwidgets/Big5WidthValidator.h"
#include "platform/dbwidgets/ControlErrors.h"
#include "platform/dbwidgets/DBGridModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

namespace platform {

namespace {

const QAbstractItemView::EditTriggers EditingTriggers =
    QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed;

bool isPrintableKey(const QEvent *event)
{
    if (!event || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    const QString text = key->text();
    return !text.isEmpty() && text[0].isPrint() &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

// Asked by the data set before a post or a move: the open cell editor's text must reach its field.
class DBGrid::Link : public DataLink
{
public:
    explicit Link(DBGrid *grid) : m_grid(grid) {}

protected:
    void updateData() override { m_grid->flushEditor(); }

private:
    DBGrid *m_grid;
};

// Cell editors stop at the field's Big5 width, and their text is written by the grid itself so
// that a refusing rule can stop a post.
class DBGrid::Delegate : public QStyledItemDelegate
{
public:
    explicit Delegate(DBGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        const Field *f = m_grid->columnField(index.column());
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (line && f && f->dataType() == FieldType::String) {
            if (f->size() > 0)
                line->setValidator(new Big5WidthValidator(f->size(), line));
            // A character without a Big5 form is refused as it is typed.
            QObject::connect(line, &QLineEdit::textEdited, line, [grid = m_grid, line](QString text) {
                int cursor = line->cursorPosition();
                const QString refused = Big5Input::removeUnencodable(text, cursor);
                if (refused.isEmpty())
                    return;
                line->setText(text);
                line->setCursorPosition(cursor);
                line->setModified(true);
                // Shown once the key is handled: the message takes the focus, which closes the
                // editor, and the editor must not go while it is still handling the key.
                const QString message = Big5Input::refusal(refused);
                QTimer::singleShot(0, grid, [grid, message] { ControlErrors::warn(grid, message); });
            });
        }
        m_grid->m_editor = editor;
        m_grid->m_editorIndex = index;
        return editor;
    }

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        m_grid->commitFromDelegate(editor, index);
    }

    // Keys typed in a cell are keys typed in the grid; Enter writes the cell at once rather than
    // after the key has gone round the event loop, so that keys sent after it find it written.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && object == m_grid->m_editor) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (!m_grid->m_forwardingKey && m_grid->reportKey(key))
                return true;
            if (m_grid->openCellButton(key))
                return true;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                m_grid->commitEditor();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        if (m_grid->m_editor == editor)
            m_grid->m_editor = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

private:
    DBGrid *m_grid;
};

DBGrid::DBGrid(QWidget *parent)
    : QTableView(parent), m_model(new DBGridModel(this)), m_link(std::make_unique<Link>(this)),
      m_delegate(new Delegate(this)), m_ellipsis(new QToolButton(viewport()))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(EditingTriggers);
    setTabKeyNavigation(true);
    setSortingEnabled(false);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);

    m_ellipsis->setObjectName(QStringLiteral("ellipsisButton"));
    m_ellipsis->setText(QStringLiteral("..."));
    m_ellipsis->setFocusPolicy(Qt::NoFocus);
    m_ellipsis->hide();
    connect(m_ellipsis, &QToolButton::clicked, this, [this] { Q_EMIT editButtonClicked(currentColumn()); });

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DBGrid::titleClicked);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &DBGrid::placeEllipsis);
    connect(m_model, &DBGridModel::currentRowChanged, this, &DBGrid::followDataSet);
    connect(m_model, &DBGridModel::errorOccurred, this,
            [this](const QString &message) { ControlErrors::warn(this, message); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnWidths();
        followDataSet(m_model->currentRow());
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DBGrid::placeEllipsis);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DBGrid::placeEllipsis);
}

DBGrid::DBGrid(DataSource *source, QWidget *parent) : DBGrid(parent)
{
    setDataSource(source);
}

DBGrid::~DBGrid() = default;

void DBGrid::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
    m_model->setDataSource(source);
}

DataSource *DBGrid::dataSource() const
{
    return m_model->dataSource();
}

ClientDataSet *DBGrid::dataSet() const
{
    return dataSource() ? dataSource()->dataSet() : nullptr;
}

void DBGrid::setColumns(const QList<DBGridColumn> &columns)
{
    m_model->setColumns(columns);
}

int DBGrid::columnCount() const
{
    return m_model->columnCount();
}

DBGridColumn DBGrid::column(int column) const
{
    return m_model->column(column);
}

Field *DBGrid::columnField(int column) const
{
    return m_model->fieldAt(column);
}

int DBGrid::currentColumn() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : m_column;
}

void DBGrid::setCurrentColumn(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    m_column = column;
    const int row = currentIndex().isValid() ? currentIndex().row() : m_model->currentRow();
    if (row >= 0)
        selectionModel()->setCurrentIndex(m_model->index(row, column), QItemSelectionModel::ClearAndSelect);
}

Field *DBGrid::currentField() const
{
    return columnField(currentColumn());
}

void DBGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (readOnly && m_editor)
        QTableView::closeEditor(m_editor, QAbstractItemDelegate::RevertModelCache);
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers : EditingTriggers);
}

void DBGrid::setHint(const QString &hint)
{
    if (hint == m_hint)
        return;
    hideHint();
    m_hint = hint;
}

void DBGrid::hideHint()
{
    if (QToolTip::isVisible())
        QToolTip::hideText();
}

// --- Following the data set ------------------------------------------------------------------

void DBGrid::followDataSet(int row)
{
    if (row < 0 || row >= m_model->rowCount() || columnCount() == 0)
        return;
    const int column = std::clamp(currentColumn(), 0, columnCount() - 1);
    if (currentIndex().row() == row && currentIndex().column() == column)
        return;
    m_following = true;
    selectionModel()->setCurrentIndex(m_model->index(row, column), QItemSelectionModel::ClearAndSelect);
    m_following = false;
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The base class writes and closes an editor left behind.
    QTableView::currentChanged(current, previous);
    if (current.isValid())
        m_column = current.column();
    if (!m_following && current.isValid() && current.row() != m_model->currentRow() &&
        !m_model->setCurrentRow(current.row()))
        followDataSet(m_model->currentRow());
    placeEllipsis();
}

// --- Editing ---------------------------------------------------------------------------------

bool DBGrid::canAppend() const
{
    const ClientDataSet *ds = dataSet();
    return !m_readOnly && ds && ds->canModify();
}

bool DBGrid::beginCellEdit(const QModelIndex &index)
{
    ClientDataSet *ds = dataSet();
    if (!ds)
        return false;
    if (index.row() != m_model->currentRow() && !m_model->setCurrentRow(index.row()))
        return false;
    if (ds->isEditing())
        return true;
    const bool ok = ControlErrors::run(this, [this] { dataSource()->edit(); });
    return ok && ds->isEditing();
}

bool DBGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool opens = !m_readOnly && index.isValid() && (m_model->flags(index) & Qt::ItemIsEditable) &&
                       state() != EditingState &&
                       (trigger == AllEditTriggers || (trigger & editTriggers())) &&
                       (trigger != AnyKeyPressed || isPrintableKey(event));
    if (opens && !beginCellEdit(index))
        return false;
    // The key that opens the editor is handed on to it; it was reported already.
    m_forwardingKey = trigger == AnyKeyPressed;
    const bool opened = QTableView::edit(index, trigger, event);
    m_forwardingKey = false;
    return opened;
}

void DBGrid::writeEditor(QWidget *editor, const QModelIndex &index)
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    Field *field = columnField(index.column());
    ClientDataSet *ds = dataSet();
    if (!line || !line->isModified() || !field || !ds || !index.isValid())
        return;
    const QString text = line->text();
    line->setModified(false);
    if (ds->viewCurrentRow() != index.row())
        ds->setViewCurrentRow(index.row());
    if (!ds->isEditing())
        dataSource()->edit();
    if (!ds->isEditing())
        return;
    field->setAsString(text);
}

void DBGrid::commitFromDelegate(QWidget *editor, const QModelIndex &index)
{
    // A message shown while the grid writes the editor takes the focus from it, and the delegate
    // then hands the editor in once more.
    if (m_writingEditor)
        return;
    // Written on a key in the editor (Tab), a message the rule shows takes the keyboard to its box
    // and closes the editor; the grid takes it back before the keys the rule sent are processed,
    // so they move the grid's cursor, not a closing editor's.
    const bool keyInEditor = editor && editor->hasFocus();
    m_writingEditor = true;
    m_commitFailed = !ControlErrors::run(this, [&] { writeEditor(editor, index); });
    m_writingEditor = false;
    if (keyInEditor && QApplication::focusWidget() != editor && isVisible()) {
        window()->activateWindow();
        setFocus(Qt::OtherFocusReason);
    }
    if (m_commitFailed)
        focusLater();
}

bool DBGrid::commitEditor()
{
    if (!m_editor)
        return true;
    // The editor may be released while a rule or a message runs its own event loop.
    const QPointer<QWidget> editor = m_editor;
    const QModelIndex index = m_editorIndex;
    m_writingEditor = true;
    const bool ok = ControlErrors::run(this, [&] { writeEditor(editor, index); });
    m_writingEditor = false;
    if (editor && editor == m_editor)
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (!ok)
        focusLater();
    return ok;
}

void DBGrid::flushEditor()
{
    if (!m_editor)
        return;
    const QPointer<QWidget> editor = m_editor;
    const QModelIndex index = m_editorIndex;
    m_writingEditor = true;
    try {
        writeEditor(editor, index);
    } catch (...) {
        m_writingEditor = false;
        if (editor && editor == m_editor)
            QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        focusLater();
        throw;
    }
    m_writingEditor = false;
    if (editor && editor == m_editor)
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void DBGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab and Shift+Tab in an editor move as they do in the grid, which Qt's own next-item
    // movement does not (it neither wraps to the next row nor appends one).
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    const bool previous = hint == QAbstractItemDelegate::EditPreviousItem;
    const bool failed = m_commitFailed;
    m_commitFailed = false;
    QTableView::closeEditor(editor, next || previous ? QAbstractItemDelegate::NoHint : hint);
    if ((next || previous) && !failed)
        tab(next);
}

void DBGrid::keyboardSearch(const QString &)
{
    // Typing edits a cell or is refused; it never jumps to a row that starts with the letters.
}

// --- Keys ------------------------------------------------------------------------------------

bool DBGrid::nextRow()
{
    if (!commitEditor())
        return false;
    ClientDataSet *ds = dataSet();
    if (!ds || !ds->isActive())
        return false;
    const int before = ds->viewCurrentRow();
    bool moved = false;
    ControlErrors::run(this, [&] {
        if (ds->state() == DataSetState::Insert && !ds->isModified()) {
            // An untouched new row at the end stays; one in the middle is dropped, which shows the
            // row after it.
            if (ds->viewCurrentRow() < ds->viewRowCount() - 1) {
                ds->cancel();
                moved = true;
            }
            return;
        }
        ds->next();
        moved = ds->viewCurrentRow() != before;
        if (ds->eof() && canAppend()) {
            ds->append();
            moved = true;
        }
    });
    return moved;
}

bool DBGrid::priorRow()
{
    if (!commitEditor())
        return false;
    ClientDataSet *ds = dataSet();
    if (!ds || !ds->isActive())
        return false;
    const int before = ds->viewCurrentRow();
    bool moved = false;
    ControlErrors::run(this, [&] {
        if (ds->state() == DataSetState::Insert && !ds->isModified() &&
            ds->viewCurrentRow() == ds->viewRowCount() - 1) {
            ds->cancel();
            moved = true;
            return;
        }
        ds->prior();
        moved = ds->viewCurrentRow() != before;
    });
    return moved;
}

void DBGrid::tab(bool forward)
{
    if (!commitEditor())
        return;
    const int columns = columnCount();
    if (columns == 0)
        return;
    const int column = currentColumn();
    if (forward) {
        if (column < columns - 1 && currentIndex().isValid())
            setCurrentColumn(column + 1);
        else if (nextRow())
            // The next row (or, in an empty grid, the first) starts where a key can be typed:
            // the next key is not lost in a read-only column such as a sequence number.
            setCurrentColumn(firstTypableColumn());
    } else {
        if (column > 0 && currentIndex().isValid())
            setCurrentColumn(column - 1);
        else if (priorRow())
            setCurrentColumn(columns - 1);
    }
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    // A key the cell editor passed on was reported when the editor got it.
    if (!isEditingCell() && reportKey(event)) {
        event->accept();
        return;
    }
    if (openCellButton(event))
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Space:
        // Space opens the cell on its value, as F2 does; it does not type over it.
        if (modifiers == Qt::NoModifier && state() != EditingState) {
            edit(currentIndex(), EditKeyPressed, event);
            event->accept();
            return;
        }
        break;
    case Qt::Key_Down:
        if (modifiers == Qt::NoModifier) {
            nextRow();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Up:
        if (modifiers == Qt::NoModifier) {
            priorRow();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (modifiers & Qt::ControlModifier) {
            QWidget::focusNextPrevChild(event->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
        } else {
            tab(event->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
        }
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (state() == EditingState) {
            commitEditor();
            event->accept();
            return;
        }
        event->ignore();
        return;
    case Qt::Key_Escape:
        if (state() != EditingState && dataSet() && dataSet()->isEditing()) {
            ControlErrors::run(this, [this] { dataSet()->cancel(); });
            event->accept();
            return;
        }
        break;
    default:
        if (m_model->rowCount() == 0 && isPrintableKey(event) && canAppend()) {
            // Typing into an empty grid starts its first row.
            ClientDataSet *ds = dataSet();
            if (ControlErrors::run(this, [this] { dataSource()->edit(); }) && ds->isEditing() &&
                m_model->currentRow() >= 0)
                edit(m_model->index(m_model->currentRow(), currentColumn()), AnyKeyPressed, event);
            event->accept();
            return;
        }
        break;
    }
    QTableView::keyPressEvent(event);
}

// --- Columns, ellipsis button, hints ---------------------------------------------------------

int DBGrid::defaultWidth(int column) const
{
    const Field *f = columnField(column);
    int characters = 10;
    if (f && f->dataType() == FieldType::String)
        characters = f->size() > 0 ? f->size() : 20;
    else if (f && f->dataType() == FieldType::Boolean)
        characters = 5;
    const int text = fontMetrics().horizontalAdvance(QLatin1Char('0')) * characters;
    const QString title = m_model->headerData(column, Qt::Horizontal).toString();
    const int titleWidth = horizontalHeader()->fontMetrics().horizontalAdvance(title);
    return std::max(text, titleWidth) + 12;
}

void DBGrid::applyColumnWidths()
{
    for (int c = 0; c < columnCount(); ++c) {
        const int width = m_model->column(c).width;
        setColumnWidth(c, width > 0 ? width : defaultWidth(c));
    }
    placeEllipsis();
}

void DBGrid::placeEllipsis()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !m_model->column(current.column()).ellipsisButton) {
        m_ellipsis->hide();
        return;
    }
    const QRect cell = visualRect(current);
    if (!cell.isValid() || !viewport()->rect().intersects(cell)) {
        m_ellipsis->hide();
        return;
    }
    const int width = std::min(cell.height(), cell.width());
    m_ellipsis->setGeometry(cell.right() - width + 1, cell.top(), width, cell.height());
    m_ellipsis->show();
    m_ellipsis->raise();
}

void DBGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    placeEllipsis();
}

void DBGrid::updateGeometries()
{
    QTableView::updateGeometries();
    placeEllipsis();
}

bool DBGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        if (m_hint.isEmpty()) {
            hideHint();
            event->ignore();
        } else {
            const auto *help = static_cast<QHelpEvent *>(event);
            QToolTip::showText(help->globalPos(), m_hint, viewport(), QRect(), m_hintDuration);
        }
        return true;
    }
    return QTableView::viewportEvent(event);
}

void DBGrid::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT mouseMoved(event->position().toPoint());
    QTableView::mouseMoveEvent(event);
}

bool DBGrid::openCellButton(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool opens = (event->key() == Qt::Key_F4 && modifiers == Qt::NoModifier) ||
                       (event->key() == Qt::Key_Down && modifiers == Qt::AltModifier);
    const QModelIndex current = currentIndex();
    if (!opens || !current.isValid() || !m_model->column(current.column()).ellipsisButton)
        return false;
    event->accept();
    Q_EMIT editButtonClicked(current.column());
    return true;
}

bool DBGrid::reportKey(QKeyEvent *event)
{
    m_dropKey = false;
    Q_EMIT keyPressed(event);
    const bool dropped = m_dropKey;
    m_dropKey = false;
    return dropped;
}

void DBGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // Coming into the grid from another control, the cursor stands in a cell that can be typed
    // in: the first key typed is taken, not lost in a read-only column.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::OtherFocusReason &&
        reason != Qt::ShortcutFocusReason)
        return;
    const int current = currentColumn();
    if (current >= 0 && current < columnCount() && !m_model->column(current).readOnly)
        return;
    setCurrentColumn(firstTypableColumn());
}

int DBGrid::firstTypableColumn() const
{
    for (int c = 0; c < columnCount(); ++c)
        if (!m_model->column(c).readOnly)
            return c;
    return 0;
}

void DBGrid::focusLater()
{
    QPointer<DBGrid> self = this;
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible() && !self->hasFocus())
            self->setFocus(Qt::OtherFocusReason);
    });
}

} // namespace platform
