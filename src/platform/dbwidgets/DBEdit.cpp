// A one-line edit bound to a field.
#include "platform/dbwidgets/DBEdit.h"

#include "platform/dataset/Field.h"
#include "platform/dbwidgets/Big5WidthValidator.h"

#include <QAction>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

namespace platform {

DBEdit::DBEdit(QWidget *parent)
    : QLineEdit(parent),
      m_link(this,
             {[this](Field *f) { show(f); }, [this] { return text(); }, {}, [this] { updateModifiable(); }}),
      m_validator(new Big5WidthValidator(0, this))
{
    connect(this, &QLineEdit::textEdited, this, [this](QString text) {
        int cursor = cursorPosition();
        // Runs before userChanged(), so the link reads the cleaned text. setText() does not emit
        // textEdited, so this handler is not entered again, but it moves the cursor to the end,
        // hence the next line.
        if (m_link.dropUnencodable(text, cursor)) {
            setText(text);
            setCursorPosition(cursor);
        }
        if (m_link.userChanged())
            Q_EMIT edited();
    });
    updateModifiable();
}

DBEdit::DBEdit(DataSource *source, const QString &fieldName, QWidget *parent) : DBEdit(parent)
{
    m_link.setFieldName(fieldName);
    m_link.setDataSource(source);
}

void DBEdit::setButtonVisible(bool visible)
{
    // The button is made on the first call, even one that hides it, and then shown or hidden. Its
    // picture keeps the text colour of that moment; a later palette change does not redraw it.
    if (!m_button) {
        // An ellipsis, drawn in the edit's own text colour.
        const int side = fontMetrics().height();
        QPixmap dots(side, side);
        dots.fill(Qt::transparent);
        QPainter painter(&dots);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(dots.rect(), Qt::AlignCenter, QStringLiteral("..."));
        // The painter must let go of the pixmap before the icon takes it.
        painter.end();
        m_button = addAction(QIcon(dots), QLineEdit::TrailingPosition);
        m_button->setObjectName(QStringLiteral("button"));
        connect(m_button, &QAction::triggered, this, &DBEdit::buttonClicked);
    }
    m_button->setVisible(visible);
}

bool DBEdit::isButtonVisible() const
{
    // Tells the action's own setting, so it can be true while the edit itself is not on screen.
    return m_button && m_button->isVisible();
}

void DBEdit::show(Field *field)
{
    updateModifiable();
    // The plain text appears just when the user can really type. A focused edit that is read-only
    // keeps the formatted text, as does one without the focus.
    const bool editing = hasFocus() && m_link.canModify();
    const QString shown = !field ? QString() : editing ? field->asString() : field->displayText();
    // Setting the same text again would still move the cursor and lose the undo history. Without
    // the focus the cursor goes to the start, so a long value shows its beginning.
    if (shown != text()) {
        setText(shown);
        if (!hasFocus())
            setCursorPosition(0);
    }
}

void DBEdit::updateModifiable()
{
    // The base class is named because setReadOnly() of this class would change the link's own
    // setting, which canModify() is asked about here.
    QLineEdit::setReadOnly(!m_link.canModify());
    const Field *f = m_link.field();
    const bool number = f && (f->dataType() == FieldType::Float || f->dataType() == FieldType::Integer);
    setAlignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    // A limit of 0 stands for no limit, and the validator is then taken off altogether.
    m_validator->setMaxBytes(f && f->dataType() == FieldType::String ? f->size() : 0);
    setValidator(m_validator->maxBytes() > 0 ? m_validator : nullptr);
}

void DBEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_link.isModified()) {
        m_link.reset();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // The refresh swaps the formatted text for the plain one now that the edit has the focus. With
    // a change still pending it is skipped, since it would put the field's old value over what was
    // typed.
    if (!m_link.isModified())
        m_link.refresh();
}

// The link is told after the base class has handled the loss of focus, and exited() goes out just
// when focusLeft() returns true.
void DBEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // An unchanged box goes back to the display text.
    if (m_link.focusLeft(event->reason(), FieldDataLink::Unchanged::Redisplay))
        Q_EMIT exited();
}

} // namespace platform
