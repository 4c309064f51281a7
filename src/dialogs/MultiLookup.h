// The multi-pick product dialog's logic (TFrmgetdataMuti without its widgets): the product list
// CDS_PRODUCT behind DS_PRODUCT, the searches over the product table limited by the caller's
// suffix, and the codes the user collects before confirming. Which code a pick yields depends on
// the code mode: 0 and 3 PROD_ID, 1 PROD_ID2, 2 PROD_BARCODE, read by field name.
#pragma once

#include "dialogs/LookupSearch.h"
#include "platform/dataset/DataSource.h"

#include <QStringList>

namespace dialogs {

class MultiLookup : public LookupSearch
{
    Q_OBJECT

public:
    explicit MultiLookup(platform::Prompter &prompter, QObject *parent = nullptr);
    ~MultiLookup() override;

    // The dialog's own product list and its source; the only caller shows the grid through it.
    platform::ClientDataSet &CDS_PRODUCT() { return m_products.dataSet(); }
    platform::DataSource &DS_PRODUCT() { return m_productSource; }
    // Opens CDS_PRODUCT with its design command (the raw materials), titled like the grid.
    void openProductList();

    void setResultSource(platform::DataSource *source) { m_resultSource = source; }
    platform::DataSource *resultSource() const { return m_resultSource; }
    // Appended after the match clause of every search, e.g. " and FLAG = '商品' ORDER BY PROD_ID".
    void setSearchSuffix(const QString &suffix) { m_suffix = suffix; }
    // The condition of the unfiltered list, e.g. "where FLAG = '商品' ORDER BY PROD_ID".
    void setBaseCondition(const QString &condition) { m_baseCondition = condition; }
    void setCodeMode(int mode) { m_codeMode = mode; }
    int codeMode() const { return m_codeMode; }
    // PROD_ID, PROD_ID2 or PROD_BARCODE by the code mode.
    QString codeFieldName() const;

    // Once per showing: the chooser lists the fields the grid shows, the reset loads the
    // unfiltered list, the match kind is exact (also when a step before failed). The showing
    // starts unconfirmed, with no search run.
    void beginShowing();
    // Clears the search text, loads all rows of the table with the base condition into the query
    // data set, points the result source at it and fills the chooser from its fields.
    void reset() override;

    // The current row's code appended to the picked codes (nothing without a current row).
    void pickCurrent();
    // The same, then the next row becomes current.
    void pickCurrentAndNext();
    // Removes the picked code at row; returns the row to select now (the one before it, the
    // first when the first was removed, -1 when none is left or row was no entry).
    int removePicked(int row);
    // "重新選取".
    void clearPicked();
    const QStringList &pickedCodes() const { return m_picked; }

    // "確定F3": the current row's code becomes the picked code and the showing is confirmed.
    void confirm();
    bool isConfirmed() const { return m_confirmed; }
    QString pickedCode() const { return m_pickedCode; }

    platform::DataSource *gridSource() const override { return m_resultSource; }

Q_SIGNALS:
    void pickedCodesChanged();

protected:
    QString searchSuffix() const override { return m_suffix; }
    // The grid's columns, in their order, that the data set has.
    FieldChooser chooserOf(const platform::ClientDataSet *dataSet) const override;

private:
    QString currentCode(bool *hasRow = nullptr) const;

    LookupQuery m_products;
    platform::DataSource m_productSource;
    platform::DataSource *m_resultSource = nullptr;
    QString m_suffix;
    QString m_baseCondition;
    int m_codeMode = 0;
    QStringList m_picked;
    QString m_pickedCode;
    bool m_confirmed = false;
};

} // namespace dialogs
