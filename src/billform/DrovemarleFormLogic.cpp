// The bill form's logic: creation, the show step, the close step and the form's commands.
#include "billform/DrovemarleFormLogic.h"

#include "bill/BillCommands.h"
#include "bill/BillSaving.h"
#include "bill/ChangeGuards.h"
#include "billform/CompanionCommands.h"
#include "billform/LineGridColumns.h"
#include "billform/PeriodBrowsing.h"
#include "billform/ProductMaintenanceLibrary.h"
#include "billform/QueryCommands.h"
#include "billform/QueryDialogs.h"
#include "data/BrowsingConnection.h"
#include "data/FbError.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "data/WritingConnection.h"
#include "lines/BillTotals.h"
#include "lines/LineChangeGuards.h"
#include "lines/LineEntry.h"
#include "lines/LineGridInteraction.h"
#include "lines/ReturnLimits.h"
#include "platform/core/Abort.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/DetachedProgramStarter.h"
#include "platform/desktop/FocusKeyDesktop.h"
#include "platform/desktop/OverrideBusyCursor.h"
#include "platform/desktop/Prompter.h"
#include "records/BillDataSets.h"
#include "settings/BillIni.h"
#include "settings/BillKindIni.h"
#include "settings/BillSettings.h"
#include "settings/NumberFormats.h"
#include "settings/ParameterTable.h"
#include "settings/QuarvixIni.h"

#include <QDate>

