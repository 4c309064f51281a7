// suite-db generate: the same options give the same database, the row counts follow the options,
// bills agree with their lines and their numbers with the counters, codes and barcodes are unique,
// and every text fits its column in Big5.
#include "Generator.h"

#include "GeneratorWords.h"
#include "TestPaths.h"
#include "data/Attachment.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "platform/text/Big5.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QSet>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

// Failure messages name rows by their codes and texts.
std::ostream &operator<<(std::ostream &os, const QString &s)
{
    // The text goes out as UTF-8, so Chinese names and units stay readable in the failure output.
    return os << s.toStdString();
}

using suitedb::Generator;
using suitedb::GeneratorOptions;

namespace {

using Row = QHash<QString, QVariant>;

// Only the path is set and the other parameters keep their defaults. The same call serves
// generating and opening, so both reach one file with the same settings.
data::AttachParams paramsFor(const QString &path)
{
    data::AttachParams p;
    p.database = path;
    return p;
}

// Runs the query in a read-only transaction of its own and copies the whole result, so the rows
// stay usable after the statement and transaction end. Rows are keyed by column name: two columns
// of one name would collapse into one, and looking up a name that is not there yields a null
// variant that reads as 0 or empty text.
QList<Row> select(data::Attachment &db, const QString &sql)
{
    data::Transaction t(db, data::TransactionKind::ReadOnly);
    data::Statement s(t, sql);
    s.open(t);
    QList<Row> rows;
    while (s.next()) {
        Row row;
        for (int i = 0; i < s.columnCount(); ++i)
            row.insert(s.columns()[i].name, s.value(i));
        rows << row;
    }
    return rows;
}

// Expects a query that yields one row with one column. The row is an unordered hash, so with a
// second column begin() could pick either value, and an empty result would break the precondition
// of first().
long long count(data::Attachment &db, const QString &sql)
{
    return select(db, sql).first().begin().value().toLongLong();
}

// The generated tables and the order that makes their content comparable.
const QList<QPair<QString, QString>> kTables = {
    {QStringLiteral("ACC_DEPART"), QStringLiteral("DEP_NO")},
    {QStringLiteral("EMPLOYEE"), QStringLiteral("EMPLOYEE_ID")},
    {QStringLiteral("STOCK_ITEM"), QStringLiteral("STOCK_ID")},
    {QStringLiteral("PROJ_ITEM"), QStringLiteral("PROJ_ID")},
    {QStringLiteral("PROVIDER"), QStringLiteral("PROVIDER_ID")},
    {QStringLiteral("PRODUCT"), QStringLiteral("PROD_ID")},
    {QStringLiteral("PROD_SALE"), QStringLiteral("SAL_BARCODE")},
    {QStringLiteral("INSTORAGE_SUB"), QStringLiteral("ROW_ID")},
    {QStringLiteral("STORY_IN"), QStringLiteral("ROW_ID")},
    {QStringLiteral("QUOT_SUB"), QStringLiteral("ROW_ID")},
    {QStringLiteral("INPROMOTION_MASTER"), QStringLiteral("MASTERBILLID")},
    {QStringLiteral("INPROMOTION_SUB"), QStringLiteral("ROW_ID")},
    {QStringLiteral("PSALE_MASTER"), QStringLiteral("MASTERBILLID")},
    {QStringLiteral("PSALE_SUB"), QStringLiteral("ROW_ID")},
    {QStringLiteral("INSTORAGEBK_MASTER"), QStringLiteral("MASTERBILLID")},
    {QStringLiteral("INSTORAGEBK_SUB"), QStringLiteral("ROW_ID")},
    {QStringLiteral("TEMP_INSTBKID"), QStringLiteral("BILL_DATE")},
};

// A digest of every column of every row of each generated table.
QMap<QString, QByteArray> contentDigests(data::Attachment &db)
{
    QMap<QString, QByteArray> digests;
    for (const auto &[table, order] : kTables) {
        data::Transaction t(db, data::TransactionKind::ReadOnly);
        // Without the ORDER BY the engine may return equal content in another order, which would
        // change the digest.
        data::Statement s(t, QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, order));
        s.open(t);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        while (s.next()) {
            for (int i = 0; i < s.columnCount(); ++i) {
                const QVariant v = s.value(i);
                // The leading byte tells null from empty text and marks where a column starts. The
                // columns "ab", "c" are hashed as 02 ab 02 c and "a", "bc" as 02 a 02 bc, so
                // shifting text between neighbours changes the digest.
                hash.addData(v.isNull() ? QByteArray("\x01") : "\x02" + v.toString().toUtf8());
            }
            hash.addData("\n");
        }
        digests.insert(table, hash.result().toHex());
    }
    return digests;
}

