// The bill form TFormDrovemarle without widgets: it owns the connections and the data sets of the
// form, reads and writes the module's BillSettings, holds the view state, runs the show step and
// the close step, and offers every command of the form's buttons and menus by its handler name.
// Each handler forwards in one line to the method, here or in the class the work belongs to, that
// says what it does.
//
// Life of a form, as the module drives it:
//   DrovemarleFormLogic logic(hostDir, prompter);   // creation: Power.dat, connection, lookup lists
//   // the widget binds DataSource1(), dataSets().DS_InstorageSub, viewState() ...
//   logic.FormShow();     // when the form becomes visible: settings, header list, Bill.ini
//   logic.click(Button::New); logic.N9Click(); ...        // user commands
//   logic.FormClose();    // when the form closes: Bill.ini written, then freeRequested()
// Every step throws on a database or file error with the layer's message (the form does not
// finish opening); platform::Abort is a silent stop after a message already shown.
#pragma once

#include "baseform/BaseDataFormLogic.h"
#include "billform/DrovemarleViewState.h"
#include "billform/HeaderRules.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

namespace data {
class BillDataSets;
class BrowsingConnection;
class WritingConnection;
} // namespace data

namespace bill {
class BillCommands;
class BillSaving;
class ChangeGuards;
} // namespace bill

namespace lines {
class LineChangeGuards;
class LineEntry;
class LineGridInteraction;
class ProductMaintenance;
} // namespace lines

namespace platform {
class BusyCursor;
class Desktop;
class ProgressReport;
class ProgramStarter;
} // namespace platform

namespace settings {
struct BillSettings;
}

namespace billform {

class QueryCommands;
class CompanionCommands;
class ProductMaintenanceLibrary;
class QueryDialogs;

class DrovemarleFormLogic : public baseform::BaseDataFormLogic
{
    Q_OBJECT

public:
    static QString componentName(); // "FormDrovemarle"
    static QString baseCaption();   // "寄賣退貨作業"

    // The controls that Action1 (Ctrl+F1) distinguishes by focus.
    enum class FocusedControl { SupplierCombo, EmployeeCombo, DepartmentCombo, LineGrid, Other };

    // Creates the form's logic: loads Power.dat from hostDir (base creation step), opens the
    // browsing connection from hostDir's connections file and opens the lookup lists
    // (CDS_Provider, CDS_Employee, CDS_AccDep, CDS_PROJ). Throws platform::FileError,
    // data::ConfigError or data::FbError; nothing is left open then. DataSource1 shows
    // CDS_Instorage. settings defaults to the module's one record.
    DrovemarleFormLogic(const QString &hostDir, platform::Prompter &prompter,
                        settings::BillSettings &settings, QObject *parent = nullptr);
    DrovemarleFormLogic(const QString &hostDir, platform::Prompter &prompter, QObject *parent = nullptr);
    ~DrovemarleFormLogic() override;

    settings::BillSettings &billSettings() const { return m_settings; }
    data::BillDataSets &dataSets() const { return *m_data; }
    data::BrowsingConnection &browsingConnection() const { return *m_browsing; }
    // SQLConnection2, opened on demand by the commands that write.
    data::WritingConnection &writingConnection() const { return *m_writing; }
    DrovemarleViewState &viewState() { return m_view; }
    // The line rules, totals and product resolution bound to the line list.
    lines::LineEntry &lineEntry() const { return *m_lineEntry; }
    // The line grid's menus, keys, hints and sorting; the line change guards bound to the line
    // list's BeforeEdit, BeforeInsert and BeforeDelete.
    lines::LineGridInteraction &lineGrid() const { return *m_lineGrid; }
    lines::LineChangeGuards &lineGuards() const { return *m_lineGuards; }
    // Where key strokes and other desktop requests go: the focused control by default.
    void setDesktop(platform::Desktop &desktop);
    // Where an order by a grid title that reads the rest of the lines shows its progress (none:
    // it reads without showing it).
    void setProgressReport(platform::ProgressReport *report);
    // The product-maintenance library offered for an unknown code (unit mode 1); the host
    // directory's library (through companions()) by default.
    void setProductMaintenance(lines::ProductMaintenance *maintenance);
    // Printing, the send-check program, the maintenance, purchase-history and handheld-terminal
    // libraries, and the supplier code published to the purchase-history window.
    CompanionCommands &companions() const { return *m_companions; }
    // The rules behind the header controls (new-header defaults, supplier, buyer, source order,
    // project, allowance, return mode, bill-date entry, display refresh), installed at creation.
    HeaderRules &headerRules() const { return *m_headerRules; }
    // The supplier search and project picker dialogs; none by default (the commands do nothing).
    void setHeaderDialogs(HeaderDialogs *dialogs) { m_headerRules->setDialogs(dialogs); }
    // The dialogs of the query commands (bill, line and product searches, purchase history); they
    // also become the header rules' dialogs. None by default (the query commands do nothing).
    void setQueryDialogs(QueryDialogs *dialogs);
    QueryDialogs *queryDialogs() const { return m_queryDialogs; }
    // The query commands behind "查詢F1", the query menu, the product-code cell's searches and
    // "歷史進價".
    QueryCommands &queryCommands() const { return *m_queryCommands; }
    // Saving: the header's pre-post and post-post handlers and the bill date's day row, with the
    // hourglass of the application and the transfer program started detached by default. With
    // Bill.ini's RETURN_CONFIRM on, a bill with a line beyond the return limits is saved only
    // after Yes to the return checks' question.
    bill::BillSaving &billSaving() const { return *m_saving; }
    // The edit and delete guards, bound to the header list's BeforeEdit and BeforeDelete (so
    // they run after the toolbar's gate), and the deletion of a bill.
    bill::ChangeGuards &changeGuards() const { return *m_guards; }

