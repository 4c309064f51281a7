// Rows for companion tests: a supplier, a product, bills with lines, and reading rows back, each
// statement in a transaction of its own. The attachment opens on first use; release() ends it, so
// that a companion program can open an embedded database (one process at a time).
#pragma once

#include "data/Attachment.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace companiontest {

struct TestBill
{
    QString id = QStringLiteral("202612220001");
    QString billDate = QStringLiteral("2026/12/22");
    QString accDate = QStringLiteral("2026/12/26");
    QString providerId = QStringLiteral("F001");
    QString providerName = QStringLiteral("大華食品股份有限公司");
    QString depNo = QStringLiteral("D01");
    double totalAmt = 1000;
    double totalTax = 50;
    double totalMoney = 1050;
    double iDiscount = 100;    // the percentage to be paid
    double totalDiscount = 0;  // what the percentage takes off
    double totalDiscount2 = 0; // the allowance
    double payedAmt = 0;
    // The amount due with the opposite sign, as the form stores it.
    double surplus() const { return -(totalMoney - totalDiscount - payedAmt - totalDiscount2); }
};

class TestRows
{
public:
    explicit TestRows(const data::AttachParams &params);

    void exec(const QString &sql, const QVariantMap &binds = {});
    // Every row, keyed by the column names the statement gives.
    QList<QVariantMap> rows(const QString &sql, const QVariantMap &binds = {});
    QVariant value(const QString &sql, const QVariantMap &binds = {});

    void addSupplier(const QString &id, const QString &name);
    void addProduct(const QString &id, const QString &name, const QString &unit, double cost);
    void addBill(const TestBill &bill);
    void addLine(const QString &billId, const QString &keyInTime, const QString &prodId, const QString &name,
                 double qty, const QString &unit, double price);
    // A received purchase line of a supplier (the purchase history).
    void addReceived(const QString &providerId, const QString &prodId, const QString &name,
                     const QString &date, double cost);

    data::Attachment &attachment();
    void release();

private:
    data::AttachParams m_params;
    std::optional<data::Attachment> m_attachment;
};

} // namespace companiontest