// One parameter of the suite. The name serves as test name suffix, database file name and cache
// key in generated(), so it must be unique among the sets and use only characters GoogleTest
// accepts in a test name.
struct OptionSet
{
    const char *name;
    GeneratorOptions options;
};

// GoogleTest finds this by argument-dependent lookup and prints the set's name where it would
// otherwise dump the raw bytes of the struct.
void PrintTo(const OptionSet &set, std::ostream *os)
{
    *os << set.name;
}

// The arguments are positional and nearly all of one type, so a swapped pair compiles without
// complaint. The fourth one is lines per bill, not a total.
GeneratorOptions options(long long products, long long suppliers, long long bills, long long lines,
                         long long history, long long quotations, quint64 seed)
{
    GeneratorOptions o;
    o.products = products;
    o.suppliers = suppliers;
    o.bills = bills;
    o.linesPerBill = lines;
    o.history = history;
    o.quotations = quotations;
    o.seed = seed;
    return o;
}

// The plain tests at the end pick sets by position: index 0 for the seed comparison, which needs
// rows in the drawn tables, and index 1 for the existing file. Keep those places when adding a
// set.
const OptionSet kOptionSets[] = {
    {"Typical", options(200, 8, 50, 6, 600, 45, 7)},
    // Fewer products than suppliers and than lines per bill, less history than products.
    {"Sparse", options(5, 8, 12, 7, 3, 3, 11)},
    {"NoBills", options(30, 3, 0, 10, 40, 0, 3)},
    {"BillsWithoutLines", options(20, 2, 9, 0, 20, 5, 5)},
};

// Each option set is generated once per test program.
QString generated(const OptionSet &set)
{
    // The cache lives as long as the program, so the tests of a set share one file and must not
    // change it. A path is stored only after generate returns, so a run that threw is not handed
    // out as a finished database.
    static QHash<QString, QString> paths;
    const QString name = QString::fromLatin1(set.name);
    if (!paths.contains(name)) {
        const QString path = testsupport::runDirectory() + QStringLiteral("/gen-%1.fdb").arg(name);
        Generator::generate(paramsFor(path), set.options);
        paths.insert(name, path);
    }
    return paths.value(name);
}

// Halves round away from zero, 2.5 to 3 and -2.5 to -3. The result stays a double so that it can
// be compared directly with the stored amounts.
double roundToInt(double x)
{
    return std::round(x);
}

// Weights the digits 3, 1, 3, 1 from the one left of the check digit, so one loop serves both 13
// and 14 digits. For 12345670 the sum is 7*3+6+5*3+4+3*3+2+1*3 = 60 and the check digit is 0; the
// outer modulo turns a result of 10 into 0. The code must not be empty. A last character that is
// no digit has the value -1 and fails the comparison.
bool validGs1(const QString &code)
{
    int sum = 0;
    int weight = 3;
    for (qsizetype i = code.size() - 2; i >= 0; --i) {
        if (!code[i].isDigit())
            return false;
        sum += weight * code[i].digitValue();
        weight = 4 - weight;
    }
    return code.back().digitValue() == (10 - sum % 10) % 10;
}

