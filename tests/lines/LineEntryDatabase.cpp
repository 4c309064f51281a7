// The database, data sets and line entry of the product-resolution and duplicate tests.
#include "LineEntryDatabase.h"

#include "TestDatabase.h"
#include "TestPaths.h"
#include "data/Attachment.h"
#include "data/ConnectionConfig.h"
#include "platform/dataset/Field.h"

#include <cmath>

namespace testlines {

namespace {

// Products: code, second code, barcode, name, base unit, inner pack (name, qty, barcode), outer
// pack (name, qty, barcode), purchasing unit, STD_COST, AVG_COST, NOW_QTY, SALE_PRICE, U_DIS,
// FREE_TAX, TAX_KIND, main supplier.
const char *const kProducts[] = {
    "'P001','A-001','4710000000011','原子筆','支','盒',12,'14710000000018','箱',5,'24710000000015','盒',"
    "10,9.5,100,20,95,NULL,'應稅','F1'",
    "'P002',NULL,'4710000000028','礦泉水','瓶','打',12,NULL,NULL,NULL,NULL,'瓶',10,9,5,15,NULL,2,'免稅','F2'",
    "'P003',NULL,NULL,'面紙','包','袋',10,'34710000000000',NULL,NULL,NULL,'包',3,3,0,5,NULL,NULL,NULL,'F1'",
    "'P009',NULL,NULL,'紙杯','個','盒',2,NULL,'箱',3,'34710000000000','個',1,1,0,2,NULL,NULL,NULL,'F1'",
    "'P004',NULL,'4710000000042','咖啡','罐','箱',24,NULL,NULL,NULL,NULL,'罐',10,9,50,18,90,NULL,NULL,'F1'",
    "'P005',NULL,NULL,'茶包','個',NULL,NULL,NULL,NULL,NULL,NULL,'個',10,10,0,NULL,NULL,NULL,NULL,'F1'",
    "'P006',NULL,NULL,'餅乾','個',NULL,NULL,NULL,NULL,NULL,NULL,'個',10,10,0,NULL,NULL,NULL,NULL,'F1'",
    "'P007',NULL,NULL,'糖果','個',NULL,NULL,NULL,NULL,NULL,NULL,'個',10,10,0,NULL,NULL,NULL,NULL,'F1'",
    "'P008',NULL,NULL,'紙巾','個',NULL,NULL,NULL,NULL,NULL,NULL,'個',NULL,NULL,NULL,NULL,NULL,NULL,NULL,'F1'",
    "'P010',NULL,NULL,'果汁','個',NULL,NULL,NULL,NULL,NULL,NULL,'個',10,10,0,NULL,NULL,NULL,NULL,'F1'",
    "'P011',NULL,NULL,'牛奶','個',NULL,NULL,NULL,NULL,NULL,NULL,'個',10,10,0,NULL,NULL,NULL,NULL,'F1'",
};

// Gives the statements in the order execute() must run them: the closing UPDATE needs the products
// inserted before it. No EMPLOYEE or PROVIDER row is among them; the fixtures that build the whole
// form add those, because its header rules look both up.
QStringList fixtureRows()
{
    QStringList sql = {
        QStringLiteral("INSERT INTO STOCK_ITEM (STOCK_ID, STOCK_NAME) VALUES ('W01', '總倉')"),
        // Sale packages: of P004 by six, of P008 with neither quantity nor cost, of P002 (F2's).
        QStringLiteral(
            "INSERT INTO PROD_SALE (SAL_BARCODE, PROD_ID, PACK_QTY, STD_COST, SAL_PRICE, SAL_UNITNAME) "
            "VALUES ('2900000000014', 'P004', 6, 60, 90, '六入')"),
        QStringLiteral(
            "INSERT INTO PROD_SALE (SAL_BARCODE, PROD_ID, PACK_QTY, STD_COST, SAL_PRICE, SAL_UNITNAME) "
            "VALUES ('2900000000021', 'P008', NULL, NULL, 12, '組')"),
        QStringLiteral(
            "INSERT INTO PROD_SALE (SAL_BARCODE, PROD_ID, PACK_QTY, STD_COST, SAL_PRICE, SAL_UNITNAME) "
            "VALUES ('2900000000038', 'P002', 4, 40, 50, '四入')"),
        // Receipts: P001 twice from F1 (costs 50 and 55), P002 from F2.
        QStringLiteral("INSERT INTO INSTORAGE_SUB (PROVIDER_ID, PROD_ID, TEMPPRODID, STD_COST) "
                       "VALUES ('F1', 'P001', 'P001', 50)"),
        QStringLiteral("INSERT INTO INSTORAGE_SUB (PROVIDER_ID, PROD_ID, TEMPPRODID, STD_COST) "
                       "VALUES ('F1', 'P001', 'P001', 55)"),
        QStringLiteral("INSERT INTO INSTORAGE_SUB (PROVIDER_ID, PROD_ID, TEMPPRODID, STD_COST) "
                       "VALUES ('F2', 'P002', 'P002', 8)"),
        // Purchase history of F1.
        QStringLiteral("INSERT INTO STORY_IN (PROVIDER_ID, TEMPPRODID, STD_COST) VALUES ('F1', 'P002', 8)"),
        QStringLiteral("INSERT INTO STORY_IN (PROVIDER_ID, TEMPPRODID, STD_COST) VALUES ('F1', 'P004', 44)"),
        // Quotations of F1: P005 before, on and after 2026/05/10; P011 once.
        QStringLiteral("INSERT INTO QUOT_SUB (PROVIDER_ID, TEMPPRODID, INI_DATE, IN_PRICE, SAL_PRICE) "
                       "VALUES ('F1', 'P005', '2026/04/01', 11, 21)"),
        QStringLiteral("INSERT INTO QUOT_SUB (PROVIDER_ID, TEMPPRODID, INI_DATE, IN_PRICE, SAL_PRICE) "
                       "VALUES ('F1', 'P005', '2026/05/01', 12, 22)"),
        QStringLiteral("INSERT INTO QUOT_SUB (PROVIDER_ID, TEMPPRODID, INI_DATE, IN_PRICE, SAL_PRICE) "
                       "VALUES ('F1', 'P005', '2026/06/01', 13, 23)"),
        QStringLiteral("INSERT INTO QUOT_SUB (PROVIDER_ID, TEMPPRODID, INI_DATE, IN_PRICE, SAL_PRICE) "
                       "VALUES ('F1', 'P011', '2026/01/01', 11, 21)"),
        // F1's promotion in May: P006 flagged "0" (applies), P011 flagged "1" (does not).
        QStringLiteral("INSERT INTO INPROMOTION_MASTER (MASTERBILLID, PROVIDER_ID, INI_DATE, END_DATE) "
                       "VALUES ('IP1', 'F1', '2026/05/01', '2026/05/31')"),
        QStringLiteral(
            "INSERT INTO INPROMOTION_SUB (MASTERBILLID, TEMPPRODID, SP_COST, PSALE_FLAG, PSALE_PRICE) "
            "VALUES ('IP1', 'P006', 7, '0', 15)"),
        QStringLiteral(
            "INSERT INTO INPROMOTION_SUB (MASTERBILLID, TEMPPRODID, SP_COST, PSALE_FLAG, PSALE_PRICE) "
            "VALUES ('IP1', 'P011', 5, '1', 9)"),
        // The stores' sale promotion in May, for every supplier.
        QStringLiteral("INSERT INTO PSALE_MASTER (MASTERBILLID, INI_DATE, END_DATE) "
                       "VALUES ('PS1', '2026/05/01', '2026/05/31')"),
        QStringLiteral("INSERT INTO PSALE_SUB (MASTERBILLID, TEMPPRODID, PSALE_PRICE, VNEW_COST) "
                       "VALUES ('PS1', 'P007', 30, 6)"),
        QStringLiteral("INSERT INTO PSALE_SUB (MASTERBILLID, TEMPPRODID, PSALE_PRICE, VNEW_COST) "
                       "VALUES ('PS1', 'P010', 31, NULL)"),
        QStringLiteral("INSERT INTO PSALE_SUB (MASTERBILLID, TEMPPRODID, PSALE_PRICE, VNEW_COST) "
                       "VALUES ('PS1', 'P011', 99, 1)"),
    };
    // Each kProducts entry becomes the whole VALUES list, so its twenty values must stand in the
    // order of the columns named here. A new column needs a value in every entry, NULL where the
    // product has none. The entries hold Chinese names, hence fromUtf8 and not fromLatin1.
    for (const char *p : kProducts)
        sql.append(
            QStringLiteral("INSERT INTO PRODUCT (PROD_ID, PROD_ID2, PROD_BARCODE, PROD_NAME, UNITNAME, "
                           "PACK1, PACK1_QTY, PACK1_BARCODE, PACK2, PACK2_QTY, PACK2_BARCODE, IN_PACK, "
                           "STD_COST, AVG_COST, NOW_QTY, SALE_PRICE, U_DIS, FREE_TAX, TAX_KIND, "
                           "PROVIDER_ID) VALUES (%1)")
                .arg(QString::fromUtf8(p)));
    // Has to follow the product inserts: run earlier it would match no row and pass without an
    // error. It fills three columns that the insert above does not name, so among these products
    // P001 alone has them.
    sql.append(QStringLiteral("UPDATE PRODUCT SET PROD_SCALE = '0.5mm', PD_ITEMID = 'C01', STOCK_QTY = 'Y' "
                              "WHERE PROD_ID = 'P001'"));
    return sql;
}

} // namespace

// Builds from the bottom up: database copy, host directory, rows, settings, connection, data sets,
// then line entry. Each step uses the ones before it. A derived fixture calls this first and then
// adds its own rows and form.
void LineEntryDatabase::SetUp()
{
    // Every test gets its own copy, so whatever it inserts or changes cannot reach another test.
    m_database = testsupport::copyOfSchemaDatabase();
    m_hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
    // The connection below is given only the host directory, so the configuration that names the
    // database copy must be written there before it opens.
    data::ConnectionConfig::write(m_hostDir, QStringLiteral("Lumeko"), m_database, QStringLiteral("SYSDBA"));
    execute(fixtureRows());
    // A rate as a fraction, 5 %: a bill of 130 carries 6.5 of tax before rounding.
    m_settings.TAX_IN = 0.05;
    m_settings.IBKCHK = 1;
    m_settings.userid = QStringLiteral("E001");
    m_browsing = std::make_unique<data::BrowsingConnection>(m_hostDir);
    m_browsing->open();
    // The lambda reads m_snapshot when it is called, so a test can still switch it on after SetUp.
    // It captures this, as do the hooks below, so the objects holding them must not outlive the
    // fixture.
    m_sets = std::make_unique<data::BillDataSets>(*m_browsing, [this] { return m_snapshot; });
    // These hooks take the place of the form's view state: a test picks the product-code group
    // through m_codeIndex and reads the unit menu back from m_unitCaptions.
    lines::LineViewHooks view;
    view.productCodeIndex = [this] { return m_codeIndex; };
    view.setUnitMenuCaptions = [this](const QStringList &captions) { m_unitCaptions = captions; };
    m_entry = std::make_unique<lines::LineEntry>(*m_sets, m_settings, m_prompter, m_desktop, view);
    m_entry->setProductMaintenance(&m_maintenance);
}

// Releases in the reverse of the building order: line entry works on the data sets, and the data
// sets on the connection. A derived fixture drops its form first and calls this last.
void LineEntryDatabase::TearDown()
{
    m_entry.reset();
    m_sets.reset();
    m_browsing.reset();
}

// Attaches, runs the statements in list order and detaches again on each call, so it can also be
// used in the middle of a test while the form's own connection is open. The hint test changes a
// price that way and expects the next hint to show it.
void LineEntryDatabase::execute(const QStringList &statements)
{
    data::Attachment db = data::Attachment::open(testsupport::embeddedParams(m_database));
    for (const QString &sql : statements)
        db.executeImmediate(sql);
    db.detach();
}

// Leaves the header in insert state, not posted, with the fields that line entry may consult
// already filled, so call it before newLineWithCode().
void LineEntryDatabase::newBill(const QString &supplier, const QString &billDate, const QString &priceFlag)
{
    m_sets->openHeadersOfKind(QString());
    m_sets->CDS_Instorage.insert();
    header("MASTERBILLID")->setAsString(QStringLiteral("WAIT"));
    header("PROVIDER_ID")->setAsString(supplier);
    // The default, 2026/05/10, lies inside both May promotions and between F1's second and third
    // quotations of P005 (05/01 and 06/01). Another date changes which fixture rows can apply.
    header("BILL_DATE")->setAsString(billDate);
    header("PRICE_FLAG")->setAsString(priceFlag);
    header("STOCK_ID")->setAsString(QStringLiteral("W01"));
    header("TAX_KIND")->setAsString(QStringLiteral("0"));
    // A percentage where 100 takes nothing off: P001 at 120 with its own U_DIS of 95 still comes
    // to 114.
    header("IDISCOUNT")->setAsFloat(100);
}

// Setting the code field is what sets off line entry. The line stays unposted, so the caller can
// look at the filled fields first and must post it for the totals to follow.
void LineEntryDatabase::newLineWithCode(const QString &code)
{
    m_sets->CDS_InstorageSub.append();
    line("TEMPPRODID")->setAsString(code);
}

// The field belongs to the data set's current line, so the value read through it changes when the
// cursor moves or a line is appended.
platform::Field *LineEntryDatabase::line(const char *name) const
{
    return m_sets->CDS_InstorageSub.fieldByName(QString::fromLatin1(name));
}

platform::Field *LineEntryDatabase::header(const char *name) const
{
    return m_sets->CDS_Instorage.fieldByName(QString::fromLatin1(name));
}

// Collects every difference instead of stopping at the first, so one failed expectation shows all
// the wrong fields together. An empty list means that the line agrees.
QStringList LineEntryDatabase::lineMismatches(const QList<std::pair<const char *, QVariant>> &expected) const
{
    QStringList out;
    for (const auto &[name, value] : expected) {
        const platform::Field *f = line(name);
        const QVariant actual = f->value();
        bool same = false;
        if (value.isNull() || actual.isNull())
            same = value.isNull() == actual.isNull();
        else if (f->dataType() == platform::FieldType::Float)
            same = std::abs(actual.toDouble() - value.toDouble()) < 1e-9;
        else
            same = f->textOf(actual) == value.toString();
        // Reads like "AMT is empty, expected 120". All three texts go into one arg() call, so a
        // percent sign inside a value is not taken for a place marker.
        if (!same)
            out.append(QStringLiteral("%1 is %2, expected %3")
                           .arg(QString::fromLatin1(name),
                                actual.isNull() ? QStringLiteral("empty") : f->asString(),
                                value.isNull() ? QStringLiteral("empty") : value.toString()));
    }
    return out;
}

} // namespace testlines
