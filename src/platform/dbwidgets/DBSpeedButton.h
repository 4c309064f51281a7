// A toolbar button bound to a data source that performs one data set action (insert, delete
// without asking, edit, post, cancel, refresh, first, prior, next, last) and enables itself by the
// data set's state:
//   insert           disabled while read-only or editing
//   delete, edit     disabled while read-only, editing or empty
//   post, cancel     disabled while not editing
//   refresh          disabled while editing
//   first, prior     disabled at the beginning (bof), while editing or empty
//   next, last       disabled at the end (eof), while editing or empty
// and every one while the data set is closed. A click runs the click handler first, then the
// action; the handler stops the action by throwing Abort (having told the user why). An error of
// the action is shown once; an Abort from the data set's own handlers is silent.
#pragma once

#include <QFlags>
#include <QToolButton>
#include <functional>
#include <memory>

namespace platform {

class ClientDataSet;
class DataSource;

class DBSpeedButton : public QToolButton
{
    Q_OBJECT

public:
    enum class Action {
        Insert,
        Delete,
        Edit,
        Post,
        Cancel,
        Refresh,
        First,
        Prior,
        Next,
        Last,
    };
    enum Reason {
        Inactive = 0x01,
        ReadOnly = 0x02,
        Editing = 0x04,
        NotEditing = 0x08,
        Empty = 0x10,
        AtBeginning = 0x20,
        AtEnd = 0x40,
    };
    Q_DECLARE_FLAGS(Reasons, Reason)

    using ClickHandler = std::function<void(DBSpeedButton &)>;

    DBSpeedButton(Action action, DataSource *source, QWidget *parent = nullptr);
    ~DBSpeedButton() override;

    Action action() const { return m_action; }
    void setDataSource(DataSource *source);
    DataSource *dataSource() const;
    ClientDataSet *dataSet() const;

    // Why the button is disabled now; none when it is enabled.
    Reasons disabledReasons() const;
    // Runs before the action on every click; throw Abort to stop the action.
    void setOnClick(ClickHandler handler) { m_onClick = std::move(handler); }

    // A click by other means (a shortcut), also while the button is disabled: the handler runs,
    // then the action if the data set's state allows it now. True when the action ran.
    bool performClick();

Q_SIGNALS:
    // The action ran to its end.
    void actionPerformed();

private:
    class Link;

    void updateEnabled();
    void run();

    Action m_action;
    std::unique_ptr<Link> m_link;
    ClickHandler m_onClick;
};

// The toolbar's data buttons are also known as navigation buttons.
using DBNavButton = DBSpeedButton;

Q_DECLARE_OPERATORS_FOR_FLAGS(DBSpeedButton::Reasons)

} // namespace platform
