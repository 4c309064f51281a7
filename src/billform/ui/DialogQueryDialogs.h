// The query commands' and header rules' dialogs as the real windows: the single-pick lookup
// dialog, the multi-pick product dialog and the purchase-history dialog, modal windows over the
// form's window, their messages through the form's prompter. When one closes, the keyboard goes
// back to the form, to the control that had it. The last single-pick
// dialog stays until the next one is shown (or this object goes): the caller reads its pick, also
// through the search source, after the dialog has closed. Owned by the form (as its child object),
// so it outlives the form's logic.
#pragma once

#include "billform/QueryDialogs.h"
#include "dialogs/ui/TFrmgetdata.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace platform {
class Prompter;
}

namespace billform {

class DialogQueryDialogs : public QObject, public QueryDialogs
{
    Q_OBJECT

public:
    explicit DialogQueryDialogs(platform::Prompter &prompter, QWidget *form = nullptr);
    ~DialogQueryDialogs() override;

    bool singlePick(const QString &tableName, platform::DataSource &searchSource,
                    platform::ClientDataSet &sourceDataSet, data::BrowsingConnection &connection) override;
    void closeSearchQuery() override;
    QVariant pickedFieldValue(const QString &fieldName) override;
    LastSearch lastSearch() override;
    MultiPickResult multiPickProducts(int codeMode, data::BrowsingConnection &connection) override;
    void purchaseHistory(const QString &supplierCode, const QString &supplierName, const QString &productCode,
                         data::BrowsingConnection &connection) override;

    // The single-pick dialog last shown; nullptr before the first.
    dialogs::TFrmgetdata *lastSinglePick() const { return m_single.data(); }

private:
    platform::Prompter &m_prompter;
    QPointer<QWidget> m_form;
    // A child of the form: it goes with the form if this object is not gone first.
    QPointer<dialogs::TFrmgetdata> m_single;
};

} // namespace billform
