// The logic of the base data form TFormBaseData, without widgets: the permission gate in front of
// every toolbar command, the data set action each toolbar button performs, the status text that
// follows the state of DataSource1's data set, and the one-second timer that closes a form the
// user may not browse.
//
// How the widget layer uses it:
//  - a toolbar button's click and its shortcut (F5..F9, F1, F2; also while the button is disabled)
//    both call click(button); isEnabled(button) says whether the button shows enabled, and
//    buttonsChanged() says when to ask again;
//  - statusText() / statusTextChanged() drive the status line bsSkinStatusPanel1;
//  - closeRequested() closes the form (the close step runs from the form's close event);
//    minimizeRequested() minimises it;
//  - a handler that throws platform::Abort has already told the user; show nothing more. Other
//    exceptions (database, file, data set errors) carry a message to show once.
//
// Descendants override the virtual click handlers, FormShow and DataSource1StateChange; each
// override forwards to a method of the descendant that does the base's part first (the gate, the
// browse-right check, the status text): a refused gate throws Abort, so the descendant's part
// does not run.
#pragma once

#include "baseform/PowerTable.h"
#include "platform/dataset/DataSetState.h"
#include "platform/dataset/DataSource.h"

#include <QObject>
#include <QString>
#include <QTimer>

namespace platform {
class ClientDataSet;
class Prompter;
} // namespace platform

namespace baseform {

class BaseDataFormLogic : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)

public:
    // The toolbar, left to right.
    enum class Button {
        New,     // dbSBtnNew1 "新增F5", insert, S_INSERT
        Delete,  // dbSBtnDelete1 "刪除F6", delete without a question, S_DELETE
        Edit,    // dbSBtnEdit "修改F7", edit, S_EDIT
        Save,    // dbSBtnSave "儲存F8", post, S_POST
        Cancel,  // dbSBtnCancel "還原F9", cancel, never gated
        Refresh, // dbSBtnRefresh "更新", refresh, never gated
        First,   // dbSBtnFirst "首筆", S_BROWSE
        Prior,   // dbSBtnPrior "前筆", S_BROWSE
        Next,    // dbSBtnNext "次筆", S_BROWSE
        Last,    // dbSBtnLast "末筆", S_BROWSE
        Search,  // SpeedButton1 "查詢F1", the descendant's search, S_BROWSE
        Print,   // SpeedButton2 "列印F2", the descendant's printing, S_PRINT
        Close,   // SpeedButtonN "關閉", closes the form
    };
    Q_ENUM(Button)

    // Creating the form (FormCreate): loads Power.dat from the host directory into CDS_Power.
    // Throws platform::FileError when it is missing or unreadable. formName is the component name
    // the rights are looked up by ("FormDrovemarle").
    BaseDataFormLogic(const QString &formName, const QString &hostDir, platform::Prompter &prompter,
                      QObject *parent = nullptr);
    ~BaseDataFormLogic() override;

    const QString &formName() const { return m_formName; }
    const QString &hostDir() const { return m_hostDir; }
    platform::Prompter &prompter() const { return m_prompter; }
    PowerTable &powerTable() { return m_power; }
    int GetPower(const QString &formName, const QString &rightName) const
    {
        return m_power.GetPower(formName, rightName);
    }

    // The toolbar's data source; a descendant binds it to its main data set.
    platform::DataSource &DataSource1() { return m_dataSource1; }

    // --- Toolbar --------------------------------------------------------------------------------
    // The caption, the component name, the hint ("" when none) and the right asked on click (""
    // when never gated) of a button.
    static QString caption(Button button);
    static QString componentName(Button button);
    static QString hint(Button button);
    static QString rightOf(Button button);
    // Whether the button shows enabled, from DataSource1's data set and the disable reasons
    // (read-only, editing, not editing, empty, at beginning, at end). A data button without an
    // open data set is disabled; Search, Print and Close are always enabled.
    bool isEnabled(Button button) const;

    // A click (or the button's shortcut): runs the button's click handler (the permission gate
    // and the descendant's part), then, for a data button, its data set action when the button is
    // enabled at that moment (a disabled action does nothing). Returns false when the handler
    // stopped silently (refused); errors propagate.
    bool click(Button button);

    // The click handlers. Each gated one asks GetPower(formName(), right); without the right it
    // shows "權限不足...!" (information box) and throws platform::Abort.
    virtual void dbSBtnNew1Click();
    virtual void dbSBtnDelete1Click();
    virtual void dbSBtnEditClick();
    virtual void dbSBtnSaveClick();
    virtual void dbSBtnFirstClick();
    virtual void dbSBtnPriorClick();
    virtual void dbSBtnNextClick();
    virtual void dbSBtnLastClick();
    // The search and the print command: the gate only; descendants add their command after it.
    virtual void SpeedButton1Click();
    virtual void SpeedButton2Click();
    // "關閉": asks for the form to be closed (closeRequested).
    virtual void SpeedButtonNClick();

    // --- Showing ----------------------------------------------------------------------------------
    // The base show step: without the browse right, arms Timer1 (once per showing).
    virtual void FormShow();
    // One second after it was armed: disables the timer, shows "權限不足", asks the view to
    // minimise and to close the form.
    void Timer1Timer();
    bool isTimerArmed() const { return m_timer.isActive(); }
    QTimer &Timer1() { return m_timer; }

    // --- Status ---------------------------------------------------------------------------------
    // "資料檢視狀態..." browsing, "資料編輯狀態..." editing, "資料新增狀態..." inserting; other
    // states leave the text as it was.
    virtual void DataSource1StateChange();
    QString statusText() const { return m_statusText; }
    static QString statusTextFor(platform::DataSetState state); // empty for other states

signals:
    void statusTextChanged(const QString &text);
    // The enabled state of the toolbar may have changed (state, current row or rows changed).
    void buttonsChanged();
    void closeRequested();
    void minimizeRequested();

protected:
    // The gate: nothing when the form has the right, otherwise "權限不足...!" and Abort.
    void requireRight(const QString &rightName);
    // The base show step: without the browse right, Timer1 is armed (once per showing).
    void checkBrowseRight();
    // The status text follows DataSource1's state.
    void showStateText();
    // The data set action of a data button on DataSource1's data set.
    void runDataSetAction(Button button);

private:
    void runClickHandler(Button button);
    // Timer1's end: the timer stops, "權限不足" is shown, the form minimised and closed.
    void refuseBrowsing();

    QString m_formName;
    QString m_hostDir;
    platform::Prompter &m_prompter;
    PowerTable m_power;
    platform::DataSource m_dataSource1;
    QTimer m_timer;
    QString m_statusText;
};

} // namespace baseform
