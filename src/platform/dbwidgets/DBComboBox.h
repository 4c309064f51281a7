// A combo box bound to a text field. Pick-only: the user chooses one of the items and the field
// gets the item's text; a value that is not an item shows as no choice. Typing: the user may also
// type any text. Choosing or typing while the data set browses puts it into Edit; the value is
// written when the box is left or the record is posted. The drop-down list may carry a caption.
#pragma once

#include "platform/dbwidgets/FieldDataLink.h"

#include <QComboBox>

namespace platform {

class Big5WidthValidator;
class DataSource;

class DBComboBox : public QComboBox
{
    Q_OBJECT

public:
    enum class Style {
        PickOnly,
        Typing,
    };

    explicit DBComboBox(QWidget *parent = nullptr);
    DBComboBox(DataSource *source, const QString &fieldName, Style style = Style::Typing,
               QWidget *parent = nullptr);

    void setDataSource(DataSource *source) { m_link.setDataSource(source); }
    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataField(const QString &fieldName) { m_link.setFieldName(fieldName); }
    QString dataField() const { return m_link.fieldName(); }
    Field *field() const { return m_link.field(); }
    const FieldDataLink &dataLink() const { return m_link; }

    void setStyle(Style style);
    Style style() const { return m_style; }
    // Replaces the items; the box shows the field again.
    void setItems(const QStringList &items);
    QStringList items() const;
    // A title shown above the drop-down list; empty for none.
    void setListCaption(const QString &caption);
    QString listCaption() const { return m_listCaption; }
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return !m_link.canModify(); }
    // The value the box holds: the typed text, or the chosen item ("" for no choice).
    QString value() const;

    // Tab and Shift+Tab in the dropped-down list close it, choosing nothing, and move on as they
    // do in the box: a list dropped down by a rule never holds the keyboard.
    void showPopup() override;

Q_SIGNALS:
    void edited();

    // The focus left the control and its value, if the user changed it, was written.
    void exited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void show(Field *field);
    void updateModifiable();
    void userChanged();

    FieldDataLink m_link;
    Style m_style = Style::Typing;
    QString m_listCaption;
    Big5WidthValidator *m_validator;
    QMetaObject::Connection m_typing;
};

} // namespace platform
