// The purchase-history library's window: the products bought from the bill's supplier, each with
// a check box. 確定 writes every listed product to WENTLOW.CDS with its tick ("Y"/"N") and closes;
// 取消 closes and writes nothing, so the bill form adds no line.
#pragma once

#include "Quillon/PurchasedProduct.h"

#include <QDialog>

class QLabel;

namespace quillon {

class HistoryTable;

class QuillonDialog : public QDialog
{
public:
    // pickFilePath: where WENTLOW.CDS is written.
    QuillonDialog(const QString &supplierId, const QString &supplierName,
                  const QList<PurchasedProduct> &products, QString pickFilePath, QWidget *parent = nullptr);

    HistoryTable &table() { return *m_table; }
    void accept() override;

private:
    QString m_pickFilePath;
    HistoryTable *m_table;
    QLabel *m_error;
};

} // namespace quillon
