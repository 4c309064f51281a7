// The field chooser of a lookup dialog and its hidden list: the display labels of a data set's
// fields and, at the same positions, their names. A search takes the name at the chosen label's
// position; result columns are titled by name from it.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {
class ClientDataSet;
}

namespace dialogs {

class FieldChooser
{
public:
    FieldChooser() = default;
    // Labels and names at the same positions (the shorter list decides the length).
    FieldChooser(QStringList labels, QStringList names);
    // The fields of dataSet in field order; empty for none.
    static FieldChooser of(const platform::ClientDataSet *dataSet);

    const QStringList &labels() const { return m_labels; }
    const QStringList &names() const { return m_names; }
    bool isEmpty() const { return m_labels.isEmpty(); }

    // The position the chooser's text names: chosenIndex when its label is the text, else the
    // first label equal to the text; -1 when the text is empty or names no item.
    int positionOf(const QString &text, int chosenIndex = -1) const;
    // The label of the field named name (case ignored); empty when the chooser lacks it.
    QString labelOfField(const QString &name) const;

    // Titles the fields of dataSet from the chooser by name; a field the chooser lacks keeps its
    // own label.
    void titleFields(platform::ClientDataSet &dataSet) const;

private:
    QStringList m_labels;
    QStringList m_names;
};

} // namespace dialogs
