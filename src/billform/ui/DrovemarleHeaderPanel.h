// The bill form's header panel: bill date (the typed box MaskEdit1 over the date edit), bill number,
// source order, supplier, warehouse, buyer, tax kind, return mode, the designated-shipping group,
// project and department, with the buttons beside them. Field-bound controls follow DataSource1;
// the boxes that are not bound show the view state and write back what the user changes; buttons
// and the double click on "廠商編號" call the form's logic. The controls are made in their tab order
// (the order of the focus chain), so the panel's tab order is the order of construction.
#pragma once

#include <QFrame>
#include <QList>

class TFormBaseData;

namespace billform {
class DrovemarleFormLogic;
}

class DrovemarleHeaderPanel : public QFrame
{
    Q_OBJECT

public:
    DrovemarleHeaderPanel(billform::DrovemarleFormLogic &logic, TFormBaseData &form, QWidget *parent);

    // The controls whose Enter moves on and Esc moves back.
    QList<QWidget *> keyDownControls() const { return m_keyDownControls; }
    // The boxes that share the line grid's key handler: the buyer's name and code, the warehouse,
    // the receiver's name, phone and address.
    QList<QWidget *> gridKeyControls() const { return m_gridKeyControls; }
    // True while the rule of a control being left runs (the focus is on its way elsewhere).
    bool leavingControl() const { return m_leaving; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void bindViewState();
    void placeMaskOverDate();

    billform::DrovemarleFormLogic &m_logic;
    TFormBaseData &m_form;
    QWidget *m_dateBox = nullptr;
    QWidget *m_dateEdit = nullptr;
    QWidget *m_maskEdit = nullptr;
    QWidget *m_supplierLabel = nullptr;
    QList<QWidget *> m_keyDownControls;
    QList<QWidget *> m_gridKeyControls;
    bool m_leaving = false;
};
