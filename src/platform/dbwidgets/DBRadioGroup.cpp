// A group of radio buttons bound to a text field.
#include "platform/dbwidgets/DBRadioGroup.h"

#include "platform/dataset/Field.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QGridLayout>
#include <QRadioButton>

namespace platform {

DBRadioGroup::DBRadioGroup(QWidget *parent)
    : QGroupBox(parent), m_link(this, {[this](Field *f) { show(f); }, [this] { return value(); }, {}, {}}),
      m_group(new QButtonGroup(this)), m_layout(new QGridLayout(this))
{
    // The choice is the value: it is written at once (a click, an arrow key), so the rules bound
    // to the field run while the clerk looks at the group. A click on the item already chosen is
    // no change.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == m_lastIndex)
            return;
        if (m_link.userChanged()) {
            Q_EMIT edited();
            m_link.commit();
        }
        reportChange();
    });
}

DBRadioGroup::DBRadioGroup(DataSource *source, const QString &fieldName, QWidget *parent)
    : DBRadioGroup(parent)
{
    m_link.setFieldName(fieldName);
    m_link.setDataSource(source);
}

void DBRadioGroup::setItems(const QStringList &captions, const QStringList &values)
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_captions = captions;
    m_values = values;
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QRadioButton(captions[i], this);
        button->installEventFilter(this);
        m_group->addButton(button, i);
        m_buttons.append(button);
    }
    layoutButtons();
    // Where the focus goes when the group is given it (after a refused value, for one).
    setFocusProxy(m_buttons.value(0));
    m_lastIndex = -1;
    m_link.refresh();
    reportChange();
}

QString DBRadioGroup::valueOf(int index) const
{
    if (index < 0 || index >= m_captions.size())
        return {};
    const QString v = m_values.value(index);
    return v.isEmpty() ? m_captions[index] : v;
}

void DBRadioGroup::setColumns(int columns)
{
    m_columns = std::max(columns, 1);
    layoutButtons();
}

void DBRadioGroup::layoutButtons()
{
    for (QRadioButton *button : std::as_const(m_buttons))
        m_layout->removeWidget(button);
    const int perColumn = std::max<int>(1, (m_buttons.size() + m_columns - 1) / m_columns);
    for (int i = 0; i < m_buttons.size(); ++i)
        m_layout->addWidget(m_buttons[i], i % perColumn, i / perColumn);
}

int DBRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void DBRadioGroup::check(int index)
{
    if (index >= 0 && index < m_buttons.size()) {
        m_buttons[index]->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; let go of it to show no choice.
    m_group->setExclusive(false);
    for (QRadioButton *button : std::as_const(m_buttons))
        button->setChecked(false);
    m_group->setExclusive(true);
}

void DBRadioGroup::show(Field *field)
{
    int index = -1;
    if (field && !field->isNull()) {
        const QString text = field->asString();
        for (int i = 0; i < m_captions.size() && index < 0; ++i)
            if (valueOf(i) == text)
                index = i;
    }
    check(index);
    reportChange();
}

void DBRadioGroup::reportChange()
{
    const int index = itemIndex();
    if (index == m_lastIndex)
        return;
    m_lastIndex = index;
    Q_EMIT changed();
}

bool DBRadioGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto *focus = static_cast<QFocusEvent *>(event);
        // The focus moving between the group's own buttons, to a menu or to another window is
        // not leaving the group.
        const QWidget *now = QApplication::focusWidget();
        if (!(now && isAncestorOf(now)) && m_link.focusLeft(focus->reason()))
            Q_EMIT exited();
    }
    return QGroupBox::eventFilter(watched, event);
}

} // namespace platform
