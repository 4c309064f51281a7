// One field of a data set: its definition (name, type, Big5 width, label, display format,
// read-only) and typed access to its value in the current row. Assigning a value while the data
// set is in Edit or Insert state runs the field's validation handlers first (see onValidate).
// Fields belong to their data set and are created by it.
#pragma once

#include "platform/dataset/FieldType.h"
#include "platform/dataset/HandlerList.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace platform {

class ClientDataSet;

class Field
{
public:
    using ValidateHandler = std::function<void(Field &)>;

    Field(const Field &) = delete;
    Field &operator=(const Field &) = delete;

    ClientDataSet *dataSet() const { return m_dataSet; }
    QString fieldName() const { return m_name; }
    FieldType dataType() const { return m_type; }
    bool isCalculated() const { return m_calculated; }
    // Width of a text field in Big5 bytes; 0 means no limit. 0 for other types.
    int size() const { return m_size; }
    // Position in the data set's field list.
    int index() const { return m_index; }

    // The title grids and lookup lists show; the field name until set. Setting a label or a
    // format tells the controls and models that show the field, which show it again at once.
    QString displayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void setDisplayLabel(const QString &label);
    // A number format such as "#,#0.00" (see NumberFormat); empty shows the plain number.
    // Throws DataSetError for a pattern NumberFormat does not understand.
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &pattern);
    // A read-only field refuses every assignment, by the user or by code.
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // The value in the current row (null QVariant for null). While the field's own validation
    // handler runs this is the value being assigned.
    QVariant value() const;
    // The value the current row holds: while the field's validation handler runs, the one the
    // assignment would replace; otherwise value().
    QVariant storedValue() const;
    bool isNull() const { return value().isNull(); }
    // Null reads as "" and as 0. Text that is not a number throws DataSetError naming the field.
    QString asString() const { return textOf(value()); }
    double asFloat() const { return floatOf(value()); }
    int asInteger() const { return integerOf(value()); }
    bool asBoolean() const { return booleanOf(value()); }
    // The text to show: numbers in the display format, null as "".
    QString displayText() const { return displayTextOf(value()); }

    // Assignment. The value is converted to the field's type first (text is checked for Big5 and
    // cut to the width at a character boundary; an empty text is null), then the validation
    // handler runs, then the value is stored. Throws DataSetError when the data set is not
    // editing, the field is read-only, or the value cannot be converted.
    void setValue(const QVariant &value);
    void setAsString(const QString &text) { setValue(QVariant(text)); }
    void setAsFloat(double value) { setValue(QVariant(value)); }
    void setAsInteger(int value) { setValue(QVariant(value)); }
    void setAsBoolean(bool value) { setValue(QVariant(value)); }
    void clear() { setValue(QVariant()); }

    // The rules bound to the field (composed as HandlerList describes; setOnValidate sets the
    // field's own one). They run on every assignment in Edit or Insert state, also of an equal
    // value. Each sees the new value of this field and the stored values of the others (a field
    // whose handler is still running further up a chain shows the value being assigned to it); a
    // value it assigns to another field runs that field's handlers before it is stored, so rules
    // chain. Throwing (Abort or any error) refuses the value: this field keeps its former value,
    // fields already assigned by the chain keep theirs, the handlers after it do not run. A
    // handler that assigns its own field replaces the value being stored, without running again;
    // the handlers after it see that value.
    Handlers<Field &> &onValidate() { return m_onValidate; }
    void setOnValidate(ValidateHandler handler) { m_onValidate.set(std::move(handler)); }

    // The same conversions for any value of this field, e.g. of rows other than the current one.
    QString textOf(const QVariant &value) const;
    QString displayTextOf(const QVariant &value) const;
    double floatOf(const QVariant &value) const;
    int integerOf(const QVariant &value) const;
    bool booleanOf(const QVariant &value) const;

private:
    friend class ClientDataSet;
    friend class FieldSet;
    friend class ResultReader;
    friend class RowOrder;

    Field(ClientDataSet *dataSet, const QString &name, FieldType type, int size, bool calculated,
          bool persistent);

    // The value converted to this field's type. Values the user or code assigns are checked for
    // Big5 and cut to the width; values loaded from a result or a copy are taken as they are.
    QVariant converted(const QVariant &value, bool assigned) const;
    QString convertedText(const QString &text, bool assigned) const;

    ClientDataSet *m_dataSet;
    QString m_name;
    FieldType m_type;
    int m_size;
    bool m_calculated;
    bool m_persistent;
    QString m_label;
    QString m_displayFormat;
    bool m_readOnly = false;
    int m_index = -1;
    int m_slot = -1; // index into a row's data or calculated values
    HandlerList<Field &> m_onValidate;
};

} // namespace platform
