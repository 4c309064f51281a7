// A multi-line edit bound to a text field. Enter starts a new line; Tab moves the focus on.
// Typing while the data set browses puts it into Edit; the text is written when the memo is left
// or the record is posted; Esc drops a change not yet written. Typing and pasting stop at the
// field's width in Big5 bytes.
#pragma once

#include "platform/dbwidgets/FieldDataLink.h"

#include <QPlainTextEdit>

namespace platform {

class DataSource;

class DBMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit DBMemo(QWidget *parent = nullptr);
    DBMemo(DataSource *source, const QString &fieldName, QWidget *parent = nullptr);

    void setDataSource(DataSource *source) { m_link.setDataSource(source); }
    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataField(const QString &fieldName) { m_link.setFieldName(fieldName); }
    QString dataField() const { return m_link.fieldName(); }
    Field *field() const { return m_link.field(); }
    const FieldDataLink &dataLink() const { return m_link; }

    // The memo's own read-only setting; isReadOnly() tells whether the user can type now.
    void setReadOnly(bool readOnly) { m_link.setReadOnly(readOnly); }

Q_SIGNALS:
    void edited();

    // The focus left the control and its value, if the user changed it, was written.
    void exited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void show(Field *field);
    // The part of text that still fits in the field in place of the selection.
    QString fitting(const QString &text) const;

    FieldDataLink m_link;
    bool m_cleaning = false;
};

} // namespace platform
