// The return checks of a bill: whether its lines return more of a product than the store has on
// hand, more than the line's warehouse has, or, with the supplier's other returns, more than was
// ever received from the supplier. They only show what they find (the form tints the quantity
// cells and says it in the status line); nothing is refused and no message box comes up at entry.
// Before a save, when the store asked for it, one question lists the lines beyond a limit.
//
// What counts, in base units, gifts included (QTY + give_qty of a line: both leave the shelf and
// go back to the supplier; without gifts this is the quantity of NEW_QTY):
// - Returned by the bill: the sum over every line of the bill of the same product (the line being
//   posted with its new values), for the warehouse limit over those lines of the same warehouse.
// - Product stock: PRODUCT.NOW_QTY (empty counts as 0, as for OLD_QTY). Warehouse stock:
//   STORE_QTY.NOW_QTY of the product and the line's STOCK_ID; a warehouse without a row for the
//   product keeps no stock of it there and is not checked. Both are read with the statements of the
//   grid's stock hint. Only lines that move stock (STOCK_QTY "Y", 扣庫存量) are held to the stock
//   limits: the suite moves stock by exactly those lines once they are stored, so an edited bill's
//   stored lines of the product (with STOCK_QTY "Y") have already left the stock read, and their
//   quantities are added back to it; the bill's lines as they stand are counted once.
// - Received from the supplier: the purchase receipt lines (INSTORAGE_SUB) of the bill's supplier
//   and the product, QTY + GIVE_QTY. The purchase-price history (STORY_IN) holds no quantities and
//   does not count. Other returns: the stored return lines (INSTORAGEBK_SUB) of the supplier and
//   the product in every other bill, of every bill kind (a receipt belongs to no bill kind, so a
//   return of any kind gives back goods of the same receipts); the bill's own stored lines are
//   left out, its lines as they stand count instead. Without a supplier nothing is compared.
//
// The figures are read once per posted line, for its product and warehouse (three statements
// prepared once), and kept: a change of the lines that reads nothing (a deletion, a cancelled edit,
// a re-post) is judged again against the figures kept. Only products whose lines were posted since
// the lines were loaded are judged at entry; the question before a save reads every product's.
// The line post of the bill post does not read (setRepostingLines).
#pragma once

#include "lines/ReturnFindings.h"
#include "platform/dataset/HandlerList.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace data {
class BillDataSets;
}

namespace platform {
class Field;
class Prompter;
} // namespace platform

namespace lines {

class ReturnLimits
{
public:
    using Publish = std::function<void(const ReturnFindings &)>;

    // One product beyond a limit, for the question before a save: its lines' sequence numbers (序,
    // from 1 in the lines' order), the product and what it exceeds.
    struct Excess
    {
        QString productId;
        QList<int> lineNumbers;
        QString text;
    };

    // sets must outlive this object; publish is told the findings whenever they change.
    ReturnLimits(data::BillDataSets &sets, Publish publish);
    ~ReturnLimits();
    ReturnLimits(const ReturnLimits &) = delete;
    ReturnLimits &operator=(const ReturnLimits &) = delete;

    // Binds linePosted() to the line list's BeforePost at HandlerStage::Follow, after the post rule.
    void install();
    // The line post, after the post rule: reads the figures of the line's product and warehouse,
    // and the line becomes the one the status line speaks of. Judged once the line is stored. A
    // database error reads nothing; the status line says the figures could not be read.
    void linePosted();
    // While true, a line post reads nothing (the bill post re-posts every line).
    void setRepostingLines(bool reposting) { m_reposting = reposting; }

    // Reads every product's figures afresh and returns what the bill's lines exceed, in line
    // order. A pending line edit is posted first. Throws data::FbError.
    QList<Excess> excessesOfBill();
    // The question before a save: when a line is beyond a limit, asks confirmationText(); No
    // throws platform::Abort. Nothing is asked when every line is within the limits.
    void confirmBeforeSave(platform::Prompter &prompter);

    const ReturnFindings &findings() const { return m_findings; }

    // --- Texts ----------------------------------------------------------------------------------
    // "現有數量 12,退貨 15,不足 3"
    static QString productStockText(double stock, double returned);
    // "分倉 W01 數量 5,退貨 8,不足 3"
    static QString warehouseStockText(const QString &stockId, double stock, double returned);
    // "進貨數量 12,已退 4,退貨 9,超退 1"
    static QString receivedText(double received, double otherReturns, double returned);
    // "下列明細超過可退數量:" + one line per product ("序 1、3 商品 P001 …") + "確定存檔?"
    static QString confirmationText(const QList<Excess> &excesses);
    // A quantity as the texts show it: up to four decimals, no trailing zeros.
    static QString quantityText(double value);

private:
    class Link;
    struct ProductFigures;
    struct PlaceFigures;
    struct Evaluation;

    // Reads the figures of one product and one of its warehouses into the cache.
    void read(const QString &prodId, const QString &stockId);
    // Judges the lines against the figures kept; withRows: also the view rows of each product
    // and place judged (for the question before a save).
    Evaluation evaluate(bool withRows) const;
    void judge();
    void forget();
    void publish(ReturnFindings findings);

    data::BillDataSets &m_sets;
    Publish m_publish;
    platform::Field *m_prodId, *m_stockId, *m_stockQty, *m_qty, *m_giveQty;
    platform::Field *m_billId, *m_supplier;
    QHash<QString, ProductFigures> m_products;
    QHash<QString, PlaceFigures> m_places;
    QString m_reportProduct, m_reportStock; // the line posted last
    QString m_readFailure;
    bool m_reposting = false;
    ReturnFindings m_findings;
    std::unique_ptr<Link> m_link;
    platform::Binding m_beforePost;
};

} // namespace lines
