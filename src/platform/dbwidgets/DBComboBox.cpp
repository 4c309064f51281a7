// A combo box bound to a text field.
#include "platform/dbwidgets/DBComboBox.h"

#include "platform/dataset/Field.h"
#include "platform/dbwidgets/Big5WidthValidator.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

namespace platform {

DBComboBox::DBComboBox(QWidget *parent)
    : QComboBox(parent),
      m_link(this,
             {[this](Field *f) { show(f); }, [this] { return value(); }, {}, [this] { updateModifiable(); }}),
      m_validator(new Big5WidthValidator(0, this))
{
    // Qt emits activated for the user's choices and not for setCurrentIndex(), so show() can move
    // the index without marking the value as changed.
    connect(this, &QComboBox::activated, this, [this] { userChanged(); });
    setStyle(Style::Typing);
}

DBComboBox::DBComboBox(DataSource *source, const QString &fieldName, Style style, QWidget *parent)
    : DBComboBox(parent)
{
    setStyle(style);
    m_link.setFieldName(fieldName);
    m_link.setDataSource(source);
}

void DBComboBox::setStyle(Style style)
{
    m_style = style;
    setEditable(style == Style::Typing);
    // When the box is already editable, setEditable() keeps the same line edit. Without this
    // disconnect a second call with Typing, as the constructor with a source makes, would report
    // each keystroke twice.
    disconnect(m_typing);
    if (QLineEdit *edit = lineEdit()) {
        // Otherwise Enter would add the typed text to the items.
        setInsertPolicy(QComboBox::NoInsert);
        m_typing = connect(edit, &QLineEdit::textEdited, this, [this, edit](QString text) {
            int cursor = edit->cursorPosition();
            // The cursor is read before setText(), which moves it to the end, and put back
            // corrected. The text is cleaned before userChanged(), so value() already gives the
            // cleaned text when the link hears of the change.
            if (m_link.dropUnencodable(text, cursor)) {
                edit->setText(text);
                edit->setCursorPosition(cursor);
            }
            userChanged();
        });
    }
    // A line edit just created has neither the read-only state nor the validator yet.
    updateModifiable();
    m_link.refresh();
}

void DBComboBox::setItems(const QStringList &items)
{
    clear();
    addItems(items);
    // Clearing the items also clears the list's title.
    if (!m_listCaption.isEmpty())
        setListCaption(m_listCaption);
    // Filling an emptied combo box makes Qt select the first item by itself; the refresh puts the
    // field's value back in its place.
    m_link.refresh();
}

QStringList DBComboBox::items() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << itemText(i);
    return out;
}

// A plain list view has no header, so a caption needs a tree view, made to look like a flat list.
// The caption is the header label of the box's standard item model; with another kind of model the
// header shows without this text.
void DBComboBox::setListCaption(const QString &caption)
{
    m_listCaption = caption;
    auto *standard = qobject_cast<QStandardItemModel *>(model());
    if (caption.isEmpty()) {
        if (!qobject_cast<QListView *>(view()))
            setView(new QListView);
        return;
    }
    auto *tree = qobject_cast<QTreeView *>(view());
    if (!tree) {
        tree = new QTreeView;
        tree->setRootIsDecorated(false);
        tree->setItemsExpandable(false);
        setView(tree);
    }
    tree->setHeaderHidden(false);
    tree->header()->setStretchLastSection(true);
    if (standard)
        standard->setHorizontalHeaderLabels({caption});
}

void DBComboBox::setReadOnly(bool readOnly)
{
    m_link.setReadOnly(readOnly);
}

QString DBComboBox::value() const
{
    if (m_style == Style::Typing)
        return currentText();
    // With no choice the index is -1, which gives an empty string.
    return currentIndex() >= 0 ? itemText(currentIndex()) : QString();
}

void DBComboBox::show(Field *field)
{
    updateModifiable();
    const QString text = field ? field->asString() : QString();
    const int index = findText(text, Qt::MatchExactly);
    // A value that is not among the items gives index -1. With items "A" and "B" and the field
    // holding "C", a pick-only box then shows no choice, while a typing box is emptied by the
    // index change and gets "C" back from setEditText() below.
    if (index != currentIndex())
        setCurrentIndex(index);
    if (m_style == Style::Typing && currentText() != text)
        setEditText(text);
}

void DBComboBox::updateModifiable()
{
    QLineEdit *edit = lineEdit();
    if (!edit)
        return;
    edit->setReadOnly(!m_link.canModify());
    const Field *f = m_link.field();
    // A limit of 0 means none: fields that are not text, text fields of size 0 and a missing field
    // all end up without a validator.
    m_validator->setMaxBytes(f && f->dataType() == FieldType::String ? f->size() : 0);
    edit->setValidator(m_validator->maxBytes() > 0 ? m_validator : nullptr);
}

void DBComboBox::userChanged()
{
    if (m_link.userChanged())
        Q_EMIT edited();
}

// The filter is installed at each opening because setListCaption() may have replaced the view.
// Installing it again does not make it run twice; Qt moves it to the front.
void DBComboBox::showPopup()
{
    // Ahead of the list's own key handling, which leaves Tab to nobody.
    view()->installEventFilter(this);
    QComboBox::showPopup();
}

bool DBComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Shift+Tab may arrive as Backtab or as Tab with Shift; both go backward.
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            hidePopup();
            // Once the list has handed the keyboard back to the box, the key moves on from there.
            QTimer::singleShot(0, this, [this, forward] {
                setFocus(Qt::PopupFocusReason);
                focusNextPrevChild(forward);
            });
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void DBComboBox::keyPressEvent(QKeyEvent *event)
{
    // Esc is consumed just while a change is pending. Without one it goes to the base class, so it
    // keeps its usual meaning there.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_link.isModified()) {
        m_link.reset();
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void DBComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    if (m_link.focusLeft(event->reason()))
        Q_EMIT exited();
}

} // namespace platform
