// The base data form FrmBaseData as widgets: the top band with the toolbar, the margins, the client
// panel a descendant fills, the status line bsSkinStatusPanel1, and the seven actions with their
// shortcuts. It shows what its logic (a BaseDataFormLogic) says and forwards every click to it:
//  - the ten data buttons are DBSpeedButtons on the logic's DataSource1: a click runs the logic's
//    click handler (the permission gate, which throws Abort on refusal) and then the button's own
//    data set action; a shortcut clicks its button also while the button is disabled;
//  - "查詢F1", "列印F2" and "關閉" call the logic's click();
//  - the logic's status text, close and minimise requests reach the status line and the window.
// The show step runs once, when the form first becomes visible; its error is kept for whoever
// showed the form (showStepError()), never shown here, because exceptions must not cross Qt's
// event dispatch. Every other command a user starts stops silently on Abort and shows any other
// error once, through the form's prompter.
#pragma once

#include "baseform/BaseDataFormLogic.h"
#include "platform/dbwidgets/QtPrompter.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QHBoxLayout;
class QLabel;

class TFormBaseData : public QWidget
{
    Q_OBJECT

public:
    using Button = baseform::BaseDataFormLogic::Button;
    static constexpr int ButtonCount = int(Button::Close) + 1;

    ~TFormBaseData() override;

    baseform::BaseDataFormLogic *logic() const { return m_logic.get(); }
    // The prompter the form's rules talk through: the form's own QtPrompter, or the one given.
    platform::Prompter &prompter() const { return *m_prompter; }

    // --- Regions --------------------------------------------------------------------------------
    QWidget *topBand() const { return m_topBand; }
    QWidget *toolbarPanel() const { return m_toolbarPanel; }
    QWidget *clientPanel() const { return m_clientPanel; }
    QLabel *statusPanel() const { return m_statusPanel; }
    // Places a panel of the descendant in the status line, to the right of bsSkinStatusPanel1.
    void addStatusPanel(QWidget *panel);

    // --- Toolbar and actions ----------------------------------------------------------------------
    QAbstractButton *button(Button button) const { return m_buttons[int(button)]; }
    // ActionNew, ActionDelete, ActionEdit, ActionPost, ActionCancel, ActionSearch, ActionPrint.
    QList<QAction *> actions() const { return m_actions; }
    // Clicks a button as its shortcut does: also while it is disabled.
    void clickButton(Button button);

    // --- Showing and closing ----------------------------------------------------------------------
    // The show step's error, empty when it completed (or has not run yet).
    QString showStepError() const { return m_showStepError; }
    bool isShowStepDone() const { return m_showStepRan && m_showStepError.isEmpty(); }
    // 0 unless something set the OK result (1).
    int modalResult() const { return m_modalResult; }
    void setModalResult(int result) { m_modalResult = result; }
    // Closes the enclosing child window when there is one, otherwise the form itself.
    void closeForm();
    // The window that minimises and closes: the enclosing child window or the form.
    QWidget *enclosingWindow() const;

    // Runs a command the user started: true when it completed. Abort stops it silently (the rule
    // has told the user why); any other error is shown once, through the prompter.
    bool runCommand(const std::function<void()> &command);

protected:
    // The form shows its messages through its own QtPrompter.
    explicit TFormBaseData(QWidget *parent = nullptr);
    // The form shows its messages through prompter, which must outlive it (tests).
    TFormBaseData(platform::Prompter &prompter, QWidget *parent = nullptr);

    // Binds the toolbar, the shortcuts, the status line and the logic's requests to the logic the
    // descendant created; the form owns it from now on.
    void attachLogic(std::unique_ptr<baseform::BaseDataFormLogic> logic);
    // Destroys the widgets, then the logic (their data sources live in it). A descendant calls it
    // from its destructor so that nothing reaches its widgets half destroyed.
    void destroyContents();
    // Frees the form (or its child window) once control returns to the event loop.
    void releaseForm();

    QHBoxLayout *topBandLayout() const { return m_topBandLayout; }

    // The descendant's close step; runs once, from the first close event.
    virtual void closeStep() {}

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildRegions();
    void buildToolbar();
    void buildActions();
    void bindLogic();
    // The logic's click handler of a data button (the gate); errors other than Abort are shown
    // here and turned into Abort, so that the button's action does not run.
    void runGate(Button button);

    platform::QtPrompter m_ownPrompter;
    platform::Prompter *m_prompter;
    std::unique_ptr<baseform::BaseDataFormLogic> m_logic;

    QWidget *m_topBand = nullptr;
    QHBoxLayout *m_topBandLayout = nullptr;
    QWidget *m_toolbarPanel = nullptr;
    QWidget *m_clientPanel = nullptr;
    QLabel *m_statusPanel = nullptr;
    QHBoxLayout *m_statusLine = nullptr;
    std::array<QAbstractButton *, ButtonCount> m_buttons{};
    QList<QAction *> m_actions;

    QString m_showStepError;
    bool m_showStepRan = false;
    bool m_closeStepRan = false;
    int m_modalResult = 0;
};
