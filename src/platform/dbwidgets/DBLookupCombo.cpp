// A combo box bound to a code field with a multi-column drop-down over a lookup data set.
#include "platform/dbwidgets/DBLookupCombo.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dbwidgets/Big5WidthValidator.h"
#include "platform/dbwidgets/ControlErrors.h"
#include "platform/dbwidgets/DBGrid.h"
#include "platform/dbwidgets/DBGridModel.h"

#include <QFocusEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

namespace platform {

namespace {

// Joins three things: the bound field behind m_link, the combo box's edit line, and a grid over
// the lookup data set in a popup frame. Typing passes through the textEdited handler, which marks
// the link as changed and leaves the write for later, while pick() copies a code from the lookup
// row into the box and commits it. The combo box's own item list stays empty, so showPopup() and
// hidePopup() drive the frame in its place. The lookup data set's current record is shared state:
// showPopup() positions it and pick() reads the record it stands on.
constexpr int VisibleRows = 10;

} // namespace

DBLookupCombo::DBLookupCombo(QWidget *parent)
    : QComboBox(parent), m_link(this, {[this](Field *f) { show(f); },
                                       [this] { return currentText(); },
                                       {},
                                       [this] { updateModifiable(); }}),
      m_lookupSource(new DataSource(this)), m_validator(new Big5WidthValidator(0, this))
{
    setEditable(true);
    // Otherwise Enter would add the typed text to the combo box's own item list.
    setInsertPolicy(QComboBox::NoInsert);
    // An editable QComboBox brings its own completer, which works from the item list this control
    // leaves empty.
    setCompleter(nullptr);
    lineEdit()->installEventFilter(this);
    // textEdited comes only from the user's typing, so setText() below and setEditText() in show()
    // and pick() do not come back here. That is why pick() has to tell the link about its change
    // itself.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](QString text) {
        int cursor = lineEdit()->cursorPosition();
        if (m_link.dropUnencodable(text, cursor)) {
            lineEdit()->setText(text);
            // Must follow setText(), which moves the cursor to the end.
            lineEdit()->setCursorPosition(cursor);
        }
        if (m_link.userChanged())
            Q_EMIT edited();
    });
    updateModifiable();
}

DBLookupCombo::DBLookupCombo(DataSource *source, const QString &fieldName, QWidget *parent)
    : DBLookupCombo(parent)
{
    m_link.setFieldName(fieldName);
    m_link.setDataSource(source);
}

DBLookupCombo::~DBLookupCombo() = default;

void DBLookupCombo::setLookupDataSet(ClientDataSet *dataSet)
{
    m_lookupSource->setDataSet(dataSet);
}

ClientDataSet *DBLookupCombo::lookupDataSet() const
{
    return m_lookupSource->dataSet();
}

void DBLookupCombo::setLookupColumns(const QList<Column> &columns)
{
    m_columns = columns;
    // Before the first drop-down there is no grid; makePopup() applies the kept columns then.
    if (m_grid)
        applyColumns();
}

DBGrid *DBLookupCombo::dropDownGrid() const
{
    // The grid is kept between drop-downs, so the frame's visibility, not m_grid, tells whether
    // the list is open.
    return m_popup && m_popup->isVisible() ? m_grid : nullptr;
}

void DBLookupCombo::show(Field *field)
{
    updateModifiable();
    const QString text = field ? field->asString() : QString();
    // Setting an equal text would still move the cursor and lose the selection.
    if (currentText() != text)
        setEditText(text);
}

void DBLookupCombo::updateModifiable()
{
    lineEdit()->setReadOnly(!m_link.canModify());
    const Field *f = m_link.field();
    // Only a String field limits the width. With another type or no field the limit becomes 0, and
    // the next line takes the validator off.
    m_validator->setMaxBytes(f && f->dataType() == FieldType::String ? f->size() : 0);
    lineEdit()->setValidator(m_validator->maxBytes() > 0 ? m_validator : nullptr);
}

