// The line grid's menus, keys, hints and sorting.
#include "lines/LineGridInteraction.h"

#include "data/BrowsingConnection.h"
#include "data/Statement.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/Prompter.h"
#include "records/BillDataSets.h"

namespace lines {

namespace {

const QString kIndexName = QStringLiteral("idIndex");
const QChar kCarriageReturn = QLatin1Char('\r');

bool sameField(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

LineGridInteraction::LineGridInteraction(data::BillDataSets &sets, platform::Prompter &prompter,
                                         platform::Desktop &desktop)
    : m_sets(sets), m_prompter(prompter), m_desktop(&desktop)
{
}

QString LineGridInteraction::deleteQuestion()
{
    return QStringLiteral("確定刪除該筆資料.  Exit now?");
}

QString LineGridInteraction::productQtySql()
{
    return QStringLiteral("SELECT NOW_QTY FROM PRODUCT WHERE PROD_ID = :PROD_ID");
}

QString LineGridInteraction::storeQtySql()
{
    return QStringLiteral("SELECT NOW_QTY FROM STORE_QTY WHERE PROD_ID = :PROD_ID AND STOCK_ID = :STOCK_ID");
}

// The prices are rounded to two decimals by the database; NUMERIC(18,2) rather than (8,2), whose
// 32-bit storage overflows on a price above 21,474,836 and would fail on every mouse move.
QString LineGridInteraction::pricesSql()
{
    return QStringLiteral("SELECT CAST(SALE_PRICE AS NUMERIC(18,2)) AS SALE_PRICE, "
                          "CAST(PSALE_PRICE AS NUMERIC(18,2)) AS PSALE_PRICE, "
                          "CAST(STD_COST AS NUMERIC(18,2)) AS STD_COST, "
                          "CAST(AVG_COST AS NUMERIC(18,2)) AS AVG_COST "
                          "FROM PRODUCT WHERE PROD_ID = :PROD_ID");
}

// --- Line menu ------------------------------------------------------------------------------------

void LineGridInteraction::insertLine()
{
    m_sets.CDS_InstorageSub.insert();
}

void LineGridInteraction::deleteLine()
{
    platform::ClientDataSet &lines = m_sets.CDS_InstorageSub;
    if (!lines.isActive() || lines.isEmpty())
        return;
    if (!m_prompter.confirm(deleteQuestion()))
        return;
    lines.deleteRecord();
}

void LineGridInteraction::cancelLine()
{
    m_sets.CDS_InstorageSub.cancel();
}

// --- Ellipsis buttons and the unit menu -------------------------------------------------------------

LineGridInteraction::Menu LineGridInteraction::menuForField(const QString &fieldName)
{
    if (sameField(fieldName, "TEMPPRODID"))
        return Menu::ProductCode;
    if (sameField(fieldName, "V_UNIT"))
        return Menu::Unit;
    return Menu::None;
}

QStringList LineGridInteraction::unitCaptions() const
{
    const platform::ClientDataSet &lines = m_sets.CDS_InstorageSub;
    QStringList captions;
    for (const char *name : {"UNITNAME", "PACK1_NAME", "PACK2_NAME"})
        captions.append(lines.fieldByName(QString::fromLatin1(name))->asString());
    return captions;
}

void LineGridInteraction::chooseUnit(const QString &caption)
{
    platform::ClientDataSet &lines = m_sets.CDS_InstorageSub;
    lines.edit();
    lines.fieldByName(QStringLiteral("V_UNIT"))->setAsString(caption);
}

// --- Keys -------------------------------------------------------------------------------------------

bool LineGridInteraction::keyPress(QChar key, int currentColumn, int lastInputColumn)
{
    if (key == kCarriageReturn)
        m_desktop->sendKey(Qt::Key_Tab);
    // With no last-input column chosen there is no end of a line to wrap at: every key would
    // otherwise move to the next line and no cell could be filled.
    if (lastInputColumn < 0 || currentColumn <= lastInputColumn)
        return false;
    m_desktop->sendKey(Qt::Key_Down);
    m_desktop->sendKey(Qt::Key_Home);
    m_desktop->sendKey(Qt::Key_Tab);
    // A character typed there is the first of the next line's product code: it is held back and
    // typed again once the cursor stands in that cell, rather than going into the cell it was
    // typed in (or nowhere, in a read-only one).
    if (key != kCarriageReturn && key.isPrint()) {
        m_desktop->sendCharacter(key);
        return true;
    }
    return false;
}

// --- Hints ------------------------------------------------------------------------------------------

QString LineGridInteraction::hint(const QString &currentField)
{
    const platform::ClientDataSet &lines = m_sets.CDS_InstorageSub;
    if (!lines.isActive())
        return QString();
    const bool stock = sameField(currentField, "V_QTY");
    const bool prices = sameField(currentField, "V_PRICE");
    if (!stock && !prices)
        return QString();
    const QString productId = lines.fieldByName(QStringLiteral("PROD_ID"))->asString();
    if (stock)
        return stockHint(productId, lines.fieldByName(QStringLiteral("STOCK_ID"))->asString());
    return priceHint(productId);
}

QString LineGridInteraction::stockHint(const QString &productId, const QString &stockId)
{
    data::Transaction &read = m_sets.browsing().readTransaction();
    data::Statement &product = m_sets.prepared(productQtySql());
    product.bind(QStringLiteral("PROD_ID"), productId);
    product.open(read);
    const QString productQty = product.next() ? product.text(QStringLiteral("NOW_QTY")) : QString();
    product.close();

    data::Statement &store = m_sets.prepared(storeQtySql());
    store.bind(QStringLiteral("PROD_ID"), productId);
    store.bind(QStringLiteral("STOCK_ID"), stockId);
    store.open(read);
    const QString storeQty = store.next() ? store.text(QStringLiteral("NOW_QTY")) : QString();
    store.close();

    return QStringLiteral("現有數量: ") + productQty + kCarriageReturn + QStringLiteral("分倉數量: ") +
           storeQty;
}

QString LineGridInteraction::priceHint(const QString &productId)
{
    data::Statement &prices = m_sets.prepared(pricesSql());
    prices.bind(QStringLiteral("PROD_ID"), productId);
    prices.open(m_sets.browsing().readTransaction());
    const bool found = prices.next();
    auto value = [&](const char *column) {
        return found ? prices.text(QString::fromLatin1(column)) : QString();
    };
    const QString text = QStringLiteral("市價    :") + value("SALE_PRICE") + kCarriageReturn +
                         QStringLiteral("售價    :") + value("PSALE_PRICE") + kCarriageReturn +
                         QStringLiteral("標準成本: ") + value("STD_COST") + kCarriageReturn +
                         QStringLiteral("平均成本: ") + value("AVG_COST");
    prices.close();
    return text;
}

// --- Sorting ----------------------------------------------------------------------------------------

void LineGridInteraction::sortByTitle(const QString &fieldName)
{
    platform::ClientDataSet &lines = m_sets.CDS_InstorageSub;
    // The position is calculated from the order itself; entry order is the time stamp's.
    const QString orderField = sameField(fieldName, "RECID") ? QStringLiteral("KEYINTIME") : fieldName;
    lines.clearIndexes();
    lines.addIndex(kIndexName, orderField);
    lines.setIndexName(kIndexName);
}

} // namespace lines