// Opens a fresh attachment for each test on the shared database of its option set. The optional
// lets the fixture exist before there is anything to attach to, and it closes the attachment when
// the fixture goes.
class GeneratedDatabase : public ::testing::TestWithParam<OptionSet>
{
protected:
    void SetUp() override { m_db.emplace(data::Attachment::open(paramsFor(generated(GetParam())))); }
    data::Attachment &db() { return *m_db; }
    const GeneratorOptions &opts() const { return GetParam().options; }

private:
    std::optional<data::Attachment> m_db;
};

TEST_P(GeneratedDatabase, RowCountsFollowTheOptions)
{
    const GeneratorOptions &o = opts();
    // One package per product and a second one for a quarter of them, rounded up: 200 products
    // give 200 + 50 = 250 packages, 5 give 5 + 2 = 7.
    const long long packages = o.products + (o.products + 3) / 4;
    // The masters are rounded up as well: 45 quotations make (45 + 9) / 10 = 5 promotion masters
    // and (45 + 19) / 20 = 3 sale masters, and none make none. The last two expectations come from
    // the database itself, because how many distinct pairs and dates turn up depends on the draw.
    const struct
    {
        const char *table;
        long long expected;
    } cases[] = {
        {"PROVIDER", o.suppliers},
        {"PRODUCT", o.products},
        {"PROD_SALE", packages},
        {"INSTORAGE_SUB", o.history},
        {"QUOT_SUB", o.quotations},
        {"INPROMOTION_SUB", o.quotations},
        {"INPROMOTION_MASTER", (o.quotations + 9) / 10},
        {"PSALE_SUB", o.quotations},
        {"PSALE_MASTER", (o.quotations + 19) / 20},
        {"INSTORAGEBK_MASTER", o.bills},
        {"INSTORAGEBK_SUB", o.bills * o.linesPerBill},
        {"STORY_IN",
         count(db(), QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT PROVIDER_ID, TEMPPRODID "
                                    "FROM INSTORAGE_SUB)"))},
        {"TEMP_INSTBKID",
         count(db(), QStringLiteral("SELECT COUNT(DISTINCT BILL_DATE) FROM INSTORAGEBK_MASTER"))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(count(db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.table))),
                  c.expected)
            << c.table;
}

