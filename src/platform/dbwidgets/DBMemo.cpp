// A multi-line edit bound to a text field.
#include "platform/dbwidgets/DBMemo.h"

#include "platform/dataset/Field.h"
#include "platform/text/Big5.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

namespace platform {

// Binds a plain-text editor to one field through m_link. Typed keys and pasted text are measured
// by fitting() before they go in; the resulting change then reaches the textChanged handler, which
// drops characters that cannot be encoded and reports the edit to the link. show() is the way
// back, from field to editor. Because textChanged also fires when the program sets the text, the
// handler relies on m_link.isShowing() and m_cleaning to tell such changes from the user's.
DBMemo::DBMemo(QWidget *parent)
    : QPlainTextEdit(parent), m_link(this, {[this](Field *f) { show(f); },
                                            [this] { return toPlainText(); },
                                            {},
                                            [this] { QPlainTextEdit::setReadOnly(!m_link.canModify()); }})
{
    setTabChangesFocus(true);
    QPlainTextEdit::setReadOnly(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_link.isShowing() || m_cleaning)
            return;
        QString text = toPlainText();
        int cursor = textCursor().position();
        if (m_link.dropUnencodable(text, cursor)) {
            // setPlainText() emits textChanged before it returns, so the flag must be up first. It
            // also resets the cursor, which is why the position is put back.
            m_cleaning = true;
            setPlainText(text);
            QTextCursor at = textCursor();
            at.setPosition(cursor);
            setTextCursor(at);
            m_cleaning = false;
        }
        if (m_link.userChanged())
            Q_EMIT edited();
    });
}

DBMemo::DBMemo(DataSource *source, const QString &fieldName, QWidget *parent) : DBMemo(parent)
{
    m_link.setFieldName(fieldName);
    m_link.setDataSource(source);
}

void DBMemo::show(Field *field)
{
    QPlainTextEdit::setReadOnly(!m_link.canModify());
    const QString shown = field ? field->asString() : QString();
    // Setting the same text again would lose the cursor position and the undo history.
    if (shown != toPlainText())
        setPlainText(shown);
}

QString DBMemo::fitting(const QString &text) const
{
    const Field *f = m_link.field();
    if (!f || f->dataType() != FieldType::String || f->size() <= 0)
        return text;
    // The selection is about to be replaced, so its bytes count as free. With size 10 and "abcdef"
    // holding "ef" selected, 6 - 2 = 4 bytes are kept and 6 remain. A text already wider than the
    // field leaves 0, not a negative width.
    const int kept = Big5::byteWidth(toPlainText()) - Big5::byteWidth(textCursor().selectedText());
    return Big5::truncateToWidth(text, std::max(0, f->size() - kept));
}

void DBMemo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_link.isModified()) {
        m_link.reset();
        event->accept();
        return;
    }
    const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString typed = newLine ? QStringLiteral("\n") : event->text();
    // A key that does not fit whole is swallowed: a two-byte character is refused when one byte is
    // left. Arrow keys have no text and Backspace has no printable one, so they pass even when the
    // field is full; the newline is not printable either and is let in by name.
    if (!isReadOnly() && !typed.isEmpty() && (newLine || typed[0].isPrint()) && fitting(typed) != typed) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::insertFromMimeData(const QMimeData *source)
{
    if (!source->hasText())
        return;
    // Unlike a typed key, pasted text is cut to what fits. If nothing fits, the memo and its
    // selection stay as they are.
    const QString text = fitting(source->text());
    if (!text.isEmpty())
        insertPlainText(text);
}

void DBMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (m_link.focusLeft(event->reason()))
        Q_EMIT exited();
}

} // namespace platform
