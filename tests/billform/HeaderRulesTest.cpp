// The header field rules of the bill form on the demo database with rows of the tests' own: the
// new-header defaults, the supplier check with its closing day and discount, the buyer check, the
// open purchase orders and their import, the allowance, the return mode, the bill-date entry, the
// display refresh and the two pickers.
#include "billform/HeaderRules.h"

#include "DemoBuilder.h"
#include "TestPaths.h"
#include "billform/DrovemarleFormLogic.h"
#include "billform/ScriptedHeaderDialogs.h"
#include "data/BrowsingConnection.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "records/BillDataSets.h"
#include "settings/BillSettings.h"

#include <QDate>
#include <QSignalSpy>
#include <gtest/gtest.h>

using billform::HeaderRules;
using platform::DataSetState;

namespace {

// Worked out once when the program starts and kept as yyyy/MM/dd text, the form in which the tests
// compare the header's date fields and the bill-date box.
const QString kToday = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));

// Builds the form on a demo database and hands the tests short accessors to its header, its lines
// and its view state. gtest makes a new fixture object and runs SetUp for each test, so the tests
// can store rows under fixed keys such as TB0001 without meeting those of another test.
class HeaderRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the database must be built before the form logic is made on that
        // directory, and the rows added further down go through the form's own connection, so they
        // need the logic to exist. They are stored after FormShow, so a list that the show step
        // has loaded does not hold them until it is opened again.
        const QString hostDir = testsupport::newTestDirectory(QStringLiteral("header"));
        suitedb::DemoBuilder::build({hostDir, false});
        logic = std::make_unique<billform::DrovemarleFormLogic>(hostDir, prompter, settings);
        logic->FormShow();
        // From here on the pickers take their answers from the script in dialogs, so a test queues
        // an answer before it calls a handler that shows one.
        logic->setHeaderDialogs(&dialogs);
        // Products come from any supplier here, without a purchase history or a warning.
        settings.IBKCHK = 1;
        settings.PD_FAC_CHK = 0;
        // The suppliers differ in what the header rules read. T25 closes on day 25 and has a NULL
        // discount; T00 has closing day 0 and discount 95; TEM has a NULL closing day; TXX has a
        // closing day that is text and not a number. PJ1 is the project for the picker and the
        // project box.
        execute({
            "INSERT INTO PROVIDER (PROVIDER_ID, PROVIDER_NAME, PROVIDER_IDAC, TAX_KIND, PRICE_FLAG, "
            "CLOSE_ACCDATE, IDISCOUNT) VALUES ('T25', '試驗廿五', 'A25', '1', '2', '25', NULL)",
            "INSERT INTO PROVIDER (PROVIDER_ID, PROVIDER_NAME, PROVIDER_IDAC, TAX_KIND, PRICE_FLAG, "
            "CLOSE_ACCDATE, IDISCOUNT) VALUES ('T00', '試驗零', 'A00', '0', '0', '0', 95)",
            "INSERT INTO PROVIDER (PROVIDER_ID, PROVIDER_NAME, TAX_KIND, CLOSE_ACCDATE) "
            "VALUES ('TEM', '試驗空', '0', NULL)",
            "INSERT INTO PROVIDER (PROVIDER_ID, PROVIDER_NAME, TAX_KIND, CLOSE_ACCDATE) "
            "VALUES ('TXX', '試驗字', '0', '月底')",
            "INSERT INTO PROJ_ITEM (PROJ_ID, PROJ_NAME) VALUES ('PJ1', '年終出清')",
        });
        products = firstProducts(3);
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests may index
        // products with 0 to 2 without checking again.
        ASSERT_EQ(products.size(), 3);
    }

    // A product of the demo database with the unit that addOrder writes to V_UNIT of an order
    // line.
    struct Product
    {
        QString id;
        QString unit;
    };

    // Runs the statements in the given order in one transaction and commits once at the end, so an
    // exception from one of them leaves before the commit. The texts are read as UTF-8 because
    // they hold Chinese literals.
    void execute(std::initializer_list<const char *> statements)
    {
        data::Transaction write(logic->browsingConnection().attachment(), data::TransactionKind::ReadWrite);
        for (const char *sql : statements) {
            data::Statement statement(write, QString::fromUtf8(sql));
            statement.execute(write);
        }
        write.commit();
    }

    // Runs one statement with named parameters in a transaction of its own. The keys of values are
    // the parameter names without the colon, and a name that stands twice in the SQL, as :PROD
    // does in addOrder, is bound once.
    void executeBound(const QString &sql, const QVariantMap &values)
    {
        data::Transaction write(logic->browsingConnection().attachment(), data::TransactionKind::ReadWrite);
        data::Statement statement(write, sql);
        for (auto it = values.begin(); it != values.end(); ++it)
            statement.bind(it.key(), it.value());
        statement.execute(write);
        write.commit();
    }

    // Takes the lowest product ids in ascending order. The import test relies on that order when
    // it compares a sorted list with products[1] and products[2]. Fewer rows than count give a
    // shorter list, which SetUp checks.
    QList<Product> firstProducts(int count)
    {
        data::Transaction read(logic->browsingConnection().attachment(), data::TransactionKind::ReadWrite);
        data::Statement statement(read, QStringLiteral("SELECT FIRST %1 PROD_ID, UNITNAME FROM PRODUCT WHERE "
                                                       "FLAG = '商品' ORDER BY PROD_ID")
                                            .arg(count));
        statement.open(read);
        QList<Product> list;
        while (statement.next())
            list.append(
                {statement.text(QStringLiteral("PROD_ID")), statement.text(QStringLiteral("UNITNAME"))});
        return list;
    }

    // A purchase order of a supplier, with its lines as (product, ordered V_QTY, QTY, IN_QTY).
    struct OrderLine
    {
        // Index into products, from 0 to 2, and not a product id.
        int product;
        // The quantity an import copies to the new bill line, whatever has been received: a line
        // with V_QTY 3, QTY 6 and IN_QTY 2 is imported with 3.
        double vQty;
        double qty;
        // The received quantity, to be set against qty. In the tests 0 of 5 and 2 of 6 leave a
        // line open, while 5 of 5 and 6 of 5 do not.
        double inQty;
    };
    // Stores the order head first and then its lines, with one commit per row. The disabled
    // argument is the text 'True' or 'False' as the column holds it. Orders have to be stored
    // before the handler that lists or imports them runs.
    void addOrder(const QString &id, const QString &provider, const QString &disabled,
                  const QList<OrderLine> &lines)
    {
        executeBound(QStringLiteral("INSERT INTO BUYBILL_MASTER (MASTERBILLID, BILL_DATE, PROVIDER_ID, "
                                    "DISABLE_FLAG) VALUES (:ID, '2026/12/01', :PROVIDER, :DISABLED)"),
                     {{"ID", id}, {"PROVIDER", provider}, {"DISABLED", disabled}});
        // Numbers the lines K1, K2 and so on, which keeps the lines of one order apart; the count
        // starts again with the next order.
        int n = 0;
        for (const OrderLine &line : lines) {
            const Product &p = products.at(line.product);
            executeBound(
                QStringLiteral("INSERT INTO BUYBILL_SUB (MASTERBILLID, KEYINTIME, PROD_ID, TEMPPRODID, "
                               "QTY, V_QTY, V_UNIT, V_PRICE, IN_QTY) VALUES (:ID, :KEY, :PROD, :PROD, "
                               ":QTY, :VQTY, :UNIT, 999, :INQTY)"),
                {{"ID", id},
                 {"KEY", QStringLiteral("K%1").arg(++n)},
                 {"PROD", p.id},
                 {"QTY", line.qty},
                 {"VQTY", line.vQty},
                 {"UNIT", p.unit},
                 {"INQTY", line.inQty}});
        }
    }

    // A stored bill of today's date (after every closing), made current in a reloaded list.
    QString editableBill()
    {
        // The id is made from today's date, 'T' and eight digits, so a second call in the same
        // test would use the same id again. Tests build on two of the stored values: department
        // D03 for the display boxes, and an ACC_DATE that differs from the bill date.
        const QString id =
            QStringLiteral("T%1").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        executeBound(
            QStringLiteral("INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_KIND, BILL_DATE, ACC_DATE, "
                           "DEP_NO, TAX_KIND) VALUES (:ID, :KIND, :TODAY, '2026/12/01', 'D03', '0')"),
            {{"ID", id}, {"KIND", settings.billKind}, {"TODAY", kToday}});
        // The row was written by SQL past the open header list, so the list has to be read again
        // before locate can find it.
        logic->dataSets().openHeadersOfKind(settings.billKind);
        // EXPECT and not ASSERT, because the fatal gtest macros return without a value and cannot
        // stand in a function that returns one.
        EXPECT_TRUE(headers().locate(QStringLiteral("MASTERBILLID"), id));
        return id;
    }

    platform::ClientDataSet &headers() { return logic->dataSets().CDS_Instorage; }
    // Inside addOrder the parameter of the same name hides this accessor.
    platform::ClientDataSet &lines() { return logic->dataSets().CDS_InstorageSub; }
    // Assigning through the returned field runs the form's rules for it, so setAsString can change
    // other fields and view boxes, or throw platform::Abort when the value is refused.
    platform::Field &h(const char *name) { return *headers().fieldByName(QString::fromLatin1(name)); }
    QString hs(const char *name) { return h(name).asString(); }
    HeaderRules &rules() { return logic->headerRules(); }
    billform::DrovemarleViewState &view() { return logic->viewState(); }

    // A new header, as "新增F5" makes it.
    void newHeader() { headers().append(); }

    // Reads the rows of the view by index instead of stepping through them. The import test counts
    // on this: after both list helpers have run, the last imported line must still be in Insert
    // state.
    QStringList lineProducts()
    {
        QStringList list;
        const int count = lines().viewRowCount();
        for (int row = 0; row < count; ++row)
            list.append(lines().viewValue(row, lines().fieldByName(QStringLiteral("PROD_ID"))).toString());
        return list;
    }
    // Goes through the rows in the same order as lineProducts, so equal positions belong to the
    // same line until a test sorts one of the lists.
    QList<double> lineQuantities()
    {
        QList<double> list;
        const int count = lines().viewRowCount();
        for (int row = 0; row < count; ++row)
            list.append(lines().viewValue(row, lines().fieldByName(QStringLiteral("V_QTY"))).toDouble());
        return list;
    }

    // The prompter, the settings and the dialogs are handed to the form logic by reference or
    // address. Members are destroyed in reverse order of declaration, so logic has to stay below
    // them in order to go first.
    platform::ScriptedPrompter prompter;
    // Shared with the form, not just a starting value: the tests change buyClass or userid after
    // the logic was made, and the next new header follows the change.
    settings::BillSettings settings;
    billform::ScriptedHeaderDialogs dialogs;
    std::unique_ptr<billform::DrovemarleFormLogic> logic;
    QList<Product> products;
};