TEST_P(GeneratedDatabase, BillTotalsAgreeWithTheirLines)
{
    // Lines are grouped by bill in one pass, which spares a query per bill. A bill without lines
    // later gets an empty list, so its sums stay 0.
    QHash<QString, QList<Row>> linesOf;
    for (const Row &l : select(db(), QStringLiteral("SELECT * FROM INSTORAGEBK_SUB ORDER BY ROW_ID")))
        linesOf[l.value("MASTERBILLID").toString()] << l;
    const QList<Row> bills = select(db(), QStringLiteral("SELECT * FROM INSTORAGEBK_MASTER"));
    // Stops here on a wrong count, since a loop over no bills would otherwise pass without having
    // checked anything.
    ASSERT_EQ(bills.size(), opts().bills);
    for (const Row &b : bills) {
        const QString id = b.value("MASTERBILLID").toString();
        double subTotal = 0, subFree = 0;
        for (const Row &l : linesOf.value(id)) {
            const double vQty = l.value("V_QTY").toDouble(), vPrice = l.value("V_PRICE").toDouble();
            // Compared exactly, because the same product of the same two stored doubles must come
            // out again. The checks with EXPECT_DOUBLE_EQ allow for the last-digit differences of
            // a longer calculation.
            EXPECT_EQ(l.value("AMT").toDouble(), vPrice * vQty) << id;
            // U_DIS is the percentage of B_PRICE that is charged: 200 at 90 gives a V_PRICE of
            // 180.
            EXPECT_DOUBLE_EQ(vPrice, l.value("B_PRICE").toDouble() * l.value("U_DIS").toDouble() / 100) << id;
            const QString unit = l.value("V_UNIT").toString();
            // Finds how many base units one V_UNIT holds. With PACK1_QTY 12 and PACK2_QTY 4, a
            // line of 2 in the second pack unit must have a QTY of 2 * 12 * 4 = 96. The tests run
            // from the smallest unit up, so if two units share a name the smaller one counts. An
            // unknown unit gives -1 and stops the test below.
            const double factor = unit == l.value("UNITNAME").toString()     ? 1
                                  : unit == l.value("PACK1_NAME").toString() ? l.value("PACK1_QTY").toDouble()
                                  : unit == l.value("PACK2_NAME").toString()
                                      ? l.value("PACK1_QTY").toDouble() * l.value("PACK2_QTY").toDouble()
                                      : -1;
            ASSERT_GT(factor, 0) << id << " unit " << unit.toStdString();
            EXPECT_EQ(l.value("QTY").toDouble(), vQty * factor) << id;
            EXPECT_DOUBLE_EQ(l.value("FREE_AMT").toDouble(),
                             l.value("QTY").toDouble() * l.value("FREE_TAX").toDouble())
                << id;
            // A return takes goods out of stock, so the new quantity is the old one less QTY.
            EXPECT_DOUBLE_EQ(l.value("NEW_QTY").toDouble(),
                             l.value("OLD_QTY").toDouble() - l.value("QTY").toDouble());
            // These header columns are repeated on the lines and must hold the same values there.
            for (const char *copied : {"BILL_DATE", "PROVIDER_ID", "BILL_KIND", "ACC_DATE", "FLAG"})
                EXPECT_EQ(l.value(copied), b.value(copied)) << id << " " << copied;
            subTotal += l.value("AMT").toDouble();
            subFree += l.value("FREE_AMT").toDouble();
        }
        const QString kind = b.value("TAX_KIND").toString();
        // The sums are rounded once here, after adding up the unrounded lines; rounding line by
        // line would give other totals.
        double free = roundToInt(subFree), amount = 0, tax = 0, money = 0;
        // Kind 0 adds the tax on top. With lines of 1000, of which 100 is free, the amount is 900,
        // the tax 45 and the money 900 + 45 + 100 = 1045.
        if (kind == QLatin1String("0")) {
            amount = roundToInt(subTotal) - free;
            tax = roundToInt(amount * 0.05);
            money = amount + tax + free;
        } else if (kind == QLatin1String("1")) {
            // Kind 1 has the tax inside the total, so the money is fixed first and the amount is
            // worked back from it.
            money = roundToInt(subTotal);
            amount = roundToInt((money - free) / 1.05);
            tax = roundToInt(amount * 0.05);
            // The amount takes up the rounding difference. For a money of 10 and nothing free, 10
            // / 1.05 rounds to 10 and its tax to 1, which would add up to 11; recomputed, the
            // amount is 9 and the parts give 10 again.
            amount = money - tax - free;
        } else {
            ASSERT_EQ(kind, QStringLiteral("2")) << id;
            // Kind 2 counts the whole total as free, so amount and tax keep their 0 and the sum of
            // the lines' FREE_AMT is replaced.
            free = money = roundToInt(subTotal);
        }
        EXPECT_EQ(b.value("TFREE_AMT").toDouble(), free) << id;
        EXPECT_EQ(b.value("TOTAL_AMT").toDouble(), amount) << id;
        EXPECT_EQ(b.value("TOTAL_TAX").toDouble(), tax) << id;
        EXPECT_EQ(b.value("TOTAL_MONEY").toDouble(), money) << id;
        // IDISCOUNT is the percentage still to be paid, while TOTAL_DISCOUNT is the sum taken off.
        // For 1045 at 95, 992.75 rounds to 993 and 52 is taken off; at 100 nothing is.
        const double discount = money - roundToInt(b.value("IDISCOUNT").toDouble() * money / 100);
        EXPECT_EQ(b.value("TOTAL_DISCOUNT").toDouble(), discount) << id;
        // What is still open appears as a negative surplus: 1045 less 52 less 500 paid leaves 493,
        // stored as -493. A settled bill gives -0.0 here, which compares equal to 0.
        const double surplus = -roundToInt(money - discount - b.value("PAYED_AMT").toDouble() -
                                           b.value("TOTAL_DISCOUNT2").toDouble());
        EXPECT_EQ(b.value("SURPLUS").toDouble(), surplus) << id;
        EXPECT_GE(b.value("PAYED_AMT").toDouble(), 0) << id;
        EXPECT_EQ(b.value("FLAG").toString(), QString::fromUtf8("進貨退回")) << id;
    }
}

