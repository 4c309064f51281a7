// A group of radio buttons bound to a text field: item i stands for stored value i (or, where no
// value is given, for its own caption). The field's value checks the matching item; a value that
// matches none checks none. Items are laid out in columns, filling each column top to bottom.
// Choosing an item (a click, an arrow key) while the data set browses puts it into Edit and writes
// the value at once; a refused value shows the field's value again.
#pragma once

#include "platform/dbwidgets/FieldDataLink.h"

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace platform {

class DataSource;

class DBRadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit DBRadioGroup(QWidget *parent = nullptr);
    DBRadioGroup(DataSource *source, const QString &fieldName, QWidget *parent = nullptr);

    void setDataSource(DataSource *source) { m_link.setDataSource(source); }
    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataField(const QString &fieldName) { m_link.setFieldName(fieldName); }
    QString dataField() const { return m_link.fieldName(); }
    Field *field() const { return m_link.field(); }
    const FieldDataLink &dataLink() const { return m_link; }

    // Captions and the values they store; a missing or empty value stores the caption.
    void setItems(const QStringList &captions, const QStringList &values = {});
    QStringList items() const { return m_captions; }
    QStringList values() const { return m_values; }
    // The stored value of item index; "" outside the items.
    QString valueOf(int index) const;
    void setColumns(int columns);
    int columns() const { return m_columns; }
    void setReadOnly(bool readOnly) { m_link.setReadOnly(readOnly); }
    bool isReadOnly() const { return !m_link.canModify(); }

    // The checked item, -1 for none, and its stored value ("" for none).
    int itemIndex() const;
    QString value() const { return valueOf(itemIndex()); }
    QList<QRadioButton *> buttons() const { return m_buttons; }

Q_SIGNALS:
    // The value shown changed, whether the user chose an item or the row or field changed.
    void changed();
    // The user chose an item and the data set accepted the edit.
    void edited();

    // The focus left the control and its value, if the user changed it, was written.
    void exited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show(Field *field);
    void check(int index);
    void layoutButtons();
    void reportChange();

    FieldDataLink m_link;
    QStringList m_captions;
    QStringList m_values;
    int m_columns = 1;
    QList<QRadioButton *> m_buttons;
    QButtonGroup *m_group;
    QGridLayout *m_layout;
    int m_lastIndex = -1;
};

} // namespace platform
