// A toolbar button bound to a data source that performs one data set action.
#include "platform/dbwidgets/DBSpeedButton.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataLink.h"
#include "platform/dataset/DataSource.h"
#include "platform/dbwidgets/ControlErrors.h"

namespace platform {

// Keeps a tool button in step with a data set and runs one action on it. The nested Link answers
// the data source's events with updateEnabled(), which works the state out afresh through
// disabledReasons(), so no enabled state is stored apart from the widget's own. Clicks and
// shortcuts both enter performClick(), which calls the handler, checks the state again and then
// calls run(). That check turns away a missing or closed data set, so run() uses the pointer
// untested and must be reached only through performClick().
class DBSpeedButton::Link : public DataLink
{
public:
    explicit Link(DBSpeedButton *button) : m_button(button) {}

protected:
    void activeChanged() override { m_button->updateEnabled(); }
    void stateChanged() override { m_button->updateEnabled(); }
    void recordChanged(Field *) override { m_button->updateEnabled(); }
    void dataSetChanged() override { m_button->updateEnabled(); }
    void dataSetScrolled() override { m_button->updateEnabled(); }

private:
    DBSpeedButton *m_button;
};

DBSpeedButton::DBSpeedButton(Action action, DataSource *source, QWidget *parent)
    : QToolButton(parent), m_action(action), m_link(std::make_unique<Link>(this))
{
    // A click must not take the focus from the control being edited, which would count as leaving
    // it.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, [this] { performClick(); });
    setDataSource(source);
    updateEnabled();
}

DBSpeedButton::~DBSpeedButton() = default;

void DBSpeedButton::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
    updateEnabled();
}

DataSource *DBSpeedButton::dataSource() const
{
    return m_link->dataSource();
}

ClientDataSet *DBSpeedButton::dataSet() const
{
    return m_link->dataSet();
}

DBSpeedButton::Reasons DBSpeedButton::disabledReasons() const
{
    const ClientDataSet *ds = dataSet();
    // Returned alone and past the mask below, so it holds for all actions, and a closed data set
    // is not asked for its state.
    if (!ds || !ds->isActive())
        return Inactive;
    // First collects what is true of the data set, then keeps what matters to this action. An
    // empty, writable, browsing set at both ends gives NotEditing, Empty, AtBeginning and AtEnd:
    // Edit keeps Empty and is disabled, Insert keeps nothing and is enabled.
    Reasons all;
    if (ds->isReadOnly())
        all |= ReadOnly;
    // Exactly one of the pair is set, since some actions need editing and others forbid it.
    if (ds->isEditing())
        all |= Editing;
    else
        all |= NotEditing;
    if (ds->isEmpty())
        all |= Empty;
    if (ds->bof())
        all |= AtBeginning;
    if (ds->eof())
        all |= AtEnd;

    // Starts empty: an action without a case here would be disabled only by Inactive.
    Reasons applying;
    switch (m_action) {
    case Action::Insert:
        applying = ReadOnly | Editing;
        break;
    case Action::Delete:
    case Action::Edit:
        applying = ReadOnly | Editing | Empty;
        break;
    case Action::Post:
    case Action::Cancel:
        applying = NotEditing;
        break;
    case Action::Refresh:
        applying = Editing;
        break;
    case Action::First:
    case Action::Prior:
        applying = AtBeginning | Editing | Empty;
        break;
    case Action::Next:
    case Action::Last:
        applying = AtEnd | Editing | Empty;
        break;
    }
    return all & applying;
}

void DBSpeedButton::updateEnabled()
{
    setEnabled(disabledReasons() == Reasons());
}

bool DBSpeedButton::performClick()
{
    // Runs before any look at the state, so a handler may itself bring the data set into the state
    // the action needs.
    if (m_onClick && !ControlErrors::run(this, [this] { m_onClick(*this); }))
        return false;
    // The handler may have changed the state; and a shortcut clicks a disabled button too, whose
    // action then has nothing to act on.
    updateEnabled();
    if (disabledReasons() != Reasons())
        return false;
    // Guarded apart from the handler; a failed action ends here and actionPerformed() is not sent.
    if (!ControlErrors::run(this, [this] { run(); }))
        return false;
    Q_EMIT actionPerformed();
    return true;
}

void DBSpeedButton::run()
{
    ClientDataSet *ds = dataSet();
    switch (m_action) {
    case Action::Insert:
        ds->insert();
        break;
    case Action::Delete:
        ds->deleteRecord();
        break;
    case Action::Edit:
        ds->edit();
        break;
    case Action::Post:
        ds->post();
        break;
    case Action::Cancel:
        ds->cancel();
        break;
    case Action::Refresh:
        ds->refresh();
        break;
    case Action::First:
        ds->first();
        break;
    case Action::Prior:
        ds->prior();
        break;
    case Action::Next:
        ds->next();
        break;
    case Action::Last:
        ds->last();
        break;
    }
}

} // namespace platform
