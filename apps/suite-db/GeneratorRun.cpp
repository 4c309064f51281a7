// One run of the benchmark data generator over a new database.
#include "GeneratorRun.h"

#include "GeneratorBatch.h"
#include "GeneratorWords.h"
#include "data/Statement.h"
#include "data/Transaction.h"

#include <QDate>
#include <algorithm>
#include <cmath>

namespace suitedb {

namespace {

// Each table draws from a random stream of its own.
enum Stream : std::uint64_t {
    // Fills a new database with store data in one pass, the same data for the same options and
    // seed. run() calls the steps in the order in which they depend on each other: suppliers and
    // products are kept in memory and later steps refer to them by index, while receipts leave the
    // last costs that the price history is written from. Dates are handled as day indexes into one
    // table of formatted texts. Each step writes through GeneratorBatch, and the look-up indexes
    // are off while the rows go in.
    StaticStream = 1,
    // The values follow from the position. A new stream belongs at the end: inserted in the
    // middle, it would renumber those after it and change their tables for a given seed.
    SupplierStream,
    ProductStream,
    PackageStream,
    ReceiptStream,
    QuotationStream,
    SupplierPromotionStream,
    SalePromotionStream,
    BillStream,
};

// The date table covers the days from kFirstDate to kLastDate, 2281 of them, so day 0 is
// 2021/01/01 and day 2280 is 2027/03/31. A date that any step computes has to stay within these
// bounds, because date() does not check.
const QDate kFirstDate(2021, 1, 1);
const QDate kLastDate(2027, 3, 31); // promotions may run into the next year
const QDate kFirstBillDate(2022, 1, 1);
const QDate kLastBillDate(2026, 12, 31);
constexpr int kLinesPerDocument = 10; // lines of a receipt, a quotation or a supplier promotion
constexpr int kLinesPerSalePromotion = 20;

QVariant text(const QString &s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

double round2(double x)
{
    // Two decimals, halves away from zero: 12.344 becomes 12.34.
    return std::round(x * 100) / 100;
}

QString gs1WithCheckDigit(const QString &digits)
{
    // The weights 3 and 1 alternate from the rightmost digit, and 4 - weight switches between
    // them. For 471100000001 the sum is 3 + 3 + 1 + 21 + 4 = 32, so the check digit is 8. The
    // outer % 10 turns a 10 into 0 when the sum is a multiple of ten.
    int sum = 0;
    int weight = 3;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += weight * digits[i].digitValue();
        weight = 4 - weight;
    }
    return digits + QString::number((10 - sum % 10) % 10);
}

// In these lists the order is that of the values in the matching add() call. GeneratorBatch
// compares only the number of values, so two swapped entries would go unnoticed and put data into
// the wrong columns.
const QStringList kSupplierColumns = {
    QStringLiteral("PROVIDER_ID"), QStringLiteral("PROVIDER_NAME"), QStringLiteral("PROVIDER_SNAME"),
    QStringLiteral("UNIFORM_NO"),  QStringLiteral("BOSS_NAME"),     QStringLiteral("CONTACT"),
    QStringLiteral("TEL"),         QStringLiteral("FAX"),           QStringLiteral("ADDRESS"),
    QStringLiteral("TAX_KIND"),    QStringLiteral("CLOSE_ACCDATE"), QStringLiteral("PRICE_FLAG"),
    QStringLiteral("IDISCOUNT"),   QStringLiteral("PROVIDER_IDAC"), QStringLiteral("PAY_KIND"),
    QStringLiteral("REMARK"),      QStringLiteral("CHG_DATE"),      QStringLiteral("CHG_USER"),
};

const QStringList kProductColumns = {
    QStringLiteral("PROD_ID"),       QStringLiteral("PROD_ID2"),    QStringLiteral("PROD_BARCODE"),
    QStringLiteral("PROD_NAME"),     QStringLiteral("PROD_SCALE"),  QStringLiteral("PROD_SNAME"),
    QStringLiteral("UNITNAME"),      QStringLiteral("PACK1_QTY"),   QStringLiteral("PACK1"),
    QStringLiteral("PACK1_BARCODE"), QStringLiteral("PACK2_QTY"),   QStringLiteral("PACK2"),
    QStringLiteral("PACK2_BARCODE"), QStringLiteral("PROVIDER_ID"), QStringLiteral("PROVIDER_NAME"),
    QStringLiteral("IN_PACK"),       QStringLiteral("SAL_PACK"),    QStringLiteral("STOCK_QTY"),
    QStringLiteral("PSALE_PRICE"),   QStringLiteral("SALE_PRICE"),  QStringLiteral("FIRST_COST"),
    QStringLiteral("STD_COST"),      QStringLiteral("AVG_COST"),    QStringLiteral("IN_TAG"),
    QStringLiteral("SAL_TAG"),       QStringLiteral("DEL_FLAG"),    QStringLiteral("FLAG"),
    QStringLiteral("HI_ITEMID"),     QStringLiteral("MID_ITEMID"),  QStringLiteral("PD_ITEMID"),
    QStringLiteral("PD_ITEMNAME"),   QStringLiteral("CR_DATE"),     QStringLiteral("NOW_QTY"),
    QStringLiteral("CHG_DATE"),      QStringLiteral("CHG_USER"),    QStringLiteral("U_DIS"),
    QStringLiteral("FREE_TAX"),      QStringLiteral("TAX_KIND"),
};

const QStringList kReceiptColumns = {
    QStringLiteral("MASTERBILLID"), QStringLiteral("KEYINTIME"),   QStringLiteral("BILL_DATE"),
    QStringLiteral("FLAG"),         QStringLiteral("PROVIDER_ID"), QStringLiteral("STORE_ID"),
    QStringLiteral("STOCK_ID"),     QStringLiteral("PROD_ID"),     QStringLiteral("TEMPPRODID"),
    QStringLiteral("PROD_BARCODE"), QStringLiteral("PROD_NAME"),   QStringLiteral("PROD_SCALE"),
    QStringLiteral("QTY"),          QStringLiteral("UNITNAME"),    QStringLiteral("V_QTY"),
    QStringLiteral("V_UNIT"),       QStringLiteral("B_PRICE"),     QStringLiteral("U_DIS"),
    QStringLiteral("V_PRICE"),      QStringLiteral("STD_COST"),    QStringLiteral("AMT"),
    QStringLiteral("GIVE_QTY"),     QStringLiteral("CHG_DATE"),    QStringLiteral("CHG_USER"),
};

const QStringList kBillColumns = {
    QStringLiteral("MASTERBILLID"),   QStringLiteral("BILL_DATE"),     QStringLiteral("EMPLOYEE_ID"),
    QStringLiteral("EMPLOYEE_NAME"),  QStringLiteral("PROVIDER_ID"),   QStringLiteral("PROVIDER_NAME"),
    QStringLiteral("SOURCEID"),       QStringLiteral("SOURCE_DATE"),   QStringLiteral("TOTAL_AMT"),
    QStringLiteral("TOTAL_TAX"),      QStringLiteral("TOTAL_MONEY"),   QStringLiteral("NOW_PAY"),
    QStringLiteral("TOTAL_DISCOUNT"), QStringLiteral("SURPLUS"),       QStringLiteral("PAYED_AMT"),
    QStringLiteral("STORE_ID"),       QStringLiteral("STOCK_ID"),      QStringLiteral("STOCK_NAME"),
    QStringLiteral("FLAG"),           QStringLiteral("TAX_KIND"),      QStringLiteral("FR_FLAG"),
    QStringLiteral("NOTE"),           QStringLiteral("PRICE_FLAG"),    QStringLiteral("REC_MEM"),
    QStringLiteral("REC_ADD"),        QStringLiteral("REC_PHONE"),     QStringLiteral("CHG_DATE"),
    QStringLiteral("CHG_USER"),       QStringLiteral("BUY_CLASS"),     QStringLiteral("INVOICE_NUM"),
    QStringLiteral("IDISCOUNT"),      QStringLiteral("T_FLAG"),        QStringLiteral("BILL_KIND"),
    QStringLiteral("ACC_DATE"),       QStringLiteral("PROJ_ID"),       QStringLiteral("TOTAL_DISCOUNT2"),
    QStringLiteral("DEP_NO"),         QStringLiteral("PROVIDER_IDAC"), QStringLiteral("TFREE_AMT"),
};

// Goes with the long value list in addBillLine(); a column added here needs its value at the same
// place there.
const QStringList kLineColumns = {
    QStringLiteral("MASTERBILLID"), QStringLiteral("KEYINTIME"),  QStringLiteral("PROD_ID"),
    QStringLiteral("PROD_NAME"),    QStringLiteral("PROD_SCALE"), QStringLiteral("QTY"),
    QStringLiteral("UNITNAME"),     QStringLiteral("STD_COST"),   QStringLiteral("AMT"),
    QStringLiteral("BILL_DATE"),    QStringLiteral("STORE_ID"),   QStringLiteral("STOCK_ID"),
    QStringLiteral("PROD_BARCODE"), QStringLiteral("SOURCEID"),   QStringLiteral("TEMPPRODID"),
    QStringLiteral("V_QTY"),        QStringLiteral("V_UNIT"),     QStringLiteral("V_PRICE"),
    QStringLiteral("PACK1_QTY"),    QStringLiteral("PACK1_NAME"), QStringLiteral("PACK2_QTY"),
    QStringLiteral("PACK2_NAME"),   QStringLiteral("STOCK_QTY"),  QStringLiteral("PD_ITEMID"),
    QStringLiteral("ORDER_QTY"),    QStringLiteral("ORDER_UNIT"), QStringLiteral("DISCOUNT"),
    QStringLiteral("REMARK"),       QStringLiteral("SALE_PRICE"), QStringLiteral("CHG_DATE"),
    QStringLiteral("CHG_USER"),     QStringLiteral("FLAG"),       QStringLiteral("PROVIDER_ID"),
    QStringLiteral("PACK_QTY"),     QStringLiteral("GIVE"),       QStringLiteral("GIVE_QTY"),
    QStringLiteral("NET_COST"),     QStringLiteral("BILL_KIND"),  QStringLiteral("B_PRICE"),
    QStringLiteral("U_DIS"),        QStringLiteral("ACC_DATE"),   QStringLiteral("V_GIVE_QTY"),
    QStringLiteral("O_STD"),        QStringLiteral("N_STD"),      QStringLiteral("O_AVG"),
    QStringLiteral("N_AVG"),        QStringLiteral("OLD_QTY"),    QStringLiteral("NEW_QTY"),
    QStringLiteral("FREE_TAX"),     QStringLiteral("FREE_AMT"),   QStringLiteral("TAX_KIND"),
};

} // namespace

GeneratorRun::GeneratorRun(data::Attachment &db, const GeneratorOptions &options,
                           const std::function<void(const QString &)> &progress)
    : m_db(db), m_options(options), m_progress(progress)
{
    // The date texts are made once here, because date() is called for nearly every row and
    // formatting a QDate each time would cost more than a look-up.
    const qint64 days = kFirstDate.daysTo(kLastDate) + 1;
    m_dates.reserve(size_t(days));
    for (qint64 d = 0; d < days; ++d)
        m_dates.push_back(kFirstDate.addDays(d).toString(QStringLiteral("yyyy/MM/dd")));
    // Bills start at day 365, a year after the first receipts, and both bills and receipts end at
    // day 2190, 2026/12/31. The days beyond that are left for promotions and accounting dates that
    // run over the year's end.
    m_firstBillDay = int(kFirstDate.daysTo(kFirstBillDate));
    m_lastDay = int(kFirstDate.daysTo(kLastBillDate));
}

QString GeneratorRun::billKind()
{
    return QString::fromUtf8("總部");
}

QString GeneratorRun::billFlag()
{
    return QString::fromUtf8("進貨退回");
}

QString GeneratorRun::storeId()
{
    return QStringLiteral("TP01");
}

double GeneratorRun::taxRate()
{
    return 0.05;
}

double GeneratorRun::roundToInt(double value)
{
    // Halves go away from zero, 2.5 to 3 and -2.5 to -3. The test is written as a negated range so
    // that NaN, for which both comparisons are false, also ends as 0, like a value outside the
    // 32-bit range.
    const double r = std::round(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        return 0;
    return r == 0 ? 0.0 : r; // never a negative zero
}

void GeneratorRun::run()
{
    // m_clock times the whole run; m_stepClock is restarted by each step and read in step().
    m_clock.start();
    // Collected before anything is switched off, so the same list can be switched on again at the
    // end.
    const QStringList indexes = secondaryIndexes();
    setIndexesActive(indexes, false);
    // The order matters from here on. Employees are needed by the documents, suppliers by the
    // products, and products by everything that follows; makePriceHistory() uses up what
    // makeReceipts() collected.
    makeStaticTables();
    makeSuppliers();
    makeProducts();
    makeSalePackages();
    makeReceipts();
    makePriceHistory();
    makeQuotations();
    makeSupplierPromotions();
    makeSalePromotions();
    makeBills();
    m_stepClock.start();
    setIndexesActive(indexes, true);
    step(QStringLiteral("%1 indexes rebuilt").arg(indexes.size()), 0);
    if (m_progress)
        m_progress(QStringLiteral("done in %1 s").arg(double(m_clock.elapsed()) / 1000.0, 0, 'f', 1));
}

QStringList GeneratorRun::secondaryIndexes()
{
    // The indexes that serve look-ups only; those of keys and constraints stay as they are.
    data::Transaction t(m_db, data::TransactionKind::ReadOnly);
    // Leaves out system indexes and those that belong to a constraint. The transaction is local
    // and ends with this method, before the first ALTER INDEX is run.
    data::Statement s(t, QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME) AS NAME FROM RDB$INDICES I "
                                        "WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND NOT EXISTS "
                                        "(SELECT 1 FROM RDB$RELATION_CONSTRAINTS C "
                                        "WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME) "
                                        "ORDER BY I.RDB$INDEX_NAME"));
    s.open(t);
    QStringList names;
    while (s.next())
        names << s.text(QStringLiteral("NAME"));
    return names;
}

