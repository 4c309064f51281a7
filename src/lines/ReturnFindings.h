// What the return checks found on the bill's lines, as the form shows it: the products whose lines
// return more than the store holds or more than the supplier delivered, the warehouse places
// (product and warehouse) whose lines return more than the warehouse holds, and the text of the
// status line about the line posted last (empty when it is within every limit).
#pragma once

#include <QChar>
#include <QSet>
#include <QString>

namespace lines {

struct ReturnFindings
{
    QSet<QString> products;
    QSet<QString> places; // placeKey(PROD_ID, STOCK_ID)
    QString statusText;

    static QString placeKey(const QString &prodId, const QString &stockId)
    {
        return prodId + QChar(0x1f) + stockId;
    }
    // Whether a line of that product in that warehouse is beyond a limit.
    bool covers(const QString &prodId, const QString &stockId) const
    {
        return !prodId.isEmpty() && (products.contains(prodId) || places.contains(placeKey(prodId, stockId)));
    }
    bool operator==(const ReturnFindings &other) const
    {
        return products == other.products && places == other.places && statusText == other.statusText;
    }
    bool operator!=(const ReturnFindings &other) const { return !(*this == other); }
};

} // namespace lines
