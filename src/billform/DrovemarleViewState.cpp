// The bill form's view state: setters that signal a change.
#include "billform/DrovemarleViewState.h"

namespace billform {

// Holds the form's control values and announces each change by a signal. Each plain setter
// compares first, stores next and emits last, so a directly connected slot that reads the getter
// already sees the new value. The early return also ends the echo when a widget writes back the
// value it was just sent. Construction emits nothing, so a newly bound widget has to read the
// starting values through the getters.
DrovemarleViewState::DrovemarleViewState(QObject *parent) : QObject(parent) {}

void DrovemarleViewState::setCaption(const QString &v)
{
    if (m_caption == v)
        return;
    m_caption = v;
    emit captionChanged(v);
}

void DrovemarleViewState::setPeriodText(const QString &v)
{
    if (m_periodText == v)
        return;
    m_periodText = v;
    emit periodTextChanged(v);
}

void DrovemarleViewState::setMaskEdit1Text(const QString &v)
{
    // QString compares null and empty as equal, so going from one to the other emits nothing.
    if (m_maskEdit1Text == v)
        return;
    m_maskEdit1Text = v;
    emit maskEdit1TextChanged(v);
}

void DrovemarleViewState::setAccLinkChecked(bool v)
{
    if (m_accLinkChecked == v)
        return;
    m_accLinkChecked = v;
    emit accLinkCheckedChanged(v);
}

void DrovemarleViewState::setAccLinkEnabled(bool v)
{
    if (m_accLinkEnabled == v)
        return;
    m_accLinkEnabled = v;
    emit accLinkEnabledChanged(v);
}

void DrovemarleViewState::setProductCodeIndex(int v)
{
    // The range is applied before the comparison: 3 stays 3, while 4 or -7 becomes -1. A second
    // invalid index therefore emits nothing, and listeners receive the adjusted index, not the one
    // passed in.
    const int index = v >= 0 && v < productCodeEntryCount() ? v : -1;
    if (m_productCodeIndex == index)
        return;
    m_productCodeIndex = index;
    emit productCodeIndexChanged(index);
}

void DrovemarleViewState::setWarehouseItems(const QStringList &v)
{
    // List comparison includes the order, so the same codes in another order count as a change.
    if (m_warehouseItems == v)
        return;
    m_warehouseItems = v;
    emit warehouseItemsChanged(v);
}

void DrovemarleViewState::setClosingDayText(const QString &v)
{
    if (m_closingDayText == v)
        return;
    m_closingDayText = v;
    emit closingDayTextChanged(v);
}

void DrovemarleViewState::setProjectName(const QString &v)
{
    if (m_projectName == v)
        return;
    m_projectName = v;
    emit projectNameChanged(v);
}

void DrovemarleViewState::setDepartmentName(const QString &v)
{
    if (m_departmentName == v)
        return;
    m_departmentName = v;
    emit departmentNameChanged(v);
}

void DrovemarleViewState::setHandheldEnabled(bool v)
{
    if (m_handheldEnabled == v)
        return;
    m_handheldEnabled = v;
    emit handheldEnabledChanged(v);
}

void DrovemarleViewState::setBillCopyEnabled(bool v)
{
    if (m_billCopyEnabled == v)
        return;
    m_billCopyEnabled = v;
    emit billCopyEnabledChanged(v);
}

void DrovemarleViewState::setConsigneeChecked(bool v)
{
    if (m_consigneeChecked == v)
        return;
    m_consigneeChecked = v;
    emit consigneeCheckedChanged(v);
}

void DrovemarleViewState::setAccDatePickerText(const QString &v)
{
    // The text is stored as it comes, with no date check here, so a reader must cope with an
    // incomplete or empty date.
    if (m_accDatePickerText == v)
        return;
    m_accDatePickerText = v;
    emit accDatePickerTextChanged(v);
}

void DrovemarleViewState::setVoucherId(const QString &v)
{
    if (m_voucherId == v)
        return;
    m_voucherId = v;
    emit voucherIdChanged(v);
}

void DrovemarleViewState::setVoucherMark(const QString &v)
{
    if (m_voucherMark == v)
        return;
    m_voucherMark = v;
    emit voucherMarkChanged(v);
}

void DrovemarleViewState::setVoucherDepNo(const QString &v)
{
    if (m_voucherDepNo == v)
        return;
    m_voucherDepNo = v;
    emit voucherDepNoChanged(v);
}

void DrovemarleViewState::setVoucherDate(const QString &v)
{
    if (m_voucherDate == v)
        return;
    m_voucherDate = v;
    emit voucherDateChanged(v);
}

void DrovemarleViewState::setUnitMenuCaptions(const QStringList &v)
{
    if (m_unitMenuCaptions == v)
        return;
    m_unitMenuCaptions = v;
    emit unitMenuCaptionsChanged(v);
}

void DrovemarleViewState::setGridHint(const QString &v)
{
    if (m_gridHint == v)
        return;
    m_gridHint = v;
    emit gridHintChanged(v);
}

void DrovemarleViewState::showGridHint(const QString &v)
{
    // Setting the same text directly would stop at the comparison in setGridHint. With "A" on
    // show, showing "A" again emits an empty hint and then "A"; an empty v leaves just the
    // withdrawal.
    setGridHint(QString());
    setGridHint(v);
}

void DrovemarleViewState::setReturnFindings(const lines::ReturnFindings &v)
{
    // The signal carries no value: listeners read the findings, the status text and the over-limit
    // test again through the getters.
    if (m_returnFindings == v)
        return;
    m_returnFindings = v;
    emit returnFindingsChanged();
}

void DrovemarleViewState::setSourceOrderItems(const QStringList &v)
{
    if (m_sourceOrderItems == v)
        return;
    m_sourceOrderItems = v;
    emit sourceOrderItemsChanged(v);
}

void DrovemarleViewState::setLastInputColumnItems(const QStringList &v)
{
    if (m_lastInputColumnItems != v) {
        m_lastInputColumnItems = v;
        emit lastInputColumnItemsChanged(v);
    }
    // Runs after the new entries are stored, so listeners hear of the entries first and of a
    // dropped index second. With index 5 and four new entries the selection becomes -1; index 2
    // stays, even if another title now stands there.
    if (m_lastInputColumnIndex >= v.size())
        setLastInputColumnIndex(-1);
}

void DrovemarleViewState::setLastInputColumnIndex(int v)
{
    // The range comes from the entries held now, so they must be set before the index: while the
    // list is empty, every index becomes -1 and the wanted choice is lost.
    const int index = v >= 0 && v < m_lastInputColumnItems.size() ? v : -1;
    if (m_lastInputColumnIndex == index)
        return;
    m_lastInputColumnIndex = index;
    emit lastInputColumnIndexChanged(index);
}

} // namespace billform
