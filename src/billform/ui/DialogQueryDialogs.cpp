// The query commands' dialogs as windows.
#include "billform/ui/DialogQueryDialogs.h"

#include "dialogs/ui/FocusReturn.h"
#include "dialogs/ui/TFormStoryIn.h"
#include "dialogs/ui/TFrmgetdata.h"
#include "dialogs/ui/TFrmgetdataMuti.h"

namespace billform {

// Runs each query dialog modally over the form and hands its outcome back as plain values. The
// single-pick dialog stays on the heap in m_single after it closes, so closeSearchQuery,
// pickedFieldValue and lastSearch work on the one singlePick showed last and do nothing or answer
// empty before that. The multi-pick and history dialogs live on the stack and are gone when their
// call returns.
DialogQueryDialogs::DialogQueryDialogs(platform::Prompter &prompter, QWidget *form)
    : QObject(form), m_prompter(prompter), m_form(form)
{
}

DialogQueryDialogs::~DialogQueryDialogs()
{
    // The dialog is the form's child, not this object's, so it has to be deleted by hand here. If
    // the form has already deleted it, the QPointer is null and the delete does nothing.
    delete m_single.data();
}

bool DialogQueryDialogs::singlePick(const QString &tableName, platform::DataSource &searchSource,
                                    platform::ClientDataSet &sourceDataSet,
                                    data::BrowsingConnection &connection)
{
    // A new dialog for every use; the one before goes with its rows.
    delete m_single.data();
    m_single = new dialogs::TFrmgetdata(m_prompter, m_form);
    m_single->setSearchSource(&searchSource);
    m_single->setTableName(tableName);
    m_single->setSourceDataSet(&sourceDataSet);
    m_single->setConnection(&connection);
    dialogs::FocusReturn back(m_form);
    return m_single->execute();
}

void DialogQueryDialogs::closeSearchQuery()
{
    if (m_single)
        m_single->lookup().closeQuery();
}

QVariant DialogQueryDialogs::pickedFieldValue(const QString &fieldName)
{
    return m_single ? m_single->getFieldValue(fieldName) : QVariant();
}

LastSearch DialogQueryDialogs::lastSearch()
{
    if (!m_single)
        return {};
    const dialogs::QueryText text = m_single->getQueryText();
    return {text.command, text.pattern};
}

MultiPickResult DialogQueryDialogs::multiPickProducts(int codeMode, data::BrowsingConnection &connection)
{
    // Declared before the dialog and so destroyed after it: the focus guard ends once the dialog
    // window is gone.
    dialogs::FocusReturn back(m_form);
    dialogs::TFrmgetdataMuti dialog(m_prompter, m_form);
    dialog.setResultSource(&dialog.DS_PRODUCT());
    dialog.setTableName(QStringLiteral("PRODUCT"));
    dialog.setSearchSuffix(QStringLiteral(" and FLAG = '商品' ORDER BY PROD_ID"));
    // A whole clause with its own where, while the suffix above continues a condition. Both carry
    // the same filter and order, so change them together.
    dialog.setBaseCondition(QStringLiteral("where FLAG = '商品' ORDER BY PROD_ID"));
    dialog.setCodeMode(codeMode);
    dialog.setConnection(&connection);
    dialog.lookup().openProductList();
    MultiPickResult result;
    result.confirmed = dialog.execute();
    // After a cancel the picks keep their defaults, so callers must look at confirmed first.
    if (result.confirmed) {
        result.pickedCodes = dialog.pickedCodes();
        result.pickedCode = dialog.pickedCode();
    }
    return result;
}

void DialogQueryDialogs::purchaseHistory(const QString &supplierCode, const QString &supplierName,
                                         const QString &productCode, data::BrowsingConnection &connection)
{
    dialogs::FocusReturn back(m_form);
    dialogs::TFormStoryIn dialog(m_prompter, m_form);
    dialog.setConnection(&connection);
    dialog.setSupplierCode(supplierCode);
    dialog.setSupplierName(supplierName);
    dialog.setProductCode(productCode);
    dialog.exec();
}

} // namespace billform
