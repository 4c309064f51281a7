// The query commands' and header rules' dialogs as the real windows: the single-pick lookup
// dialog, the multi-pick product dialog and the purchase-history dialog, top-level windows of the
// application shown modally, their messages through the form's prompter. The last single-pick
// dialog stays until the next one is shown (or this object goes): the caller reads its pick, also
// through the search source, after the dialog has closed. Owned by the form (as its child object),
// so it outlives the form's logic.
#pragma once

#include "billform/QueryDialogs.h"

#include <QObject>
#include <memory>

namespace dialogs {
class TFrmgetdata;
}

namespace platform {
class Prompter;
}

namespace billform {

class DialogQueryDialogs : public QObject, public QueryDialogs
{
    Q_OBJECT

public:
    explicit DialogQueryDialogs(platform::Prompter &prompter, QObject *owner = nullptr);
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
    dialogs::TFrmgetdata *lastSinglePick() const { return m_single.get(); }

private:
    platform::Prompter &m_prompter;
    std::unique_ptr<dialogs::TFrmgetdata> m_single;
};

} // namespace billform
