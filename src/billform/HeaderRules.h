// The rules behind the header controls of the bill form: the defaults of a new header, the checks
// and fill-ins that follow an entered supplier, buyer, source purchase order and project, the
// accounting date derived from the supplier's closing day, the open purchase orders of a
// supplier, the import of an order's lines, the allowance, the return mode, the bill-date entry
// box, the accounting-date picker's date, and the read-only name and voucher boxes refreshed
// whenever the current header changes.
//
// install() binds CDS_Instorage's OnNewRecord and the rules of its fields PROVIDER_ID,
// EMPLOYEE_ID, SOURCEID, PROJ_ID and TOTAL_DISCOUNT2, and a data source of its own over the header
// list for the display refresh and the header's state. Every read runs on the browsing
// connection with bound parameters, through statements prepared once. A refusal is a warning
// followed by platform::Abort.
#pragma once

#include "platform/dataset/DataSource.h"
#include "platform/dataset/HandlerList.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace data {
class BillDataSets;
}

namespace lines {
class BillTotals;
}

namespace platform {
class Field;
class Prompter;
} // namespace platform

namespace settings {
struct BillSettings;
}

namespace billform {

class DrovemarleViewState;
class HeaderDialogs;

class HeaderRules : public QObject
{
    Q_OBJECT

public:
    using Today = std::function<QDate()>;

    // Every reference must outlive this object. today gives the date of a new header; the
    // current date when empty.
    HeaderRules(data::BillDataSets &sets, const settings::BillSettings &settings, DrovemarleViewState &view,
                platform::Prompter &prompter, lines::BillTotals &totals, Today today = {},
                QObject *parent = nullptr);
    ~HeaderRules() override;
    HeaderRules(const HeaderRules &) = delete;
    HeaderRules &operator=(const HeaderRules &) = delete;

    void install();
    // The dialogs of the supplier search and the project picker; none by default (they do nothing).
    void setDialogs(HeaderDialogs *dialogs) { m_dialogs = dialogs; }

    static QString supplierErrorMessage(); // "廠商代號輸入錯誤..!"
    static QString buyerErrorMessage();    // "人員代號輸入錯誤..!"
    static QString headerFlag();           // "進貨退回"
    // The return-mode group's items and values: "自送", "宅配", "指寄".
    static QStringList returnModes();
    static QString designatedShipping(); // "指寄"

    // A supplier's CLOSE_ACCDATE as a closing day: the text read as a 32-bit integer, 31 when it
    // is empty or no number.
    static int closingDayOf(const QString &closeAccDate);
    // The accounting date after the closing-day rule: when the bill's day of month is after
    // closingDay, billDate + (31 - closingDay) days as "YYYY/MM/DD"; accDate unchanged otherwise
    // (also when billDate is no date, since there is nothing to count from).
    static QString accountingDate(const QString &billDate, const QString &accDate, int closingDay);

    // The supplier closing day of the form (31 until a supplier is read), shown in Label2.
    int closingDay() const { return m_closingDay; }

    // --- Handlers, by the form's names ----------------------------------------------------------
    void CDS_InstorageNewRecord();
    void CDS_InstoragePROVIDER_IDValidate(platform::Field &field);
    void CDS_InstorageEMPLOYEE_IDValidate(platform::Field &field);
    void CDS_InstorageSOURCEIDValidate(platform::Field &field);
    void CDS_InstoragePROJ_IDValidate(platform::Field &field);
    void CDS_InstorageTOTAL_DISCOUNT2Validate(platform::Field &field);
    // The focus left the supplier box: the source-order box's list becomes the supplier's open
    // purchase orders; when there are any and the list was not brought up for this supplier of
    // this bill already, the focus goes to that box and its list drops down.
    void wwDBLookupCombo1Exit();
    // The return mode (FR_FLAG) changed: "指定寄貨" is ticked exactly for "指寄".
    void bsSkinDBRadioGroup1Change();
    // The user changed the date picker's date (not a new display of another bill): the header goes
    // into edit state when browsing, then MaskEdit1 and ACC_DATE take the date.
    void bsSkinDBDateEdit1Change(const QDate &date);
    // The focus left MaskEdit1: while inserting, ACC_DATE takes the typed date. A typed text that
    // is no date throws platform::DataSetError with the conversion message.
    void MaskEdit1Exit();
    // The current header or one of its fields changed (field null: the record or the rows).
    void DataSource1DataChange(platform::Field *field);
    // The accounting-date picker shows the current header's ACC_DATE again (empty without a
    // bill): whenever the bill, the field or the header's state changes.
    void showAccountingDate();
    // Double click in the supplier box: the supplier search; a confirmed pick is assigned to
    // PROVIDER_ID, which runs the supplier check.
    void wwDBLookupCombo1DblClick();
    // The project code box's button: the project picker; a confirmed pick is assigned to PROJ_ID.
    void bsSkinDBEdit14ButtonClick();
    // Before the supplier, buyer or department list drops down: open it when it is closed.
    void wwDBLookupCombo1BeforeDropDown();
    void wwDBLookupCombo3BeforeDropDown();
    void wwDBLookupCombo2BeforeDropDown();

signals:
    // Move the input focus to the control of that component name.
    void focusRequested(const QString &componentName);
    // Drop down the list of the control of that component name.
    void dropDownRequested(const QString &componentName);

private:
    // A display box read by key: read again only when its key or the current record changed.
    struct CachedRead
    {
        bool valid = false;
        QString key;
        bool needsRead(const QString &current) const { return !valid || key != current; }
        void remember(const QString &current)
        {
            valid = true;
            key = current;
        }
    };

    platform::Field &header(const char *name) const;
    QString headerText(const char *name) const;
    bool headerEditing() const;
    QString projectNameOf(const QString &projId);
    QString departmentNameOf(const QString &depNo);
    void showVoucherOf(const QString &masterBillId);
    int closingDayOfProvider(const QString &providerId);
    void setClosingDay(int day);
    void refreshDisplay(platform::Field *field);

    data::BillDataSets &m_sets;
    const settings::BillSettings &m_settings;
    DrovemarleViewState &m_view;
    platform::Prompter &m_prompter;
    lines::BillTotals &m_totals;
    Today m_today;
    HeaderDialogs *m_dialogs = nullptr;
    platform::DataSource m_headerSource;
    int m_closingDay = 31;
    CachedRead m_projectRead;
    CachedRead m_departmentRead;
    CachedRead m_voucherRead;
    CachedRead m_closingDayRead;
    // The supplier the open orders were last brought up for, on the current bill.
    bool m_ordersShown = false;
    QString m_ordersShownFor;
    std::vector<platform::Binding> m_bindings; // the handlers install() bound
};

} // namespace billform
