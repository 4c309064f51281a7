// Benchmarks of the bill form on stores of real size, through the form's logic as the module
// drives it, at 1,000, 20,000 and 200,000 bills: the form made and shown to its first bill, the
// toolbar's move to the last bill, the filter search by a supplier prefix, the period query (a
// recent and an old month), the jump to a bill by number, the display refresh of another record
// (its four reads) and the memory of the form with the list open and a 2,000-line bill shown
// (each size in a process of its own). On the largest store also: the multi-pick product dialog
// to its first packets (100,000 products), one header field typed and posting one line of a
// 2,000-line bill with the totals and the return checks that follow, once within the return
// limits and once beyond them (both in memory only).
//
// The floors are written on the client library alone (RawFirebird.h, none of our classes) and
// measured in the same run, the stores taking turns: the least reading that gives the rows the
// form shows, each statement prepared once where the form keeps its statements too. Each measure
// prints one BENCH line. Names on the command line run only those measures (a name without its
// size runs it at every size); --tiny runs every measure once on small stores made in a scratch
// directory (the test run's check that none has rotted).
#include "BenchStore.h"
#include "BenchTiming.h"
#include "DemoBuilder.h"
#include "GeneratorRun.h"
#include "RawFirebird.h"
#include "bill/BillCommands.h"
#include "billform/DrovemarleFormLogic.h"
#include "billform/DrovemarleViewState.h"
#include "billform/HeaderRules.h"
#include "data/Attachment.h"
#include "data/BrowsingConnection.h"
#include "data/ConnectionConfig.h"
#include "data/Statement.h"
#include "dialogs/MultiLookup.h"
#include "dialogs/SearchCommand.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "records/BillDataSets.h"
#include "settings/BillSettings.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

using benchform::BenchStore;
using benchform::Store;

