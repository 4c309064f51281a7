// A combo box bound to a code field, whose drop-down is a grid over a lookup data set showing the
// chosen columns with their widths (in characters) and titles. Picking a row assigns the row's
// code (the lookup field) to the bound field at once; a code typed into the box is written when
// the box is left or the record is posted, like the other controls. beforeDropDown() comes before
// the list is shown, so its owner can open the lookup data set first; a closed lookup data set
// drops nothing down.
#pragma once

#include "platform/dbwidgets/FieldDataLink.h"

#include <QComboBox>
#include <QList>

class QFrame;

namespace platform {

class Big5WidthValidator;
class ClientDataSet;
class DataSource;
class DBGrid;

class DBLookupCombo : public QComboBox
{
    Q_OBJECT

public:
    struct Column
    {
        QString fieldName;
        int width = 10; // characters
        QString title;  // empty: the field's display label
    };

    explicit DBLookupCombo(QWidget *parent = nullptr);
    DBLookupCombo(DataSource *source, const QString &fieldName, QWidget *parent = nullptr);
    ~DBLookupCombo() override;

    void setDataSource(DataSource *source) { m_link.setDataSource(source); }
    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataField(const QString &fieldName) { m_link.setFieldName(fieldName); }
    QString dataField() const { return m_link.fieldName(); }
    Field *field() const { return m_link.field(); }
    const FieldDataLink &dataLink() const { return m_link; }

    void setLookupDataSet(ClientDataSet *dataSet);
    ClientDataSet *lookupDataSet() const;
    // The lookup data set's field holding the code; the bound field's name when empty.
    void setLookupField(const QString &fieldName) { m_lookupField = fieldName; }
    QString lookupField() const { return m_lookupField.isEmpty() ? dataField() : m_lookupField; }
    // The drop-down's columns; empty: every field of the lookup data set.
    void setLookupColumns(const QList<Column> &columns);
    QList<Column> lookupColumns() const { return m_columns; }

    void setReadOnly(bool readOnly) { m_link.setReadOnly(readOnly); }
    bool isReadOnly() const { return !m_link.canModify(); }

    // The grid of the drop-down while it is shown, nullptr otherwise.
    DBGrid *dropDownGrid() const;
    void showPopup() override;
    void hidePopup() override;

Q_SIGNALS:
    void beforeDropDown();
    void doubleClicked();
    // The user changed the code and the data set accepted the edit.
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
    void makePopup();
    void applyColumns();
    void pick();

    FieldDataLink m_link;
    DataSource *m_lookupSource;
    QString m_lookupField;
    QList<Column> m_columns;
    QFrame *m_popup = nullptr;
    DBGrid *m_grid = nullptr;
    Big5WidthValidator *m_validator;
};

} // namespace platform
