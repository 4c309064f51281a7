// A one-line edit bound to a field. It shows the field's display text (numbers in their format)
// and, while it has the focus and can change the value, the plain text to edit. Typing while the
// data set browses puts it into Edit; the typed value is written when the edit is left or the
// record is posted; Esc drops a change not yet written. Text fields stop taking characters at
// their width in Big5 bytes. An optional button at the right end serves a picker.
#pragma once

#include "platform/dbwidgets/FieldDataLink.h"

#include <QLineEdit>

namespace platform {

class Big5WidthValidator;
class DataSource;

class DBEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit DBEdit(QWidget *parent = nullptr);
    DBEdit(DataSource *source, const QString &fieldName, QWidget *parent = nullptr);

    void setDataSource(DataSource *source) { m_link.setDataSource(source); }
    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataField(const QString &fieldName) { m_link.setFieldName(fieldName); }
    QString dataField() const { return m_link.fieldName(); }
    Field *field() const { return m_link.field(); }
    const FieldDataLink &dataLink() const { return m_link; }

    // The edit's own read-only setting; isReadOnly() tells whether the user can type now.
    void setReadOnly(bool readOnly) { m_link.setReadOnly(readOnly); }

    // A button at the right end of the edit, for a picker. It works also while the edit is
    // read-only, where it may be the only way to set the value.
    void setButtonVisible(bool visible);
    bool isButtonVisible() const;
    QAction *buttonAction() const { return m_button; }

Q_SIGNALS:
    // The user changed the text and the data set accepted the edit.
    void edited();
    void buttonClicked();

    // The focus left the control and its value, if the user changed it, was written.
    void exited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void show(Field *field);
    void updateModifiable();

    FieldDataLink m_link;
    Big5WidthValidator *m_validator;
    QAction *m_button = nullptr;
};

} // namespace platform