    // --- Show and close -------------------------------------------------------------------------
    // The show step, in this order: the base step (the browse right); the bill kind and the
    // caption; the period and its label; the header list of the bill kind (its lines load);
    // user and store; the warehouse list; Quarvix.dat; the SYS_FORMDATA row; the purchase-kind
    // question when INBILL_AUTOSHOW is exactly "True"; the number formats; the accounting-link box;
    // Bill.ini; the last-input-column box. A failing step ends it with its error; the steps done
    // stay done.
    void FormShow() override;
    // The close step: writes PID_CLASS, SUBGRID_INDEX (-1 when none), acc_check (1/0) and
    // RETURN_CONFIRM (1/0, as the show step read it) into Bill.ini, then asks for the form to be
    // freed (freeRequested). When the show step ended before it had read Bill.ini, nothing is
    // written (the user's saved choices stay). Throws
    // platform::FileError when Bill.ini cannot be written; freeRequested has been emitted then.
    void FormClose();

    // --- Toolbar (base handlers plus the form's part) -------------------------------------------
    void SpeedButton1Click() override; // the gate, then the bill search
    void SpeedButton2Click() override; // the gate, then printing
    // The base status text; then: insert state asks for the focus in MaskEdit1
    // (focusRequested("MaskEdit1")); "單據覆製" is enabled only while browsing.
    void DataSource1StateChange() override;

    // --- Buttons of the header and footer -------------------------------------------------------
    // "單號搜尋": the bill of the typed number, whatever its kind; the period list when none.
    void SpeedButton3Click();
    void SpeedButton4Click(); // "單據回傳確認": the send-check program
    // "日期異動": after a Yes, the stored bill's ACC_DATE becomes the accounting-date picker's date
    // (the view state's accDatePickerText) and the header list is re-read; no guard runs.
    void SpeedButton5Click();
    void bsSkinButton1Click(); // "盤點機讀取": handheld-terminal import
    void bsSkinButton2Click(); // "單據覆製": copy the current bill into a new one (browsing only)
    // The focus leaves the bill-date picker showing pickerDate: while inserting, a date before the
    // new-bill closing is refused (Abort) and the focus goes back to the picker.
    void bsSkinDBDateEdit1Exit(const QDate &pickerDate);
    void bsSkinDBEdit14ButtonClick();          // pick a project
    void supplierLabelDblClick();              // double click on "廠商編號": supplier maintenance
    void Action1Execute(FocusedControl focus); // Ctrl+F1: maintenance libraries

    // --- Menus ----------------------------------------------------------------------------------
    // bsSkinPopupMenu1 (line grid): "新增明細" (a new line before the current one), "刪除明細"
    // (after Yes, the current line goes), "取消編輯" (its pending changes are dropped).
    void N1Click();
    void N2Click();
    void N3Click();
    // PopupUnit: the three unit entries; each puts the line into editing and sets V_UNIT to the
    // entry's caption.
    void N11Click();
    void N21Click();
    void N31Click();
    // bsSkinPopupMenuCode: "單品查詢", "包裝查詢", "歷史商品".
    void MenuItem1Click();
    void MenuItem2Click();
    void historyProductClick();
    // bsSkinPopupMenu2 "年月選擇": "01".."12" (month 1..12), "本月", "上年度", "次年度".
    void monthItemClick(int month);
    void thisMonthClick();
    void priorYearClick();
    void nextYearClick();
    // bsSkinPopupMenu3 (top band): "歷史進價".
    void N8Click();
    // bsSkinPopupMenu4 (query menu over "查詢F1"): "主檔查詢", "子檔查詢", "篩選查詢".
    void N9Click();
    void N10Click();
    void N12Click();