void GeneratorRun::setIndexesActive(const QStringList &indexes, bool active)
{
    // Loading into tables without their look-up indexes and building each index once afterwards
    // is much cheaper than keeping every index up to date row by row.
    for (const QString &name : indexes) {
        // The name goes into the statement as a quoted identifier, in which a double quote has to
        // be doubled.
        QString quoted = name;
        quoted.replace(u'"', QStringLiteral("\"\""));
        m_db.executeImmediate(
            QStringLiteral("ALTER INDEX \"%1\" %2")
                .arg(quoted, active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")));
    }
}

void GeneratorRun::step(const QString &what, long long rows)
{
    if (!m_progress)
        return;
    // Measures since the calling step started m_stepClock. When the clock shows 0 ms, the row
    // count itself is given as the rate, which avoids a division by zero.
    const double seconds = double(m_stepClock.elapsed()) / 1000.0;
    m_progress(QStringLiteral("%1: %2 rows in %3 s (%4 rows/s)")
                   .arg(what)
                   .arg(rows)
                   .arg(seconds, 0, 'f', 1)
                   .arg(seconds > 0 ? qint64(double(rows) / seconds) : rows));
}

QString GeneratorRun::date(int day) const
{
    // The index must lie in the date table; it is not checked. Callers keep to it through the
    // ranges they draw from.
    return m_dates[size_t(day)];
}

int GeneratorRun::dayOf(int year, int month, int d) const
{
    return int(kFirstDate.daysTo(QDate(year, month, d)));
}

GeneratorRun::Unit GeneratorRun::unitAt(const Product &p, int level) const
{
    // A level the product does not have gives the base unit with factor 1, not the next smaller
    // pack. The factor counts base units: with 12 pieces in an inner pack and 6 inner packs in an
    // outer one, level 2 has factor 72.
    if (level == 1 && !p.pack1.isEmpty())
        return {p.pack1, p.pack1Qty};
    if (level == 2 && !p.pack2.isEmpty())
        return {p.pack2, p.pack1Qty * p.pack2Qty};
    return {p.unit, 1};
}

GeneratorRun::Unit GeneratorRun::lineUnit(GeneratorRandom &random, const Product &p) const
{
    // Three lines in four use the delivery unit. The rest draw one of the three levels evenly,
    // which can give the delivery unit again, or the base unit where a pack is missing.
    if (random.chance(0.75))
        return deliveryUnit(p);
    return unitAt(p, int(random.below(3)));
}

int GeneratorRun::supplierWithProducts(GeneratorRandom &random) const
{
    // Products go to the suppliers in turn, so with fewer products than suppliers only the first
    // suppliers have any.
    const long long withProducts = std::min<long long>(m_options.suppliers, m_options.products);
    return int(random.below(quint64(withProducts)));
}

int GeneratorRun::productOf(GeneratorRandom &random, int supplier) const
{
    // The supplier must have at least one product, because below(0) would divide by zero. Callers
    // get such a supplier from supplierWithProducts().
    const std::vector<int> &own = m_productsBySupplier[size_t(supplier)];
    return own[random.below(own.size())];
}

QString GeneratorRun::documentNumber(const QString &prefix, int day, int sequence) const
{
    // Prefix, date without slashes, and a sequence of at least four digits: "IP", 2024/03/05 and 3
    // give IP202403050003. The caller counts the sequence per day, which keeps the numbers of one
    // kind of document distinct.
    QString compact = date(day);
    compact.remove(u'/');
    return prefix + compact + QStringLiteral("%1").arg(sequence, 4, 10, QLatin1Char('0'));
}

QString GeneratorRun::productId(long long index)
{
    // Index 0 becomes 30000001. The seven digits are what limits the generator to 9999999
    // products.
    return QStringLiteral("3%1").arg(index + 1, 7, 10, QLatin1Char('0'));
}

QString GeneratorRun::productBarcode(long long index)
{
    // Twelve digits and the check digit: index 0 gives 4711000000018.
    return gs1WithCheckDigit(QStringLiteral("4711%1").arg(index + 1, 8, 10, QLatin1Char('0')));
}

QString GeneratorRun::packBarcode(long long index, int level)
{
    // A case code: the packing level, the product's barcode without its check digit, a new one.
    const QString product = productBarcode(index);
    // For product 0 and level 1 this is 1 followed by 471100000001 and a new check digit,
    // 14711000000015. The old digit cannot be kept, since the extra digit in front changes the
    // sum.
    return gs1WithCheckDigit(QString::number(level) + product.left(12));
}

QString GeneratorRun::salePackageBarcode(long long index)
{
    // The prefix differs from that of productBarcode(), so a package code cannot equal a
    // product's.
    return gs1WithCheckDigit(QStringLiteral("29%1").arg(index + 1, 10, 10, QLatin1Char('0')));
}

QString GeneratorRun::keyInTime(const QString &date, int secondOfDay, int millisecond)
{
    // Expects the yyyy/MM/dd texts of date(), from which it cuts year, month and day by position.
    // 2024/03/05, second 30605 and millisecond 7 give "240305-083005 07". The last part is padded
    // to two digits only, so it has two or three.
    return QStringLiteral("%1%2%3-%4%5%6 %7")
        .arg(date.mid(2, 2), date.mid(5, 2), date.mid(8, 2))
        .arg(secondOfDay / 3600, 2, 10, QLatin1Char('0'))
        .arg(secondOfDay / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(secondOfDay % 60, 2, 10, QLatin1Char('0'))
        .arg(millisecond, 2, 10, QLatin1Char('0'));
}

void GeneratorRun::makeStaticTables()
{
    m_stepClock.start();
    GeneratorRandom random(m_options.seed, StaticStream);
    const QString since = QStringLiteral("2021/01/04");
    const QString admin = QStringLiteral("E012");
    long long rows = 0;

    const QList<QString> departments =
        QString::fromUtf8("採購部,門市部,物流部,財務部,業務部,管理部").split(u',');
    GeneratorBatch dep(m_db, QStringLiteral("ACC_DEPART"),
                       {QStringLiteral("DEP_NO"), QStringLiteral("DEP_NAME"), QStringLiteral("CHG_DATE"),
                        QStringLiteral("CHG_USER")});
    // D01, the first entry, is the department that buyers and bills are given below, so the list's
    // order counts.
    for (int i = 0; i < departments.size(); ++i)
        dep.add({QStringLiteral("D%1").arg(i + 1, 2, 10, QLatin1Char('0')), departments[i], since, admin});
    dep.finish();
    rows += dep.rows();

    // Fifteen employees; the first four are the buyers who write the bills.
    GeneratorBatch emp(m_db, QStringLiteral("EMPLOYEE"),
                       {QStringLiteral("EMPLOYEE_ID"), QStringLiteral("EMPLOYEE_NAME"),
                        QStringLiteral("DEP_NO"), QStringLiteral("TITLE"), QStringLiteral("TEL"),
                        QStringLiteral("CHG_DATE"), QStringLiteral("CHG_USER")});
    // The others are spread over D02 to D06 by 2 + i % 5: employee index 4 gets D06, index 5 gets
    // D02. That fits the six departments above and has to change with them.
    for (int i = 0; i < 15; ++i) {
        const QString id = QStringLiteral("E%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        const QString name = GeneratorWords::personName(random);
        // Later steps pick users by position in this list: 0 to 3 for receipts, quotations,
        // supplier promotions and bills, 4 to 6 for sale promotions. E012, the user written on the
        // master data, exists because there are fifteen employees.
        m_employees << id;
        m_employeeNames << name;
        const bool buyer = i < 4;
        emp.add(
            {id, name,
             buyer ? QStringLiteral("D01") : QStringLiteral("D%1").arg(2 + i % 5, 2, 10, QLatin1Char('0')),
             buyer ? QString::fromUtf8(i == 0 ? "採購經理" : "採購專員") : QString::fromUtf8("職員"),
             GeneratorWords::mobile(random), since, admin});
    }
    emp.finish();
    rows += emp.rows();

    // makeBills() repeats this list to find a warehouse's name by its index; both must keep the
    // same order, W01 to W05.
    const QList<QString> stocks = QString::fromUtf8("總倉,北區倉,中區倉,南區倉,退貨倉").split(u',');
    GeneratorBatch stock(m_db, QStringLiteral("STOCK_ITEM"),
                         {QStringLiteral("STOCK_ID"), QStringLiteral("STOCK_NAME"),
                          QStringLiteral("STORE_ID"), QStringLiteral("ADDRESS"), QStringLiteral("CHG_DATE"),
                          QStringLiteral("CHG_USER")});
    for (int i = 0; i < stocks.size(); ++i)
        stock.add({QStringLiteral("W%1").arg(i + 1, 2, 10, QLatin1Char('0')), stocks[i], storeId(),
                   GeneratorWords::address(random, GeneratorWords::cities()[i % 3]), since, admin});
    stock.finish();
    rows += stock.rows();

    GeneratorBatch proj(m_db, QStringLiteral("PROJ_ITEM"),
                        {QStringLiteral("PROJ_ID"), QStringLiteral("PROJ_NAME"), QStringLiteral("CHG_DATE"),
                         QStringLiteral("CHG_USER")});
    // One project for each year in which bills are dated, so the project a bill names after its
    // own year has a row here.
    for (int year = kFirstBillDate.year(); year <= kLastBillDate.year(); ++year)
        proj.add({QStringLiteral("P%1001").arg(year), QString::fromUtf8("%1年度年節禮盒").arg(year),
                  QStringLiteral("%1/01/02").arg(year), admin});
    proj.finish();
    rows += proj.rows();
    step(QStringLiteral("departments, employees, warehouses, projects"), rows);
}

void GeneratorRun::makeSuppliers()
{
    m_stepClock.start();
    // The order of the draws decides the data: adding, removing or moving one changes the
    // suppliers made after it, even with the same seed. The same holds for the other steps within
    // their own streams.
    GeneratorRandom random(m_options.seed, SupplierStream);
    GeneratorBatch batch(m_db, QStringLiteral("PROVIDER"), kSupplierColumns);
    const auto &cities = GeneratorWords::cities();
    m_suppliers.reserve(size_t(m_options.suppliers));
    for (long long i = 0; i < m_options.suppliers; ++i) {
        Supplier s;
        const GeneratorWords::City &city = cities[qsizetype(random.below(quint64(cities.size())))];
        const QString shortName =
            random.pick(GeneratorWords::brands()) + random.pick(GeneratorWords::trades());
        s.id = QStringLiteral("F%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        s.name = city.shortName + shortName + random.pick(GeneratorWords::companySuffixes());
        s.contact = GeneratorWords::personName(random);
        s.address = GeneratorWords::address(random, city);
        s.telephone = GeneratorWords::telephone(random, city);
        // 80% get "0", 15% get "1" and 5% get "2". billTotals() adds tax on top for "0", takes it
        // as included for "1" and treats the whole bill as free of tax for the rest.
        const double kind = random.unit();
        s.taxKind = kind < 0.8    ? QStringLiteral("0")
                    : kind < 0.95 ? QStringLiteral("1")
                                  : QStringLiteral("2");
        static const int closingDays[] = {31, 31, 31, 25, 25, 25, 20, 15, 15, 0};
        // Repeated entries set the odds, so 31 comes up three times in ten. makeBills() compares
        // the day of the month with this value: with 25, a bill of 2024/03/28 is booked 31 - 25 =
        // 6 days later, on 2024/04/03. With 31 no bill is moved, and with 0 each is moved by 31
        // days.
        s.closingDay = closingDays[random.below(10)];
        const double flag = random.unit();
        s.priceFlag = flag < 0.6   ? QStringLiteral("0")
                      : flag < 0.9 ? QStringLiteral("1")
                                   : QStringLiteral("3");
        const double cash = random.unit();
        // The percentage that remains to be paid: 98 means two percent off.
        s.cashDiscount = cash < 0.85 ? 100 : cash < 0.95 ? 98 : 95;
        const QString fax = GeneratorWords::telephone(random, city);
        batch.add({s.id, s.name, shortName, QStringLiteral("%1").arg(random.between(10000000, 99999999)),
                   GeneratorWords::personName(random), s.contact, s.telephone, fax, s.address, s.taxKind,
                   // A closing day of 31 is kept as an empty text: the end of the month.
                   s.closingDay == 31 ? QVariant() : QVariant(QString::number(s.closingDay)), s.priceFlag,
                   s.cashDiscount, random.chance(0.9) ? QVariant(s.id) : QVariant(),
                   QString::fromUtf8("月結"), QVariant(), date(int(random.below(365))),
                   QStringLiteral("E012")});
        // Moved away last, after the row has been written from it.
        m_suppliers.push_back(std::move(s));
    }
    batch.finish();
    // One empty list per supplier, which makeProducts() fills by index. It has to come after the
    // suppliers are complete.
    m_productsBySupplier.assign(m_suppliers.size(), {});
    step(QStringLiteral("suppliers"), batch.rows());
}

void GeneratorRun::makeProducts()
{
    m_stepClock.start();
    GeneratorRandom random(m_options.seed, ProductStream);
    GeneratorBatch batch(m_db, QStringLiteral("PRODUCT"), kProductColumns);
    const auto &categories = GeneratorWords::categories();
    m_products.reserve(size_t(m_options.products));
    for (long long i = 0; i < m_options.products; ++i) {
        Product p;
        p.category = int(random.below(quint64(categories.size())));
        const GeneratorWords::Category &c = categories[p.category];
        const QString goods = random.pick(c.goods);
        const QString variant = random.pick(GeneratorWords::variants());
        p.name = random.pick(GeneratorWords::brands()) + goods + u'(' + variant + u')';
        p.scale = random.pick(c.sizes);
        p.unit = random.pick(c.units);
        if (random.chance(0.85)) {
            const auto &packs = GeneratorWords::innerPacks();
            // The inner pack must differ from the base unit, so on a clash the next entry is
            // taken, wrapping round at the end of the list.
            qsizetype k = qsizetype(random.below(quint64(packs.size())));
            if (packs[k] == p.unit)
                k = (k + 1) % packs.size();
            p.pack1 = packs[k];
            static const double innerCounts[] = {6, 10, 12, 24};
            // A dozen holds 12 by definition; other packs draw their count.
            p.pack1Qty = p.pack1 == QString::fromUtf8("打") ? 12 : innerCounts[random.below(4)];
            // An outer pack is given only to products with an inner one, which unitAt() relies on
            // when it multiplies the two quantities.
            if (random.chance(0.7)) {
                p.pack2 = QString::fromUtf8("箱");
                static const double outerCounts[] = {4, 5, 6, 8, 10};
                p.pack2Qty = outerCounts[random.below(5)];
            }
            // With an outer pack, deliveries are 30% base unit, 50% inner and 20% outer. Without
            // one the outer share falls to the inner pack: a draw of 0.9 then gives level 1.
            // Products without packs do not get here.
            const double level = random.unit();
            p.inPackLevel = level < 0.3 ? 0 : (level < 0.8 || p.pack2.isEmpty()) ? 1 : 2;
        }
        // Costs in whole or half dollars; list prices a quarter to three fifths above cost.
        p.stdCost = double(random.between(10, 600)) / 2;
        // The lowest cost is 5, so the lowest price is 5 * 1.25 = 6.25, rounded to 6. It is
        // therefore above zero, which the margin in addBillLine() needs for its division.
        p.salePrice = std::round(p.stdCost * (1.25 + 0.35 * random.unit()));
        // Within four percent of the standard cost on either side.
        p.avgCost = round2(p.stdCost * (0.96 + 0.08 * random.unit()));
        p.nowQty = double(random.between(0, 600));
        const double dis = random.unit();
        p.discount = dis < 0.85 ? 100 : dis < 0.95 ? 95 : 90;
        // The random draw is made only for farm goods, as && stops at a false left side; about
        // half of those become exempt.
        p.exempt = c.farmGoods && random.chance(0.5);
        // Products are dealt out in turn, so the suppliers' product counts differ by at most one.
        // supplierWithProducts() depends on this.
        p.supplier = int(i % m_options.suppliers);
        const Supplier &s = m_suppliers[size_t(p.supplier)];
        std::vector<int> &own = m_productsBySupplier[size_t(p.supplier)];
        // Numbered within the supplier, from the list's size before this product joins it. With 20
        // suppliers, product index 22 goes to supplier index 2, which already has product 2, and
        // gets F00003-0002.
        const QString code2 = s.id + QStringLiteral("-%1").arg(own.size() + 1, 4, 10, QLatin1Char('0'));
        own.push_back(int(i));
        const QString created = date(int(random.below(365)));
        // Values in the order of kProductColumns. Without a pack its quantity, name and barcode
        // are NULL together, not zero or empty.
        batch.add({productId(i),
                   code2,
                   productBarcode(i),
                   p.name,
                   p.scale,
                   goods + variant,
                   p.unit,
                   p.pack1.isEmpty() ? QVariant() : QVariant(p.pack1Qty),
                   text(p.pack1),
                   p.pack1.isEmpty() ? QVariant() : QVariant(packBarcode(i, 1)),
                   p.pack2.isEmpty() ? QVariant() : QVariant(p.pack2Qty),
                   text(p.pack2),
                   p.pack2.isEmpty() ? QVariant() : QVariant(packBarcode(i, 2)),
                   s.id,
                   s.name,
                   deliveryUnit(p).name,
                   p.unit,
                   QStringLiteral("Y"),
                   p.salePrice,
                   p.salePrice,
                   p.stdCost,
                   p.stdCost,
                   p.avgCost,
                   QStringLiteral("Y"),
                   QStringLiteral("Y"),
                   QStringLiteral("N"),
                   QString::fromUtf8("商品"),
                   c.code.left(1),
                   c.code.left(2),
                   c.code,
                   c.name,
                   created,
                   p.nowQty,
                   created,
                   QStringLiteral("E012"),
                   p.discount,
                   p.exempt ? p.stdCost : 0.0,
                   QString::fromUtf8(p.exempt ? "免稅" : "應稅")});
        m_products.push_back(std::move(p));
    }
    batch.finish();
    step(QStringLiteral("products"), batch.rows());
}

void GeneratorRun::makeSalePackages()
{
    m_stepClock.start();
    GeneratorRandom random(m_options.seed, PackageStream);
    GeneratorBatch batch(
        m_db, QStringLiteral("PROD_SALE"),
        {QStringLiteral("PROD_ID"), QStringLiteral("SAL_BARCODE"), QStringLiteral("SAL_NAME"),
         QStringLiteral("PACK_QTY"), QStringLiteral("SAL_UNITNAME"), QStringLiteral("SAL_PRICE"),
         QStringLiteral("STD_COST"), QStringLiteral("VIP_PRICE"), QStringLiteral("CHG_DATE")});
    // Every product is also sold as a small set; every fourth one besides by a larger set.
    long long packages = 0;
    for (long long i = 0; i < m_options.products; ++i) {
        const Product &p = m_products[size_t(i)];
        // Product indexes 0, 4, 8 and so on get the second, larger set.
        const int sets = i % 4 == 0 ? 2 : 1;
        for (int k = 0; k < sets; ++k) {
            static const int smallSets[] = {2, 3, 4, 6};
            // The larger set holds one inner pack, or 10 pieces for a product without one.
            const int qty = k == 0 ? smallSets[random.below(4)] : (p.pack1.isEmpty() ? 10 : int(p.pack1Qty));
            // Five percent below the single price, and the member price below takes off another
            // five: a product at 100 in a set of 4 costs 380, and 361 for members.
            const double price = std::round(p.salePrice * qty * 0.95);
            // The counter runs over all packages, not per product, so a product's two sets get
            // different barcodes.
            batch.add({productId(i), salePackageBarcode(packages++),
                       p.name + QString::fromUtf8("(%1入)").arg(qty), qty,
                       QString::fromUtf8(k == 0 ? "組" : "盒裝"), price, p.stdCost * qty,
                       std::round(price * 0.95), date(int(random.below(365)))});
        }
    }
    batch.finish();
    step(QStringLiteral("sale packages"), batch.rows());
}

void GeneratorRun::makeReceipts()
{
    m_stepClock.start();
    GeneratorRandom random(m_options.seed, ReceiptStream);
    GeneratorBatch batch(m_db, QStringLiteral("INSTORAGE_SUB"), kReceiptColumns);
    // Counts the receipts of each day, for their numbers. Days are drawn at random, so the
    // sequence within a day follows the order of creation.
    std::vector<int> perDay(m_dates.size(), 0);
    long long left = m_options.history;

    // One receipt: its supplier and the products it brings in.
    auto receipt = [&](int supplier, const std::vector<int> &products) {
        const int day = int(random.below(quint64(m_lastDay + 1)));
        const int sequence = ++perDay[size_t(day)];
        const QString number = documentNumber(QString(), day, sequence);
        const QString billDate = date(day);
        const QString user = m_employees[qsizetype(random.below(4))];
        const Supplier &s = m_suppliers[size_t(supplier)];
        int second = int(random.between(8 * 3600, 12 * 3600));
        for (int index : products) {
            const Product &p = m_products[size_t(index)];
            const Unit unit = lineUnit(random, p);
            // Between 90% and 105% of the standard cost, to one decimal, so that purchase prices
            // vary over time.
            const double cost = std::round(p.stdCost * (0.9 + 0.15 * random.unit()) * 10) / 10;
            // Packs are bought in small numbers and single pieces in larger ones, to keep the base
            // quantities plausible.
            const double vQty = double(unit.factor > 1 ? random.between(1, 10) : random.between(6, 120));
            // From the base cost to the price per delivered unit and back. A cost of 10, factor
            // 12, discount 95 and 2 units give a price of 120, 114 after discount, an amount of
            // 228, a base quantity of 24 and a base cost of 9.5.
            const double bPrice = cost * unit.factor;
            const double vPrice = bPrice * p.discount / 100;
            const double amt = vPrice * vQty;
            const double qty = vQty * unit.factor;
            const double baseCost = amt / qty;
            batch.add({number,
                       keyInTime(billDate, second, int(random.below(1000))),
                       billDate,
                       QString::fromUtf8("進貨"),
                       s.id,
                       storeId(),
                       QStringLiteral("W01"),
                       productId(index),
                       productId(index),
                       productBarcode(index),
                       p.name,
                       p.scale,
                       qty,
                       p.unit,
                       vQty,
                       unit.name,
                       bPrice,
                       p.discount,
                       vPrice,
                       baseCost,
                       amt,
                       0.0,
                       billDate,
                       user});
            second += int(random.between(3, 40));
            // One number stands for supplier and product: with 1000 products, supplier 3 and
            // product 45 have key 3045. It is computed in 64 bits because the largest allowed
            // sizes exceed an int. Receipts do not come in date order, so the later day wins, and
            // on the same day the higher sequence. If a product stands twice on one receipt, its
            // first line stays.
            LastCost &last = m_lastCosts[qint64(supplier) * m_options.products + index];
            if (day > last.day || (day == last.day && sequence > last.sequence))
                last = {day, sequence, baseCost};
        }
    };

    // First every product is received once from its main supplier, so that each may be returned.
    std::vector<int> lines;
    // If fewer lines are asked for than there are products, this pass ends early and the products
    // of the last suppliers have no receipt.
    for (size_t s = 0; s < m_suppliers.size() && left > 0; ++s) {
        const std::vector<int> &own = m_productsBySupplier[s];
        for (size_t k = 0; k < own.size() && left > 0;) {
            lines.clear();
            // Cuts the supplier's products into receipts of at most ten lines: 25 products make
            // receipts of 10, 10 and 5.
            while (k < own.size() && lines.size() < size_t(kLinesPerDocument) && left > 0) {
                lines.push_back(own[k++]);
                --left;
            }
            receipt(int(s), lines);
        }
    }
    // Then receipts of random suppliers; now and then a supplier delivers another's product.
    while (left > 0) {
        const int supplier = supplierWithProducts(random);
        lines.clear();
        // Limited by what is left, so the total comes out at exactly the number asked for.
        const long long n = std::min<long long>(left, random.between(1, kLinesPerDocument));
        for (long long k = 0; k < n; ++k)
            lines.push_back(random.chance(0.1) ? productOf(random, supplierWithProducts(random))
                                               : productOf(random, supplier));
        left -= n;
        receipt(supplier, lines);
    }
    batch.finish();
    step(QStringLiteral("received purchase lines"), batch.rows());
}

void GeneratorRun::makePriceHistory()
{
    m_stepClock.start();
    GeneratorBatch batch(m_db, QStringLiteral("STORY_IN"),
                         {QStringLiteral("PROVIDER_ID"), QStringLiteral("TEMPPRODID"),
                          QStringLiteral("PROD_ID"), QStringLiteral("PROD_NAME"), QStringLiteral("IN_DATE"),
                          QStringLiteral("STD_COST"), QStringLiteral("SOURCEID"), QStringLiteral("CHG_DATE"),
                          QStringLiteral("CHG_USER")});
    // The keys are sorted so that rows go in by supplier and then product, whatever order the map
    // yields them in.
    std::vector<long long> keys;
    keys.reserve(m_lastCosts.size());
    for (const auto &entry : m_lastCosts)
        keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    for (long long key : keys) {
        const LastCost &last = m_lastCosts[key];
        // Undoes the key of makeReceipts(): 3045 with 1000 products is supplier 3, product 45.
        // Without products the map is empty and the division is not reached.
        const long long supplier = key / m_options.products;
        const long long product = key % m_options.products;
        const QString code = productId(product);
        // Day and sequence give back the number of the very receipt the cost came from, so the
        // source refers to existing lines.
        batch.add({m_suppliers[size_t(supplier)].id, code, code, m_products[size_t(product)].name,
                   date(last.day), last.cost, documentNumber(QString(), last.day, last.sequence),
                   date(last.day), m_employees[0]});
    }
    // Not needed by later steps; emptied before the bills are made.
    m_lastCosts.clear();
    batch.finish();
    step(QStringLiteral("purchase-price history"), batch.rows());
}

void GeneratorRun::makeQuotations()
{
    m_stepClock.start();
    GeneratorRandom random(m_options.seed, QuotationStream);
    GeneratorBatch batch(m_db, QStringLiteral("QUOT_SUB"),
                         {QStringLiteral("MASTERBILLID"), QStringLiteral("PROVIDER_ID"),
                          QStringLiteral("TEMPPRODID"), QStringLiteral("PROD_ID"),
                          QStringLiteral("PROD_NAME"), QStringLiteral("INI_DATE"), QStringLiteral("IN_PRICE"),
                          QStringLiteral("SAL_PRICE"), QStringLiteral("CHG_DATE"),
                          QStringLiteral("CHG_USER")});
    std::vector<int> perDay(m_dates.size(), 0);
    // Quotations price the delivery unit, as the supplier sells it.
    for (long long done = 0; done < m_options.quotations;) {
        const int supplier = supplierWithProducts(random);
        const int day = int(random.below(quint64(m_lastDay + 1)));
        // Quotations have their own prefix and their own count per day, so they do not use up
        // receipt numbers.
        const QString number = documentNumber(QStringLiteral("Q"), day, ++perDay[size_t(day)]);
        const QString user = m_employees[qsizetype(random.below(4))];
        // The limit counts lines, not documents: 25 quotations make documents of 10, 10 and 5
        // lines.
        for (int k = 0; k < kLinesPerDocument && done < m_options.quotations; ++k, ++done) {
            const int index = productOf(random, supplier);
            const Product &p = m_products[size_t(index)];
            const QString code = productId(index);
            // The purchase price is for the whole delivery unit, 90% to 102% of its cost, while
            // the selling price is for one base unit. With a cost of 10 and factor 12 the first
            // lies between 108 and 122.
            batch.add({number, m_suppliers[size_t(supplier)].id, code, code, p.name, date(day),
                       std::round(p.stdCost * deliveryUnit(p).factor * (0.9 + 0.12 * random.unit())),
                       std::round(p.salePrice * (1.0 + 0.1 * random.unit())), date(day), user});
        }
    }
    batch.finish();
    step(QStringLiteral("quotations"), batch.rows());
}

void GeneratorRun::makeSupplierPromotions()
{
    m_stepClock.start();
    GeneratorRandom random(m_options.seed, SupplierPromotionStream);
    GeneratorBatch master(m_db, QStringLiteral("INPROMOTION_MASTER"),
                          {QStringLiteral("MASTERBILLID"), QStringLiteral("BILL_DATE"),
                           QStringLiteral("PROVIDER_ID"), QStringLiteral("PROVIDER_NAME"),
                           QStringLiteral("INI_DATE"), QStringLiteral("END_DATE"), QStringLiteral("NOTE"),
                           QStringLiteral("CHG_DATE"), QStringLiteral("CHG_USER")});
    GeneratorBatch lines(m_db, QStringLiteral("INPROMOTION_SUB"),
                         {QStringLiteral("MASTERBILLID"), QStringLiteral("TEMPPRODID"),
                          QStringLiteral("PROD_ID"), QStringLiteral("PROD_NAME"), QStringLiteral("SP_COST"),
                          QStringLiteral("PSALE_FLAG"), QStringLiteral("PSALE_PRICE")});
    std::vector<int> perDay(m_dates.size(), 0);
    const int lastDay = int(m_dates.size()) - 1;
    for (long long done = 0; done < m_options.quotations;) {
        const int supplier = supplierWithProducts(random);
        const Supplier &s = m_suppliers[size_t(supplier)];
        // Starts at day 7 at the earliest, because the document is dated a week before the
        // promotion and a smaller value would give a negative index.
        const int first = int(random.between(7, m_lastDay));
        // The latest start is day 2190 and the longest run 60 days, which ends at 2250 and so
        // inside the table. The limit keeps the index valid if those ranges are changed.
        const int last = std::min<int>(lastDay, first + int(random.between(14, 60)));
        const QString number = documentNumber(QStringLiteral("IP"), first, ++perDay[size_t(first)]);
        const QString user = m_employees[qsizetype(random.below(4))];
        master.add({number, date(first - 7), s.id, s.name, date(first), date(last),
                    random.pick(GeneratorWords::promotionNames()), date(first - 7), user});
        // Shares the option for quotations: as many promotion lines are written as quotation
        // lines. Lines are drawn independently, so a product can appear twice in one promotion.
        for (int k = 0; k < kLinesPerDocument && done < m_options.quotations; ++k, ++done) {
            const int index = productOf(random, supplier);
            const Product &p = m_products[size_t(index)];
            const QString code = productId(index);
            // A flag beginning with 0 makes the promotion's cost apply to bill lines.
            lines.add({number, code, code, p.name,
                       std::round(p.stdCost * deliveryUnit(p).factor * (0.8 + 0.15 * random.unit())),
                       random.chance(0.75) ? QStringLiteral("0") : QStringLiteral("1"),
                       std::round(p.salePrice * 0.9)});
        }
    }
    master.finish();
    lines.finish();
    step(QStringLiteral("supplier promotions"), master.rows() + lines.rows());
}

void GeneratorRun::makeSalePromotions()
{
    m_stepClock.start();
    GeneratorRandom random(m_options.seed, SalePromotionStream);
    GeneratorBatch master(m_db, QStringLiteral("PSALE_MASTER"),
                          {QStringLiteral("MASTERBILLID"), QStringLiteral("BILL_DATE"),
                           QStringLiteral("PSALE_NAME"), QStringLiteral("INI_DATE"),
                           QStringLiteral("END_DATE"), QStringLiteral("CHG_DATE"),
                           QStringLiteral("CHG_USER")});
    GeneratorBatch lines(m_db, QStringLiteral("PSALE_SUB"),
                         {QStringLiteral("MASTERBILLID"), QStringLiteral("TEMPPRODID"),
                          QStringLiteral("PROD_ID"), QStringLiteral("PROD_NAME"),
                          QStringLiteral("PSALE_PRICE"), QStringLiteral("VNEW_COST")});
    std::vector<int> perDay(m_dates.size(), 0);
    const int lastDay = int(m_dates.size()) - 1;
    for (long long done = 0; done < m_options.quotations;) {
        const int first = int(random.between(7, m_lastDay));
        const int last = std::min<int>(lastDay, first + int(random.between(7, 31)));
        const QString number = documentNumber(QStringLiteral("PS"), first, ++perDay[size_t(first)]);
        // Employee indexes 4 to 6, people outside the four buyers.
        const QString user = m_employees[qsizetype(random.between(4, 6))];
        master.add({number, date(first - 7), random.pick(GeneratorWords::promotionNames()), date(first),
                    date(last), date(first - 7), user});
        for (int k = 0; k < kLinesPerSalePromotion && done < m_options.quotations; ++k, ++done) {
            // Drawn from all products, since a sale promotion is not tied to a supplier.
            const int index = int(random.below(quint64(m_options.products)));
            const Product &p = m_products[size_t(index)];
            const QString code = productId(index);
            // Some promotions leave the cost as it is (no new cost).
            lines.add({number, code, code, p.name, std::round(p.salePrice * (0.8 + 0.15 * random.unit())),
                       random.chance(0.1) ? QVariant()
                                          : QVariant(std::round(p.stdCost * deliveryUnit(p).factor * 0.95))});
        }
    }
    master.finish();
    lines.finish();
    step(QStringLiteral("sale promotions"), master.rows() + lines.rows());
}

std::vector<int> GeneratorRun::billProducts(GeneratorRandom &random, int supplier) const
{
    // Distinct products of the supplier, as far as it has enough: a product stands once on a bill.
    const std::vector<int> &own = m_productsBySupplier[size_t(supplier)];
    std::vector<int> chosen;
    // A repeated product is drawn again up to eight times, and after that it is accepted.
    // Redrawing also stops once as many lines are chosen as the supplier has products: with 3
    // products and 10 lines, a repeat is accepted from the fourth line on. Without these limits
    // the loop could run forever.
    for (long long k = 0; k < m_options.linesPerBill; ++k) {
        int index = productOf(random, supplier);
        for (int attempt = 0; attempt < 8 && own.size() > chosen.size() &&
                              std::find(chosen.begin(), chosen.end(), index) != chosen.end();
             ++attempt)
            index = productOf(random, supplier);
        chosen.push_back(index);
    }
    return chosen;
}

GeneratorRun::LineSums GeneratorRun::addBillLine(GeneratorBatch &batch, GeneratorRandom &random,
                                                 const BillHeader &bill, int product, int secondOfDay)
{
    // The line as the bill form stores it after the bill post: the unit price from the price
    // before discount, the amount, the base quantity and cost, margin, stock, tax-free part and net cost.
    const Product &p = m_products[size_t(product)];
    const Supplier &s = *bill.supplier;
    const Unit unit = lineUnit(random, p);
    const double vQty = double(unit.factor > 1 ? random.between(1, 3) : random.between(1, 24));
    // With a standard cost of 10, factor 12, discount 95 and 2 units, the price before discount is
    // 120, the unit price 114, the amount 228, the base quantity 24 and the base cost 9.5.
    const double bPrice = p.stdCost * unit.factor;
    const double vPrice = bPrice * p.discount / 100;
    const double amt = vPrice * vQty;
    const double qty = vQty * unit.factor;
    // For the base unit the price is taken as it is; multiplying by the quantity and dividing
    // again could change its last digits.
    const double cost = unit.factor == 1 ? vPrice : amt / qty;
    // Per base unit: the whole cost for an exempt product, otherwise nothing.
    const double freeTax = p.exempt ? cost : 0.0;
    // With tax kind "1" prices include tax, so the taxable part is divided by 1.05: a cost of 105
    // has a net cost of 100. The tax-free part is left out of the division, so an exempt product
    // keeps its cost.
    const double netCost =
        s.taxKind == QLatin1String("1") ? freeTax + (cost - freeTax) / (1 + taxRate()) : cost;
    const double freeAmt = qty * freeTax;
    // The margin is stored as text in whole percent of the list price: a price of 14 and a cost of
    // 9.5 give 450 / 14 = 32.1, so "32%".
    const QString margin =
        QString::number(qint64(roundToInt((p.salePrice - cost) * 100 / p.salePrice))) + u'%';
    const QString code = productId(product);
    // Values in the order of kLineColumns. Old and new stock start from the product's fixed
    // quantity, which no bill changes, so stock is not carried on from one bill to the next and
    // the new quantity can be negative.
    batch.add({bill.number,
               keyInTime(bill.date, secondOfDay, int(random.below(1000))),
               code,
               p.name,
               p.scale,
               qty,
               p.unit,
               cost,
               amt,
               bill.date,
               storeId(),
               bill.stockId,
               productBarcode(product),
               QVariant(),
               code,
               vQty,
               unit.name,
               vPrice,
               p.pack1.isEmpty() ? QVariant() : QVariant(p.pack1Qty),
               text(p.pack1),
               p.pack2.isEmpty() ? QVariant() : QVariant(p.pack2Qty),
               text(p.pack2),
               QStringLiteral("Y"),
               GeneratorWords::categories()[p.category].code,
               QVariant(),
               QVariant(),
               margin,
               QVariant(),
               p.salePrice,
               bill.date,
               bill.user,
               billFlag(),
               s.id,
               1.0,
               QStringLiteral("False"),
               0.0,
               netCost,
               billKind(),
               bPrice,
               p.discount,
               bill.accDate,
               0.0,
               p.stdCost,
               p.stdCost,
               p.avgCost,
               p.avgCost,
               p.nowQty,
               p.nowQty - qty,
               freeTax,
               freeAmt,
               QString::fromUtf8(p.exempt ? "免稅" : "應稅")});
    // Returned unrounded; billTotals() rounds the sums of the whole bill, which keeps rounding
    // errors from adding up line by line.
    return {amt, freeAmt};
}

GeneratorRun::Totals GeneratorRun::billTotals(const QString &taxKind, const LineSums &sums)
{
    // The bill form's recomputation from the line sums by the tax kind.
    Totals t;
    t.free = roundToInt(sums.free);
    if (taxKind == QLatin1String("0")) {
        // Line sums without tax: an amount of 1000.4 with 200 tax-free gives 800 taxable, 40 tax
        // and 1040 in total.
        t.amount = roundToInt(sums.amount) - t.free;
        t.tax = roundToInt(t.amount * taxRate());
        t.money = t.amount + t.tax + t.free;
    } else if (taxKind == QLatin1String("1")) {
        // The total is fixed here and tax is taken out of it. The taxable amount is computed again
        // as the remainder so that the parts add up to the total: for 10, the division gives 10
        // and the tax 1, and the amount becomes 9.
        t.money = roundToInt(sums.amount);
        t.amount = roundToInt((t.money - t.free) / (1 + taxRate()));
        t.tax = roundToInt(t.amount * taxRate());
        t.amount = t.money - t.tax - t.free;
    } else {
        // The whole bill counts as tax-free, replacing the sum of the exempt lines; 500.6 gives
        // 501 for both values.
        t.free = roundToInt(sums.amount);
        t.money = roundToInt(sums.amount);
    }
    return t;
}

void GeneratorRun::makeBills()
{
    m_stepClock.start();
    GeneratorRandom random(m_options.seed, BillStream);
    // Headers and lines are separate batches with transactions of their own, so they are committed
    // at different moments.
    GeneratorBatch headers(m_db, QStringLiteral("INSTORAGEBK_MASTER"), kBillColumns);
    GeneratorBatch lines(m_db, QStringLiteral("INSTORAGEBK_SUB"), kLineColumns);

    // Bills are numbered in date order: the day's first bill gets sequence 1, like the counter.
    std::vector<int> days(size_t(m_options.bills));
    // The dates of all bills are drawn before anything else and then sorted, since a bill's number
    // and its place in the table follow from its date.
    for (int &d : days)
        d = int(random.between(m_firstBillDay, m_lastDay));
    std::sort(days.begin(), days.end());
    std::vector<int> perDay(m_dates.size(), 0);

    // Compared with the bill's day index below: from this date on, bills stay unpaid.
    const int paidUntil = dayOf(2026, 9, 1); // older bills have been settled
    const QList<QString> stockNames = QString::fromUtf8("總倉,北區倉,中區倉,南區倉,退貨倉").split(u',');
    for (int day : days) {
        BillHeader bill;
        bill.number = documentNumber(QString(), day, ++perDay[size_t(day)]);
        bill.date = date(day);
        const int supplier = supplierWithProducts(random);
        // Points into m_suppliers, which is not changed after makeSuppliers(), so the pointer
        // stays valid.
        bill.supplier = &m_suppliers[size_t(supplier)];
        const Supplier &s = *bill.supplier;
        const int buyer = int(random.below(4));
        bill.user = m_employees[buyer];
        // The main warehouse gets 70% directly and a fifth of the rest, 76% in all.
        const int stock = random.chance(0.7) ? 0 : int(random.below(5));
        bill.stockId = QStringLiteral("W%1").arg(stock + 1, 2, 10, QLatin1Char('0'));
        // A bill after the supplier's closing day is booked 31 - that day later.
        bill.accDate = bill.date.mid(8, 2).toInt() > s.closingDay ? date(day + 31 - s.closingDay) : bill.date;

        LineSums sums;
        int second = int(random.between(8 * 3600, 17 * 3600));
        // Limits the seconds between lines so that entry times stay within the day. From 17:00,
        // second 61200, 1000 lines leave 25199 / 1000 = 25 seconds at most; ten lines get the
        // usual 90. The lower limit of 1 keeps the range below valid, and times rise from line to
        // line.
        const int stepMax = int(std::max<long long>(
            1, std::min<long long>(90, (86399 - second) / std::max<long long>(1, m_options.linesPerBill))));
        for (int product : billProducts(random, supplier)) {
            const LineSums line = addBillLine(lines, random, bill, product, second);
            sums.amount += line.amount;
            sums.free += line.free;
            second += int(random.between(1, stepMax));
        }

        // Then the bill post: cash discount, the allowance now and then, payment of older bills
        // and the unpaid amount with its opposite sign.
        const Totals t = billTotals(s.taxKind, sums);
        // What the cash discount takes off, in whole dollars: 98% of 1040 is 1019.2, rounded to
        // 1019, so the discount is 21.
        const double discount = t.money - roundToInt(s.cashDiscount * t.money / 100);
        // An allowance is 10 to 100 in steps of ten and given only above 200, so it cannot use up
        // the amount due.
        const double allowance =
            random.chance(0.05) && t.money - discount > 200 ? double(random.between(1, 10) * 10) : 0.0;
        // A bill is either paid in full or not at all. About four in five bills from before the
        // cut-off date are paid.
        const double paid = day < paidUntil && random.chance(0.8) ? t.money - discount - allowance : 0.0;
        // For a total of 1040 with a discount of 21 and no allowance, an unpaid bill has -1019
        // here and a paid one zero.
        const double surplus = -roundToInt(t.money - discount - paid - allowance);
        const QVariant invoice = random.chance(0.5) ? QVariant(QStringLiteral("%1%2%3")
                                                                   .arg(QChar(u'A' + int(random.below(26))))
                                                                   .arg(QChar(u'A' + int(random.below(26))))
                                                                   .arg(random.between(10000000, 99999999)))
                                                    : QVariant();
        const QString returnMode = random.pick(GeneratorWords::returnModes());
        const QVariant note =
            random.chance(0.3) ? QVariant(random.pick(GeneratorWords::returnNotes())) : QVariant();
        const QString buyClass = random.chance(0.8) ? QStringLiteral("S") : QStringLiteral("U");
        const QVariant project =
            random.chance(0.1) ? QVariant(QStringLiteral("P%1001").arg(bill.date.left(4))) : QVariant();
        // Written after the bill's lines, because the totals are known only once they have been
        // summed. Values are in the order of kBillColumns.
        headers.add({bill.number,
                     bill.date,
                     bill.user,
                     m_employeeNames[buyer],
                     s.id,
                     s.name,
                     QVariant(),
                     QVariant(),
                     t.amount,
                     t.tax,
                     t.money,
                     0.0,
                     discount,
                     surplus,
                     paid,
                     storeId(),
                     bill.stockId,
                     stockNames[stock],
                     billFlag(),
                     s.taxKind,
                     returnMode,
                     note,
                     s.priceFlag,
                     s.contact,
                     s.address,
                     s.telephone,
                     bill.date,
                     bill.user,
                     buyClass,
                     invoice,
                     s.cashDiscount,
                     QStringLiteral("S"),
                     billKind(),
                     bill.accDate,
                     project,
                     allowance,
                     QStringLiteral("D01"),
                     s.id,
                     t.free});
    }
    headers.finish();
    lines.finish();

    // The counter of each date stands at the sequence its next bill gets.
    GeneratorBatch counters(m_db, QStringLiteral("TEMP_INSTBKID"),
                            {QStringLiteral("BILL_DATE"), QStringLiteral("LAST_ID")});
    // A day with three bills gets 4; a day without bills gets no row.
    for (size_t d = 0; d < perDay.size(); ++d)
        if (perDay[d] > 0)
            counters.add({date(int(d)), perDay[d] + 1});
    counters.finish();
    step(QStringLiteral("consignment-return bills, lines and counters"),
         headers.rows() + lines.rows() + counters.rows());
}

} // namespace suitedb
