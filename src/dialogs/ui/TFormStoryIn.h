// The purchase-history dialog "FormStoryIn" (797 x 498, centred on the desktop): the supplier code
// Edit1 and name Edit2 (read-only), "限定廠商" (CheckBox1, checked), the product code Edit3,
// "查詢" (SpeedButton1) and "離開" (SpeedButton2) over the striped grid zebdbgrid1. The caller
// fills the three boxes, shows it and frees it; nothing is read back. No query runs until "查詢".
#pragma once

#include "dialogs/PurchaseHistory.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace data {
class BrowsingConnection;
}

namespace platform {
class Prompter;
}

namespace dialogs {

class Tzebdbgrid;

class TFormStoryIn : public QDialog
{
    Q_OBJECT

public:
    explicit TFormStoryIn(platform::Prompter &prompter, QWidget *parent = nullptr);
    ~TFormStoryIn() override;

    void setConnection(data::BrowsingConnection *connection) { m_connection = connection; }
    void setSupplierCode(const QString &code);
    void setSupplierName(const QString &name);
    void setProductCode(const QString &code);

    // "查詢".
    void runQuery();

    PurchaseHistory &history() { return m_history; }
    Tzebdbgrid *grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    platform::Prompter &m_prompter;
    data::BrowsingConnection *m_connection = nullptr;
    PurchaseHistory m_history;
    QLineEdit *m_supplierCode;
    QLineEdit *m_supplierName;
    QLineEdit *m_productCode;
    QCheckBox *m_restricted;
    Tzebdbgrid *m_grid;
};

} // namespace dialogs