TEST_P(GeneratedDatabase, BillNumbersFollowTheDateLayoutAndTheCounters)
{
    std::map<QString, QList<int>> sequencesByDate;
    // The join brings in the supplier's closing day. A bill whose supplier did not exist would
    // drop out of the result, and the size check below would notice.
    const QList<Row> bills = select(db(), QStringLiteral("SELECT B.MASTERBILLID, B.BILL_DATE, B.ACC_DATE, "
                                                         "P.CLOSE_ACCDATE FROM INSTORAGEBK_MASTER B "
                                                         "JOIN PROVIDER P ON P.PROVIDER_ID = B.PROVIDER_ID"));
    ASSERT_EQ(bills.size(), opts().bills);
    for (const Row &b : bills) {
        const QString id = b.value("MASTERBILLID").toString();
        const QString date = b.value("BILL_DATE").toString();
        // A number is the eight digits of the date and a four-digit sequence: the first bill of
        // 2024/03/05 is 202403050001. The length is asserted before the parts are cut out.
        ASSERT_EQ(id.size(), 12) << id.toStdString();
        // remove() changes the string in place, so it works on a copy and the date keeps its
        // slashes for the checks below.
        EXPECT_EQ(id.left(8), QString(date).remove(u'/')) << id.toStdString();
        // Comparing as text is enough, because zero-padded year, month and day sort in date order.
        EXPECT_GE(date, QStringLiteral("2022/01/01"));
        EXPECT_LE(date, QStringLiteral("2026/12/31"));
        // A sequence part that is not a number becomes 0 and fails the check that sequences start
        // at 1.
        sequencesByDate[date] << id.mid(8).toInt();

        // The accounting date moves past the supplier's closing day by 31 - that day.
        bool ok = false;
        // A closing day that is empty or not a number leaves ok false, and the accounting date is
        // then the bill date.
        const int closing = b.value("CLOSE_ACCDATE").toString().toInt(&ok);
        const QDate billDate = QDate::fromString(date, QStringLiteral("yyyy/MM/dd"));
        // With closing day 25, a bill of 2024/03/28 moves by 6 days to 2024/04/03. A bill on the
        // closing day itself stays, and a closing day of 31 moves nothing.
        const QDate expected = ok && billDate.day() > closing ? billDate.addDays(31 - closing) : billDate;
        EXPECT_EQ(b.value("ACC_DATE").toString(), expected.toString(QStringLiteral("yyyy/MM/dd")))
            << id.toStdString();
    }
    QHash<QString, int> counters;
    for (const Row &c : select(db(), QStringLiteral("SELECT BILL_DATE, LAST_ID FROM TEMP_INSTBKID")))
        counters.insert(c.value("BILL_DATE").toString(), c.value("LAST_ID").toInt());
    EXPECT_EQ(counters.size(), qsizetype(sequencesByDate.size())) << "one counter row per date with bills";
    for (auto &[date, sequences] : sequencesByDate) {
        // The query sets no order, so the sequences are sorted first. After that a duplicate shows
        // up as well as a gap: in 1, 1, 2 the second entry is not 2.
        std::sort(sequences.begin(), sequences.end());
        for (int k = 0; k < sequences.size(); ++k)
            EXPECT_EQ(sequences[k], k + 1) << date.toStdString() << ": sequences run from 1 without gaps";
        // LAST_ID holds the next free number, not the last one used: after three bills on a date
        // it is 4. A date without a counter row reads as 0 and fails.
        EXPECT_EQ(counters.value(date), sequences.size() + 1) << date.toStdString();
    }
    QSet<QString> years;
    for (const auto &entry : sequencesByDate)
        years.insert(entry.first.left(4));
    // With few bills the dates might fall into one year by chance, so the set with 9 bills and the
    // one with none are left out.
    if (opts().bills >= 12) {
        EXPECT_GE(years.size(), 2) << "bills spread over several years";
    }
}

