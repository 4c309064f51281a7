// The bill form's view state: the values that live in controls rather than in a data set. Rules
// read and write it; the widgets show it and write back what the user changes (each setter emits
// its change signal only when the value changes). Field-bound controls bind to the data sets, not
// to this object.
#pragma once

#include "lines/ReturnFindings.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace billform {

class DrovemarleViewState : public QObject
{
    Q_OBJECT
    // The form's caption: the bill kind followed by "寄賣退貨作業".
    Q_PROPERTY(QString caption READ caption WRITE setCaption NOTIFY captionChanged)
    // bsSkinStdLabel15 under "年月選擇": the period browsed, "YYYY/MM".
    Q_PROPERTY(QString periodText READ periodText WRITE setPeriodText NOTIFY periodTextChanged)
    // MaskEdit1: the typed bill date, as the box holds it (mask "!0000/99/99;1;_").
    Q_PROPERTY(QString maskEdit1Text READ maskEdit1Text WRITE setMaskEdit1Text NOTIFY maskEdit1TextChanged)
    // bsSkinDBDateEdit2: the accounting date the picker shows, "YYYY/MM/DD" as typed. It follows the
    // header's ACC_DATE whenever the current bill or that field changes; while the header browses
    // the clerk may type or pick another date here for "日期異動" without editing the bill.
    Q_PROPERTY(QString accDatePickerText READ accDatePickerText WRITE setAccDatePickerText NOTIFY
                   accDatePickerTextChanged)
    // CheckBox1 "會計系統連結": tick and enabled state.
    Q_PROPERTY(bool accLinkChecked READ accLinkChecked WRITE setAccLinkChecked NOTIFY accLinkCheckedChanged)
    Q_PROPERTY(bool accLinkEnabled READ accLinkEnabled WRITE setAccLinkEnabled NOTIFY accLinkEnabledChanged)
    // bsSkinRadioGroup1 "商品選擇": 0 商品編號, 1 第二代碼, 2 國際條碼, 3 不分碼 (-1 none).
    Q_PROPERTY(
        int productCodeIndex READ productCodeIndex WRITE setProductCodeIndex NOTIFY productCodeIndexChanged)
    // bsSkinComboBox1, the last-input column: its entries (the grid's column titles) and the
    // selected entry (-1 none).
    Q_PROPERTY(QStringList lastInputColumnItems READ lastInputColumnItems WRITE setLastInputColumnItems NOTIFY
                   lastInputColumnItemsChanged)
    Q_PROPERTY(int lastInputColumnIndex READ lastInputColumnIndex WRITE setLastInputColumnIndex NOTIFY
                   lastInputColumnIndexChanged)
    // bsSkinDBComboBox1: the warehouse codes its list offers (the field STOCK_ID holds the choice).
    Q_PROPERTY(
        QStringList warehouseItems READ warehouseItems WRITE setWarehouseItems NOTIFY warehouseItemsChanged)
    // Label2: the supplier's closing day, "31" until a supplier is read.
    Q_PROPERTY(
        QString closingDayText READ closingDayText WRITE setClosingDayText NOTIFY closingDayTextChanged)
    // bsSkinEdit1: the project's name; bsSkinEdit2: the department's name.
    Q_PROPERTY(QString projectName READ projectName WRITE setProjectName NOTIFY projectNameChanged)
    Q_PROPERTY(
        QString departmentName READ departmentName WRITE setDepartmentName NOTIFY departmentNameChanged)
    // bsSkinButton1 "盤點機讀取": disabled at creation and for a new bill.
    Q_PROPERTY(
        bool handheldEnabled READ handheldEnabled WRITE setHandheldEnabled NOTIFY handheldEnabledChanged)
    // bsSkinButton2 "單據覆製": enabled only while the header list is browsing.
    Q_PROPERTY(
        bool billCopyEnabled READ billCopyEnabled WRITE setBillCopyEnabled NOTIFY billCopyEnabledChanged)
    // bsSkinGroupBox1 "指定寄貨": the check in its caption; its controls are enabled only while on.
    Q_PROPERTY(
        bool consigneeChecked READ consigneeChecked WRITE setConsigneeChecked NOTIFY consigneeCheckedChanged)
    // The voucher page: ED_SourceID, ED_SourceMark, ED_SourceDEPNO, ED_SourceDate.
    Q_PROPERTY(QString voucherId READ voucherId WRITE setVoucherId NOTIFY voucherIdChanged)
    Q_PROPERTY(QString voucherMark READ voucherMark WRITE setVoucherMark NOTIFY voucherMarkChanged)
    Q_PROPERTY(QString voucherDepNo READ voucherDepNo WRITE setVoucherDepNo NOTIFY voucherDepNoChanged)
    Q_PROPERTY(QString voucherDate READ voucherDate WRITE setVoucherDate NOTIFY voucherDateChanged)
    // PopupUnit: the three entries' captions (UNITNAME, PACK1_NAME, PACK2_NAME of a line).
    Q_PROPERTY(QStringList unitMenuCaptions READ unitMenuCaptions WRITE setUnitMenuCaptions NOTIFY
                   unitMenuCaptionsChanged)
    // The line grid's hint (empty: no hint on show).
    Q_PROPERTY(QString gridHint READ gridHint WRITE setGridHint NOTIFY gridHintChanged)
    // bsSkinDBComboBox2: the source orders its list offers (the field SOURCEID holds the choice).
    Q_PROPERTY(QStringList sourceOrderItems READ sourceOrderItems WRITE setSourceOrderItems NOTIFY
                   sourceOrderItemsChanged)
    // The return checks' text in the status line (empty: the line posted last is within the limits).
    Q_PROPERTY(QString returnCheckText READ returnCheckText NOTIFY returnFindingsChanged)

public:
    explicit DrovemarleViewState(QObject *parent = nullptr);