// The view and the settings are first given values that differ from the expected result, so the
// test shows that a new header resets the handheld switch and the project name and takes its buy
// class from the settings.
TEST_F(HeaderRulesTest, NewHeaderDefaults)
{
    view().setHandheldEnabled(true);
    view().setProjectName(QStringLiteral("舊專案"));
    settings.buyClass = QStringLiteral("S");
    newHeader();
    ASSERT_EQ(headers().state(), DataSetState::Insert);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
    // Expected texts of the new header. The dates come from today, STOCK_ID and BUY_CLASS from the
    // settings, and the last three rows demand that supplier, source order and project start
    // empty.
    const struct
    {
        const char *field;
        QString expected;
    } texts[] = {
        {"BILL_DATE", kToday},
        {"ACC_DATE", kToday},
        {"FLAG", QStringLiteral("進貨退回")},
        {"STOCK_ID", settings.STOCK_ID},
        {"STORE_ID", QStringLiteral("TP01")},
        {"EMPLOYEE_ID", QStringLiteral("E001")},
        {"FR_FLAG", QStringLiteral("自送")},
        {"BUY_CLASS", QStringLiteral("S")},
        {"DEP_NO", QStringLiteral("D01")},
        {"MASTERBILLID", QStringLiteral("WAIT")},
        {"PROVIDER_ID", QString()},
        {"SOURCEID", QString()},
        {"PROJ_ID", QString()},
    };
    for (const auto &t : texts)
        EXPECT_EQ(hs(t.field), t.expected) << t.field;
    EXPECT_FALSE(hs("EMPLOYEE_NAME").isEmpty());
    // 100 stands for no discount; a supplier with a NULL discount gives the same number.
    EXPECT_EQ(h("IDISCOUNT").asFloat(), 100);
    for (const char *name : {"TOTAL_AMT", "TOTAL_TAX", "TOTAL_MONEY", "SURPLUS", "PAYED_AMT",
                             "TOTAL_DISCOUNT", "NOW_PAY", "TOTAL_DISCOUNT2", "TFREE_AMT"}) {
        // NULL is checked apart from the value, so the amounts must really be set to 0 and not
        // just read as 0.
        EXPECT_FALSE(h(name).isNull()) << name;
        EXPECT_EQ(h(name).asFloat(), 0) << name;
    }
    EXPECT_EQ(view().maskEdit1Text(), kToday);
    EXPECT_FALSE(view().handheldEnabled());
    EXPECT_TRUE(view().projectName().isEmpty());
    EXPECT_EQ(view().departmentName(), QStringLiteral("採購部"));
    EXPECT_FALSE(view().consigneeChecked()) << "自送 leaves the designated-shipping inputs disabled";
}

