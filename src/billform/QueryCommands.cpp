// The bill form's query commands.
#include "billform/QueryCommands.h"

#include "billform/DrovemarleViewState.h"
#include "billform/QueryDialogs.h"
#include "dialogs/SearchCommand.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "records/BillDataSets.h"

namespace billform {

namespace {

// Runs each query as one dialog followed by one change to the data sets. The single-pick searches
// point DS_Search at the list to browse; the dialog may repoint it at rows of its own, so a picked
// bill number is read back through DS_Search rather than from the list. Bill searches end by
// locating that number in the header list, while product and package searches end by writing
// TEMPPRODID. The dialogs pointer starts null, so the commands that show a dialog test it first.
const QString kMasterBillId = QStringLiteral("MASTERBILLID");
const QString kTempProdId = QStringLiteral("TEMPPRODID");

// Adds the fields with their display labels to a data set that has none yet; ensureProdSaleOpen
// checks that before calling, so no field is added twice.
void defineProdSaleFields(platform::ClientDataSet &prodSale)
{
    using platform::FieldType;
    struct Definition
    {
        const char *name;
        FieldType type;
        int width;
        const char16_t *label;
    };
    static const Definition definitions[] = {
        {"PROD_ID", FieldType::String, 20, u"主商品代號"},
        {"SAL_BARCODE", FieldType::String, 20, u"銷售條碼"},
        {"SAL_NAME", FieldType::String, 50, u"銷售品名"},
        {"PACK_QTY", FieldType::Integer, 0, u"包裝數"},
        {"SAL_UNITNAME", FieldType::String, 10, u"單位"},
        {"SAL_PRICE", FieldType::Float, 0, u"售價"},
        {"STD_COST", FieldType::Float, 0, u"標準成本"},
        {"VIP_PRICE", FieldType::Float, 0, u"會員價"},
        {"CHG_DATE", FieldType::String, 10, u"異動日期"},
    };
    for (const Definition &d : definitions) {
        platform::Field *field = prodSale.addField(QString::fromLatin1(d.name), d.type, d.width);
        if (d.label)
            field->setDisplayLabel(QString::fromUtf16(d.label));
    }
}

} // namespace

QueryCommands::QueryCommands(data::BillDataSets &sets, const DrovemarleViewState &view)
    : m_sets(sets), m_view(view)
{
}

// --- Finding a bill -----------------------------------------------------------------------------

void QueryCommands::searchByMaster()
{
    if (!m_dialogs || !pickFrom(QStringLiteral("INSTORAGEBK_MASTER"), m_sets.CDS_Instorage))
        return;
    moveToBill(pickedBillId());
}

void QueryCommands::searchByLine()
{
    // The pick is a row of lines, but its MASTERBILLID names the bill, so the move happens in the
    // header list.
    if (!m_dialogs || !pickFrom(QStringLiteral("INSTORAGEBK_SUB"), m_sets.CDS_InstorageSub))
        return;
    moveToBill(pickedBillId());
}

void QueryCommands::filterSearch()
{
    if (!m_dialogs || !pickFrom(QStringLiteral("INSTORAGEBK_MASTER"), m_sets.CDS_Instorage))
        return;
    // Both are read before the list is replaced: without a search the pick is a row of the list
    // itself.
    const LastSearch search = m_dialogs->lastSearch();
    const QString billId = pickedBillId();
    // With no search the pick came from the bill list itself, which already holds it, so the list
    // is not reloaded.
    if (!search.isEmpty()) {
        // Run as the dialog ran it: a plain prefix through the field's index.
        const dialogs::QueryText indexed = dialogs::SearchCommand::indexed({search.command, search.pattern});
        m_sets.openHeadersOfSearch(indexed.command, {{dialogs::SearchCommand::patternParameter(), indexed.pattern}});
    }
    moveToBill(billId);
}

bool QueryCommands::pickFrom(const QString &tableName, platform::ClientDataSet &source)
{
    m_sets.DS_Search.setDataSet(&source);
    return m_dialogs->singlePick(tableName, m_sets.DS_Search, source, m_sets.browsing());
}

QString QueryCommands::pickedBillId() const
{
    // DS_Search may show the dialog's result rows here instead of the list passed to pickFrom; the
    // current row of whatever it shows is the pick.
    const platform::ClientDataSet *picked = m_sets.DS_Search.dataSet();
    return picked ? picked->fieldByName(kMasterBillId)->asString() : QString();
}

void QueryCommands::moveToBill(const QString &billId)
{
    platform::ClientDataSet &headers = m_sets.CDS_Instorage;
    // A closed list has no rows to locate in, so the command ends without moving.
    if (!headers.isActive())
        return;
    // A bill the list does not hold leaves the current bill where it is.
    headers.locate(kMasterBillId, billId);
}

// --- Codes into lines ---------------------------------------------------------------------------

void QueryCommands::pickProducts()
{
    if (!m_dialogs)
        return;
    const MultiPickResult result = m_dialogs->multiPickProducts(m_view.productCodeIndex(), m_sets.browsing());
    if (!result.confirmed)
        return;
    // Picked codes take precedence over the confirmed row: with codes A and B picked while row C
    // is current, lines for A and B are appended and C is ignored. With no codes picked, C goes
    // into the current line.
    if (result.pickedCodes.isEmpty()) {
        assignCodeToCurrentLine(result.pickedCode);
        return;
    }
    platform::ClientDataSet &lines = m_sets.CDS_InstorageSub;
    // Each append stores the line before it; the last one stays new.
    for (const QString &code : result.pickedCodes) {
        lines.append();
        lines.fieldByName(kTempProdId)->setAsString(code);
    }
}

void QueryCommands::pickPackage()
{
    if (!m_dialogs)
        return;
    // Must come before pickFrom, because the dialog browses CDS_ProdSale itself.
    ensureProdSaleOpen();
    if (!pickFrom(QStringLiteral("PROD_SALE"), m_sets.CDS_ProdSale))
        return;
    // Asked of the dialog right after the confirmation, before anything else is shown, as
    // pickedFieldValue requires. An invalid value becomes an empty code, which is still assigned.
    const QVariant barcode = m_dialogs->pickedFieldValue(QStringLiteral("SAL_BARCODE"));
    assignCodeToCurrentLine(barcode.isValid() ? barcode.toString() : QString());
}

void QueryCommands::assignCodeToCurrentLine(const QString &code)
{
    platform::ClientDataSet &lines = m_sets.CDS_InstorageSub;
    lines.edit(); // on an empty list this inserts the first line
    lines.fieldByName(kTempProdId)->setAsString(code);
}

void QueryCommands::ensureProdSaleOpen()
{
    platform::ClientDataSet &prodSale = m_sets.CDS_ProdSale;
    if (prodSale.isActive())
        return;
    // The definitions go in while the data set is closed and without fields; when it is reopened
    // later, the fields are still there and this step is skipped.
    if (prodSale.fieldCount() == 0)
        defineProdSaleFields(prodSale);
    m_sets.ensureProdSaleOpen();
}

// --- Purchase history ---------------------------------------------------------------------------

void QueryCommands::showPurchaseHistory()
{
    if (!m_dialogs)
        return;
    // Guards the field access: a closed or empty data set yields an empty string, so the history
    // window also opens without a bill or a line.
    auto textOf = [](const platform::ClientDataSet &dataSet, const QString &fieldName) {
        if (!dataSet.isActive() || dataSet.isEmpty())
            return QString();
        return dataSet.fieldByName(fieldName)->asString();
    };
    const QString supplierCode = textOf(m_sets.CDS_Instorage, QStringLiteral("PROVIDER_ID"));
    const QString supplierName = textOf(m_sets.CDS_Instorage, QStringLiteral("PROVIDER_NAME"));
    const QString productCode = textOf(m_sets.CDS_InstorageSub, kTempProdId);
    m_dialogs->purchaseHistory(supplierCode, supplierName, productCode, m_sets.browsing());
}

} // namespace billform
