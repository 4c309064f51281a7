// The field chooser's two lists.
#include "dialogs/FieldChooser.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <algorithm>

namespace dialogs {

// Pairs field labels with field names by position. Both ways of filling it keep the lists equally
// long: this constructor cuts them to the shorter, so 5 labels and 3 names leave 3 pairs, and of()
// appends to both for each field. positionOf() finds a position from a label, while labelOfField()
// goes from name to label for titleFields().
FieldChooser::FieldChooser(QStringList labels, QStringList names)
    : m_labels(std::move(labels)), m_names(std::move(names))
{
    const qsizetype n = std::min(m_labels.size(), m_names.size());
    m_labels.resize(n);
    m_names.resize(n);
}

FieldChooser FieldChooser::of(const platform::ClientDataSet *dataSet)
{
    FieldChooser chooser;
    if (!dataSet)
        return chooser;
    for (const platform::Field *f : dataSet->fields()) {
        chooser.m_labels.append(f->displayLabel());
        chooser.m_names.append(f->fieldName());
    }
    return chooser;
}

int FieldChooser::positionOf(const QString &text, int chosenIndex) const
{
    if (text.isEmpty())
        return -1;
    // Labels may repeat, so the chosen item is tried first: with labels A, B, A, text A and index
    // 2 give 2, where indexOf alone would give 0.
    if (chosenIndex >= 0 && chosenIndex < m_labels.size() && m_labels[chosenIndex] == text)
        return chosenIndex;
    return int(m_labels.indexOf(text));
}

QString FieldChooser::labelOfField(const QString &name) const
{
    for (qsizetype i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return m_labels[i];
    return {};
}

void FieldChooser::titleFields(platform::ClientDataSet &dataSet) const
{
    for (platform::Field *f : dataSet.fields()) {
        const QString label = labelOfField(f->fieldName());
        if (!label.isEmpty())
            f->setDisplayLabel(label);
    }
}

} // namespace dialogs