// Both an empty user and an unknown one are refused while the header is being made. The append
// must then leave nothing behind: one message, an Abort, the list back in Browse state and the
// record count as before.
TEST_F(HeaderRulesTest, AUserWhoIsNoEmployeeMakesNoHeader)
{
    for (const QString &user : {QString(), QStringLiteral("NOBODY")}) {
        settings.userid = user;
        // Emptied in each round, so that the exact comparison below sees the message of this user
        // alone.
        prompter.clear();
        const int before = headers().recordCount();
        EXPECT_THROW(newHeader(), platform::Abort) << user.toStdString();
        EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("人員代號輸入錯誤..!")}) << user.toStdString();
        EXPECT_EQ(headers().state(), DataSetState::Browse) << user.toStdString();
        EXPECT_EQ(headers().recordCount(), before) << user.toStdString();
    }
}

// A wrong buyer typed into a header that already exists is milder than a wrong user at its
// creation: the assignment throws, the old code and name stay, and the header remains in Insert
// state.
TEST_F(HeaderRulesTest, BuyerCheckFillsTheNameOrKeepsTheCode)
{
    newHeader();
    const QString name = hs("EMPLOYEE_NAME");
    EXPECT_THROW(h("EMPLOYEE_ID").setAsString(QStringLiteral("E999")), platform::Abort);
    EXPECT_EQ(prompter.last(), QStringLiteral("人員代號輸入錯誤..!"));
    EXPECT_EQ(hs("EMPLOYEE_ID"), QStringLiteral("E001"));
    EXPECT_EQ(hs("EMPLOYEE_NAME"), name);
    EXPECT_EQ(headers().state(), DataSetState::Insert) << "a refused buyer on a made header keeps the header";
}

