// A workstation's bill form without widgets.
#include "BillStation.h"

#include "data/BrowsingConnection.h"
#include "data/WritingConnection.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "records/BillDataSets.h"

namespace billtest {

// Tests compare stored rows with some of these values: billKind must turn up in BILL_KIND and
// userid in CHG_USER. billKind also decides which headers the station opens, so a bill of another
// kind would not be found by editBill.
settings::BillSettings BillStation::defaultSettings()
{
    settings::BillSettings s;
    s.billKind = QStringLiteral("總部");
    s.userid = QStringLiteral("E001");
    s.storeid = QStringLiteral("TP01");
    s.STOCK_ID = QStringLiteral("W01");
    s.DEP_NO = QStringLiteral("D01");
    s.TAX_IN = 0.05;
    s.INSTORAGEBK_ID = 0;
    s.RI_AVG = 1;
    s.Cost_Tax = 0;
    s.ACC_LINK = QStringLiteral("Y");
    return s;
}

// Builds the form from the bottom up: connections, data sets on the browsing connection, then the
// saving with its hooks. Reading and writing use separate connections to the same database. Only
// the browsing one is opened here.
BillStation::BillStation(const QString &hostDir, const settings::BillSettings &s) : settings(s)
{
    m_browsing = std::make_unique<data::BrowsingConnection>(hostDir);
    m_writing = std::make_unique<data::WritingConnection>(hostDir);
    m_browsing->open();
    m_sets = std::make_unique<data::BillDataSets>(*m_browsing, [] { return false; });
    bill::BillViewHooks view;
    // The hooks read the station's members when they are called, so a test can change the typed
    // date or the tick after construction. They hold this, so the station must stay at its
    // address.
    view.billDateText = [this] { return billDateText; };
    view.accountingLinkTicked = [this] { return accLinkTicked; };
    // Keeps the last voucher and counts the calls, in place of a window.
    view.showVoucher = [this](const bill::Voucher &v) {
        shownVoucher = v;
        ++voucherShows;
    };
    bill::LinePostHooks hooks;
    // Gives the position a selection list would have: "0", "1" and "2" become 0, 1 and 2, and any
    // other text becomes -1 for no selection.
    hooks.taxKindItem = [this] {
        const QString kind = header().fieldByName(QStringLiteral("TAX_KIND"))->asString();
        return kind == QLatin1String("0")   ? 0
               : kind == QLatin1String("1") ? 1
               : kind == QLatin1String("2") ? 2
                                            : -1;
    };
    // Fills only a net cost that is null or 0. With a standard cost of 20, a net cost of 0 becomes
    // 20, while one of 15 stays 15. The item is recorded on every call, whether or not the cost
    // changes.
    hooks.netCostStep = [this](int item) {
        netCostItems.push_back(item);
        platform::Field *netCost = lines().fieldByName(QStringLiteral("net_cost"));
        if (netCost->isNull() || netCost->asFloat() == 0)
            netCost->setValue(lines().fieldByName(QStringLiteral("STD_COST"))->value());
    };
    hooks.billPostStep = [this] { ++billPostSteps; };
    m_saving = std::make_unique<bill::BillSaving>(*m_sets, settings, *m_writing, prompter, cursor, starter,
                                                  hostDir, view, hooks);
    m_saving->install();
    m_sets->openHeadersOfKind(settings.billKind);
}

// The saving refers to the data sets and the data sets to the browsing connection, so they are
// released in that order whatever the order of the member declarations. The connections go
// afterwards with the remaining members.
BillStation::~BillStation()
{
    m_saving.reset();
    m_sets.reset();
}

platform::ClientDataSet &BillStation::header()
{
    return m_sets->CDS_Instorage;
}

platform::ClientDataSet &BillStation::lines()
{
    return m_sets->CDS_InstorageSub;
}

// Call it after newBill or editBill, which put the header into a state that accepts changes.
void BillStation::setHeader(const QString &field, const QVariant &value)
{
    header().fieldByName(field)->setValue(value);
}

// Leaves the header in Insert with nothing posted, so a test can still change fields and add
// lines. The number is not set here, as it is given during the save.
void BillStation::newBill(const QString &billDate, const QString &providerId)
{
    header().append();
    setHeader(QStringLiteral("BILL_DATE"), billDate);
    setHeader(QStringLiteral("ACC_DATE"), billDate);
    setHeader(QStringLiteral("FLAG"), QStringLiteral("進貨退回"));
    setHeader(QStringLiteral("STOCK_ID"), settings.STOCK_ID);
    setHeader(QStringLiteral("STORE_ID"), settings.storeid);
    for (const char *zero : {"TOTAL_AMT", "TOTAL_TAX", "TOTAL_MONEY", "SURPLUS", "PAYED_AMT",
                             "TOTAL_DISCOUNT", "NOW_PAY", "TOTAL_DISCOUNT2", "TFREE_AMT"})
        setHeader(QString::fromLatin1(zero), 0.0);
    setHeader(QStringLiteral("EMPLOYEE_ID"), settings.userid);
    setHeader(QStringLiteral("EMPLOYEE_NAME"), QStringLiteral("王小明"));
    setHeader(QStringLiteral("FR_FLAG"), QStringLiteral("自送"));
    setHeader(QStringLiteral("IDISCOUNT"), 100.0);
    setHeader(QStringLiteral("DEP_NO"), settings.DEP_NO);
    setHeader(QStringLiteral("PROVIDER_ID"), providerId);
    // Derived from the id, so P001 gives 廠商P001 and a test can predict the name.
    setHeader(QStringLiteral("PROVIDER_NAME"), QStringLiteral("廠商") + providerId);
    setHeader(QStringLiteral("TAX_KIND"), QStringLiteral("0"));
    setHeader(QStringLiteral("PRICE_FLAG"), QStringLiteral("0"));
    // The save checks the typed text separately from the field. Both start out equal, and a test
    // that wants a bad date overwrites only this one.
    billDateText = billDate;
}

// Appends and posts one line in the form's line data set; the table is written when the header is
// posted. The stamp counter is padded to five digits, so 12 becomes 00012 and sorting as text
// matches the order of entry. AMT follows from the arguments: quantity 2 at cost 10 gives 20.
void BillStation::addLine(const LineValues &v)
{
    platform::ClientDataSet &l = lines();
    l.append();
    auto set = [&](const char *name, const QVariant &value) {
        l.fieldByName(QString::fromLatin1(name))->setValue(value);
    };
    set("MASTERBILLID", header().fieldByName(QStringLiteral("MASTERBILLID"))->value());
    set("KEYINTIME", QStringLiteral("250101-000000 %1").arg(++m_lineStamp, 5, 10, QLatin1Char('0')));
    set("STORE_ID", settings.storeid);
    set("STOCK_ID", settings.STOCK_ID);
    // Without a product, PROD_ID and PROD_NAME are not touched and TEMPPRODID becomes UNKNOWN.
    // This is the kind of line that the save leaves out.
    if (!v.prodId.isEmpty()) {
        set("PROD_ID", v.prodId);
        set("PROD_NAME", QStringLiteral("商品") + v.prodId);
    }
    set("TEMPPRODID", v.prodId.isEmpty() ? QStringLiteral("UNKNOWN") : v.prodId);
    set("UNITNAME", QStringLiteral("個"));
    set("V_UNIT", QStringLiteral("個"));
    set("V_QTY", v.qty);
    set("QTY", v.qty);
    set("B_PRICE", v.stdCost);
    set("U_DIS", 100.0);
    set("V_PRICE", v.stdCost);
    set("STD_COST", v.stdCost);
    set("AMT", v.qty * v.stdCost);
    set("STOCK_QTY", v.stockQty);
    set("PACK_QTY", 1.0);
    set("give", QStringLiteral("False"));
    set("give_qty", v.giveQty);
    set("V_GIVE_QTY", v.giveQty);
    set("net_cost", v.netCost);
    if (!v.remark.isEmpty())
        set("REMARK", v.remark);
    set("CHG_DATE", QStringLiteral("2025/01/01"));
    set("CHG_USER", settings.userid);
    l.post();
}

// Posting the header sets off the whole save. False means that it was aborted; other errors, such
// as a DataSetError for a bad date, pass through to the test. True does not prove that anything
// was stored: a failed write and a bill without lines also return true.
bool BillStation::post()
{
    try {
        header().post();
        return true;
    } catch (const platform::Abort &) {
        return false;
    }
}

// Finds the bill among the opened headers only, and returns false before changing anything when it
// is not there. The typed date is taken from the stored one, since text left from an earlier bill
// would otherwise be used in the next save.
bool BillStation::editBill(const QString &billId)
{
    if (!header().locate(QStringLiteral("MASTERBILLID"), billId))
        return false;
    header().edit();
    billDateText = header().fieldByName(QStringLiteral("BILL_DATE"))->asString();
    return true;
}

// Opens the headers again with the constructor's selection, so that the form starts from what the
// database holds now.
void BillStation::reloadHeaders()
{
    m_sets->openHeadersOfKind(settings.billKind);
}

} // namespace billtest