TEST_P(GeneratedDatabase, ProductCodesAndBarcodesAreUniqueAndReferToRealRows)
{
    // Barcodes from the four columns go into one set, which drops duplicates, while the counter
    // goes up for each code read. A code used twice, even in different columns, makes the set
    // smaller than the counter.
    QSet<QString> barcodes;
    long long expectedBarcodes = 0;
    for (const char *sql :
         {"SELECT PROD_BARCODE AS CODE FROM PRODUCT", "SELECT PACK1_BARCODE AS CODE FROM PRODUCT",
          "SELECT PACK2_BARCODE AS CODE FROM PRODUCT", "SELECT SAL_BARCODE AS CODE FROM PROD_SALE"}) {
        for (const Row &r : select(db(), QString::fromLatin1(sql))) {
            // Null barcodes are allowed and count on neither side.
            if (r.value("CODE").isNull())
                continue;
            const QString code = r.value("CODE").toString();
            EXPECT_TRUE(code.size() == 13 || code.size() == 14) << code.toStdString();
            EXPECT_TRUE(validGs1(code)) << code.toStdString();
            barcodes.insert(code);
            ++expectedBarcodes;
        }
    }
    EXPECT_EQ(barcodes.size(), expectedBarcodes) << "every barcode names one product, pack or package";
    // COUNT(DISTINCT) ignores nulls, so a missing PROD_ID2 makes the number too small just as a
    // repeated one does.
    EXPECT_EQ(count(db(), QStringLiteral("SELECT COUNT(DISTINCT PROD_ID2) FROM PRODUCT")), opts().products);

    // Every row that names a product names an existing one, and supplier-bound rows name the
    // product's own supplier (promotions and quotations) or one that delivered it (bill lines).
    const char *orphans[] = {
        "SELECT COUNT(*) FROM PROD_SALE S WHERE NOT EXISTS (SELECT 1 FROM PRODUCT P WHERE P.PROD_ID = "
        "S.PROD_ID)",
        "SELECT COUNT(*) FROM INSTORAGE_SUB S WHERE NOT EXISTS (SELECT 1 FROM PRODUCT P WHERE P.PROD_ID = "
        "S.PROD_ID)",
        "SELECT COUNT(*) FROM STORY_IN S WHERE NOT EXISTS (SELECT 1 FROM INSTORAGE_SUB R "
        "WHERE R.PROVIDER_ID = S.PROVIDER_ID AND R.PROD_ID = S.PROD_ID AND R.BILL_DATE = S.IN_DATE "
        "AND R.STD_COST = S.STD_COST)",
        "SELECT COUNT(*) FROM QUOT_SUB Q WHERE NOT EXISTS (SELECT 1 FROM PRODUCT P WHERE P.PROD_ID = "
        "Q.PROD_ID "
        "AND P.PROVIDER_ID = Q.PROVIDER_ID)",
        "SELECT COUNT(*) FROM INPROMOTION_SUB S JOIN INPROMOTION_MASTER M ON M.MASTERBILLID = S.MASTERBILLID "
        "WHERE M.INI_DATE > M.END_DATE OR NOT EXISTS (SELECT 1 FROM PRODUCT P WHERE P.PROD_ID = S.PROD_ID "
        "AND P.PROVIDER_ID = M.PROVIDER_ID)",
        "SELECT COUNT(*) FROM PSALE_SUB S WHERE NOT EXISTS (SELECT 1 FROM PRODUCT P WHERE P.PROD_ID = "
        "S.PROD_ID)",
        "SELECT COUNT(*) FROM INSTORAGEBK_SUB L WHERE NOT EXISTS (SELECT 1 FROM PRODUCT P WHERE P.PROD_ID = "
        "L.PROD_ID "
        "AND P.PROVIDER_ID = L.PROVIDER_ID AND P.PROD_NAME = L.PROD_NAME AND P.PROD_BARCODE = "
        "L.PROD_BARCODE)",
        "SELECT COUNT(*) FROM INSTORAGEBK_MASTER B WHERE NOT EXISTS (SELECT 1 FROM EMPLOYEE E "
        "WHERE E.EMPLOYEE_ID = B.EMPLOYEE_ID AND E.EMPLOYEE_NAME = B.EMPLOYEE_NAME) OR NOT EXISTS "
        "(SELECT 1 FROM STOCK_ITEM W WHERE W.STOCK_ID = B.STOCK_ID AND W.STOCK_NAME = B.STOCK_NAME)",
    };
    // Each query counts the rows that break its rule, so the wanted answer is 0, and a failure
    // prints the query itself. A set without such rows passes trivially.
    for (const char *sql : orphans)
        EXPECT_EQ(count(db(), QString::fromLatin1(sql)), 0) << sql;
    // The Sparse set has 3 history rows for 5 products, so some products have no receipt there and
    // the check would not hold.
    if (opts().history >= opts().products) {
        // Each product was received from its main supplier, so no bill line fails the check that a
        // returned product was delivered by the bill's supplier.
        EXPECT_EQ(
            count(db(), QStringLiteral("SELECT COUNT(*) FROM INSTORAGEBK_SUB L WHERE NOT EXISTS "
                                       "(SELECT 1 FROM INSTORAGE_SUB R WHERE R.PROVIDER_ID = L.PROVIDER_ID "
                                       "AND R.PROD_ID = L.PROD_ID)")),
            0);
    }
}