// Goes from one valid supplier to another and then to an unknown one. The second must replace what
// the first one filled in, discount 100 becoming 95, and the unknown one must leave the fields of
// the second as they were.
TEST_F(HeaderRulesTest, SupplierCheckCopiesTheSupplierAndItsDiscount)
{
    newHeader();
    h("PROVIDER_ID").setAsString(QStringLiteral("T25"));
    EXPECT_EQ(hs("PROVIDER_IDAC"), QStringLiteral("A25"));
    EXPECT_EQ(hs("PROVIDER_NAME"), QStringLiteral("試驗廿五"));
    EXPECT_EQ(hs("TAX_KIND"), QStringLiteral("1"));
    EXPECT_EQ(hs("PRICE_FLAG"), QStringLiteral("2"));
    EXPECT_EQ(h("IDISCOUNT").asFloat(), 100) << "a NULL discount is none";
    EXPECT_TRUE(view().handheldEnabled());

    h("PROVIDER_ID").setAsString(QStringLiteral("T00"));
    EXPECT_EQ(h("IDISCOUNT").asFloat(), 95);
    EXPECT_EQ(hs("PROVIDER_NAME"), QStringLiteral("試驗零"));

    EXPECT_THROW(h("PROVIDER_ID").setAsString(QStringLiteral("NONE")), platform::Abort);
    EXPECT_EQ(prompter.last(), QStringLiteral("廠商代號輸入錯誤..!"));
    // The refused assignment goes back to the previous supplier and not to an empty field.
    EXPECT_EQ(hs("PROVIDER_ID"), QStringLiteral("T00"));
    EXPECT_EQ(hs("PROVIDER_NAME"), QStringLiteral("試驗零"));
    EXPECT_EQ(h("IDISCOUNT").asFloat(), 95);
    // The handheld switch goes off on a refused code, although the earlier supplier is still in
    // the header.
    EXPECT_FALSE(view().handheldEnabled());
}

// The expected dates fit one rule: a bill dated after the closing day moves forward by 31 minus
// that day. With closing day 25, 2006/03/27 plus 6 days is 2006/04/02; with closing day 0,
// 2006/02/28 plus 31 days is 2006/03/31. A bill on the closing day itself keeps its accounting
// date, and a closing day that is empty or no number counts as 31, which no day of a month
// exceeds.
TEST_F(HeaderRulesTest, AccountingDateFollowsTheClosingDay)
{
    struct Case
    {
        const char *name;
        const char *provider;
        const char *billDate;
        const char *expectedAccDate; // ACC_DATE starts as "2000/01/01"
        // The closing day as the view shows it; its number must also be what closingDay() returns.
        // For the empty and the non-numeric closing day it is the substitute 31, not the stored
        // text.
        const char *label;
    };
    const Case cases[] = {
        {"after day 25", "T25", "2006/03/27", "2006/04/02", "25"},
        {"on day 25", "T25", "2006/03/25", "2000/01/01", "25"},
        {"closing day 0, first of the month", "T00", "2006/03/01", "2006/04/01", "0"},
        {"closing day 0, last of February", "T00", "2006/02/28", "2006/03/31", "0"},
        {"empty closing day", "TEM", "2006/03/31", "2000/01/01", "31"},
        {"closing day no number", "TXX", "2006/03/31", "2000/01/01", "31"},
    };
    for (const Case &c : cases) {
        newHeader();
        // The supplier is assigned last because its check does the calculation and needs the bill
        // date in place. ACC_DATE gets an old marker date just before, so an accounting date that
        // the check left alone can be told from one it computed.
        h("BILL_DATE").setAsString(QString::fromLatin1(c.billDate));
        h("ACC_DATE").setAsString(QStringLiteral("2000/01/01"));
        h("PROVIDER_ID").setAsString(QString::fromLatin1(c.provider));
        EXPECT_EQ(hs("ACC_DATE"), QLatin1String(c.expectedAccDate)) << c.name;
        EXPECT_EQ(view().closingDayText(), QLatin1String(c.label)) << c.name;
        EXPECT_EQ(rules().closingDay(), QString::fromLatin1(c.label).toInt()) << c.name;
        // Drops the unsaved header, so the next case appends from Browse state.
        headers().cancel();
    }
}

// An order is listed when it belongs to the supplier, is not disabled and has at least one line
// not fully received. Of T25's orders, TB0003 is disabled and TB0004 has 5 of 5, so TB0001 and
// TB0002 remain. T00 has one disabled order and one with 6 received of 5, so its list is empty.
TEST_F(HeaderRulesTest, OpenOrdersOfASupplierFillTheSourceOrderList)
{
    // Stored before TB0001 on purpose: the list is expected in order of the ids, not of insertion.
    addOrder(QStringLiteral("TB0002"), QStringLiteral("T25"), QStringLiteral("False"), {{0, 5, 5, 0}});
    // The first line is fully received with 10 of 10; the second, with 2 of 6, is enough to keep
    // the whole order open.
    addOrder(QStringLiteral("TB0001"), QStringLiteral("T25"), QStringLiteral("False"),
             {{0, 2, 10, 10}, {1, 3, 6, 2}});
    addOrder(QStringLiteral("TB0003"), QStringLiteral("T25"), QStringLiteral("True"), {{0, 5, 5, 0}});
    addOrder(QStringLiteral("TB0004"), QStringLiteral("T25"), QStringLiteral("False"), {{0, 5, 5, 5}});
    addOrder(QStringLiteral("TB0005"), QStringLiteral("T00"), QStringLiteral("True"), {{0, 5, 5, 0}});
    addOrder(QStringLiteral("TB0006"), QStringLiteral("T00"), QStringLiteral("False"), {{0, 5, 5, 6}});
    newHeader();
    h("PROVIDER_ID").setAsString(QStringLiteral("T25"));
    // The spies start after the supplier was assigned, so they count just what leaving the
    // supplier box emits.
    QSignalSpy focus(logic.get(), &billform::DrovemarleFormLogic::focusRequested);
    QSignalSpy dropDown(logic.get(), &billform::DrovemarleFormLogic::dropDownRequested);
    rules().wwDBLookupCombo1Exit();
    EXPECT_EQ(view().sourceOrderItems(), (QStringList{QStringLiteral("TB0001"), QStringLiteral("TB0002")}));
    ASSERT_EQ(focus.count(), 1);
    EXPECT_EQ(focus.at(0).at(0).toString(), QStringLiteral("bsSkinDBComboBox2"));
    ASSERT_EQ(dropDown.count(), 1);
    EXPECT_EQ(dropDown.at(0).at(0).toString(), QStringLiteral("bsSkinDBComboBox2"));

    h("PROVIDER_ID").setAsString(QStringLiteral("T00"));
    rules().wwDBLookupCombo1Exit();
    EXPECT_TRUE(view().sourceOrderItems().isEmpty()) << "disabled and received orders are not open";
    // With no open order, focus and drop-down stay where they are: both counts are still those of
    // T25.
    EXPECT_EQ(focus.count(), 1);
    EXPECT_EQ(dropDown.count(), 1);

    headers().cancel();
    rules().wwDBLookupCombo1Exit(); // browsing: the list follows the stored bill's supplier
    // Leaving the box while browsing may refresh the list but must not put the stored bill into
    // edit state.
    EXPECT_EQ(headers().state(), DataSetState::Browse);
}

