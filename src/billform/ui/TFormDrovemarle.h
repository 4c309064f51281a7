// The consignment-return bill form FrmDrovemarle as widgets, on top of the base data form: the top
// band's additions (the query-menu button over "查詢F1", the month button "年月選擇" with the
// period beneath it, the purchase-kind group "進退單別"), the page control with the working page
// "基本模式(&X)" (header, line grid, footer), the hidden page "便捷模式(&Y)" and the voucher page
// "傳票資料", the popup menus, Ctrl+F1 and the form's keyboard rules. Everything it does is the
// logic's (DrovemarleFormLogic): the widgets show the data sets and the view state and forward
// every command.
//
// Life: the constructor is the creation step (it throws, leaving nothing, when it fails); the
// show step runs when the form first becomes visible (showStepError() tells how it ended); the
// close step runs from the first close event and then frees the form, or its child window.
#pragma once

#include "baseform/ui/QtProgressReport.h"
#include "baseform/ui/TFormBaseData.h"
#include "platform/desktop/LibraryCaller.h"
#include "platform/desktop/ProgramStarter.h"

#include <QPointer>
#include <memory>

class DrovemarleFooterPanel;
class DrovemarleHeaderPanel;
class DrovemarleMenus;
class FormKeyRules;
class QColor;
class QKeyEvent;
class QTabWidget;

namespace billform {
class DrovemarleFormLogic;
}

namespace platform {
class DBGrid;
}

class TFormDrovemarle : public TFormBaseData
{
    Q_OBJECT

public:
    // Creates the form with its own QtPrompter, reading the host directory's files and database.
    explicit TFormDrovemarle(QWidget *parent = nullptr);
    // The same, talking to the user through prompter, which must outlive the form (tests).
    explicit TFormDrovemarle(platform::Prompter &prompter, QWidget *parent = nullptr);
    ~TFormDrovemarle() override;

    billform::DrovemarleFormLogic &formLogic() const { return *m_logic; }
    QTabWidget *pageControl() const { return m_pages; }
    platform::DBGrid *lineGrid() const { return m_grid; }
    DrovemarleMenus *menus() const { return m_menus; }

    // Moves the focus to the next (or previous) control in tab order, as Tab (Shift+Tab) does.
    void selectNext(bool forward);

    // The form's client area opens at 804 x 509 (a child window takes its widget's size hint).
    QSize sizeHint() const override;

    // The background of the quantity cell of a line beyond a return limit; the status line's
    // panel "ReturnCheckPanel" says which limit and by how much.
    static QColor returnCheckTint();

protected:
    void closeStep() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void create();
    void buildTopBand();
    void buildPages();
    QWidget *buildWorkingPage();
    void buildLineGrid(QWidget *page);
    void buildReturnChecks();
    void buildAction1();
    void buildKeyRules();
    void buildCommandKeys();
    void bindLogic();
    void gridEditButtonClicked(int column);
    // True when the key is held back by the key rule.
    bool gridKeyPressed(QKeyEvent *event);
    void placeQueryMenuButton();

    billform::DrovemarleFormLogic *m_logic = nullptr;
    QTabWidget *m_pages = nullptr;
    DrovemarleHeaderPanel *m_header = nullptr;
    DrovemarleFooterPanel *m_footer = nullptr;
    platform::DBGrid *m_grid = nullptr;
    DrovemarleMenus *m_menus = nullptr;
    FormKeyRules *m_keyRules = nullptr;
    // The companion libraries are called through this while the form lives.
    std::unique_ptr<platform::LibraryCaller> m_libraryCaller;
    std::unique_ptr<baseform::QtProgressReport> m_progress;
    // The companion programs are started through this while the form lives.
    std::unique_ptr<platform::ProgramStarter> m_programStarter;
    QWidget *m_queryMenuButton = nullptr;
    // The working page's control that had the keyboard last.
    QPointer<QWidget> m_workingFocus;
};