namespace billform {

namespace {

// Builds the parts behind the bill form, joins them through callbacks, and hands the form's
// clicks, keys and menu choices on to them. The constructor opens the browsing connection first
// and then makes the data sets and the objects that work on them. The show step fills the shared
// settings and the view from files and the database, and the close step writes the user's choices
// back if the show step got far enough to read them. Focus, popup, repaint and closing are asked
// for by signals, so the widgets themselves stay outside this class.
const QString kWarehousesSql = QStringLiteral("SELECT STOCK_ID FROM STOCK_ITEM ORDER BY STOCK_ID");
const QString kFindFormSql =
    QStringLiteral("SELECT FORM_NAME FROM SYS_FORMDATA WHERE FORM_NAME = :FORM_NAME");
const QString kRegisterFormSql =
    QStringLiteral("INSERT INTO SYS_FORMDATA (FORM_NAME, FORM_CAPTION, MASTER_TABLE) "
                   "VALUES (:FORM_NAME, :FORM_CAPTION, :MASTER_TABLE)");

void setFormat(platform::ClientDataSet &dataSet, const char *fieldName, const QString &format)
{
    // The field is used without a check, so the name has to be one of the data set's fields.
    dataSet.fieldByName(QString::fromLatin1(fieldName))->setDisplayFormat(format);
}

} // namespace

QString DrovemarleFormLogic::componentName()
{
    return QStringLiteral("FormDrovemarle");
}

QString DrovemarleFormLogic::baseCaption()
{
    return QStringLiteral("寄賣退貨作業");
}

// Takes the settings from BillSettings::instance(); the other constructor lets the caller supply a
// settings object, which is held by reference and must outlive the form logic.
DrovemarleFormLogic::DrovemarleFormLogic(const QString &hostDir, platform::Prompter &prompter,
                                         QObject *parent)
    : DrovemarleFormLogic(hostDir, prompter, settings::BillSettings::instance(), parent)
{
}

// The order of the steps matters. The connections come before the data sets, the line entry before
// the header rules that take its totals, and makeBillSaving() before makeCompanions(), which uses
// the program starter and the busy cursor made there.
DrovemarleFormLogic::DrovemarleFormLogic(const QString &hostDir, platform::Prompter &prompter,
                                         settings::BillSettings &settings, QObject *parent)
    : BaseDataFormLogic(componentName(), hostDir, prompter, parent), m_settings(settings)
{
    m_view.setCaption(baseCaption());
    m_browsing = std::make_unique<data::BrowsingConnection>(hostDir);
    m_writing = std::make_unique<data::WritingConnection>(hostDir);
    m_browsing->open();
    // INPDLINE is passed as a question, not as a value, because the show step reads the settings
    // after this point; the data sets then see the current setting whenever they ask.
    m_data = std::make_unique<data::BillDataSets>(*m_browsing, [this] { return m_settings.INPDLINE == 1; });
    m_data->openLookupLists();
    DataSource1().setDataSet(&m_data->CDS_Instorage);
    m_focusDesktop = std::make_unique<platform::FocusKeyDesktop>();
    lines::LineViewHooks view;
    // The view callbacks capture this object and read m_view when they run, so the line entry
    // works with the product code choice of that moment.
    view.productCodeIndex = [this] { return m_view.productCodeIndex(); };
    view.setUnitMenuCaptions = [this](const QStringList &captions) { m_view.setUnitMenuCaptions(captions); };
    view.showReturnFindings = [this](const lines::ReturnFindings &findings) {
        m_view.setReturnFindings(findings);
    };
    m_lineEntry = std::make_unique<lines::LineEntry>(*m_data, m_settings, prompter, *m_focusDesktop, view);
    m_lineGuards =
        std::make_unique<lines::LineChangeGuards>(m_data->CDS_Instorage, m_data->CDS_InstorageSub, prompter);
    m_lineGuards->install();
    m_lineGrid = std::make_unique<lines::LineGridInteraction>(*m_data, prompter, *m_focusDesktop);
    makeBillSaving(hostDir, prompter);
    m_headerRules =
        std::make_unique<HeaderRules>(*m_data, m_settings, m_view, prompter, m_lineEntry->totals());
    // The signals are connected before install(), so that a request the header rules make from
    // then on reaches the form.
    connect(m_headerRules.get(), &HeaderRules::focusRequested, this, &DrovemarleFormLogic::focusRequested);
    connect(m_headerRules.get(), &HeaderRules::dropDownRequested, this,
            &DrovemarleFormLogic::dropDownRequested);
    m_headerRules->install();
    makeCompanions(hostDir);
    m_queryCommands = std::make_unique<QueryCommands>(*m_data, m_view);
}

// Makes the saving side: the hooks into the view and the line entry, the saving itself, the change
// guards and the bill commands. It has to run after m_lineEntry exists, since the hooks use it
// without a check when they are called.
void DrovemarleFormLogic::makeBillSaving(const QString &hostDir, platform::Prompter &prompter)
{
    bill::BillViewHooks saveView;
    saveView.billDateText = [this] { return m_view.maskEdit1Text(); };
    saveView.accountingLinkTicked = [this] { return m_view.accLinkChecked(); };
    saveView.showVoucher = [this](const bill::Voucher &voucher) {
        m_view.setVoucherId(voucher.masterBillId);
        m_view.setVoucherMark(voucher.remark);
        m_view.setVoucherDate(voucher.chgDate);
        m_view.setVoucherDepNo(voucher.depNo);
    };
    bill::LinePostHooks postHooks;
    // The saving knows the line rules and totals through these hooks alone; each looks up the line
    // entry's part at the time of the call.
    postHooks.taxKindItem = [this] { return m_lineEntry->totals().taxKindItem(); };
    postHooks.netCostStep = [this](int item) { m_lineEntry->rules().netCostStep(item); };
    postHooks.billPostStep = [this] { m_lineEntry->totals().billPostStep(); };
    postHooks.confirmReturnLimits = [this] {
        // Tested at each save and not when the hook is made, because the show step reads
        // m_returnConfirm from the form's ini file later. While it is false, the save goes on
        // without the question.
        if (m_returnConfirm)
            m_lineEntry->returnLimits().confirmBeforeSave(this->prompter());
    };
    postHooks.repostingLines = [this](bool reposting) {
        m_lineEntry->returnLimits().setRepostingLines(reposting);
    };
    // The starter and the cursor are made before the saving, which receives references to them.
    // makeCompanions() passes the same two objects on, so they are shared and have to live as long
    // as their users.
    m_programStarter = std::make_unique<platform::DetachedProgramStarter>(hostDir);
    m_busyCursor = std::make_unique<platform::OverrideBusyCursor>();
    m_saving = std::make_unique<bill::BillSaving>(*m_data, m_settings, *m_writing, prompter, *m_busyCursor,
                                                  *m_programStarter, hostDir, saveView, postHooks);
    m_saving->install();
    // The guards get the bill date as a function, so they check the text standing in the entry at
    // that moment.
    m_guards = std::make_unique<bill::ChangeGuards>(*m_data, *m_writing, prompter,
                                                    [this] { return m_view.maskEdit1Text(); });
    m_guards->install();
    m_commands = std::make_unique<bill::BillCommands>(*m_data, prompter);
}

// Needs the starter and cursor from makeBillSaving() and the line entry from the constructor. It
// ends by giving the line entry a product maintenance that works through m_companions.
void DrovemarleFormLogic::makeCompanions(const QString &hostDir)
{
    m_companions = std::make_unique<CompanionCommands>(*m_data, m_settings, hostDir, prompter(),
                                                       *m_programStarter, *m_busyCursor);
    m_companions->setRepaint([this] { emit repaintRequested(); });
    m_companions->install();
    m_productMaintenance = std::make_unique<ProductMaintenanceLibrary>(*m_companions);
    m_lineEntry->setProductMaintenance(m_productMaintenance.get());
}

// The desktop goes to the line entry and the line grid, which were both built with m_focusDesktop;
// replacing it in one of them alone would leave them using different desktops.
void DrovemarleFormLogic::setDesktop(platform::Desktop &desktop)
{
    m_lineEntry->setDesktop(desktop);
    m_lineGrid->setDesktop(desktop);
}

void DrovemarleFormLogic::setProgressReport(platform::ProgressReport *report)
{
    m_lineGrid->setProgressReport(report);
}

// Takes the place of the library-backed maintenance that makeCompanions() set; this class does not
// take ownership of the object.
void DrovemarleFormLogic::setProductMaintenance(lines::ProductMaintenance *maintenance)
{
    m_lineEntry->setProductMaintenance(maintenance);
}

// The header rules and the query commands each keep their own pointer, so new dialogs must be set
// through here to reach both.
void DrovemarleFormLogic::setQueryDialogs(QueryDialogs *dialogs)
{
    m_queryDialogs = dialogs;
    m_headerRules->setDialogs(dialogs);
    m_queryCommands->setDialogs(dialogs);
}

DrovemarleFormLogic::~DrovemarleFormLogic()
{
    // The toolbar's source lets go of the header list before the data sets go.
    DataSource1().setOnStateChange({});
    DataSource1().setOnDataChange({});
    DataSource1().setDataSet(nullptr);
}

// --- Show step ----------------------------------------------------------------------------------

void DrovemarleFormLogic::FormShow()
{
    runShowStep();
}

// Runs the steps of showing the form in a fixed order. The right to browse is checked before
// anything is read, the caption step supplies the bill kind for opening the header list, and the
// settings are read before the steps that use decimals, ACC_LINK and INBILL_AUTOSHOW. An exception
// ends the sequence; on a first showing m_choicesShown then stays false, and closing writes
// nothing. Problems gathered along the way are shown together at the end.
void DrovemarleFormLogic::runShowStep()
{
    checkBrowseRight();
    // Values of the settings files that cannot fit where they end are left out and named once.
    m_settingProblems.clear();
    showStepCaption();
    showStepPeriod();
    // The list opens before Quarvix.dat is read, so the first showing in a process takes no line
    // snapshot of the first bill even when INPDLINE is 1.
    m_data->openHeadersOfKind(m_settings.billKind);
    settings::QuarvixIni::read(hostDir(), m_settings, &m_settingProblems);
    showStepWarehouses();
    settings::ParameterTable::read(hostDir(), m_settings, &m_settingProblems);
    showStepRegisterForm();
    showStepPurchaseKind();
    showStepNumberFormats();
    showStepAccountingLink();
    showStepBillIni();
    if (!m_settingProblems.isEmpty())
        prompter().warning(m_settingProblems.join(u'\n'));
}

void DrovemarleFormLogic::showStepCaption()
{
    // The kind is stored in the settings as well as shown, because opening the header list
    // afterwards selects by it.
    m_settings.billKind = settings::BillKindIni::readBillKind(hostDir(), &m_settingProblems);
    m_view.setCaption(m_settings.billKind + baseCaption());
}

void DrovemarleFormLogic::showStepPeriod()
{
    // The period is text with a four-digit year, a slash and a two-digit month, so March ends in
    // "/03". The same text is the starting point for the month and year menu items.
    m_settings.period = QDate::currentDate().toString(QStringLiteral("yyyy/MM"));
    m_view.setPeriodText(m_settings.period);
}

void DrovemarleFormLogic::showStepWarehouses()
{
    // Emptied before the query, so that a query that fails leaves no warehouses from an earlier
    // showing in the list.
    m_view.setWarehouseItems({});
    data::Statement &statement = m_data->prepared(kWarehousesSql);
    statement.open(m_browsing->readTransaction());
    QStringList items;
    while (statement.next())
        items.append(statement.text(QStringLiteral("STOCK_ID")));
    m_view.setWarehouseItems(items);
}

// Looks the form up by its component name. It may run twice in one showing, before the insert and
// again after a duplicate key.
bool DrovemarleFormLogic::formIsRegistered()
{
    data::Statement &find = m_data->prepared(kFindFormSql);
    find.bind(QStringLiteral("FORM_NAME"), componentName());
    find.open(m_browsing->readTransaction());
    const bool registered = find.next();
    // Closed before returning, so that the same prepared statement can be opened again by the next
    // look-up.
    find.close();
    return registered;
}

// Adds the form's row to SYS_FORMDATA when it has none. The caption stored is the one on show,
// bill kind included, so this step has to follow showStepCaption().
void DrovemarleFormLogic::showStepRegisterForm()
{
    if (formIsRegistered())
        return;
    data::Statement &insert = m_data->prepared(kRegisterFormSql);
    insert.bind(QStringLiteral("FORM_NAME"), componentName());
    insert.bind(QStringLiteral("FORM_CAPTION"), m_view.caption());
    insert.bind(QStringLiteral("MASTER_TABLE"), QStringLiteral("INSTORAGEBK_MASTER"));
    try {
        // The insert gets a read-write transaction of its own on the browsing connection. It is
        // declared inside the try block, so after a failure it is gone before the handler looks
        // the form up again.
        data::Transaction write(m_browsing->attachment(), data::TransactionKind::ReadWrite);
        insert.execute(write);
        write.commit();
    } catch (const data::FbError &e) {
        // Another workstation registered the form between the look-up and the insert (the first
        // showing on a new database, at two places at once): its row stands.
        if (!e.isDuplicateKey() || !formIsRegistered())
            throw;
    }
}

void DrovemarleFormLogic::showStepPurchaseKind()
{
    if (m_settings.INBILL_AUTOSHOW != QLatin1String("True"))
        return;
    // Cancelling gives the preset back; an answer that is not a whole number changes nothing.
    const QString answer =
        prompter().input(QStringLiteral("進貨單別"), QStringLiteral("0:聯採,1:自進"), QStringLiteral("1"));
    bool ok = false;
    // Blanks around the answer are ignored: " 0 " gives kind 0 and sets "U", and the preset "1"
    // sets "S". A number such as 2 is read without error but matches neither case, so buyClass
    // keeps its value.
    const int kind = answer.trimmed().toInt(&ok);
    if (!ok)
        return;
    if (kind == 0)
        m_settings.buyClass = QStringLiteral("U");
    else if (kind == 1)
        m_settings.buyClass = QStringLiteral("S");
}

// Gives the number fields of lines and header their display formats, from the decimals in the
// settings. It runs at each showing, after the settings were read, and changes how values are
// shown, not the values.
void DrovemarleFormLogic::showStepNumberFormats()
{
    using settings::NumberFormats;
    platform::ClientDataSet &lines = m_data->CDS_InstorageSub;
    platform::ClientDataSet &header = m_data->CDS_Instorage;
    const QString qty = NumberFormats::forDecimals(m_settings.Qty_Dot);
    const QString price = NumberFormats::forDecimals(m_settings.PRICE_DOT);
    const QString total = NumberFormats::forDecimals(m_settings.TOTAL_DOT);
    const QString tax = NumberFormats::forDecimals(m_settings.TAX_DOT);
    setFormat(lines, "V_QTY", qty);
    setFormat(lines, "V_PRICE", price);
    // The line amount follows the price decimals, while the header's sums below follow the total
    // decimals.
    setFormat(lines, "AMT", price);
    for (const char *name : {"TOTAL_AMT", "TOTAL_MONEY", "TOTAL_DISCOUNT", "SURPLUS"})
        setFormat(header, name, total);
    setFormat(header, "TOTAL_TAX", tax);
}

// Enables and ticks the accounting link together when ACC_LINK is "Y". The tick is just a starting
// value: showStepBillIni() runs later and replaces it with the saved choice.
void DrovemarleFormLogic::showStepAccountingLink()
{
    const bool offered = m_settings.ACC_LINK == QLatin1String("Y");
    m_view.setAccLinkEnabled(offered);
    m_view.setAccLinkChecked(offered);
}

void DrovemarleFormLogic::showStepBillIni()
{
    const QList<LineGridColumn> &columns = LineGridColumns::columns();
    // The reader is given the highest valid column index, one less than the count: with 12 columns
    // it is 11.
    const settings::BillFormChoices choices =
        settings::BillIni::read(hostDir(), componentName(), int(columns.size()) - 1, &m_settingProblems);
    m_view.setProductCodeIndex(choices.pidClass);
    // The saved tick is applied only where the link is offered; otherwise a tick saved earlier
    // would appear on the disabled box.
    if (m_settings.ACC_LINK == QLatin1String("Y"))
        m_view.setAccLinkChecked(choices.accCheck);

    QStringList titles;
    // The titles are taken in the order of the grid columns, so a position in this list is also
    // the column's index, which keyPress() gets as the last input column.
    for (const LineGridColumn &column : columns)
        titles.append(m_data->CDS_InstorageSub.fieldByName(column.fieldName)->displayLabel());
    m_view.setLastInputColumnItems({});
    m_view.setLastInputColumnItems(titles);
    // Set after the titles, since the index refers to the list that was just filled.
    m_view.setLastInputColumnIndex(choices.subgridIndex);
    m_returnConfirm = choices.returnConfirm;
    // Set last, once the view holds every choice that was read. runCloseStep() relies on it to
    // know that what the view shows may be written back.
    m_choicesShown = true;
}

// --- Close step ---------------------------------------------------------------------------------

void DrovemarleFormLogic::FormClose()
{
    runCloseStep();
}

// Saves the user's choices and asks for the form to be freed. The request goes out on each way
// through, with nothing to save, after a good write and after a failed one, so a settings file
// that cannot be written does not keep the form open.
void DrovemarleFormLogic::runCloseStep()
{
    // A form whose show step ended before the user's choices were read shows only defaults:
    // writing them would overwrite what the user had saved.
    if (!m_choicesShown) {
        emit freeRequested();
        return;
    }
    settings::BillFormChoices choices;
    choices.pidClass = m_view.productCodeIndex();
    choices.subgridIndex = m_view.lastInputColumnIndex();
    choices.accCheck = m_view.accLinkChecked();
    // This value has no counterpart in the view here; it is written back as it was read, so that
    // saving the other choices does not lose it.
    choices.returnConfirm = m_returnConfirm;
    try {
        settings::BillIni::write(hostDir(), componentName(), choices);
    } catch (...) {
        emit freeRequested();
        // The error is passed on after the request to free the form, so the caller still learns
        // that the choices were not saved.
        throw;
    }
    emit freeRequested();
}

// --- Toolbar ------------------------------------------------------------------------------------

void DrovemarleFormLogic::SpeedButton1Click()
{
    gateAndSearchBills();
}

void DrovemarleFormLogic::gateAndSearchBills()
{
    // The base class's step runs first, and the search is reached only if it returns normally; an
    // exception from it ends the click.
    BaseDataFormLogic::SpeedButton1Click();
    m_queryCommands->searchByMaster();
}

void DrovemarleFormLogic::SpeedButton2Click()
{
    gateAndPrint();
}

void DrovemarleFormLogic::gateAndPrint()
{
    // As with the search, an exception from the base class's step keeps the report program from
    // being started.
    BaseDataFormLogic::SpeedButton2Click();
    m_companions->print(componentName());
}

void DrovemarleFormLogic::DataSource1StateChange()
{
    followHeaderState();
}

// Follows each change of state of the header list. A new bill puts the focus in MaskEdit1, whose
// text the saving and the guards take as the bill date, and copying is enabled in the browse state
// alone, so it is off while a bill is being entered or edited.
void DrovemarleFormLogic::followHeaderState()
{
    showStateText();
    const platform::DataSetState state = DataSource1().state();
    if (state == platform::DataSetState::Insert)
        emit focusRequested(QStringLiteral("MaskEdit1"));
    m_view.setBillCopyEnabled(state == platform::DataSetState::Browse);
}

// --- Buttons, menus and the line grid -----------------------------------------------------------

void DrovemarleFormLogic::SpeedButton3Click()
{
    // The period query is handed over as a function, so the jump can reload the list with the
    // period and settings in force when it calls it.
    m_commands->jumpToBill([this] { PeriodBrowsing::periodQuery(*m_data, m_settings, m_view); });
}

void DrovemarleFormLogic::SpeedButton4Click()
{
    m_companions->sendCheck();
}

void DrovemarleFormLogic::SpeedButton5Click()
{
    m_commands->changeAccountingDate(m_view.accDatePickerText());
}

void DrovemarleFormLogic::bsSkinButton1Click()
{
    m_companions->readHandheldTerminal();
}

void DrovemarleFormLogic::bsSkinButton2Click()
{
    copyBrowsedBill();
}

void DrovemarleFormLogic::copyBrowsedBill()
{
    // The button is enabled only while browsing; a click reaching it otherwise does nothing.
    if (DataSource1().state() == platform::DataSetState::Browse)
        m_commands->copyBill();
}

void DrovemarleFormLogic::bsSkinDBDateEdit1Exit(const QDate &pickerDate)
{
    checkLeftBillDate(pickerDate);
}

void DrovemarleFormLogic::checkLeftBillDate(const QDate &pickerDate)
{
    try {
        // The guard refuses a date by throwing Abort; other exceptions pass through without moving
        // the focus.
        m_guards->checkNewBillDate(pickerDate);
    } catch (const platform::Abort &) {
        emit focusRequested(QStringLiteral("bsSkinDBDateEdit1"));
        // Thrown on after the focus request, so that whatever was to follow leaving the field is
        // stopped as well.
        throw;
    }
}

void DrovemarleFormLogic::bsSkinDBEdit14ButtonClick()
{
    m_headerRules->pickProject();
}

void DrovemarleFormLogic::supplierLabelDblClick()
{
    m_companions->maintainSuppliers();
}

void DrovemarleFormLogic::Action1Execute(FocusedControl focus)
{
    maintainForFocus(focus);
}

// Chooses the maintenance library by the control that has the focus. The employee and department
// combos open the same library as the supplier combo, and with the focus anywhere else the key
// does nothing.
void DrovemarleFormLogic::maintainForFocus(FocusedControl focus)
{
    switch (focus) {
    case FocusedControl::SupplierCombo:
    case FocusedControl::EmployeeCombo:
    case FocusedControl::DepartmentCombo:
        m_companions->maintainSuppliers();
        break;
    case FocusedControl::LineGrid:
        m_companions->maintainProducts();
        break;
    case FocusedControl::Other:
        break;
    }
}

void DrovemarleFormLogic::N1Click()
{
    m_lineGrid->insertLine();
}

void DrovemarleFormLogic::N2Click()
{
    m_lineGrid->deleteLine();
}

void DrovemarleFormLogic::N3Click()
{
    m_lineGrid->cancelLine();
}

void DrovemarleFormLogic::N11Click()
{
    // The three unit items differ only in their position, 0, 1 and 2. value() gives an empty text
    // for a position the list does not have, so a product with fewer units cannot cause an index
    // error here.
    m_lineGrid->chooseUnit(m_view.unitMenuCaptions().value(0));
}

void DrovemarleFormLogic::N21Click()
{
    m_lineGrid->chooseUnit(m_view.unitMenuCaptions().value(1));
}

void DrovemarleFormLogic::N31Click()
{
    m_lineGrid->chooseUnit(m_view.unitMenuCaptions().value(2));
}

void DrovemarleFormLogic::MenuItem1Click()
{
    m_queryCommands->pickProducts();
}

void DrovemarleFormLogic::MenuItem2Click()
{
    m_queryCommands->pickPackage();
}

void DrovemarleFormLogic::historyProductClick()
{
    m_companions->historyProducts();
}

void DrovemarleFormLogic::monthItemClick(int month)
{
    // Works from the period in the settings, so a month item refers to the period being browsed
    // and not to today.
    PeriodBrowsing::browse(*m_data, m_settings, m_view, PeriodBrowsing::withMonth(m_settings.period, month));
}

void DrovemarleFormLogic::thisMonthClick()
{
    // The one period item that starts from the system date instead of the stored period.
    PeriodBrowsing::browse(*m_data, m_settings, m_view, PeriodBrowsing::currentMonth(QDate::currentDate()));
}

void DrovemarleFormLogic::priorYearClick()
{
    PeriodBrowsing::browse(*m_data, m_settings, m_view, PeriodBrowsing::priorYear(m_settings.period));
}

void DrovemarleFormLogic::nextYearClick()
{
    PeriodBrowsing::browse(*m_data, m_settings, m_view, PeriodBrowsing::nextYear(m_settings.period));
}

void DrovemarleFormLogic::N8Click()
{
    m_queryCommands->showPurchaseHistory();
}

void DrovemarleFormLogic::N9Click()
{
    m_queryCommands->searchByMaster();
}

void DrovemarleFormLogic::N10Click()
{
    m_queryCommands->searchByLine();
}

void DrovemarleFormLogic::N12Click()
{
    m_queryCommands->filterSearch();
}

void DrovemarleFormLogic::bsSkinDBGrid1EditButtonClick(const QString &fieldName)
{
    popUpCellMenu(fieldName);
}

// Opens the menu that belongs to the cell's field; a field without a menu is ignored.
void DrovemarleFormLogic::popUpCellMenu(const QString &fieldName)
{
    switch (lines::LineGridInteraction::menuForField(fieldName)) {
    case lines::LineGridInteraction::Menu::ProductCode:
        emit popupRequested(QStringLiteral("bsSkinPopupMenuCode"));
        break;
    case lines::LineGridInteraction::Menu::Unit:
        // The captions are renewed before the popup is asked for, because the menu shows them and
        // the unit items afterwards read the chosen unit from the same list. Left out, the menu
        // could offer the units of another line.
        m_view.setUnitMenuCaptions(m_lineGrid->unitCaptions());
        emit popupRequested(QStringLiteral("PopupUnit"));
        break;
    case lines::LineGridInteraction::Menu::None:
        break;
    }
}

void DrovemarleFormLogic::bsSkinDBGrid1TitleClick(const QString &fieldName)
{
    m_lineGrid->sortByTitle(fieldName);
}

bool DrovemarleFormLogic::bsSkinDBGrid1KeyPress(QChar key, int gridColumn)
{
    // The last input column is read from the view at each key, so a new choice by the user counts
    // from the next key on.
    return m_lineGrid->keyPress(key, gridColumn, m_view.lastInputColumnIndex());
}

void DrovemarleFormLogic::bsSkinDBGrid1MouseMove(const QString &currentField)
{
    // The hint is asked for again at each move, so it follows the current field and line.
    m_view.showGridHint(m_lineGrid->hint(currentField));
}

void DrovemarleFormLogic::bandMouseMove()
{
    m_companions->publishSupplier();
}

void DrovemarleFormLogic::SpeedButtonNMouseDown()
{
    // Bound to pressing the button, which comes before the click, so the word goes out ahead of
    // whatever the click sets off.
    m_companions->publishClose();
}

} // namespace billform