    QString caption() const { return m_caption; }
    QString periodText() const { return m_periodText; }
    QString maskEdit1Text() const { return m_maskEdit1Text; }
    QString accDatePickerText() const { return m_accDatePickerText; }
    bool accLinkChecked() const { return m_accLinkChecked; }
    bool accLinkEnabled() const { return m_accLinkEnabled; }
    int productCodeIndex() const { return m_productCodeIndex; }
    QStringList lastInputColumnItems() const { return m_lastInputColumnItems; }
    int lastInputColumnIndex() const { return m_lastInputColumnIndex; }
    QStringList warehouseItems() const { return m_warehouseItems; }
    QString closingDayText() const { return m_closingDayText; }
    QString projectName() const { return m_projectName; }
    QString departmentName() const { return m_departmentName; }
    bool handheldEnabled() const { return m_handheldEnabled; }
    bool billCopyEnabled() const { return m_billCopyEnabled; }
    bool consigneeChecked() const { return m_consigneeChecked; }
    QString voucherId() const { return m_voucherId; }
    QString voucherMark() const { return m_voucherMark; }
    QString voucherDepNo() const { return m_voucherDepNo; }
    QString voucherDate() const { return m_voucherDate; }
    QStringList unitMenuCaptions() const { return m_unitMenuCaptions; }
    QString gridHint() const { return m_gridHint; }
    QStringList sourceOrderItems() const { return m_sourceOrderItems; }
    // What the return checks found: the lines whose quantity cell is tinted, and the status text.
    const lines::ReturnFindings &returnFindings() const { return m_returnFindings; }
    QString returnCheckText() const { return m_returnFindings.statusText; }
    bool quantityOverLimit(const QString &prodId, const QString &stockId) const
    {
        return m_returnFindings.covers(prodId, stockId);
    }

    void setCaption(const QString &v);
    void setPeriodText(const QString &v);
    void setMaskEdit1Text(const QString &v);
    void setAccDatePickerText(const QString &v);
    void setAccLinkChecked(bool v);
    void setAccLinkEnabled(bool v);
    // An index outside the four entries selects none (-1).
    void setProductCodeIndex(int v);
    static int productCodeEntryCount() { return 4; }
    // Replacing the entries keeps the selected index only while it is still in range.
    void setLastInputColumnItems(const QStringList &v);
    // An index outside the entries selects none (-1), as a combo box does.
    void setLastInputColumnIndex(int v);
    void setWarehouseItems(const QStringList &v);
    void setClosingDayText(const QString &v);
    void setProjectName(const QString &v);
    void setDepartmentName(const QString &v);
    void setHandheldEnabled(bool v);
    void setBillCopyEnabled(bool v);
    void setConsigneeChecked(bool v);
    void setVoucherId(const QString &v);
    void setVoucherMark(const QString &v);
    void setVoucherDepNo(const QString &v);
    void setVoucherDate(const QString &v);
    void setUnitMenuCaptions(const QStringList &v);
    void setGridHint(const QString &v);
    // A new grid hint for where the mouse is: the hint on show is withdrawn first, so that the new
    // one (also the same text) shows once the mouse rests.
    void showGridHint(const QString &v);
    void setSourceOrderItems(const QStringList &v);
    void setReturnFindings(const lines::ReturnFindings &v);

signals:
    void captionChanged(const QString &);
    void periodTextChanged(const QString &);
    void maskEdit1TextChanged(const QString &);
    void accDatePickerTextChanged(const QString &);
    void accLinkCheckedChanged(bool);
    void accLinkEnabledChanged(bool);
    void productCodeIndexChanged(int);
    void lastInputColumnItemsChanged(const QStringList &);
    void lastInputColumnIndexChanged(int);
    void warehouseItemsChanged(const QStringList &);
    void closingDayTextChanged(const QString &);
    void projectNameChanged(const QString &);
    void departmentNameChanged(const QString &);
    void handheldEnabledChanged(bool);
    void billCopyEnabledChanged(bool);
    void consigneeCheckedChanged(bool);
    void voucherIdChanged(const QString &);
    void voucherMarkChanged(const QString &);
    void voucherDepNoChanged(const QString &);
    void voucherDateChanged(const QString &);
    void unitMenuCaptionsChanged(const QStringList &);
    void gridHintChanged(const QString &);
    void sourceOrderItemsChanged(const QStringList &);
    void returnFindingsChanged();

private:
    QString m_caption;
    QString m_periodText;
    QString m_maskEdit1Text;
    QString m_accDatePickerText;
    bool m_accLinkChecked = false;
    bool m_accLinkEnabled = false;
    int m_productCodeIndex = 0;
    QStringList m_lastInputColumnItems;
    int m_lastInputColumnIndex = -1;
    QStringList m_warehouseItems;
    QString m_closingDayText = QStringLiteral("31");
    QString m_projectName;
    QString m_departmentName;
    bool m_handheldEnabled = false;
    bool m_billCopyEnabled = false;
    bool m_consigneeChecked = false;
    QString m_voucherId;
    QString m_voucherMark;
    QString m_voucherDepNo;
    QString m_voucherDate;
    QStringList m_unitMenuCaptions{QString(), QString(), QString()};
    QString m_gridHint;
    QStringList m_sourceOrderItems;
    lines::ReturnFindings m_returnFindings;
};

} // namespace billform
