// The header field rules of the bill form.
#include "billform/HeaderRules.h"

#include "bill/BillDateText.h"
#include "billform/DrovemarleViewState.h"
#include "billform/HeaderDialogs.h"
#include "data/BrowsingConnection.h"
#include "data/Statement.h"
#include "lines/BillTotals.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/Prompter.h"
#include "records/BillDataSets.h"
#include "settings/BillSettings.h"

#include <QList>
#include <QVariant>

namespace billform {

namespace {

// Reacts to edits of the bill header along two paths. Field rules bound by install() run while a
// value is being assigned: they look it up, fill dependent header fields, and the supplier and
// buyer rules can refuse it. A data source over the same header set drives the display refresh,
// which queries again only for boxes whose key has changed. Both paths store the closing day
// through setClosingDay(), and dialog picks are assigned to the header field, so they meet the
// same rules as typed input. Lookups take what they need from the row and close their statement
// before returning.
const QString kProviderSql = QStringLiteral("select * from PROVIDER where PROVIDER_ID = :PROVIDER_ID");
const QString kEmployeeSql = QStringLiteral("select * from EMPLOYEE where EMPLOYEE_ID = :EMPLOYEE_ID");
// An order counts as open while at least one of its lines has IN_QTY below QTY: a line with 4 of
// 10 keeps it in the list, one with 10 of 10 does not.
const QString kOpenOrdersSql = QStringLiteral(
    "select MASTERBILLID from BUYBILL_MASTER where PROVIDER_ID = :PROVIDER_ID and DISABLE_FLAG = 'False' "
    "and MASTERBILLID in (select MASTERBILLID from BUYBILL_SUB where IN_QTY < QTY) order by MASTERBILLID");
// Repeats the open-line test of kOpenOrdersSql, so an import brings only the lines that put the
// order in the list. The conditions on M also drop lines without a master row, despite the outer
// join.
const QString kOrderLinesSql = QStringLiteral(
    "select S.* from BUYBILL_SUB S left outer join BUYBILL_MASTER M on M.MASTERBILLID = S.MASTERBILLID "
    "where M.PROVIDER_ID = :PROVIDER_ID and M.MASTERBILLID = :SOURCEID and M.DISABLE_FLAG = 'False' "
    "and S.IN_QTY < S.QTY");
const QString kProjectNameSql = QStringLiteral("select PROJ_NAME from PROJ_ITEM where PROJ_ID = :PROJ_ID");
const QString kDepartmentNameSql = QStringLiteral("select DEP_NAME from ACC_DEPART where DEP_NO = :DEP_NO");
const QString kVoucherSql = QStringLiteral("select masterbillid, REMARK, chg_date, DEP_NO from ACC_MAIN "
                                           "where SOURCE_ID = :SOURCE_ID and SOURCE_FLAG = 'H'");
const QString kClosingDaySql =
    QStringLiteral("select CLOSE_ACCDATE from PROVIDER where PROVIDER_ID = :PROVIDER_ID");

// Whether a change notification is about the named field.
bool isNamed(const platform::Field *field, const char *name)
{
    // A null field means the whole record changed and gives false here, so callers that must react
    // to that case test for null themselves.
    return field && field->fieldName() == QLatin1String(name);
}

} // namespace

// Nothing is bound here: the rules and the display refresh start to work only after install(). An
// empty today is tested before it is moved from, then replaced by the system date.
HeaderRules::HeaderRules(data::BillDataSets &sets, const settings::BillSettings &settings,
                         DrovemarleViewState &view, platform::Prompter &prompter, lines::BillTotals &totals,
                         Today today, QObject *parent)
    : QObject(parent), m_sets(sets), m_settings(settings), m_view(view), m_prompter(prompter),
      m_totals(totals), m_today(today ? std::move(today) : Today([] { return QDate::currentDate(); }))
{
}

HeaderRules::~HeaderRules()
{
    // The handler goes first, so a change notification set off by detaching the data set cannot
    // start the display refresh during destruction.
    m_headerSource.setOnDataChange({});
    m_headerSource.setDataSet(nullptr);
}

void HeaderRules::install()
{
    platform::ClientDataSet &headers = m_sets.CDS_Instorage;
    using platform::HandlerStage;
    // Binds one member function to a field's validation. The lambda keeps this, so the bindings
    // must not be used after this object is gone.
    const auto rule = [this](const char *name, void (HeaderRules::*handler)(platform::Field &)) {
        m_bindings.push_back(header(name).onValidate().bind(
            HandlerStage::Rules, [this, handler](platform::Field &f) { (this->*handler)(f); }));
    };
    // Bindings held from an earlier call are dropped before new ones are added, so m_bindings
    // holds a single set.
    m_bindings.clear();
    m_bindings.push_back(
        headers.onNewRecord().bind(HandlerStage::Rules, [this](platform::ClientDataSet &) { CDS_InstorageNewRecord(); }));
    rule("PROVIDER_ID", &HeaderRules::CDS_InstoragePROVIDER_IDValidate);
    rule("EMPLOYEE_ID", &HeaderRules::CDS_InstorageEMPLOYEE_IDValidate);
    rule("SOURCEID", &HeaderRules::CDS_InstorageSOURCEIDValidate);
    rule("PROJ_ID", &HeaderRules::CDS_InstoragePROJ_IDValidate);
    rule("TOTAL_DISCOUNT2", &HeaderRules::CDS_InstorageTOTAL_DISCOUNT2Validate);
    m_headerSource.setOnDataChange(
        [this](platform::DataSource &, platform::Field *f) { DataSource1DataChange(f); });
    m_headerSource.setOnStateChange([this](platform::DataSource &) { showAccountingDate(); });
    // The data set is attached after both handlers are in place, so a notification sent on
    // attaching already reaches them and fills the boxes.
    m_headerSource.setDataSet(&headers);
}

QString HeaderRules::supplierErrorMessage()
{
    return QStringLiteral("廠商代號輸入錯誤..!");
}

QString HeaderRules::buyerErrorMessage()
{
    return QStringLiteral("人員代號輸入錯誤..!");
}

QString HeaderRules::headerFlag()
{
    return QStringLiteral("進貨退回");
}

// These texts are stored in FR_FLAG as they stand. The first is the default of a new header, and
// the third must stay equal to designatedShipping(), which the consignee tick compares against.
QStringList HeaderRules::returnModes()
{
    return {QStringLiteral("自送"), QStringLiteral("宅配"), QStringLiteral("指寄")};
}

QString HeaderRules::designatedShipping()
{
    return QStringLiteral("指寄");
}

int HeaderRules::closingDayOf(const QString &closeAccDate)
{
    // Surrounding blanks are ignored, and text that is empty, not a number or too large for an int
    // gives 31. The number itself is not limited to a day of the month: "25" gives 25, "0" gives 0
    // and "-5" gives -5.
    bool ok = false;
    const int day = closeAccDate.trimmed().toInt(&ok);
    return ok ? day : 31;
}

QString HeaderRules::accountingDate(const QString &billDate, const QString &accDate, int closingDay)
{
    // With closing day 25, a bill of the 26th moves 31 - 25 = 6 days on, while one of the 25th
    // keeps accDate. Closing day 31 never moves a date, as no day of the month is greater. The
    // count starts from the bill date, not from accDate, so running the rule again does not add up
    // shifts.
    const QDate date = bill::BillDateText::parse(billDate);
    const int day = date.isValid() ? date.day() : 31;
    if (day <= closingDay || !date.isValid())
        return accDate;
    // 64 bits: a closing day far below zero must not overflow the day count.
    return bill::BillDateText::format(date.addDays(31 - qint64(closingDay)));
}

// The name must be that of a field of CDS_Instorage, since the result is handed out as a
// reference.
platform::Field &HeaderRules::header(const char *name) const
{
    return *m_sets.CDS_Instorage.fieldByName(QString::fromLatin1(name));
}

QString HeaderRules::headerText(const char *name) const
{
    return header(name).asString();
}

bool HeaderRules::headerEditing() const
{
    const platform::DataSetState state = m_sets.CDS_Instorage.state();
    return state == platform::DataSetState::Insert || state == platform::DataSetState::Edit;
}

// --- New header -----------------------------------------------------------------------------------

void HeaderRules::CDS_InstorageNewRecord()
{
    // Runs from OnNewRecord. The accounting date starts equal to the bill date and moves only once
    // a supplier with an earlier closing day is entered.
    const QString today = bill::BillDateText::format(m_today());
    header("BILL_DATE").setAsString(today);
    m_view.setMaskEdit1Text(today);
    header("ACC_DATE").setAsString(today);
    header("FLAG").setAsString(headerFlag());
    header("STOCK_ID").setAsString(m_settings.STOCK_ID);
    header("STORE_ID").setAsString(m_settings.storeid);
    for (const char *name : {"TOTAL_AMT", "TOTAL_TAX", "TOTAL_MONEY", "SURPLUS", "PAYED_AMT"})
        header(name).setAsFloat(0);
    // A user who is not an employee cannot make a bill: the refusal abandons the new header.
    header("EMPLOYEE_ID").setAsString(m_settings.userid);
    // Reached only when the buyer check accepted the user: its Abort leaves this method, and the
    // defaults from here on are then not set.
    header("FR_FLAG").setAsString(returnModes().first());
    header("TOTAL_DISCOUNT").setAsFloat(0);
    header("NOW_PAY").setAsFloat(0);
    header("BUY_CLASS").setAsString(m_settings.buyClass);
    header("IDISCOUNT").setAsFloat(100);
    m_view.setHandheldEnabled(false);
    m_view.setProjectName(QString());
    // The name box was just emptied without a read, so the remembered key no longer describes it
    // and the next browsing refresh must query.
    m_projectRead.valid = false;
    header("DEP_NO").setAsString(m_settings.DEP_NO);
    // This assignment runs the allowance rule, which has the unpaid amount worked out again. The
    // total fields are already zero by then.
    header("TOTAL_DISCOUNT2").setAsFloat(0);
    header("TFREE_AMT").setAsFloat(0);
}

// --- Supplier and buyer -----------------------------------------------------------------------------

void HeaderRules::CDS_InstoragePROVIDER_IDValidate(platform::Field &field)
{
    // Looks the supplier up, copies its terms into the header, then derives the closing day and
    // the accounting date from them.
    data::Statement &statement = m_sets.prepared(kProviderSql);
    statement.bind(QStringLiteral("PROVIDER_ID"), field.value());
    statement.open(m_sets.browsing().readTransaction());
    const bool found = statement.next() && !statement.text(QStringLiteral("PROVIDER_ID")).isEmpty();
    // The refusal comes before any header field is written, so the previous supplier's name, tax
    // kind and discount stay as they were.
    if (!found) {
        statement.close();
        m_view.setHandheldEnabled(false);
        m_prompter.warning(supplierErrorMessage());
        throw platform::Abort();
    }
    const QString idac = statement.text(QStringLiteral("PROVIDER_IDAC"));
    const QString name = statement.text(QStringLiteral("PROVIDER_NAME"));
    const QString taxKind = statement.text(QStringLiteral("TAX_KIND"));
    const QString priceFlag = statement.text(QStringLiteral("PRICE_FLAG"));
    const bool noDiscount = statement.isNull(QStringLiteral("IDISCOUNT"));
    // A supplier without a discount gets 100, the same value a new header starts with. A stored 0
    // is not null and stays 0.
    const double discount = noDiscount ? 100 : statement.number(QStringLiteral("IDISCOUNT"));
    const QString closeAccDate = statement.text(QStringLiteral("CLOSE_ACCDATE"));
    // The row is copied out before this close because the assignments below can set off the
    // display refresh, which reads on the same connection.
    statement.close();

    header("PROVIDER_IDAC").setAsString(idac);
    header("PROVIDER_NAME").setAsString(name);
    header("TAX_KIND").setAsString(taxKind);
    header("PRICE_FLAG").setAsString(priceFlag);
    header("IDISCOUNT").setAsFloat(discount);

    // The closing day must be stored before the accounting date is worked out, since that call
    // takes m_closingDay.
    setClosingDay(closingDayOf(closeAccDate));
    platform::Field &accDate = header("ACC_DATE");
    const QString moved = accountingDate(headerText("BILL_DATE"), accDate.asString(), m_closingDay);
    // An unchanged date is not assigned again, which spares a needless change notification.
    if (moved != accDate.asString())
        accDate.setAsString(moved);
    m_view.setHandheldEnabled(true);
}

void HeaderRules::CDS_InstorageEMPLOYEE_IDValidate(platform::Field &field)
{
    data::Statement &statement = m_sets.prepared(kEmployeeSql);
    statement.bind(QStringLiteral("EMPLOYEE_ID"), field.value());
    statement.open(m_sets.browsing().readTransaction());
    // The name is taken while the row is still open; the statement is closed before the warning is
    // shown, so no read stays open while the clerk answers it.
    const bool found = statement.next() && !statement.text(QStringLiteral("EMPLOYEE_ID")).isEmpty();
    const QString name = found ? statement.text(QStringLiteral("EMPLOYEE_NAME")) : QString();
    statement.close();
    if (!found) {
        m_prompter.warning(buyerErrorMessage());
        throw platform::Abort();
    }
    header("EMPLOYEE_NAME").setAsString(name);
}

void HeaderRules::setClosingDay(int day)
{
    // The one place that changes the closing day after construction, which keeps the number and
    // the label showing it in step.
    m_closingDay = day;
    m_view.setClosingDayText(QString::number(day));
}

// --- Source purchase orders -------------------------------------------------------------------------

void HeaderRules::wwDBLookupCombo1Exit()
{
    // Emptied before anything else, so a closed header or a supplier without open orders does not
    // leave another supplier's orders in the list.
    m_view.setSourceOrderItems({});
    if (!m_sets.CDS_Instorage.isActive())
        return;
    data::Statement &statement = m_sets.prepared(kOpenOrdersSql);
    statement.bind(QStringLiteral("PROVIDER_ID"), header("PROVIDER_ID").value());
    statement.open(m_sets.browsing().readTransaction());
    QStringList orders;
    while (statement.next())
        orders.append(statement.text(QStringLiteral("MASTERBILLID")));
    statement.close();
    if (orders.isEmpty())
        return;
    m_view.setSourceOrderItems(orders);
    // The list is brought to the clerk once per supplier of a bill: Enter in the order box goes
    // back to the supplier box, and leaving it again for the same supplier must let the focus
    // move on, or the two boxes would hand it to each other for ever.
    const QString supplier = header("PROVIDER_ID").asString();
    if (m_ordersShown && supplier == m_ordersShownFor)
        return;
    m_ordersShown = true;
    m_ordersShownFor = supplier;
    emit focusRequested(QStringLiteral("bsSkinDBComboBox2"));
    emit dropDownRequested(QStringLiteral("bsSkinDBComboBox2"));
}

void HeaderRules::CDS_InstorageSOURCEIDValidate(platform::Field &field)
{
    // Holds one order line outside the statement, so the lines can be added after it is closed.
    struct SourceLine
    {
        QVariant tempProdId;
        QString unit;
        double qty;
    };
    // Both the supplier and the order number must match. An order of another supplier or without
    // open lines gives no rows, and then no line is added and no warning appears.
    data::Statement &statement = m_sets.prepared(kOrderLinesSql);
    statement.bind(QStringLiteral("PROVIDER_ID"), header("PROVIDER_ID").value());
    statement.bind(QStringLiteral("SOURCEID"), field.value());
    statement.open(m_sets.browsing().readTransaction());
    QList<SourceLine> sourceLines;
    while (statement.next()) {
        sourceLines.append({statement.value(QStringLiteral("TEMPPRODID")),
                            statement.text(QStringLiteral("V_UNIT")),
                            statement.number(QStringLiteral("V_QTY"))});
    }
    // The product resolution of each line reads on the same connection: the order is read whole first.
    statement.close();

    platform::ClientDataSet &lines = m_sets.CDS_InstorageSub;
    const auto lineField = [&lines](const char *name) -> platform::Field & {
        return *lines.fieldByName(QString::fromLatin1(name));
    };
    for (const SourceLine &source : sourceLines) {
        lines.append();
        // The product is set first, so the order's unit and quantity are written last and stand
        // over anything its resolution fills in.
        lineField("TEMPPRODID").setValue(source.tempProdId);
        lineField("V_UNIT").setAsString(source.unit);
        lineField("V_QTY").setAsFloat(source.qty);
    }
}

// --- Project, allowance, return mode --------------------------------------------------------------

void HeaderRules::CDS_InstoragePROJ_IDValidate(platform::Field &field)
{
    // Outside browsing the typed code's name is shown at once. An unknown code is not refused:
    // projectNameOf() returns an empty text and the box is blank.
    if (m_sets.CDS_Instorage.state() == platform::DataSetState::Browse)
        return;
    m_view.setProjectName(projectNameOf(field.asString()));
    // The box now shows the new code's name; the display refresh reads it again when browsing.
    m_projectRead.valid = false;
}

void HeaderRules::CDS_InstorageTOTAL_DISCOUNT2Validate(platform::Field &)
{
    // The allowance being assigned is what TOTAL_DISCOUNT2 reads while its rule runs.
    m_totals.setUnpaidAmount();
}

void HeaderRules::bsSkinDBRadioGroup1Change()
{
    // FR_FLAG is read only when there is a current row; a closed or empty header set clears the
    // tick.
    const bool active = m_sets.CDS_Instorage.isActive() && !m_sets.CDS_Instorage.isEmpty();
    m_view.setConsigneeChecked(active && headerText("FR_FLAG") == designatedShipping());
}

// --- Bill date entry ----------------------------------------------------------------------------------

void HeaderRules::bsSkinDBDateEdit1Change(const QDate &date)
{
    platform::ClientDataSet &headers = m_sets.CDS_Instorage;
    // Edit state must come first: while browsing, the refresh set off by the ACC_DATE assignment
    // would write BILL_DATE back over the MaskEdit1 text set below.
    if (!headerEditing())
        headers.edit();
    const QString text = bill::BillDateText::format(date);
    m_view.setMaskEdit1Text(text);
    header("ACC_DATE").setAsString(text);
}

void HeaderRules::MaskEdit1Exit()
{
    // A header in edit state is left alone too, not just a browsed one: only a new bill takes its
    // accounting date from this box.
    if (m_sets.CDS_Instorage.state() != platform::DataSetState::Insert)
        return;
    header("ACC_DATE").setAsString(bill::BillDateText::toBillDate(m_view.maskEdit1Text()));
}

// --- Display refresh ------------------------------------------------------------------------------------

void HeaderRules::DataSource1DataChange(platform::Field *field)
{
    if (!field) {
        // Another record (or other rows): every box is read again.
        m_projectRead.valid = false;
        m_departmentRead.valid = false;
        m_voucherRead.valid = false;
        m_closingDayRead.valid = false;
        // Another bill: its supplier's orders are shown to the clerk again.
        m_ordersShown = false;
    }
    // Stands before the active check, so closing the header set still empties the picker.
    if (!field || isNamed(field, "ACC_DATE"))
        showAccountingDate();
    if (!m_sets.CDS_Instorage.isActive())
        return;
    refreshDisplay(field);
}

void HeaderRules::showAccountingDate()
{
    const platform::ClientDataSet &headers = m_sets.CDS_Instorage;
    m_view.setAccDatePickerText(headers.isActive() && !headers.isEmpty() ? headerText("ACC_DATE")
                                                                         : QString());
}

void HeaderRules::refreshDisplay(platform::Field *field)
{
    // MaskEdit1 and the project name are refreshed only while browsing, so a refresh during entry
    // does not overwrite what the clerk typed or the project rule showed. The other boxes follow
    // their keys in any state.
    const bool browsing = m_sets.CDS_Instorage.state() == platform::DataSetState::Browse;
    if (browsing) {
        m_view.setMaskEdit1Text(headerText("BILL_DATE"));
        const QString projId = headerText("PROJ_ID");
        if (m_projectRead.needsRead(projId)) {
            m_view.setProjectName(projectNameOf(projId));
            m_projectRead.remember(projId);
        }
    }
    const QString depNo = headerText("DEP_NO");
    // Notifications also come for single fields, so the key test saves queries: a change of
    // NOW_PAY alone leaves the keys as they were and reads nothing. The key is remembered after
    // the read, so a read that throws is tried again next time.
    if (m_departmentRead.needsRead(depNo)) {
        m_view.setDepartmentName(departmentNameOf(depNo));
        m_departmentRead.remember(depNo);
    }
    const QString masterBillId = headerText("MASTERBILLID");
    if (m_voucherRead.needsRead(masterBillId)) {
        showVoucherOf(masterBillId);
        m_voucherRead.remember(masterBillId);
    }
    const QString providerId = headerText("PROVIDER_ID");
    if (m_closingDayRead.needsRead(providerId)) {
        setClosingDay(closingDayOfProvider(providerId));
        m_closingDayRead.remember(providerId);
    }
    if (!field || isNamed(field, "FR_FLAG"))
        bsSkinDBRadioGroup1Change();
}

QString HeaderRules::projectNameOf(const QString &projId)
{
    data::Statement &statement = m_sets.prepared(kProjectNameSql);
    statement.bind(QStringLiteral("PROJ_ID"), projId);
    statement.open(m_sets.browsing().readTransaction());
    // A code without a row gives an empty name, which blanks the box instead of keeping the last
    // name.
    const QString name = statement.next() ? statement.text(QStringLiteral("PROJ_NAME")) : QString();
    statement.close();
    return name;
}

QString HeaderRules::departmentNameOf(const QString &depNo)
{
    data::Statement &statement = m_sets.prepared(kDepartmentNameSql);
    statement.bind(QStringLiteral("DEP_NO"), depNo);
    statement.open(m_sets.browsing().readTransaction());
    const QString name = statement.next() ? statement.text(QStringLiteral("DEP_NAME")) : QString();
    statement.close();
    return name;
}

void HeaderRules::showVoucherOf(const QString &masterBillId)
{
    data::Statement &statement = m_sets.prepared(kVoucherSql);
    statement.bind(QStringLiteral("SOURCE_ID"), masterBillId);
    statement.open(m_sets.browsing().readTransaction());
    // Only the first matching row is shown. Without one the four boxes are emptied, so the voucher
    // of the bill shown before does not linger.
    const bool found = statement.next();
    m_view.setVoucherId(found ? statement.text(QStringLiteral("MASTERBILLID")) : QString());
    m_view.setVoucherMark(found ? statement.text(QStringLiteral("REMARK")) : QString());
    m_view.setVoucherDate(found ? statement.text(QStringLiteral("CHG_DATE")) : QString());
    m_view.setVoucherDepNo(found ? statement.text(QStringLiteral("DEP_NO")) : QString());
    statement.close();
}

int HeaderRules::closingDayOfProvider(const QString &providerId)
{
    data::Statement &statement = m_sets.prepared(kClosingDaySql);
    statement.bind(QStringLiteral("PROVIDER_ID"), providerId);
    statement.open(m_sets.browsing().readTransaction());
    // An unknown or empty supplier gives an empty text, which closingDayOf() turns into 31, the
    // day that never moves a date.
    const QString text = statement.next() ? statement.text(QStringLiteral("CLOSE_ACCDATE")) : QString();
    statement.close();
    return closingDayOf(text);
}

// --- Dialogs and lists ------------------------------------------------------------------------------------

void HeaderRules::wwDBLookupCombo1DblClick()
{
    if (!m_dialogs)
        return;
    m_sets.ensureFac2Open();
    // DS_Search is shared with the project picker, so it is pointed at its data set before each
    // dialog.
    m_sets.DS_Search.setDataSet(&m_sets.CDS_FAC2);
    if (!m_dialogs->singlePick(QStringLiteral("PROVIDER"), m_sets.DS_Search, m_sets.CDS_FAC2,
                               m_sets.browsing()))
        return;
    const QString picked = m_sets.DS_Search.dataSet()->fieldByName(QStringLiteral("PROVIDER_ID"))->asString();
    // The assignment runs the supplier rule, so a pick can still be refused and Abort then leaves
    // this handler.
    header("PROVIDER_ID").setAsString(picked);
}

void HeaderRules::bsSkinDBEdit14ButtonClick()
{
    if (!m_dialogs)
        return;
    m_sets.DS_Search.setDataSet(&m_sets.CDS_PROJ);
    if (!m_dialogs->singlePick(QStringLiteral("PROJ_ITEM"), m_sets.DS_Search, m_sets.CDS_PROJ,
                               m_sets.browsing()))
        return;
    // The search query must be closed whether or not the assignment succeeds, so an exception is
    // passed on only after closing it.
    try {
        const QString picked = m_sets.DS_Search.dataSet()->fieldByName(QStringLiteral("PROJ_ID"))->asString();
        header("PROJ_ID").setAsString(picked);
    } catch (...) {
        m_dialogs->closeSearchQuery();
        throw;
    }
    m_dialogs->closeSearchQuery();
}

void HeaderRules::wwDBLookupCombo1BeforeDropDown()
{
    // Opened on the first drop-down only; later ones reuse the rows already loaded.
    if (!m_sets.CDS_Provider.isActive())
        m_sets.CDS_Provider.open();
}

void HeaderRules::wwDBLookupCombo3BeforeDropDown()
{
    if (!m_sets.CDS_Employee.isActive())
        m_sets.CDS_Employee.open();
}

void HeaderRules::wwDBLookupCombo2BeforeDropDown()
{
    if (!m_sets.CDS_AccDep.isActive())
        m_sets.CDS_AccDep.open();
}

} // namespace billform