// Enter in the order box goes back to the supplier box; leaving it again must let the clerk on.
TEST_F(HeaderRulesTest, OrderListDropsOncePerSupplierOfABill)
{
    addOrder(QStringLiteral("TB0001"), QStringLiteral("T25"), QStringLiteral("False"), {{0, 5, 5, 0}});
    addOrder(QStringLiteral("TB0002"), QStringLiteral("T00"), QStringLiteral("False"), {{0, 5, 5, 0}});
    // Made before the loop and not reset, so dropsAfter is a running total over the steps.
    QSignalSpy dropDown(logic.get(), &billform::DrovemarleFormLogic::dropDownRequested);
    QSignalSpy focus(logic.get(), &billform::DrovemarleFormLogic::focusRequested);
    struct Step
    {
        const char *what;
        bool newBill;
        const char *supplier;
        int dropsAfter;
    };
    // The totals show what is remembered: the last supplier on the present bill. Staying on T25
    // adds no drop, T00 adds one, and coming back to T25 adds another, so earlier suppliers are
    // forgotten. A new bill forgets the last one too, which is why T25 drops again in the final
    // step.
    const Step steps[] = {
        {"first time for T25", true, "T25", 1},
        {"back and out again for T25", false, "T25", 1},
        {"another supplier", false, "T00", 2},
        {"back to T25", false, "T25", 3},
        {"the same supplier on the next bill", true, "T25", 4},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        if (step.newBill) {
            // The first step finds the list in Browse state; the last one must first drop the
            // header that the steps before it were working on.
            if (headers().isEditing())
                headers().cancel();
            newHeader();
        }
        h("PROVIDER_ID").setAsString(QString::fromLatin1(step.supplier));
        rules().wwDBLookupCombo1Exit();
        EXPECT_EQ(view().sourceOrderItems().size(), 1) << "the list is filled every time";
        EXPECT_EQ(dropDown.count(), step.dropsAfter);
        EXPECT_TRUE(!focus.isEmpty() && focus.last().at(0).toString() == QStringLiteral("bsSkinDBComboBox2"));
    }
}

// Assigning SOURCEID is what runs the import. Of the three lines of TB0001 the first is received
// in full with 10 of 10, so the lines with 2 of 6 and 0 of 8 come over, with V_QTY 3 and 4.
TEST_F(HeaderRulesTest, ImportingAnOrderTakesItsOpenLinesWithTheirOrderedQuantity)
{
    addOrder(QStringLiteral("TB0001"), QStringLiteral("T25"), QStringLiteral("False"),
             {{0, 2, 10, 10}, {1, 3, 6, 2}, {2, 4, 8, 0}});
    // An existing open order of another supplier, used below to show that an order number alone is
    // not enough for an import.
    addOrder(QStringLiteral("TB0007"), QStringLiteral("T00"), QStringLiteral("False"), {{0, 5, 5, 0}});
    newHeader();
    h("PROVIDER_ID").setAsString(QStringLiteral("T25"));

    h("SOURCEID").setAsString(QStringLiteral("TB0001"));
    EXPECT_EQ(hs("SOURCEID"), QStringLiteral("TB0001"));
    QStringList expected{products[1].id, products[2].id};
    QStringList got = lineProducts();
    // Sorted because the test does not fix the order in which the lines arrive; the expected ids
    // are ascending already.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected) << "the fully received line stays out";
    QList<double> quantities = lineQuantities();
    std::sort(quantities.begin(), quantities.end());
    EXPECT_EQ(quantities, (QList<double>{3, 4})) << "each line comes with its full ordered V_QTY";
    EXPECT_EQ(lines().state(), DataSetState::Insert) << "the last imported line stays being inserted";

    // Assigning the value the field already holds runs the import again, so 2 lines become 4.
    h("SOURCEID").setAsString(QStringLiteral("TB0001"));
    EXPECT_EQ(lines().viewRowCount(), 4) << "the same order twice gives its lines twice";

    // An order of another supplier and an unknown number are both accepted as text in SOURCEID,
    // with no exception and no new lines.
    for (const char *other : {"TB0007", "TB9999"}) {
        h("SOURCEID").setAsString(QString::fromLatin1(other));
        EXPECT_EQ(hs("SOURCEID"), QLatin1String(other)) << other;
        EXPECT_EQ(lines().viewRowCount(), 4) << other << " imports nothing";
    }
}