    // --- Line grid ------------------------------------------------------------------------------
    // The ellipsis of the current cell: TEMPPRODID asks for the product-code menu, V_UNIT captions
    // the unit menu from the line and asks for it (popupRequested).
    void bsSkinDBGrid1EditButtonClick(const QString &fieldName);
    // A title click: the lines ordered by that column's field (序: entry order).
    void bsSkinDBGrid1TitleClick(const QString &fieldName);
    // A key typed (a character; Enter is '\r') in the grid or in the header boxes sharing its key
    // handler, with the grid's current column: Enter moves on, and past the last-input column
    // the grid wraps to the next line's product code (key strokes to the desktop).
    // True when the key is held back (sent again once the cursor has wrapped to the next line).
    bool bsSkinDBGrid1KeyPress(QChar key, int gridColumn);
    // The mouse moved over the grid with the cell cursor in currentField: the grid hint is
    // withdrawn and set again (stock for V_QTY, prices for V_PRICE, none otherwise).
    void bsSkinDBGrid1MouseMove(const QString &currentField);
    // The mouse over the top band (the supplier code to the purchase-history window) and pressed
    // on "關閉" (the word "Close").
    void bandMouseMove();
    void SpeedButtonNMouseDown();

signals:
    // Move the input focus to the control of that component name.
    void focusRequested(const QString &componentName);
    // Drop down the list of the control of that component name.
    void dropDownRequested(const QString &componentName);
    // Pop up the menu of that component name at the mouse cursor.
    void popupRequested(const QString &menuName);
    // The close step is done: free the form.
    void freeRequested();
    // Show the form's contents now (a long import shows each line as it is added).
    void repaintRequested();

private:
    void bindHandlers();
    void runShowStep();
    void runCloseStep();
    void gateAndSearchBills();
    void gateAndPrint();
    void followHeaderState();
    void copyBrowsedBill();
    void checkLeftBillDate(const QDate &pickerDate);
    void maintainForFocus(FocusedControl focus);
    void popUpCellMenu(const QString &fieldName);
    void showStepCaption();
    void showStepPeriod();
    void showStepWarehouses();
    void showStepRegisterForm();
    bool formIsRegistered(); // whether SYS_FORMDATA holds the form's row
    void showStepPurchaseKind();
    void showStepNumberFormats();
    void showStepAccountingLink();
    void showStepBillIni();
    void makeBillSaving(const QString &hostDir, platform::Prompter &prompter);
    void makeCompanions(const QString &hostDir);

    settings::BillSettings &m_settings;
    DrovemarleViewState m_view;
    bool m_choicesShown = false;   // the show step has put Bill.ini's choices into the view
    bool m_returnConfirm = false;  // Bill.ini's RETURN_CONFIRM: the return checks ask before a save
    QStringList m_settingProblems; // the settings values the show step left out, shown once at its end
    std::unique_ptr<data::BrowsingConnection> m_browsing;
    std::unique_ptr<data::WritingConnection> m_writing;
    std::unique_ptr<data::BillDataSets> m_data;
    std::unique_ptr<platform::Desktop> m_focusDesktop;
    std::unique_ptr<lines::LineEntry> m_lineEntry;         // goes before the data sets it is bound to
    std::unique_ptr<lines::LineChangeGuards> m_lineGuards; // unbinds its handlers too
    std::unique_ptr<lines::LineGridInteraction> m_lineGrid;
    std::unique_ptr<platform::ProgramStarter> m_programStarter;
    std::unique_ptr<platform::BusyCursor> m_busyCursor;
    std::unique_ptr<bill::BillSaving> m_saving;   // goes first: it unbinds its handlers from the header list
    std::unique_ptr<bill::ChangeGuards> m_guards; // unbinds its handlers too
    std::unique_ptr<bill::BillCommands> m_commands;
    std::unique_ptr<HeaderRules> m_headerRules;      // goes before saving, for the same reason
    std::unique_ptr<CompanionCommands> m_companions; // unbinds its data source from the header list
    std::unique_ptr<ProductMaintenanceLibrary> m_productMaintenance;
    QueryDialogs *m_queryDialogs = nullptr;
    std::unique_ptr<QueryCommands> m_queryCommands;
};

} // namespace billform
