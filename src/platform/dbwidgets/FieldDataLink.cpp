// The link between one data-aware control and one field, with the shared editing cycle.
#include "platform/dbwidgets/FieldDataLink.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dbwidgets/Big5Input.h"
#include "platform/dbwidgets/ControlErrors.h"

#include <QTimer>
#include <QWidget>

namespace platform {

// Carries one value between a control and a field, using flags to decide which notifications may
// redraw the control. Typing enters through userChanged, which puts the data set into Edit and
// marks the content modified; commit and updateData then both hand it over through write. Row and
// field notifications end in refresh, which discards unwritten typing, so m_enteringEdit holds
// them back while Edit begins. m_showing and m_writing likewise stop a redraw or a write from
// starting another round.
FieldDataLink::FieldDataLink(QWidget *control, Callbacks callbacks)
    : m_control(control), m_callbacks(std::move(callbacks))
{
}

void FieldDataLink::setFieldName(const QString &name)
{
    if (name == m_fieldName)
        return;
    m_fieldName = name;
    activeChanged();
}

void FieldDataLink::setReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    // commit and updateData do not look at m_readOnly, so a change left pending here would still
    // reach the field.
    if (m_readOnly && m_modified)
        reset();
    if (m_callbacks.modifiableChanged)
        m_callbacks.modifiableChanged();
}

bool FieldDataLink::canModify() const
{
    const ClientDataSet *ds = dataSet();
    return !m_readOnly && m_field && ds && ds->canModify() && !m_field->isReadOnly() &&
           !m_field->isCalculated();
}

bool FieldDataLink::isEditing() const
{
    const ClientDataSet *ds = dataSet();
    return ds && ds->isEditing();
}

bool FieldDataLink::dropUnencodable(QString &text, int &cursor)
{
    if (!m_field || m_field->dataType() != FieldType::String)
        return false;
    const QString refused = Big5Input::removeUnencodable(text, cursor);
    if (refused.isEmpty())
        return false;
    ControlErrors::warn(m_control, Big5Input::refusal(refused));
    return true;
}

bool FieldDataLink::userChanged()
{
    // Answers true without setting m_modified, so the field's own value is not taken for typing
    // and does not start an edit.
    if (m_showing)
        return true;
    if (!canModify()) {
        refresh();
        return false;
    }
    if (!isEditing()) {
        // Going into Edit tells every control to show the row again; this one keeps what the
        // user just typed.
        m_enteringEdit = true;
        const bool ok = ControlErrors::run(m_control, [this] { dataSource()->edit(); });
        m_enteringEdit = false;
        // edit() may return without an error and still leave the data set browsing or the field
        // unbound, so both are tested again.
        if (!ok || !isEditing() || !m_field) {
            refresh();
            return false;
        }
    }
    m_modified = true;
    return true;
}

void FieldDataLink::write()
{
    if (!m_field)
        throw DataSetError(QStringLiteral("The control has no field %1 to write to")
                               .arg(QLatin1Char('\'') + m_fieldName + QLatin1Char('\'')));
    // A commit or updateData reached from inside setAsString returns at once while this is set.
    // The catch clears it too, or one failed write would block all later ones.
    m_writing = true;
    try {
        m_field->setAsString(m_callbacks.value());
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
    m_modified = false;
}

bool FieldDataLink::commit()
{
    // A rule that shows a dialog while the value is written moves the focus away once more.
    if (!m_modified || m_writing)
        return true;
    // A problem returns before any refresh, so m_modified stays set and the next attempt to leave
    // checks the content again.
    const QString problem = m_callbacks.problem ? m_callbacks.problem() : QString();
    if (!problem.isEmpty()) {
        ControlErrors::warn(m_control, problem);
        focusControlLater();
        return false;
    }
    if (ControlErrors::run(m_control, [this] { write(); })) {
        refresh();
        return true;
    }
    refresh();
    focusControlLater();
    return false;
}

bool FieldDataLink::leavesControl(Qt::FocusReason reason)
{
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

bool FieldDataLink::focusLeft(Qt::FocusReason reason, Unchanged unchanged)
{
    if (!leavesControl(reason))
        return false;
    // An unchanged control with Keep goes on to commit, which returns true without writing.
    if (!m_modified && unchanged == Unchanged::Redisplay) {
        refresh();
        return true;
    }
    return commit();
}

void FieldDataLink::updateData()
{
    // Unlike commit, failure is reported by throwing, so the caller receives the error and no
    // message is shown here.
    if (!m_modified || m_writing)
        return;
    const QString problem = m_callbacks.problem ? m_callbacks.problem() : QString();
    if (!problem.isEmpty()) {
        focusControlLater();
        throw DataSetError(problem);
    }
    try {
        write();
    } catch (...) {
        // refresh swallows what the show callback throws, so the rethrow passes on the error of
        // the write itself.
        refresh();
        focusControlLater();
        throw;
    }
}

void FieldDataLink::reset()
{
    refresh();
}

void FieldDataLink::refresh()
{
    // Cleared before the callback is tested, so the change is dropped even when there is nothing
    // to show it with.
    m_modified = false;
    if (!m_callbacks.show)
        return;
    m_showing = true;
    try {
        m_callbacks.show(m_field);
    } catch (...) {
        // A value that cannot be shown (a failing calculated field) leaves the control as it is.
    }
    m_showing = false;
}

void FieldDataLink::bind()
{
    const ClientDataSet *ds = dataSet();
    m_field = ds && ds->isActive() && !m_fieldName.isEmpty() ? ds->findField(m_fieldName) : nullptr;
}

void FieldDataLink::activeChanged()
{
    // Binding comes first because canModify and the show callback depend on m_field and must see
    // the new one.
    bind();
    if (m_callbacks.modifiableChanged)
        m_callbacks.modifiableChanged();
    refresh();
}

void FieldDataLink::stateChanged()
{
    if (m_callbacks.modifiableChanged)
        m_callbacks.modifiableChanged();
}

void FieldDataLink::recordChanged(Field *field)
{
    if (m_enteringEdit)
        return;
    // A null field stands for the whole row; a change to some other field leaves the user's typing
    // alone.
    if (!field || field == m_field)
        refresh();
}

void FieldDataLink::dataSetChanged()
{
    if (!m_enteringEdit)
        refresh();
}

void FieldDataLink::dataSetScrolled()
{
    if (!m_enteringEdit)
        refresh();
}

void FieldDataLink::fieldDisplayChanged(Field *field)
{
    // What the user is typing stays; it is shown in the new format once written.
    if (field == m_field && !m_modified && !m_enteringEdit)
        refresh();
}

void FieldDataLink::focusControlLater()
{
    // Taking the focus back while it is being moved away confuses the move; wait for it to end.
    QPointer<QWidget> control = m_control;
    // With the control as context, the call is dropped if the control is destroyed before the
    // timer fires.
    QTimer::singleShot(0, control, [control] {
        if (control && control->isVisible())
            control->setFocus(Qt::OtherFocusReason);
    });
}

} // namespace platform