namespace {

using bench::median;
using bench::timeMs;

bool g_tiny = false;
QStringList g_only;

bool wanted(const QString &name)
{
    return g_only.isEmpty() || g_only.contains(name);
}

// A measure of the store's size, named with its bills; its name without them runs every size.
bool wantedAt(const QString &base, long long bills)
{
    return wanted(base) || wanted(QStringLiteral("%1_%2").arg(base).arg(bills));
}

// Whether any measure of the per-store loop runs on the store of this size: a run naming only
// the small stores' measures does not make the largest store.
bool storeWanted(long long bills, bool largest)
{
    for (const char *base : {"period_query", "period_query_old", "jump_bill", "header_refresh", "form_rss"})
        if (wantedAt(QString::fromLatin1(base), bills))
            return true;
    if (!largest)
        return false;
    for (const QString &name : g_only)
        if (name == QLatin1String("header_edit") || name.startsWith(QLatin1String("product_dialog")) ||
            name.startsWith(QLatin1String("post_line")))
            return true;
    return false;
}

// Each measure's runs; SUITE_BENCH_RUNS sets them for every measure (many runs for a profile).
int repetitions(int full)
{
    if (const int runs = qEnvironmentVariableIntValue("SUITE_BENCH_RUNS"); runs > 0)
        return runs;
    return g_tiny ? 1 : full;
}

void report(const QString &name, const std::vector<double> &measured, const std::vector<double> &floor)
{
    const double m = median(measured);
    if (floor.empty()) {
        std::printf("BENCH %s median_ms=%.3f n=%d\n", qPrintable(name), m, int(measured.size()));
    } else {
        const double f = median(floor);
        std::printf("BENCH %s median_ms=%.3f floor_ms=%.3f ratio=%.2f n=%d\n", qPrintable(name), m, f,
                    f > 0 ? m / f : 0.0, int(measured.size()));
    }
    std::fflush(stdout);
}

double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// A host directory with the demo's settings files and a connection to the store.
class Host
{
public:
    explicit Host(const Store &store)
    {
        if (!m_dir.isValid())
            throw std::runtime_error("no scratch directory");
        suitedb::DemoBuilder::writeSettingsFiles(m_dir.path());
        data::ConnectionConfig::write(m_dir.path(), QStringLiteral("Lumeko"), store.path,
                                      QStringLiteral("SYSDBA"));
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// One form as the module makes it: created, then shown.
struct Form
{
    explicit Form(const Host &host) : logic(host.path(), prompter, settings) {}
    // A measure of a refusal would measure the wrong thing: anything but an asked input is one.
    void checkQuiet(const char *what)
    {
        for (const platform::ScriptedPrompter::Message &m : prompter.messages())
            if (m.kind != platform::ScriptedPrompter::Kind::Input)
                throw std::runtime_error(std::string(what) + ": the form said " + m.text.toStdString());
        prompter.clear();
    }
    data::BillDataSets &sets() { return logic.dataSets(); }
    platform::ClientDataSet &headers() { return sets().CDS_Instorage; }
    platform::ClientDataSet &lines() { return sets().CDS_InstorageSub; }
    QString header(const char *field)
    {
        return headers().fieldByName(QString::fromLatin1(field))->asString();
    }

    platform::ScriptedPrompter prompter;
    settings::BillSettings settings;
    billform::DrovemarleFormLogic logic;
};

// The raw side: an attachment of its own on the client library, one read-only read-committed
// transaction, each statement prepared once.
class Raw
{
public:
    explicit Raw(const Store &store) : m_db(store.path.toStdString()), m_read(m_db.start(false)) {}
    ~Raw()
    {
        m_queries.clear();
        m_read->commit(&m_db.status());
    }
    Firebird::ITransaction *read() const { return m_read; }
    rawfb::Query &prepared(const QString &sql)
    {
        std::unique_ptr<rawfb::Query> &query = m_queries[sql];
        if (!query)
            query = std::make_unique<rawfb::Query>(m_db, m_read, sql.toStdString());
        return *query;
    }

private:
    rawfb::Database m_db;
    Firebird::ITransaction *m_read;
    std::map<QString, std::unique_ptr<rawfb::Query>> m_queries;
};

// A header list's first packet and every line of its first bill; the first bill's number.
std::string firstBillRaw(rawfb::Query &list, rawfb::Query &lines, Firebird::ITransaction *transaction)
{
    list.fetch(transaction, data::BillDataSets::headerPacketRecords());
    const std::string first = list.firstText("MASTERBILLID");
    lines.bind("MASTERBILLID", first);
    lines.fetch(transaction);
    return first;
}

// The four reads of the display of a header (the project's and the department's names, the
// voucher, the supplier's closing day), each keyed by a field of the header.
struct HeaderRead
{
    const char *sql;
    const char *parameter;
    const char *field;
};
const HeaderRead kHeaderReads[] = {
    {"select PROJ_NAME from PROJ_ITEM where PROJ_ID = :PROJ_ID", "PROJ_ID", "PROJ_ID"},
    {"select DEP_NAME from ACC_DEPART where DEP_NO = :DEP_NO", "DEP_NO", "DEP_NO"},
    {"select masterbillid, REMARK, chg_date, DEP_NO from ACC_MAIN where SOURCE_ID = :SOURCE_ID and "
     "SOURCE_FLAG = 'H'",
     "SOURCE_ID", "MASTERBILLID"},
    {"select CLOSE_ACCDATE from PROVIDER where PROVIDER_ID = :PROVIDER_ID", "PROVIDER_ID", "PROVIDER_ID"},
};

// The reads of the form's creation and show step that reach the database, as the form runs them.
const QString kWarehousesSql = QStringLiteral("SELECT STOCK_ID FROM STOCK_ITEM ORDER BY STOCK_ID");
const QString kFindFormSql = QStringLiteral("SELECT FORM_NAME FROM SYS_FORMDATA WHERE FORM_NAME = :FORM_NAME");

// The floor of the form made and shown: on a database the process holds open already, an
// attachment of its own and a read transaction; the four lookup lists read whole; the header
// list's first packet and the first bill's lines; the warehouse list; the form's registration
// looked up; the four reads of the first bill's display. Detaching is left out, as the form's
// end is.
double showFloor(const Store &store)
{
    std::optional<rawfb::Database> db;
    std::vector<std::unique_ptr<rawfb::Query>> queries;
    Firebird::ITransaction *read = nullptr;
    const double ms = timeMs([&] {
        db.emplace(store.path.toStdString());
        read = db->start(false);
        auto query = [&](const QString &sql) -> rawfb::Query & {
            queries.push_back(std::make_unique<rawfb::Query>(*db, read, sql.toStdString()));
            return *queries.back();
        };
        for (const QString &sql : {data::BillDataSets::providerSql(), data::BillDataSets::employeeSql(),
                                   data::BillDataSets::accDepSql(), data::BillDataSets::projSql()})
            query(sql).fetch(read);
        rawfb::Query &list = query(data::BillDataSets::headersOfKindSql());
        list.bind("BILL_KIND", suitedb::GeneratorRun::billKind().toStdString());
        if (firstBillRaw(list, query(data::BillDataSets::linesOfBillSql()), read).empty())
            throw std::runtime_error("the raw show step found no bill");
        query(kWarehousesSql).fetch(read);
        rawfb::Query &form = query(kFindFormSql);
        form.bind("FORM_NAME", billform::DrovemarleFormLogic::componentName().toStdString());
        form.fetch(read, 1);
        for (const HeaderRead &r : kHeaderReads) {
            rawfb::Query &q = query(QString::fromLatin1(r.sql));
            q.bind(r.parameter, list.firstText(r.field));
            q.fetch(read, 1);
        }
    });
    queries.clear();
    read->commit(&db->status());
    db.reset();
    return ms;
}

const QString kKindParameter = QStringLiteral("BILL_KIND");

// The form made and shown, a new form each time, against its floor. The stores take turns
// within each round, so that a busy machine slows them alike and their times can be compared.
struct ShowRun
{
    QString name;
    Store store;
    std::unique_ptr<Host> host;
    std::unique_ptr<Raw> raw; // holds the database open, as the suite's host does for a module
    std::vector<double> measured, floor;
};

void measureShow(ShowRun &run, bool keep)
{
    const double f = showFloor(run.store);
    std::unique_ptr<Form> form;
    const double m = timeMs([&] {
        form = std::make_unique<Form>(*run.host);
        form->logic.FormShow();
    });
    form->checkQuiet("show step");
    if (form->header("MASTERBILLID").isEmpty() || form->lines().recordCount() == 0)
        throw std::runtime_error("the show step shows no bill");
    if (keep) {
        run.measured.push_back(m);
        run.floor.push_back(f);
    }
}

void firstBills(const QString &dir)
{
    std::vector<ShowRun> runs;
    for (int i = 0; i < 3; ++i) {
        const long long bills = BenchStore::bills(i, g_tiny);
        if (!wantedAt(QStringLiteral("first_bill"), bills))
            continue;
        const Store store = BenchStore::prepare({bills, i == 2}, g_tiny, dir);
        runs.push_back({QStringLiteral("first_bill_%1").arg(bills), store, std::make_unique<Host>(store),
                        std::make_unique<Raw>(store), {}, {}});
    }
    for (int r = -1; r < repetitions(15); ++r)
        for (ShowRun &run : runs)
            measureShow(run, r >= 0);
    for (const ShowRun &run : runs)
        report(run.name, run.measured, run.floor);
}

// The toolbar's move to the last bill on a form just shown, at each size. The floor, on an
// attachment already made with its statements prepared, reads the oldest bill of the kind (the
// last of the list, newest number first) with every column of the list's statement, and its
// lines.
void lastBills(const QString &dir)
{
    QString lastSql = data::BillDataSets::headersOfKindSql();
    lastSql.replace(0, 7, QStringLiteral("SELECT FIRST 1 "))
        .replace(QStringLiteral("ORDER BY MASTERBILLID DESC"), QStringLiteral("ORDER BY MASTERBILLID"));
    for (int i = 0; i < 3; ++i) {
        const long long bills = BenchStore::bills(i, g_tiny);
        if (!wantedAt(QStringLiteral("last_bill"), bills))
            continue;
        const Store store = BenchStore::prepare({bills, i == 2}, g_tiny, dir);
        Host host(store);
        Raw raw(store);
        rawfb::Query &last = raw.prepared(lastSql);
        rawfb::Query &lines = raw.prepared(data::BillDataSets::linesOfBillSql());
        last.bind("BILL_KIND", suitedb::GeneratorRun::billKind().toStdString());
        std::vector<double> measured, floor;
        for (int r = -1; r < repetitions(7); ++r) {
            int lineCount = 0;
            std::string rawBill;
            const double f = timeMs([&] {
                if (last.fetch(raw.read(), 1) != 1)
                    throw std::runtime_error("the raw read found no last bill");
                rawBill = last.firstText("MASTERBILLID");
                lines.bind("MASTERBILLID", rawBill);
                lineCount = lines.fetch(raw.read());
            });
            Form form(host);
            form.logic.FormShow();
            form.checkQuiet("show");
            const double m = timeMs([&] { form.headers().last(); });
            form.checkQuiet("last bill");
            if (form.header("MASTERBILLID").toStdString() != rawBill || form.lines().recordCount() != lineCount)
                throw std::runtime_error("the move to the last bill shows another bill than the raw read");
            if (r >= 0) {
                measured.push_back(m);
                floor.push_back(f);
            }
        }
        report(QStringLiteral("last_bill_%1").arg(bills), measured, floor);
    }
}

// A bill far down the list picked from the search dialog (the move to it once the dialog is
// closed) on a form just shown, at each size. The floor, on an attachment already made with its
// statements prepared, reads that bill by its number and its lines: the same bill and lines on
// screen, without the list around it.
void pickedBills(const QString &dir)
{
    for (int i = 0; i < 3; ++i) {
        const long long bills = BenchStore::bills(i, g_tiny);
        if (!wantedAt(QStringLiteral("pick_bill"), bills))
            continue;
        const Store store = BenchStore::prepare({bills, i == 2}, g_tiny, dir);
        Host host(store);
        Raw raw(store);
        rawfb::Query &bill = raw.prepared(bill::BillCommands::billByNumberSql());
        rawfb::Query &lines = raw.prepared(data::BillDataSets::linesOfBillSql());
        bill.bind("MASTERBILLID", store.oldBillId.toStdString());
        std::vector<double> measured, floor;
        for (int r = -1; r < repetitions(7); ++r) {
            int lineCount = 0;
            const double f = timeMs([&] {
                if (bill.fetch(raw.read(), 1) != 1)
                    throw std::runtime_error("the raw read found no bill");
                lines.bind("MASTERBILLID", store.oldBillId.toStdString());
                lineCount = lines.fetch(raw.read());
            });
            Form form(host);
            form.logic.FormShow();
            form.checkQuiet("show");
            bool found = false;
            const double m = timeMs(
                [&] { found = form.headers().locate(QStringLiteral("MASTERBILLID"), store.oldBillId); });
            form.checkQuiet("pick");
            if (!found || form.header("MASTERBILLID") != store.oldBillId || form.lines().recordCount() != lineCount)
                throw std::runtime_error("the picked bill is not the one shown");
            if (r >= 0) {
                measured.push_back(m);
                floor.push_back(f);
            }
        }
        report(QStringLiteral("pick_bill_%1").arg(bills), measured, floor);
    }
}

// The multi-pick product dialog on the largest store (100,000 products): the raw-material list
// it opens with and the goods list that replaces it when shown, each to its first packet, with
// the growth of the process's memory. A new dialog each time, on one connection. The floor runs
// the same two statements with FIRST and the packet's size on an attachment of its own and
// fetches their rows.
void productDialog(const Store &store)
{
    const QString name = QStringLiteral("product_dialog_first_packet");
    if (!wanted(name))
        return;
    Host host(store);
    data::BrowsingConnection browsing(host.path());
    Raw raw(store);
    const QString goods = QStringLiteral("where FLAG = '商品' ORDER BY PROD_ID");
    auto firstPacket = [](QString sql) {
        return sql.replace(0, 7, QStringLiteral("SELECT FIRST %1 ").arg(dialogs::MultiLookup::packetRecords()));
    };
    rawfb::Query &rawMaterials = raw.prepared(firstPacket(
        dialogs::SearchCommand::unfiltered(QStringLiteral("PRODUCT"), QStringLiteral("WHERE FLAG = '原料'"))));
    rawfb::Query &rawGoods =
        raw.prepared(firstPacket(dialogs::SearchCommand::unfiltered(QStringLiteral("PRODUCT"), goods)));
    platform::ScriptedPrompter prompter;
    std::vector<double> measured, floor;
    double growth = 0;
    for (int r = -1; r < repetitions(7); ++r) {
        int rows = 0;
        const double f = timeMs([&] { rows = rawMaterials.fetch(raw.read()) + rawGoods.fetch(raw.read()); });
        malloc_trim(0);
        const double before = residentMb();
        dialogs::MultiLookup lookup(prompter);
        lookup.setConnection(&browsing);
        lookup.setResultSource(&lookup.DS_PRODUCT());
        lookup.setTableName(QStringLiteral("PRODUCT"));
        lookup.setSearchSuffix(QStringLiteral(" and FLAG = '商品' ORDER BY PROD_ID"));
        lookup.setBaseCondition(goods);
        const double m = timeMs([&] {
            lookup.openProductList();
            lookup.beginShowing();
        });
        if (lookup.DS_PRODUCT().dataSet()->isEmpty() || rows == 0)
            throw std::runtime_error("the product dialog shows no goods");
        malloc_trim(0);
        if (r >= 0) {
            measured.push_back(m);
            floor.push_back(f);
            growth = std::max(growth, residentMb() - before);
        }
    }
    report(name, measured, floor);
    std::printf("BENCH product_dialog_rss_growth rss_mb=%.1f\n", growth);
}

// The filter search by supplier replacing the list, as the form runs the filter dialog's prefix
// search again (the list closed, then the search with the headers' record versions), at each
// store size. The floor runs the same statement on the client library, its first packet and the
// first bill's lines.
void filterSearches(const QString &dir)
{
    for (int i = 0; i < 3; ++i) {
        const long long bills = BenchStore::bills(i, g_tiny);
        if (!wantedAt(QStringLiteral("filter_search"), bills))
            continue;
        const Store store = BenchStore::prepare({bills, i == 2}, g_tiny, dir);
        Host host(store);
        Form form(host);
        form.logic.FormShow();
        Raw raw(store);
        // The dialog's last search, as the filter runs it again.
        const dialogs::QueryText search = dialogs::SearchCommand::indexed(
            dialogs::SearchCommand::query(QStringLiteral("INSTORAGEBK_MASTER"), QStringLiteral("PROVIDER_ID"),
                                          dialogs::MatchKind::Prefix, store.searchedSupplier));
        if (!search.command.contains(QStringLiteral(" STARTING WITH ")))
            throw std::runtime_error("the filter search would not run through the index");
        // The statement the form runs: the search with each header's record version, in the
        // header list's order.
        const QString command = data::BillDataSets::headersOfSearchSql(search.command);
        rawfb::Query &list = raw.prepared(command);
        rawfb::Query &lines = raw.prepared(data::BillDataSets::linesOfBillSql());
        list.bind(dialogs::SearchCommand::patternParameter().toStdString(), search.pattern.toStdString());
        std::vector<double> measured, floor;
        for (int r = -1; r < repetitions(21); ++r) {
            std::string first;
            const double f = timeMs([&] { first = firstBillRaw(list, lines, raw.read()); });
            const double m = timeMs([&] {
                // As the form replaces the list.
                form.sets().openHeadersOfSearch(search.command,
                                                {{dialogs::SearchCommand::patternParameter(), search.pattern}});
            });
            form.checkQuiet("filter search");
            if (first.empty() || form.header("PROVIDER_ID") != store.searchedSupplier)
                throw std::runtime_error("the filter search shows another supplier's bill");
            if (r >= 0) {
                measured.push_back(m);
                floor.push_back(f);
            }
        }
        report(QStringLiteral("filter_search_%1").arg(bills), measured, floor);
    }
}

// Reloads of the list on one form of a store: a recent and an old month, the jump to a bill by
// number.
void listReloads(const Store &store, long long bills)
{
    const QString suffix = QStringLiteral("_%1").arg(bills);
    Host host(store);
    Raw raw(store);
    Form form(host);
    form.logic.FormShow();
    const int n = repetitions(21);
    rawfb::Query &rawLines = raw.prepared(data::BillDataSets::linesOfBillSql());
    const std::string kind = suitedb::GeneratorRun::billKind().toStdString();

    // A recent month (that of a bill of the first packet) and an old one.
    const std::pair<QString, QString> periods[] = {{QStringLiteral("period_query"), store.period},
                                                   {QStringLiteral("period_query_old"), store.oldPeriod}};
    for (const auto &[name, period] : periods) {
        if (!wantedAt(name, bills))
            continue;
        rawfb::Query &rawList = raw.prepared(data::BillDataSets::headersOfPeriodSql());
        rawList.bind("BILL_KIND", kind);
        rawList.bind("PERIOD", period.toStdString());
        const int month = period.mid(5, 2).toInt();
        std::vector<double> measured, floor;
        for (int r = -1; r < n; ++r) {
            const double f = timeMs([&] { firstBillRaw(rawList, rawLines, raw.read()); });
            form.settings.period = period;
            const double m = timeMs([&] { form.logic.monthItemClick(month); });
            form.checkQuiet("period query");
            if (!form.header("BILL_DATE").startsWith(period))
                throw std::runtime_error("the period query shows another month");
            if (r >= 0) {
                measured.push_back(m);
                floor.push_back(f);
            }
        }
        report(name + suffix, measured, floor);
    }

    if (wantedAt(QStringLiteral("jump_bill"), bills)) {
        rawfb::Query &rawList = raw.prepared(bill::BillCommands::billByNumberSql());
        rawList.bind("MASTERBILLID", store.oldBillId.toStdString());
        std::vector<double> measured, floor;
        for (int r = -1; r < n; ++r) {
            const double f = timeMs([&] { firstBillRaw(rawList, rawLines, raw.read()); });
            form.prompter.queueInput(store.oldBillId);
            const double m = timeMs([&] { form.logic.SpeedButton3Click(); });
            form.checkQuiet("jump");
            if (form.header("MASTERBILLID") != store.oldBillId)
                throw std::runtime_error("the jump shows another bill");
            if (r >= 0) {
                measured.push_back(m);
                floor.push_back(f);
            }
        }
        report(QStringLiteral("jump_bill") + suffix, measured, floor);
    }
}

// The header on one form: the refresh of another record at every size, and a field typed into a
// new bill (in memory: on the largest store only).
void headerMeasures(const Store &store, long long bills, bool withEdit)
{
    Host host(store);
    Raw raw(store);
    Form form(host);
    form.logic.FormShow();
    const int n = repetitions(1001);

    if (wantedAt(QStringLiteral("header_refresh"), bills)) {
        std::vector<rawfb::Query *> reads;
        for (const HeaderRead &read : kHeaderReads) {
            reads.push_back(&raw.prepared(QString::fromLatin1(read.sql)));
            reads.back()->bind(read.parameter, form.header(read.field).toStdString());
        }
        std::vector<double> measured, floor;
        for (int r = -50; r < n; ++r) {
            const double f = timeMs([&] {
                for (rawfb::Query *read : reads)
                    read->fetch(raw.read(), 1);
            });
            // What another current record makes the boxes do: every box read again.
            const double m = timeMs([&] { form.logic.headerRules().refreshShownHeader(nullptr); });
            if (r >= 0) {
                measured.push_back(m);
                floor.push_back(f);
            }
        }
        form.checkQuiet("header refresh");
        report(QStringLiteral("header_refresh_%1").arg(bills), measured, floor);
    }

    if (withEdit && wanted(QStringLiteral("header_edit"))) {
        if (!form.logic.click(baseform::BaseDataFormLogic::Button::New))
            throw std::runtime_error("the form refused a new bill");
        platform::Field *note = form.headers().fieldByName(QStringLiteral("NOTE"));
        std::vector<double> measured;
        for (int r = -50; r < n; ++r) {
            const QString typed = QStringLiteral("備註%1").arg(r + 100);
            const double m = timeMs([&] { note->setAsString(typed); });
            if (r >= 0)
                measured.push_back(m);
        }
        form.checkQuiet("header edit");
        form.headers().cancel();
        report(QStringLiteral("header_edit"), measured, {});
    }
}

// Lines posted into a new bill that holds bigBillLines lines already. Every post runs the return
// checks (one read of the product's, the warehouse's and the supplier's figures, the bill's lines
// judged); checked: every line returns far more than the store holds or the supplier delivered,
// so that each post also publishes the findings, and the measure fails unless they are there.
void postLine(const Store &store, bool checked)
{
    const QString name =
        QString::fromLatin1(checked ? "post_line_checked_%1" : "post_line_%1").arg(store.bigBillLines);
    if (!wanted(name))
        return;
    Host host(store);
    Form form(host);
    form.logic.FormShow();
    if (!form.logic.click(baseform::BaseDataFormLogic::Button::New))
        throw std::runtime_error("the form refused a new bill");
    form.headers().fieldByName(QStringLiteral("PROVIDER_ID"))->setAsString(store.supplier);
    form.checkQuiet("supplier");
    platform::ClientDataSet &lines = form.lines();
    platform::Field *code = lines.fieldByName(QStringLiteral("TEMPPRODID"));
    platform::Field *qty = lines.fieldByName(QStringLiteral("V_QTY"));
    // Far beyond any product's stock in the stores, the bill's total still within its range.
    const double base = checked ? 50 : 1;
    auto enter = [&](int i) {
        lines.append();
        code->setAsString(store.productId);
        qty->setAsFloat(base + i % 5);
    };
    for (int i = 0; i < store.bigBillLines; ++i) {
        enter(i);
        lines.post();
    }
    form.checkQuiet("lines");
    std::vector<double> measured;
    for (int r = -10; r < repetitions(201); ++r) {
        enter(r);
        const double m = timeMs([&] { lines.post(); });
        if (r >= 0)
            measured.push_back(m);
    }
    form.checkQuiet("line post");
    if (form.headers().fieldByName(QStringLiteral("TOTAL_MONEY"))->asFloat() <= 0)
        throw std::runtime_error("the totals did not follow the lines");
    if (checked && form.logic.viewState().returnCheckText().isEmpty())
        throw std::runtime_error("the return checks found nothing beyond the limits");
    form.headers().cancel();
    report(name, measured, {});
}

// The form with the list open and the big bill shown; the process holds nothing else.
void formMemory(const Store &store, long long bills)
{
    Host host(store);
    Form form(host);
    form.logic.FormShow();
    if (!form.headers().locate(QStringLiteral("MASTERBILLID"), store.bigBillId))
        throw std::runtime_error("the big bill is not in the list");
    if (form.lines().recordCount() != store.bigBillLines)
        throw std::runtime_error("the big bill does not show its lines");
    malloc_trim(0);
    std::printf("BENCH form_rss_%lld rss_mb=%.1f\n", bills, residentMb());
    // After the toolbar's move to the last bill (read from the end of the list), and once every
    // bill of the list has been read (what a whole-list answer costs).
    form.headers().last();
    malloc_trim(0);
    std::printf("BENCH form_rss_%lld_after_last rss_mb=%.1f\n", bills, residentMb());
    form.headers().fetchAll();
    malloc_trim(0);
    std::printf("BENCH form_rss_%lld_all_read rss_mb=%.1f\n", bills, residentMb());
    std::fflush(stdout);
}

// The memory measure of one size in a process of its own, which sees the form and nothing the
// other measures left.
void formMemoryApart(const QString &program, const QString &dir, const QString &name)
{
    QStringList arguments{name};
    if (g_tiny)
        arguments.prepend(QStringLiteral("--tiny"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SUITE_BENCH_TINY_DIR"), dir);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(program, arguments);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw std::runtime_error("the memory measure failed");
}

int run(const QString &program)
{
    QTemporaryDir scratch;
    const QString dir = qEnvironmentVariableIsEmpty("SUITE_BENCH_TINY_DIR")
                            ? scratch.path()
                            : qEnvironmentVariable("SUITE_BENCH_TINY_DIR");
    // The child of formMemoryApart.
    for (int i = 0; i < 3; ++i) {
        const long long bills = BenchStore::bills(i, g_tiny);
        if (g_only == QStringList{QStringLiteral("form_rss_%1").arg(bills)}) {
            formMemory(BenchStore::prepare({bills, i == 2}, g_tiny, dir), bills);
            return 0;
        }
    }
    firstBills(dir);
    lastBills(dir);
    pickedBills(dir);
    filterSearches(dir);
    for (int i = 0; i < 3; ++i) {
        const long long bills = BenchStore::bills(i, g_tiny);
        if (!storeWanted(bills, i == 2))
            continue;
        const Store store = BenchStore::prepare({bills, i == 2}, g_tiny, dir);
        if (i == 2)
            productDialog(store);
        listReloads(store, bills);
        headerMeasures(store, bills, i == 2);
        if (i == 2) {
            postLine(store, false);
            postLine(store, true);
        }
        const QString memoryName = QStringLiteral("form_rss_%1").arg(bills);
        if (wantedAt(QStringLiteral("form_rss"), bills))
            formMemoryApart(program, dir, memoryName);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    g_tiny = arguments.removeAll(QStringLiteral("--tiny")) > 0;
    g_only = arguments;
    try {
        return run(app.applicationFilePath());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_form: %s\n", e.what());
        return 1;
    } catch (const Firebird::FbException &e) {
        std::fprintf(stderr, "bench_form: %s\n", rawfb::describe(e).c_str());
        return 1;
    }
}