void DBLookupCombo::makePopup()
{
    // Built once, owned by this control and reused. A Qt::Popup window also closes on a click
    // outside it, without pick() being called.
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new DBGrid(m_lookupSource, m_popup);
    m_grid->setObjectName(objectName() + QStringLiteral("Grid"));
    m_grid->setReadOnly(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The grid has the focus while the list is open, so Enter and Esc reach eventFilter() only
    // through this.
    m_grid->installEventFilter(this);
    layout->addWidget(m_grid);
    connect(m_grid, &QAbstractItemView::clicked, this, [this] { pick(); });
    applyColumns();
}

void DBLookupCombo::applyColumns()
{
    QList<DBGridColumn> columns;
    const int character = fontMetrics().averageCharWidth();
    // Widths are given in characters: 10 characters at an average of 7 pixels make 10 * 7 + 8 = 78
    // pixels.
    for (const Column &c : std::as_const(m_columns))
        columns.append(DBGridColumn{c.fieldName, c.title, c.width * character + 8, true, false});
    m_grid->setColumns(columns);
}

void DBLookupCombo::showPopup()
{
    Q_EMIT beforeDropDown();
    // Read after the signal, so a slot may open the lookup data set or even set another one.
    ClientDataSet *lookup = lookupDataSet();
    if (!lookup || !lookup->isActive() || !m_link.canModify())
        return;
    if (!m_popup)
        makePopup();
    // Stand on the first row whose code starts with what the box holds, if the list has one.
    const QString code = currentText();
    // The result of locate() is not used: without a match the list still opens, on whatever record
    // is current. The list stays closed only when ControlErrors::run() returns false.
    if (!code.isEmpty() && !ControlErrors::run(this, [&] {
            lookup->locate(lookupField(), code, ClientDataSet::CaseInsensitive | ClientDataSet::PartialKey);
        }))
        return;

    int width = m_grid->frameWidth() * 2 + m_grid->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < m_grid->columnCount(); ++c)
        width += m_grid->columnWidth(c);
    // An empty list still gets the height of one row and a long one scrolls: 0 rows give 1, 4 give
    // 4, 200 give 10.
    const int rows = std::clamp(m_grid->gridModel()->rowCount(), 1, VisibleRows);
    const int height = m_grid->horizontalHeader()->sizeHint().height() +
                       rows * m_grid->verticalHeader()->defaultSectionSize() + m_grid->frameWidth() * 2 +
                       m_grid->horizontalScrollBar()->sizeHint().height();
    QPoint at = mapToGlobal(QPoint(0, this->height()));
    if (const QScreen *screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        // No room below puts the list above the box. With the box's top at 1000, its height 24, a
        // list height of 250 and the screen ending at 1079, 1024 + 250 is too low, so the list
        // starts at 1000 - 250 = 750.
        if (at.y() + height > available.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - height);
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // forbids, when the list is wider than the screen; the list then starts at the left edge.
        at.setX(std::clamp(at.x(), available.left(), std::max(available.left(), available.right() - width)));
    }
    m_popup->setGeometry(QRect(at, QSize(std::max(width, this->width()), height)));
    m_popup->show();
    m_grid->setFocus(Qt::PopupFocusReason);
}

void DBLookupCombo::hidePopup()
{
    // QComboBox can ask for hiding before a list was ever built.
    if (m_popup)
        m_popup->hide();
    QComboBox::hidePopup();
}

void DBLookupCombo::pick()
{
    ClientDataSet *lookup = lookupDataSet();
    // The list closes and the focus returns before the checks, so Enter on an empty list still
    // closes it and changes nothing.
    hidePopup();
    setFocus(Qt::PopupFocusReason);
    if (!lookup || !lookup->isActive() || lookup->isEmpty())
        return;
    QString code;
    if (!ControlErrors::run(this, [&] { code = lookup->fieldByName(lookupField())->asString(); }))
        return;
    // The text must be in place before the link is told, since the link takes its value from
    // currentText().
    setEditText(code);
    if (!m_link.userChanged())
        return;
    // A pick is a finished choice: its code goes into the field now.
    if (m_link.commit())
        Q_EMIT edited();
}

bool DBLookupCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonDblClick) {
        Q_EMIT doubleClicked();
        // The event goes on to the edit line, whose own double-click selection still works.
        return false;
    }
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            pick();
            return true;
        }
        // Esc and Alt+Up close the list without taking a row; the box keeps its text.
        if (key->key() == Qt::Key_Escape ||
            (key->key() == Qt::Key_Up && key->modifiers() & Qt::AltModifier)) {
            hidePopup();
            setFocus(Qt::PopupFocusReason);
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void DBLookupCombo::keyPressEvent(QKeyEvent *event)
{
    // Esc is used up only while there is a change to drop; otherwise it takes its normal way
    // through QComboBox.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_link.isModified()) {
        m_link.reset();
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void DBLookupCombo::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    if (m_link.focusLeft(event->reason()))
        Q_EMIT exited();
}

} // namespace platform