// SURPLUS is the unpaid amount with a negative sign: the total less discount, payment and
// allowance. The first case gives 1000 - 50 - 0 - 100 = 850, stored as -850.
TEST_F(HeaderRulesTest, AllowanceSetsTheUnpaidAmount)
{
    newHeader();
    h("TOTAL_MONEY").setAsFloat(1000);
    h("TOTAL_DISCOUNT").setAsFloat(50);
    h("PAYED_AMT").setAsFloat(0);
    // Set after the other amounts, because the allowance is the change whose effect on SURPLUS is
    // checked here.
    h("TOTAL_DISCOUNT2").setAsFloat(100);
    EXPECT_EQ(h("SURPLUS").asFloat(), -850);
    h("TOTAL_DISCOUNT2").clear();
    EXPECT_EQ(h("SURPLUS").asFloat(), -950) << "an empty allowance counts as 0";
    h("PAYED_AMT").setAsFloat(200);
    // 1000 - 50 - 200 - 0.5 leaves 749.5, which becomes -750 and not -749.
    h("TOTAL_DISCOUNT2").setAsFloat(0.5);
    EXPECT_EQ(h("SURPLUS").asFloat(), -750) << "749.5 rounds away from zero";
}

// Covers both ways the inputs can switch: a change of FR_FLAG in the header being edited, and a
// move to another stored bill. Of the modes tried, 指寄 turns them on, while 自送 and 宅配 turn them
// off.
TEST_F(HeaderRulesTest, ReturnModeSwitchesTheDesignatedShippingInputs)
{
    newHeader();
    EXPECT_FALSE(view().consigneeChecked());
    h("FR_FLAG").setAsString(QStringLiteral("指寄"));
    EXPECT_TRUE(view().consigneeChecked());
    h("FR_FLAG").setAsString(QStringLiteral("宅配"));
    EXPECT_FALSE(view().consigneeChecked());
    headers().cancel();

    // Two stored bills, one of them designated: moving between them follows each bill's mode.
    ASSERT_GE(headers().recordCount(), 2);
    headers().first();
    const QString designated = hs("MASTERBILLID");
    headers().next();
    const QString plain = hs("MASTERBILLID");
    executeBound(QStringLiteral("UPDATE INSTORAGEBK_MASTER SET FR_FLAG = '指寄' WHERE MASTERBILLID = :ID"),
                 {{"ID", designated}});
    executeBound(QStringLiteral("UPDATE INSTORAGEBK_MASTER SET FR_FLAG = '自送' WHERE MASTERBILLID = :ID"),
                 {{"ID", plain}});
    // The modes were changed by SQL, so the list is opened again before the moves between the
    // bills are checked.
    logic->dataSets().openHeadersOfKind(settings.billKind);
    ASSERT_TRUE(headers().locate(QStringLiteral("MASTERBILLID"), designated));
    EXPECT_TRUE(view().consigneeChecked());
    ASSERT_TRUE(headers().locate(QStringLiteral("MASTERBILLID"), plain));
    EXPECT_FALSE(view().consigneeChecked());
}

// Leaving the date box carries the typed date to ACC_DATE in Insert state, but not when a stored
// bill is being edited.
TEST_F(HeaderRulesTest, BillDateEntrySetsTheAccountingDateOnlyForANewHeader)
{
    newHeader();
    // Blanks stand where the mask has leading digits left out; the result must be padded to
    // 2026/03/09.
    view().setMaskEdit1Text(QStringLiteral("2026/ 3/ 9"));
    rules().MaskEdit1Exit();
    EXPECT_EQ(hs("ACC_DATE"), QStringLiteral("2026/03/09"));
    EXPECT_EQ(hs("BILL_DATE"), kToday) << "the typed date reaches BILL_DATE only when saving";
    headers().cancel();

    editableBill();
    const QString stored = hs("ACC_DATE");
    EXPECT_EQ(view().maskEdit1Text(), kToday) << "browsing shows the bill's date";
    headers().edit();
    view().setMaskEdit1Text(QStringLiteral("2026/03/09"));
    rules().MaskEdit1Exit();
    EXPECT_EQ(hs("ACC_DATE"), stored);
    headers().cancel();

    // The calendar button: a browsing bill goes into edit state and both boxes take the date.
    rules().bsSkinDBDateEdit1Change(QDate(2026, 11, 5));
    // The calendar differs from typing in the box: it puts a browsing bill into edit state by
    // itself and sets ACC_DATE on a stored bill too.
    EXPECT_EQ(headers().state(), DataSetState::Edit);
    EXPECT_EQ(view().maskEdit1Text(), QStringLiteral("2026/11/05"));
    EXPECT_EQ(hs("ACC_DATE"), QStringLiteral("2026/11/05"));
}