TEST_P(GeneratedDatabase, EveryTextFitsItsColumnInBig5)
{
    for (const auto &[table, order] : kTables) {
        data::Transaction t(db(), data::TransactionKind::ReadOnly);
        data::Statement s(t, QStringLiteral("SELECT * FROM %1").arg(table));
        s.open(t);
        while (s.next()) {
            for (int i = 0; i < s.columnCount(); ++i) {
                const data::ColumnInfo &c = s.columns()[i];
                // Only text columns have a width in characters to keep, and a null takes none.
                if (c.type != data::ColumnType::Text || s.value(i).isNull())
                    continue;
                const QString v = s.value(i).toString();
                // Big5 takes one byte for ASCII and two for a Chinese character, so 進貨退回 needs a
                // width of 8. Counting QString characters would give 4 and let texts through that
                // are too long.
                EXPECT_LE(platform::Big5::byteWidth(v), c.width)
                    << table.toStdString() << "." << c.name.toStdString() << " " << v.toStdString();
            }
        }
    }
}

TEST_P(GeneratedDatabase, EveryIndexIsActiveAfterTheLoad)
{
    // The look-up indexes are switched off while the rows go in; a benchmark on a database left
    // without them would measure table scans.
    EXPECT_EQ(count(db(), QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_INACTIVE = 1")),
              0);
    // Makes sure that there are user-defined indexes at all, without which the check above would
    // pass on a bare schema. A null system flag counts as user-defined.
    EXPECT_GT(count(db(), QStringLiteral(
                              "SELECT COUNT(*) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")),
              0);
}

INSTANTIATE_TEST_SUITE_P(OptionSets, GeneratedDatabase, ::testing::ValuesIn(kOptionSets),
                         [](const ::testing::TestParamInfo<OptionSet> &info) { return info.param.name; });

TEST(GeneratorTest, TheSameSeedGivesTheSameDatabaseAndAnotherSeedAnother)
{
    const GeneratorOptions base = kOptionSets[0].options;
    GeneratorOptions otherSeed = base;
    // Nothing but the seed differs, so a changed digest can come from no other option.
    otherSeed.seed = base.seed + 1;
    const QString dir = testsupport::newTestDirectory();
    Generator::generate(paramsFor(dir + "/again.fdb"), base);
    Generator::generate(paramsFor(dir + "/other.fdb"), otherSeed);

    // This database comes from another call of generate than again.fdb, so equal digests mean that
    // a run is repeatable, not that one file was read twice.
    data::Attachment first = data::Attachment::open(paramsFor(generated(kOptionSets[0])));
    data::Attachment again = data::Attachment::open(paramsFor(dir + "/again.fdb"));
    data::Attachment other = data::Attachment::open(paramsFor(dir + "/other.fdb"));
    const auto a = contentDigests(first), b = contentDigests(again), c = contentDigests(other);
    for (const auto &[table, order] : kTables) {
        EXPECT_EQ(a.value(table), b.value(table)) << table.toStdString() << " differs with the same seed";
        // Departments and projects are fixed lists; everything else is drawn.
        if (table != "ACC_DEPART" && table != "PROJ_ITEM") {
            // This needs rows in each compared table: two empty tables have equal digests whatever
            // the seed. The first option set provides them.
            EXPECT_NE(a.value(table), c.value(table)) << table.toStdString() << " ignores the seed";
        }
    }
}

TEST(GeneratorTest, EveryWordIsBig5TheDatabaseTakes)
{
    // Goes through the word lists directly, so words that none of the option sets happens to draw
    // are checked too.
    for (const QString &word : suitedb::GeneratorWords::vocabulary()) {
        EXPECT_TRUE(platform::Big5::canEncode(word)) << word.toStdString();
    }
}

TEST(GeneratorTest, RefusesImpossibleOptionsBeforeCreatingAnything)
{
    // Each case has one impossible point and is otherwise plausible, so the refusal can be put
    // down to it. Bills need products even with 0 lines per bill, as the fourth case shows.
    const struct
    {
        const char *name;
        GeneratorOptions options;
    } cases[] = {
        {"negative products", options(-1, 2, 0, 0, 0, 0, 1)},
        {"negative lines", options(10, 2, 5, -3, 0, 0, 1)},
        {"products without suppliers", options(10, 0, 0, 0, 0, 0, 1)},
        {"bills without products", options(0, 2, 5, 0, 0, 0, 1)},
        {"history without products", options(0, 2, 0, 0, 10, 0, 1)},
        {"quotations without products", options(0, 2, 0, 0, 0, 10, 1)},
        {"more products than codes", options(10000000, 2, 0, 0, 0, 0, 1)},
    };
    const QString dir = testsupport::newTestDirectory();
    for (const auto &c : cases) {
        // Each case gets a path of its own, made from its name with underscores for spaces, so a
        // file left by one case cannot be blamed on the next.
        const QString path =
            dir + QStringLiteral("/%1.fdb").arg(QString::fromLatin1(c.name).replace(u' ', u'_'));
        EXPECT_THROW(Generator::generate(paramsFor(path), c.options), std::runtime_error) << c.name;
        // An exception alone is not enough: the options must be checked before the file is
        // created, or a half-made database would stay behind.
        EXPECT_FALSE(QFile::exists(path)) << c.name;
    }
}

TEST(GeneratorTest, RefusesAnExistingDatabaseAndLeavesItAlone)
{
    const QString path = testsupport::newTestDirectory() + "/existing.fdb";
    {
        // The inner block closes the file, so its bytes are on disk before the generator looks at
        // the path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not to be overwritten");
    }
    // The options are a valid set used above, which leaves the existing file as the reason for the
    // refusal. The type of the exception is left open.
    EXPECT_ANY_THROW(Generator::generate(paramsFor(path), kOptionSets[1].options));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("not to be overwritten"));
}

} // namespace
