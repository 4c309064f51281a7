// One run of the benchmark data generator over a new database: the steps that make each table,
// and what they remember of the suppliers and products so that later tables refer to them.
#pragma once

#include "Generator.h"
#include "GeneratorRandom.h"
#include "data/Attachment.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <unordered_map>
#include <vector>

namespace suitedb {

class GeneratorBatch;

class GeneratorRun
{
public:
    GeneratorRun(data::Attachment &db, const GeneratorOptions &options,
                 const std::function<void(const QString &)> &progress);

    void run();

    // The bill kind, store, user and tax rate the data is made for (those of the demo settings).
    static QString billKind();
    static QString storeId();
    static QString billFlag(); // FLAG of every consignment-return bill
    static double taxRate();
    // Halves away from zero into a signed 32-bit range, 0 outside it: the rounding of bill totals.
    static double roundToInt(double value);
    // Products that fit the number and barcode layouts, and suppliers that fit the code layout.
    static constexpr long long maxProducts = 9999999;
    static constexpr long long maxSuppliers = 99999;

private:
    struct Supplier
    {
        QString id;
        QString name;
        QString contact;
        QString address;
        QString telephone;
        QString taxKind;     // "0", "1" or "2"
        int closingDay = 31; // accounting dates move after this day of the month
        QString priceFlag;
        double cashDiscount = 100; // IDISCOUNT: payable percentage
    };
    struct Product
    {
        QString name;
        QString scale;
        QString unit;
        QString pack1; // empty: no inner pack
        QString pack2; // empty: no outer pack
        double pack1Qty = 0;
        double pack2Qty = 0;
        int inPackLevel = 0; // the delivery unit: 0 base unit, 1 inner pack, 2 outer pack
        double stdCost = 0;
        double avgCost = 0;
        double salePrice = 0;
        double nowQty = 0;
        double discount = 100; // U_DIS
        bool exempt = false;
        int category = 0;
        int supplier = 0;
    };
    // A unit a product is moved in: its name and the base units it holds.
    struct Unit
    {
        QString name;
        double factor = 1;
    };

    // What a bill's lines hand to its header, and the header totals made of it.
    struct LineSums
    {
        double amount = 0; // sum of AMT
        double free = 0;   // sum of FREE_AMT
    };
    struct Totals
    {
        double free = 0;   // TFREE_AMT
        double amount = 0; // TOTAL_AMT
        double tax = 0;    // TOTAL_TAX
        double money = 0;  // TOTAL_MONEY
    };
    struct BillHeader
    {
        QString number;
        QString date;
        QString accDate;
        QString stockId;
        QString user;
        const Supplier *supplier = nullptr;
    };

    void makeStaticTables();
    void makeSuppliers();
    void makeProducts();
    void makeSalePackages();
    void makeReceipts();
    void makePriceHistory();
    void makeQuotations();
    void makeSupplierPromotions();
    void makeSalePromotions();
    void makeBills();

    QStringList secondaryIndexes();
    void setIndexesActive(const QStringList &indexes, bool active);
    std::vector<int> billProducts(GeneratorRandom &random, int supplier) const;
    LineSums addBillLine(GeneratorBatch &batch, GeneratorRandom &random, const BillHeader &bill, int product,
                         int secondOfDay);
    static Totals billTotals(const QString &taxKind, const LineSums &sums);
    void step(const QString &what, long long rows);
    QString date(int day) const; // "YYYY/MM/DD" of a day number
    int dayOf(int year, int month, int d) const;
    Unit unitAt(const Product &p, int level) const;
    Unit deliveryUnit(const Product &p) const { return unitAt(p, p.inPackLevel); }
    // A unit for a line: mostly the delivery unit, sometimes another the product has.
    Unit lineUnit(GeneratorRandom &random, const Product &p) const;
    int supplierWithProducts(GeneratorRandom &random) const;
    int productOf(GeneratorRandom &random, int supplier) const;
    // Numbers of documents other than the bills: a prefix, the date and a sequence per date.
    QString documentNumber(const QString &prefix, int day, int sequence) const;

    static QString productId(long long index);
    static QString productBarcode(long long index);
    static QString packBarcode(long long index, int level);
    static QString salePackageBarcode(long long index);
    static QString keyInTime(const QString &date, int secondOfDay, int millisecond);

    data::Attachment &m_db;
    GeneratorOptions m_options;
    std::function<void(const QString &)> m_progress;
    QElapsedTimer m_clock;
    QElapsedTimer m_stepClock;
    std::vector<QString> m_dates; // date text of each day number
    int m_firstBillDay = 0;
    int m_lastDay = 0;
    QList<QString> m_employees;
    QList<QString> m_employeeNames;
    std::vector<Supplier> m_suppliers;
    std::vector<Product> m_products;
    std::vector<std::vector<int>> m_productsBySupplier;
    // The latest receipt of each supplier and product, for the price history.
    struct LastCost
    {
        int day = -1;
        int sequence = 0; // of the receipt on its day
        double cost = 0;
    };
    std::unordered_map<long long, LastCost> m_lastCosts; // key supplier * products + product
};

} // namespace suitedb