// One stored bill gets keys that lead to names and a voucher, the other gets keys that lead to
// nothing. Visiting them in this order shows that the boxes are emptied and do not keep the texts
// of the bill before.
TEST_F(HeaderRulesTest, DisplayRefreshShowsTheBoxesOfTheCurrentBill)
{
    ASSERT_GE(headers().recordCount(), 2);
    headers().first();
    const QString withVoucher = hs("MASTERBILLID");
    headers().next();
    const QString without = hs("MASTERBILLID");
    executeBound(
        QStringLiteral("UPDATE INSTORAGEBK_MASTER SET PROJ_ID = 'PJ1', DEP_NO = 'D03', PROVIDER_ID = "
                       "'T25' WHERE MASTERBILLID = :ID"),
        {{"ID", withVoucher}});
    executeBound(
        QStringLiteral("UPDATE INSTORAGEBK_MASTER SET PROJ_ID = 'NOPJ', DEP_NO = 'D99', PROVIDER_ID = "
                       "'TEM' WHERE MASTERBILLID = :ID"),
        {{"ID", without}});
    // Removes vouchers the two bills may already have, so the two inserted next are the only ones
    // that can fill the boxes.
    executeBound(QStringLiteral("DELETE FROM ACC_MAIN WHERE SOURCE_ID IN (:A, :B)"),
                 {{"A", withVoucher}, {"B", without}});
    // SOURCE_FLAG decides whether a voucher belongs to the bill: V0001 with 'H' is shown, while
    // V0002 with 'X' is not, although its SOURCE_ID matches as well.
    executeBound(QStringLiteral("INSERT INTO ACC_MAIN (MASTERBILLID, SOURCE_ID, SOURCE_FLAG, REMARK, DEP_NO, "
                                "CHG_DATE) VALUES ('V0001', :ID, 'H', '退貨傳票', 'D04', '2026/12/05')"),
                 {{"ID", withVoucher}});
    executeBound(QStringLiteral("INSERT INTO ACC_MAIN (MASTERBILLID, SOURCE_ID, SOURCE_FLAG, REMARK, DEP_NO, "
                                "CHG_DATE) VALUES ('V0002', :ID, 'X', '別的傳票', 'D04', '2026/12/05')"),
                 {{"ID", without}});
    logic->dataSets().openHeadersOfKind(settings.billKind);

    ASSERT_TRUE(headers().locate(QStringLiteral("MASTERBILLID"), withVoucher));
    EXPECT_EQ(view().projectName(), QStringLiteral("年終出清"));
    EXPECT_EQ(view().departmentName(), QStringLiteral("物流部"));
    EXPECT_EQ(view().voucherId(), QStringLiteral("V0001"));
    EXPECT_EQ(view().voucherMark(), QStringLiteral("退貨傳票"));
    EXPECT_EQ(view().voucherDepNo(), QStringLiteral("D04"));
    EXPECT_EQ(view().voucherDate(), QStringLiteral("2026/12/05"));
    EXPECT_EQ(view().closingDayText(), QStringLiteral("25"));
    EXPECT_EQ(view().maskEdit1Text(), hs("BILL_DATE"));

    ASSERT_TRUE(headers().locate(QStringLiteral("MASTERBILLID"), without));
    EXPECT_TRUE(view().projectName().isEmpty());
    EXPECT_TRUE(view().departmentName().isEmpty());
    for (const QString &box :
         {view().voucherId(), view().voucherMark(), view().voucherDepNo(), view().voucherDate()})
        EXPECT_TRUE(box.isEmpty()) << "a voucher not made from a bill is not this bill's";
    // Supplier TEM has no closing day, so the box shows the substitute 31 and not the 25 of the
    // bill visited before.
    EXPECT_EQ(view().closingDayText(), QStringLiteral("31"));

    // A box is read again when its key changes on the same record.
    headers().edit();
    h("DEP_NO").setAsString(QStringLiteral("D02"));
    EXPECT_EQ(view().departmentName(), QStringLiteral("門市部"));
}

// Changes a department name behind the form's back to make a repeated read visible: as long as the
// old name shows, the box was not read again.
TEST_F(HeaderRulesTest, DisplayBoxesAreReadAgainOnlyForANewKeyOrAnotherRecord)
{
    const QString first = editableBill();
    ASSERT_EQ(view().departmentName(), QStringLiteral("物流部"));

    // The name changes in the database; a change of another field of the bill reads nothing.
    headers().edit();
    // Committed through a transaction apart from the header's edit, which stays open meanwhile.
    execute({"UPDATE ACC_DEPART SET DEP_NAME = '倉儲物流部' WHERE DEP_NO = 'D03'"});
    h("INVOICE_NUM").setAsString(QStringLiteral("AB12345678"));
    EXPECT_EQ(view().departmentName(), QStringLiteral("物流部"));
    // Unlike SOURCEID, where the same value imports again, an unchanged department key has no
    // effect on its box.
    h("DEP_NO").setAsString(QStringLiteral("D03"));
    EXPECT_EQ(view().departmentName(), QStringLiteral("物流部")) << "the same key is not read again";
    headers().cancel();

    // Another record, and back: read again.
    headers().next();
    // Coming back to the bill from another record drops the remembered key, so the name now comes
    // from the database although DEP_NO is still D03.
    ASSERT_TRUE(headers().locate(QStringLiteral("MASTERBILLID"), first));
    EXPECT_EQ(view().departmentName(), QStringLiteral("倉儲物流部"));
}

