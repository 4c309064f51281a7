// The bill form's footer panel: how typed product codes are read ("商品選擇"), the price source,
// the note, the invoice number, the accounting date, the accounting-link box, the last-input-column
// box and the bill's totals. Field-bound controls follow DataSource1; the product-code group, the
// accounting-link box and the last-input-column box show the view state and write back what the
// user changes.
#pragma once

#include <QFrame>
#include <QList>

class QButtonGroup;
class TFormBaseData;

namespace billform {
class DrovemarleFormLogic;
}

class DrovemarleFooterPanel : public QFrame
{
    Q_OBJECT

public:
    DrovemarleFooterPanel(billform::DrovemarleFormLogic &logic, TFormBaseData &form, QWidget *parent);

    QList<QWidget *> keyDownControls() const { return m_keyDownControls; }

private:
    void build();
    QWidget *buildProductCodeGroup();
    void bindViewState();

    billform::DrovemarleFormLogic &m_logic;
    TFormBaseData &m_form;
    QButtonGroup *m_productCode = nullptr;
    QList<QWidget *> m_keyDownControls;
};
