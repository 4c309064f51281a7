// The return checks of a bill's lines.
#include "lines/ReturnLimits.h"

#include "data/BrowsingConnection.h"
#include "data/FbError.h"
#include "data/Statement.h"
#include "lines/LineGridInteraction.h"
#include "platform/core/Abort.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataLink.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/Prompter.h"
#include "records/BillDataSets.h"

#include <QStringList>
#include <algorithm>
#include <unordered_map>

namespace lines {

namespace {

// Quantities are sums of doubles: a difference below this is rounding, not a shortage.
constexpr double kTolerance = 1e-6;
// The question lists this many products, and this many sequence numbers of each.
constexpr int kListedProducts = 10;
constexpr int kListedLines = 10;

const QString kMoving = QStringLiteral("Y");

// The figures the bill's own stored lines and the supplier's receipts and returns give, in one
// statement: received from the supplier, returned to it by other bills, and what this bill's
// stored lines that move stock took out of the product's and the warehouse's stock.
QString figuresSql()
{
    return QStringLiteral(
        "SELECT "
        "(SELECT SUM(COALESCE(QTY, 0) + COALESCE(GIVE_QTY, 0)) FROM INSTORAGE_SUB "
        "WHERE PROVIDER_ID = :PROVIDER_ID AND PROD_ID = :PROD_ID) AS RECEIVED_QTY, "
        "(SELECT SUM(COALESCE(QTY, 0) + COALESCE(GIVE_QTY, 0)) FROM INSTORAGEBK_SUB "
        "WHERE PROVIDER_ID = :PROVIDER_ID AND PROD_ID = :PROD_ID AND MASTERBILLID <> :MASTERBILLID) "
        "AS RETURNED_QTY, "
        "(SELECT SUM(COALESCE(QTY, 0) + COALESCE(GIVE_QTY, 0)) FROM INSTORAGEBK_SUB "
        "WHERE MASTERBILLID = :MASTERBILLID AND PROD_ID = :PROD_ID AND STOCK_QTY = 'Y') AS STORED_QTY, "
        "(SELECT SUM(COALESCE(QTY, 0) + COALESCE(GIVE_QTY, 0)) FROM INSTORAGEBK_SUB "
        "WHERE MASTERBILLID = :MASTERBILLID AND PROD_ID = :PROD_ID AND STOCK_ID = :STOCK_ID "
        "AND STOCK_QTY = 'Y') AS STORED_PLACE_QTY "
        "FROM RDB$DATABASE");
}

QString numbersText(const QList<int> &numbers)
{
    QStringList texts;
    for (int i = 0; i < numbers.size() && i < kListedLines; ++i)
        texts.append(QString::number(numbers[i]));
    QString text = texts.join(QStringLiteral("、"));
    if (numbers.size() > kListedLines)
        text += QStringLiteral("…");
    return text;
}

} // namespace

struct ReturnLimits::ProductFigures
{
    bool hasProduct = false;
    double stock = 0;        // NOW_QTY, empty as 0
    double storedMoving = 0; // this bill's stored lines that moved stock
    QString supplier;        // the supplier the next two were read for
    double received = 0;
    double otherReturns = 0;
};

struct ReturnLimits::PlaceFigures
{
    bool hasRow = false;
    double stock = 0;
    double storedMoving = 0;
};

struct ReturnLimits::Evaluation
{
    QHash<QString, QStringList> productTexts; // product: what its lines exceed
    QHash<QString, QString> placeTexts;       // place: what its lines exceed
    QHash<QString, QList<int>> productRows;   // view rows of each product judged
    QHash<QString, QList<int>> placeRows;
};

// The line list's changes reach the checks as they reach a control: a list opened or closed
// (another bill's lines) forgets the figures, any other change of the rows is judged again once
// no line is being entered (a new blank line changes no sum; the line is judged when stored).
class ReturnLimits::Link : public platform::DataLink
{
public:
    Link(ReturnLimits &owner, platform::ClientDataSet &lines) : m_owner(owner), m_source(&lines)
    {
        setDataSource(&m_source);
    }
    ~Link() override { setDataSource(nullptr); }

protected:
    void activeChanged() override { m_owner.forget(); }
    void dataSetChanged() override
    {
        if (!m_owner.m_sets.CDS_InstorageSub.isEditing())
            m_owner.judge();
    }

private:
    ReturnLimits &m_owner;
    platform::DataSource m_source;
};

ReturnLimits::ReturnLimits(data::BillDataSets &sets, Publish publish)
    : m_sets(sets), m_publish(std::move(publish))
{
    platform::ClientDataSet &lines = sets.CDS_InstorageSub;
    m_prodId = lines.fieldByName(QStringLiteral("PROD_ID"));
    m_stockId = lines.fieldByName(QStringLiteral("STOCK_ID"));
    m_stockQty = lines.fieldByName(QStringLiteral("STOCK_QTY"));
    m_qty = lines.fieldByName(QStringLiteral("QTY"));
    m_giveQty = lines.fieldByName(QStringLiteral("give_qty"));
    m_billId = sets.CDS_Instorage.fieldByName(QStringLiteral("MASTERBILLID"));
    m_supplier = sets.CDS_Instorage.fieldByName(QStringLiteral("PROVIDER_ID"));
    m_link = std::make_unique<Link>(*this, lines);
}

ReturnLimits::~ReturnLimits()
{
    // Letting go of the line list tells the link the list closed; whoever listened may be gone.
    m_publish = nullptr;
    m_link.reset();
}

void ReturnLimits::install()
{
    m_beforePost = m_sets.CDS_InstorageSub.beforePost().bind(
        platform::HandlerStage::Follow, [this](platform::ClientDataSet &) { linePosted(); });
}

// --- Reading --------------------------------------------------------------------------------------

void ReturnLimits::read(const QString &prodId, const QString &stockId)
{
    data::Transaction &transaction = m_sets.browsing().readTransaction();
    ProductFigures product;
    PlaceFigures place;

    data::Statement &productQty = m_sets.prepared(LineGridInteraction::productQtySql());
    productQty.bind(QStringLiteral("PROD_ID"), prodId);
    productQty.open(transaction);
    if (productQty.next()) {
        product.hasProduct = true;
        product.stock = productQty.number(QStringLiteral("NOW_QTY"));
    }
    productQty.close();

    data::Statement &storeQty = m_sets.prepared(LineGridInteraction::storeQtySql());
    storeQty.bind(QStringLiteral("PROD_ID"), prodId);
    storeQty.bind(QStringLiteral("STOCK_ID"), stockId);
    storeQty.open(transaction);
    if (storeQty.next()) {
        place.hasRow = true;
        place.stock = storeQty.number(QStringLiteral("NOW_QTY"));
    }
    storeQty.close();

    const QString supplier = m_supplier->asString();
    data::Statement &figures = m_sets.prepared(figuresSql());
    figures.bind(QStringLiteral("PROVIDER_ID"), supplier);
    figures.bind(QStringLiteral("PROD_ID"), prodId);
    figures.bind(QStringLiteral("MASTERBILLID"), m_billId->asString());
    figures.bind(QStringLiteral("STOCK_ID"), stockId);
    figures.open(transaction);
    if (figures.next()) {
        product.supplier = supplier;
        product.received = figures.number(QStringLiteral("RECEIVED_QTY"));
        product.otherReturns = figures.number(QStringLiteral("RETURNED_QTY"));
        product.storedMoving = figures.number(QStringLiteral("STORED_QTY"));
        place.storedMoving = figures.number(QStringLiteral("STORED_PLACE_QTY"));
    }
    figures.close();

    m_products.insert(prodId, product);
    m_places.insert(ReturnFindings::placeKey(prodId, stockId), place);
}

void ReturnLimits::linePosted()
{
    if (m_reposting)
        return;
    m_reportProduct = m_prodId->asString();
    m_reportStock = m_stockId->asString();
    m_readFailure.clear();
    if (m_reportProduct.isEmpty())
        return;
    try {
        read(m_reportProduct, m_reportStock);
    } catch (const data::FbError &e) {
        // The checks never stand in the way of the line: it is stored unchecked, and said so.
        m_readFailure = QStringLiteral("退貨檢查無法讀取數量: ") + e.message();
    }
}

// --- Judging --------------------------------------------------------------------------------------

ReturnLimits::Evaluation ReturnLimits::evaluate(bool withRows) const
{
    // One pass over the lines, asked after every stored change of a bill that may hold thousands
    // of lines: the sums live in node-based maps so that a run of lines of one product and
    // warehouse (the usual order of a bill) reuses the sums of the line before without looking
    // them up again.
    struct Sums
    {
        double all = 0;    // every line of the product
        double moving = 0; // those that move stock
        QList<int> rows;
    };
    struct PlaceSums
    {
        double moving = 0;
        QList<int> rows;
        bool known = false; // its figures were read
    };
    std::unordered_map<QString, Sums> productSums;
    std::unordered_map<QString, PlaceSums> placeSums;
    Evaluation e;
    const platform::ClientDataSet &lines = m_sets.CDS_InstorageSub;
    const int rows = lines.isActive() ? lines.viewRowCount() : 0;
    QString lastProduct, lastStock;
    Sums *sums = nullptr;        // of lastProduct; null: a product not judged
    PlaceSums *place = nullptr;  // of lastProduct in lastStock
    bool haveLast = false, haveLastStock = false;
    for (int row = 0; row < rows; ++row) {
        const QString prodId = lines.viewValue(row, m_prodId).toString();
        if (!haveLast || prodId != lastProduct) {
            lastProduct = prodId;
            haveLast = true;
            haveLastStock = false;
            sums = prodId.isEmpty() || !m_products.contains(prodId) ? nullptr : &productSums[prodId];
        }
        if (!sums)
            continue;
        const double returned =
            lines.viewValue(row, m_qty).toDouble() + lines.viewValue(row, m_giveQty).toDouble();
        sums->all += returned;
        if (withRows)
            sums->rows.append(row);
        if (lines.viewValue(row, m_stockQty).toString() != kMoving)
            continue;
        sums->moving += returned;
        const QString stockId = lines.viewValue(row, m_stockId).toString();
        if (!haveLastStock || stockId != lastStock) {
            lastStock = stockId;
            haveLastStock = true;
            const QString key = ReturnFindings::placeKey(prodId, stockId);
            place = &placeSums[key];
            place->known = m_places.contains(key);
        }
        if (!place->known)
            continue;
        place->moving += returned;
        if (withRows)
            place->rows.append(row);
    }

    const QString supplier = m_supplier->asString();
    for (auto &[prodId, sum] : productSums) {
        const ProductFigures &f = m_products[prodId];
        QStringList texts;
        const double onHand = f.stock + f.storedMoving;
        if (f.hasProduct && sum.moving > 0 && sum.moving > onHand + kTolerance)
            texts.append(productStockText(onHand, sum.moving));
        // Figures read for another supplier say nothing about this one.
        if (!supplier.isEmpty() && f.supplier == supplier && sum.all + f.otherReturns > f.received + kTolerance)
            texts.append(receivedText(f.received, f.otherReturns, sum.all));
        if (!texts.isEmpty())
            e.productTexts.insert(prodId, texts);
        if (withRows)
            e.productRows.insert(prodId, std::move(sum.rows));
    }
    for (auto &[key, sum] : placeSums) {
        if (!sum.known)
            continue;
        const PlaceFigures &f = m_places[key];
        const double onHand = f.stock + f.storedMoving;
        if (f.hasRow && sum.moving > onHand + kTolerance)
            e.placeTexts.insert(key, warehouseStockText(key.section(QChar(0x1f), 1), onHand, sum.moving));
        if (withRows)
            e.placeRows.insert(key, std::move(sum.rows));
    }
    return e;
}

void ReturnLimits::judge()
{
    if (m_products.isEmpty() && m_readFailure.isEmpty()) {
        publish({});
        return;
    }
    const Evaluation e = evaluate(false);
    ReturnFindings findings;
    for (auto it = e.productTexts.cbegin(); it != e.productTexts.cend(); ++it)
        findings.products.insert(it.key());
    for (auto it = e.placeTexts.cbegin(); it != e.placeTexts.cend(); ++it)
        findings.places.insert(it.key());
    if (!m_readFailure.isEmpty()) {
        findings.statusText = m_readFailure;
    } else if (!m_reportProduct.isEmpty()) {
        QStringList texts = e.productTexts.value(m_reportProduct);
        const QString place = e.placeTexts.value(ReturnFindings::placeKey(m_reportProduct, m_reportStock));
        if (!place.isEmpty())
            texts.append(place);
        if (!texts.isEmpty())
            findings.statusText =
                QStringLiteral("商品 %1 %2").arg(m_reportProduct, texts.join(QStringLiteral(";")));
    }
    publish(std::move(findings));
}

void ReturnLimits::forget()
{
    m_products.clear();
    m_places.clear();
    m_reportProduct.clear();
    m_reportStock.clear();
    m_readFailure.clear();
    publish({});
}

void ReturnLimits::publish(ReturnFindings findings)
{
    if (findings == m_findings)
        return;
    m_findings = std::move(findings);
    if (m_publish)
        m_publish(m_findings);
}

// --- Before a save --------------------------------------------------------------------------------

QList<ReturnLimits::Excess> ReturnLimits::excessesOfBill()
{
    platform::ClientDataSet &lines = m_sets.CDS_InstorageSub;
    if (!lines.isActive())
        return {};
    lines.checkBrowseMode();
    QSet<QString> done;
    const int rows = lines.viewRowCount();
    for (int row = 0; row < rows; ++row) {
        const QString prodId = lines.viewValue(row, m_prodId).toString();
        const QString stockId = lines.viewValue(row, m_stockId).toString();
        const QString place = ReturnFindings::placeKey(prodId, stockId);
        if (prodId.isEmpty() || done.contains(place))
            continue;
        read(prodId, stockId);
        done.insert(place);
    }
    m_readFailure.clear();
    judge();

    const Evaluation e = evaluate(true);
    QHash<QString, QList<int>> rowsOf;
    QHash<QString, QStringList> textsOf;
    for (auto it = e.productTexts.cbegin(); it != e.productTexts.cend(); ++it) {
        rowsOf[it.key()] = e.productRows.value(it.key());
        textsOf[it.key()] = *it;
    }
    for (auto it = e.placeTexts.cbegin(); it != e.placeTexts.cend(); ++it) {
        const QString prodId = it.key().section(QChar(0x1f), 0, 0);
        if (!e.productTexts.contains(prodId))
            rowsOf[prodId] += e.placeRows.value(it.key());
        textsOf[prodId].append(*it);
    }
    QList<Excess> excesses;
    for (auto it = rowsOf.begin(); it != rowsOf.end(); ++it) {
        QList<int> rowsSorted = *it;
        std::sort(rowsSorted.begin(), rowsSorted.end());
        Excess excess{it.key(), {}, textsOf.value(it.key()).join(QStringLiteral(";"))};
        for (int row : rowsSorted)
            excess.lineNumbers.append(row + 1);
        excesses.append(excess);
    }
    std::sort(excesses.begin(), excesses.end(),
              [](const Excess &a, const Excess &b) { return a.lineNumbers.first() < b.lineNumbers.first(); });
    return excesses;
}

void ReturnLimits::confirmBeforeSave(platform::Prompter &prompter)
{
    const QList<Excess> excesses = excessesOfBill();
    if (excesses.isEmpty())
        return;
    if (!prompter.confirm(confirmationText(excesses)))
        throw platform::Abort();
}

// --- Texts ----------------------------------------------------------------------------------------

QString ReturnLimits::quantityText(double value)
{
    QString text = QString::number(value, 'f', 4);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString ReturnLimits::productStockText(double stock, double returned)
{
    return QStringLiteral("現有數量 %1,退貨 %2,不足 %3")
        .arg(quantityText(stock), quantityText(returned), quantityText(returned - stock));
}

QString ReturnLimits::warehouseStockText(const QString &stockId, double stock, double returned)
{
    return QStringLiteral("分倉 %1 數量 %2,退貨 %3,不足 %4")
        .arg(stockId, quantityText(stock), quantityText(returned), quantityText(returned - stock));
}

QString ReturnLimits::receivedText(double received, double otherReturns, double returned)
{
    return QStringLiteral("進貨數量 %1,已退 %2,退貨 %3,超退 %4")
        .arg(quantityText(received), quantityText(otherReturns), quantityText(returned),
             quantityText(returned + otherReturns - received));
}

QString ReturnLimits::confirmationText(const QList<Excess> &excesses)
{
    QStringList text = {QStringLiteral("下列明細超過可退數量:")};
    for (int i = 0; i < excesses.size() && i < kListedProducts; ++i) {
        const Excess &e = excesses[i];
        text.append(QStringLiteral("序 %1 商品 %2 %3").arg(numbersText(e.lineNumbers), e.productId, e.text));
    }
    if (excesses.size() > kListedProducts)
        text.append(QStringLiteral("…另 %1 項商品").arg(excesses.size() - kListedProducts));
    text.append(QStringLiteral("確定存檔?"));
    return text.join(QLatin1Char('\n'));
}

} // namespace lines