TEST_F(HeaderRulesTest, LookupListsOpenBeforeTheyDropDown)
{
    data::BillDataSets &sets = logic->dataSets();
    // Pairs a lookup list with the handler that has to open it. The list is held by reference, so
    // the const of the table does not keep the test from closing it.
    const struct
    {
        platform::ClientDataSet &list;
        void (HeaderRules::*handler)();
    } boxes[] = {
        {sets.CDS_Provider, &HeaderRules::wwDBLookupCombo1BeforeDropDown},
        {sets.CDS_Employee, &HeaderRules::wwDBLookupCombo3BeforeDropDown},
        {sets.CDS_AccDep, &HeaderRules::wwDBLookupCombo2BeforeDropDown},
    };
    for (const auto &box : boxes) {
        // Closed first, so that an active list afterwards can only be the work of the handler.
        box.list.close();
        (rules().*box.handler)();
        EXPECT_TRUE(box.list.isActive()) << box.list.name().toStdString();
        EXPECT_GT(box.list.recordCount(), 0) << box.list.name().toStdString();
    }
}

// Runs both pickers through a confirmed and a cancelled answer. A confirmed value is assigned to
// the header field like a typed one, so the field's rules run on it; a cancelled one leaves the
// field as it was.
TEST_F(HeaderRulesTest, SupplierSearchAndProjectPicker)
{
    // The project list was loaded with the form, before this test's project was added.
    logic->dataSets().CDS_PROJ.close();
    // Opening again reads PJ1 into the list that the project picker searches.
    logic->dataSets().CDS_PROJ.open();
    newHeader();
    dialogs.answerConfirm(QStringLiteral("PROVIDER_ID"), QStringLiteral("T00"));
    rules().wwDBLookupCombo1DblClick();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].tableName, QStringLiteral("PROVIDER"));
    EXPECT_EQ(dialogs.shown()[0].searchSourceDataSetName, QStringLiteral("CDS_FAC2"));
    EXPECT_EQ(hs("PROVIDER_ID"), QStringLiteral("T00"));
    EXPECT_EQ(h("IDISCOUNT").asFloat(), 95) << "the pick runs the supplier check";

    dialogs.answerCancel();
    rules().wwDBLookupCombo1DblClick();
    EXPECT_EQ(hs("PROVIDER_ID"), QStringLiteral("T00"));

    dialogs.answerConfirm(QStringLiteral("PROJ_ID"), QStringLiteral("PJ1"));
    logic->bsSkinDBEdit14ButtonClick();
    EXPECT_EQ(dialogs.shown().last().tableName, QStringLiteral("PROJ_ITEM"));
    EXPECT_EQ(dialogs.shown().last().searchSourceDataSetName, QStringLiteral("CDS_PROJ"));
    EXPECT_EQ(hs("PROJ_ID"), QStringLiteral("PJ1"));
    EXPECT_EQ(view().projectName(), QStringLiteral("年終出清"));
    // The two supplier searches before it do not add to this count; the project picker closes its
    // query once per confirmed answer.
    EXPECT_EQ(dialogs.queryClosings(), 1);

    dialogs.answerCancel();
    logic->bsSkinDBEdit14ButtonClick();
    EXPECT_EQ(dialogs.queryClosings(), 1) << "a cancelled picker closes nothing";

    // A pick that cannot be assigned still closes the dialog's query.
    headers().cancel();
    // With the new header cancelled, the list is browsing, so assigning the picked project throws.
    // The count must still go from 1 to 2, which means the closing does not depend on the
    // assignment succeeding.
    dialogs.answerConfirm(QStringLiteral("PROJ_ID"), QStringLiteral("PJ1"));
    EXPECT_ANY_THROW(logic->bsSkinDBEdit14ButtonClick());
    EXPECT_EQ(dialogs.queryClosings(), 2);
}

// Checks the two static rules by themselves. It is a plain TEST without the fixture, so no
// database is built for it.
TEST(HeaderRulesRuleTest, ClosingDayAndAccountingDate)
{
    EXPECT_EQ(HeaderRules::closingDayOf(QStringLiteral("25")), 25);
    // Blanks around the number are ignored.
    EXPECT_EQ(HeaderRules::closingDayOf(QStringLiteral(" 5 ")), 5);
    EXPECT_EQ(HeaderRules::closingDayOf(QString()), 31);
    EXPECT_EQ(HeaderRules::closingDayOf(QStringLiteral("99999999999")), 31) << "beyond 32 bits is no number";
    // The second argument is the accounting date to keep when none can be worked out. Here the
    // 27th is past day 25, so the date moves by 31 - 25 = 6 days and X is not used.
    EXPECT_EQ(HeaderRules::accountingDate(QStringLiteral("2006/03/27"), QStringLiteral("X"), 25),
              QStringLiteral("2006/04/02"));
    // The first day after the closing day: 2006/03/26 plus 6 days is the first of April.
    EXPECT_EQ(HeaderRules::accountingDate(QStringLiteral("2006/03/26"), QStringLiteral("X"), 25),
              QStringLiteral("2006/04/01"));
    // A bill date that cannot be read gives the second argument back unchanged, even with closing
    // day 0, which every real day of a month would exceed.
    EXPECT_EQ(HeaderRules::accountingDate(QStringLiteral("not a date"), QStringLiteral("X"), 0),
              QStringLiteral("X"));
}

} // namespace
