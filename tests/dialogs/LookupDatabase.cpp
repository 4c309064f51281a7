// The lookup dialogs' test database.
#include "LookupDatabase.h"

#include "TestDatabase.h"
#include "TestPaths.h"
#include "data/Attachment.h"
#include "data/ConnectionConfig.h"
#include "data/Statement.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

namespace dialogstest {

namespace {

// Fills a copy of the schema database with fixed suppliers, products and lines, then opens a
// BrowsingConnection on it for the tests. The constructor writes through an embedded attachment
// and detaches it before the browsing connection opens; that connection is given only the
// directory holding the configuration written earlier. Text values from the arrays enter the SQL
// as literals, so they pass through quoted(), which doubles single quotes: O'Brien becomes
// 'O''Brien'.
QString quoted(const QString &text)
{
    QString doubled = text;
    doubled.replace(u'\'', QStringLiteral("''"));
    return u'\'' + doubled + u'\'';
}

struct Supplier
{
    const char16_t *id;
    const char16_t *name;
};

// A1 occurs as a whole code, at the start of A10 and A1B, and inside XA1 and XA10, so exact,
// prefix and contains searches for it find 1, 3 and 5 codes. Q2 and Q3 tell a literal percent sign
// from a wildcard: taken as a wildcard, "50% off" would match "50 percent off" too.
const Supplier kSuppliers[] = {
    {u"A1", u"甲一"},           {u"A10", u"甲十"},
    {u"A1B", u"甲一乙"},        {u"XA1", u"外甲一"},
    {u"XA10", u"外甲十"},       {u"B2", u"乙二"},
    {u"Q1", u"x' OR '1'='1"},   {u"Q2", u"50% off; DROP TABLE PROVIDER"},
    {u"Q3", u"50 percent off"}, {u"Q4", u"O'Brien"},
    {u"S1", u"供應一"},         {u"S2", u"供應二"},
};

struct Product
{
    const char16_t *id, *id2, *barcode, *name, *flag;
};

// A1R starts with A1 but is 原料, so a search for A1 that is limited to 商品 has to leave it out.
const Product kProducts[] = {
    {u"A1", u"A1-2", u"4710001", u"品一", u"商品"}, {u"A10", u"A10-2", u"4710010", u"品十", u"商品"},
    {u"A2", u"A2-2", u"4710002", u"品二", u"商品"}, {u"A1R", u"A1R-2", u"4719999", u"原料一", u"原料"},
    {u"B1", u"B1-2", u"4710101", u"品乙", u"商品"}, {u"M1", u"M1-2", u"4719998", u"原料二", u"原料"},
};

struct Line
{
    const char *table;
    const char16_t *date, *flag, *provider, *prodId, *tempId, *barcode;
    double qty;
};

// The three lines of A1 from S1 carry three different TEMPPRODID values: the code, the barcode and
// the second code. Their dates are not in order, so a sorted list cannot come from insertion order
// alone, and every quantity is different, which identifies the line.
const Line kLines[] = {
    {"INSTORAGE_SUB", u"2026/03/05", u"進貨", u"S1", u"A1", u"A1", u"4710001", 3},
    {"INSTORAGE_SUB", u"2026/01/10", u"進貨", u"S1", u"A1", u"4710001", u"4710001", 1},
    {"INSTORAGE_SUB", u"2026/02/01", u"進貨", u"S2", u"A1", u"A1", u"4710001", 7},
    {"INSTORAGE_SUB", u"2026/02/02", u"進貨", u"S1", u"A2", u"A2", u"4710002", 2},
    {"INSTORAGE_SUB", u"2026/05/01", u"進貨", u"S1", u"", u"", u"", 9},
    {"INSTORAGEBK_SUB", u"2026/02/15", u"寄退", u"S1", u"A1", u"A1-2", u"4710001", 4},
    {"INSTORAGEBK_SUB", u"2026/04/01", u"寄退", u"S2", u"A1", u"A1", u"4710001", 5},
};

QString text(const char16_t *s)
{
    return QString::fromUtf16(s);
}

} // namespace

LookupDatabase::LookupDatabase()
{
    m_database = testsupport::copyOfSchemaDatabase();
    m_hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
    data::ConnectionConfig::write(m_hostDir, QStringLiteral("Lumeko"), m_database, QStringLiteral("SYSDBA"));
    data::Attachment db = data::Attachment::open(testsupport::embeddedParams(m_database));
    // All values go into one arg() call. Chained calls would look for %1-style markers in text
    // already inserted, and names here may contain percent signs.
    for (const Supplier &s : kSuppliers)
        db.executeImmediate(
            QStringLiteral("INSERT INTO PROVIDER (PROVIDER_ID, PROVIDER_NAME) VALUES (%1, %2)")
                .arg(quoted(text(s.id)), quoted(text(s.name))));
    for (const Product &p : kProducts)
        db.executeImmediate(
            QStringLiteral("INSERT INTO PRODUCT (PROD_ID, PROD_ID2, PROD_BARCODE, PROD_NAME, FLAG) "
                           "VALUES (%1, %2, %3, %4, %5)")
                .arg(quoted(text(p.id)), quoted(text(p.id2)), quoted(text(p.barcode)), quoted(text(p.name)),
                     quoted(text(p.flag))));
    for (const Line &l : kLines)
        db.executeImmediate(
            QStringLiteral("INSERT INTO %1 (BILL_DATE, FLAG, PROVIDER_ID, PROD_ID, TEMPPRODID, "
                           "PROD_BARCODE, PROD_NAME, V_QTY) VALUES (%2, %3, %4, %5, %6, %7, %8, %9)")
                .arg(QString::fromLatin1(l.table), quoted(text(l.date)), quoted(text(l.flag)),
                     quoted(text(l.provider)), quoted(text(l.prodId)), quoted(text(l.tempId)),
                     quoted(text(l.barcode)), quoted(QStringLiteral("line")), QString::number(l.qty)));
    // A line without any code: an empty code does not find it.
    db.executeImmediate(QStringLiteral("INSERT INTO INSTORAGE_SUB (BILL_DATE, FLAG, PROVIDER_ID) "
                                       "VALUES ('2026/06/01', '進貨', 'S1')"));
    db.detach();
    m_browsing = std::make_unique<data::BrowsingConnection>(m_hostDir);
    m_browsing->open();
}

LookupDatabase::~LookupDatabase() = default;

// The table name becomes part of the SQL text, since a parameter cannot stand for a name. Returns
// -1 if no row comes back, a value no real count can have.
int LookupDatabase::rowCount(const QString &table) const
{
    std::unique_ptr<data::Statement> s =
        m_browsing->prepare(QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(table));
    s->open(m_browsing->readTransaction());
    const int count = s->next() ? int(s->integer(QStringLiteral("N"))) : -1;
    s->close();
    return count;
}

// Reads the view row by row without moving the current record, so a test can call it in the middle
// of other steps. The values are the field's text form.
QStringList LookupDatabase::column(const platform::ClientDataSet &dataSet, const QString &field)
{
    QStringList values;
    const platform::Field *f = dataSet.fieldByName(field);
    for (int row = 0; row < dataSet.viewRowCount(); ++row)
        values.append(f->textOf(dataSet.viewValue(row, f)));
    return values;
}

// Built from the same array the constructor inserts, so the expected codes follow any change to
// it. QString's own ordering is used, as the tests do when they sort their results, so both sides
// agree whatever the database's collation.
QStringList LookupDatabase::supplierCodes()
{
    QStringList codes;
    for (const Supplier &s : kSuppliers)
        codes.append(text(s.id));
    codes.sort();
    return codes;
}

} // namespace dialogstest
