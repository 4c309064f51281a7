// Benchmarks of the bill form on stores of real size, through the form's logic as the module
// drives it: the show step to the first bill displayed at 1,000, 20,000 and 200,000 bills; on
// the largest store the period query (a recent and an old month) and the jump to a bill by number;
// the filter search by a supplier prefix at every size; one header field typed and the display refresh of a
// header change (its four reads); posting one line of a 2,000-line bill with the totals that follow; and the
// memory of the form with the 200,000-bill list open and the 2,000-line bill shown (measured in a process of
// its own).
//
// The floors are the same statements run raw on an attachment of their own in the same run:
// the list's statement fetching the first packet and the first bill's lines, the four reads of
// the refresh. Each measure prints one BENCH line. Names on the command line run only those
// measures; --tiny runs every measure once on small stores made in a scratch directory (the
// test run's check that none has rotted).
#include "BenchStore.h"
#include "BenchTiming.h"
#include "DemoBuilder.h"
#include "GeneratorRun.h"
#include "RawFirebird.h"
#include "RawLastBill.h"
#include "bill/BillCommands.h"
#include "billform/DrovemarleFormLogic.h"
#include "billform/HeaderRules.h"
#include "data/Attachment.h"
#include "data/BrowsingConnection.h"
#include "data/ConnectionConfig.h"
#include "data/Statement.h"
#include "data/Transaction.h"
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
#include <memory>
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

int repetitions(int full)
{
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

data::AttachParams paramsOf(const QString &path)
{
    data::AttachParams params;
    params.database = path;
    params.user = QStringLiteral("SYSDBA");
    return params;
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

// The raw side: statements on an attachment of their own, read through as a reader of the
// result would (every value of every row fetched).
class Raw
{
public:
    explicit Raw(const Store &store) : m_db(data::Attachment::open(paramsOf(store.path))) {}
    ~Raw()
    {
        m_statements.clear();
        m_read.reset();
    }

    data::Transaction &read()
    {
        if (!m_read)
            m_read = std::make_unique<data::Transaction>(m_db, data::TransactionKind::ReadOnly);
        return *m_read;
    }
    data::Statement &prepared(const QString &sql)
    {
        for (auto &s : m_statements)
            if (s->sql() == sql)
                return *s;
        m_statements.push_back(std::make_unique<data::Statement>(read(), sql));
        return *m_statements.back();
    }
    // Opens the statement, reads up to `rows` rows and closes it; the first row's MASTERBILLID.
    QString fetch(data::Statement &s, int rows)
    {
        s.open(read());
        QString first;
        const int id = s.columnIndex(QStringLiteral("MASTERBILLID"));
        for (int r = 0; r < rows && s.next(); ++r) {
            if (r == 0 && id >= 0)
                first = s.value(id).toString();
            for (int c = 0; c < s.columnCount(); ++c)
                m_sink += s.value(c).isNull() ? 0 : 1;
        }
        s.close();
        return first;
    }
    // A header list's first packet and the first bill's lines.
    void firstBill(data::Statement &list, data::Statement &lines)
    {
        const QString first = fetch(list, data::BillDataSets::headerPacketRecords());
        lines.bind(QStringLiteral("MASTERBILLID"), first);
        fetch(lines, 1 << 30);
    }
    long long sink() const { return m_sink; }

private:
    data::Attachment m_db;
    std::unique_ptr<data::Transaction> m_read;
    std::vector<std::unique_ptr<data::Statement>> m_statements;
    long long m_sink = 0;
};

const QString kKindParameter = QStringLiteral("BILL_KIND");

// The show step, a new form each time; the floor prepares and runs the same two statements. The
// stores take turns within each round, so that a busy machine slows them alike and their times
// can be compared.
struct ShowRun
{
    QString name;
    std::unique_ptr<Host> host;
    std::unique_ptr<Raw> raw;
    std::vector<double> measured, floor;
};

void measureShow(ShowRun &run, bool keep)
{
    const double f = timeMs([&] {
        data::Statement list(run.raw->read(), data::BillDataSets::headersOfKindSql());
        data::Statement lines(run.raw->read(), data::BillDataSets::linesOfBillSql());
        list.bind(kKindParameter, suitedb::GeneratorRun::billKind());
        run.raw->firstBill(list, lines);
    });
    Form form(*run.host);
    const double m = timeMs([&] { form.logic.FormShow(); });
    form.checkQuiet("show step");
    if (form.header("MASTERBILLID").isEmpty() || form.lines().recordCount() == 0)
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
        const QString name = QStringLiteral("first_bill_%1").arg(bills);
        if (!wanted(name))
            continue;
        const Store store = BenchStore::prepare({bills, i == 2}, g_tiny, dir);
        runs.push_back({name, std::make_unique<Host>(store), std::make_unique<Raw>(store), {}, {}});
    }
    for (int r = -1; r < repetitions(15); ++r)
        for (ShowRun &run : runs)
            measureShow(run, r >= 0);
    for (const ShowRun &run : runs)
        report(run.name, run.measured, run.floor);
}

// The filter floor on the client library alone: the supplier's bills through STARTING WITH on
// the supplier index, the first packet of the list fetched, then every line of its first bill.
class RawFilter
{
public:
    RawFilter(const Store &store)
        : m_db(store.path.toStdString()), m_read(m_db.start(false)),
          m_list(m_db.prepare(m_read, "SELECT * FROM INSTORAGEBK_MASTER WHERE PROVIDER_ID STARTING WITH ?")),
          m_lines(m_db.prepare(m_read, data::BillDataSets::linesOfBillSql()
                                           .replace(QStringLiteral(":MASTERBILLID"), QStringLiteral("?"))
                                           .toUtf8()
                                           .constData())),
          m_key(m_db.status(), {rawfb::Message::text(80)})
    {
        m_listRow = rowMessage(m_list);
        m_lineRow = rowMessage(m_lines);
        Firebird::IMessageMetadata *meta = m_list->getOutputMetadata(&m_db.status());
        for (unsigned i = 0; i < meta->getCount(&m_db.status()); ++i)
            if (std::strcmp(meta->getField(&m_db.status(), i), "MASTERBILLID") == 0)
                m_billIdOffset = meta->getOffset(&m_db.status(), i);
        m_listMeta = meta;
        m_linesMeta = m_lines->getOutputMetadata(&m_db.status());
    }
    ~RawFilter()
    {
        m_listMeta->release();
        m_linesMeta->release();
        m_list->free(&m_db.status());
        m_lines->free(&m_db.status());
        m_read->commit(&m_db.status());
    }

    // The first packet of the supplier's bills and the first bill's lines; the rows fetched.
    int run(const QString &supplier, int packet)
    {
        rawfb::Status &st = m_db.status();
        m_key.setText(0, supplier.toStdString());
        Firebird::IResultSet *list =
            m_list->openCursor(&st, m_read, m_key.metadata(), m_key.data(), m_listMeta, 0);
        std::string first;
        int rows = 0;
        while (rows < packet && list->fetchNext(&st, m_listRow.data()) == Firebird::IStatus::RESULT_OK) {
            if (rows++ == 0) {
                ISC_USHORT length;
                std::memcpy(&length, m_listRow.data() + m_billIdOffset, sizeof length);
                first.assign(
                    reinterpret_cast<const char *>(m_listRow.data() + m_billIdOffset + sizeof length),
                    length);
            }
        }
        list->close(&st);
        m_key.setText(0, first);
        Firebird::IResultSet *lines =
            m_lines->openCursor(&st, m_read, m_key.metadata(), m_key.data(), m_linesMeta, 0);
        while (lines->fetchNext(&st, m_lineRow.data()) == Firebird::IStatus::RESULT_OK)
            ++rows;
        lines->close(&st);
        return rows;
    }

private:
    std::vector<unsigned char> rowMessage(Firebird::IStatement *statement)
    {
        Firebird::IMessageMetadata *meta = statement->getOutputMetadata(&m_db.status());
        std::vector<unsigned char> row(meta->getMessageLength(&m_db.status()));
        meta->release();
        return row;
    }
    rawfb::Database m_db;
    Firebird::ITransaction *m_read;
    Firebird::IStatement *m_list;
    Firebird::IStatement *m_lines;
    rawfb::Message m_key;
    Firebird::IMessageMetadata *m_listMeta = nullptr;
    Firebird::IMessageMetadata *m_linesMeta = nullptr;
    std::vector<unsigned char> m_listRow, m_lineRow;
    unsigned m_billIdOffset = 0;
};

// The toolbar's move to the last bill on a form just shown, at each size. The floor reads the
// oldest bill of the kind and its lines straight through the client library.
void lastBills(const QString &dir)
{
    for (int i = 0; i < 3; ++i) {
        const long long bills = BenchStore::bills(i, g_tiny);
        const QString name = QStringLiteral("last_bill_%1").arg(bills);
        if (!wanted(name))
            continue;
        const Store store = BenchStore::prepare({bills, i == 2}, g_tiny, dir);
        Host host(store);
        benchform::RawLastBill raw(store.path, suitedb::GeneratorRun::billKind());
        std::vector<double> measured, floor;
        for (int r = -1; r < repetitions(7); ++r) {
            int lines = 0;
            QString rawBill;
            const double f = timeMs([&] { rawBill = raw.run(lines); });
            Form form(host);
            form.logic.FormShow();
            form.checkQuiet("show");
            const double m = timeMs([&] { form.headers().last(); });
            form.checkQuiet("last bill");
            if (form.header("MASTERBILLID") != rawBill || form.lines().recordCount() != lines)
                throw std::runtime_error("the move to the last bill shows another bill than the raw read");
            if (r >= 0) {
                measured.push_back(m);
                floor.push_back(f);
            }
        }
        report(name, measured, floor);
    }
}

// The multi-pick product dialog on the largest store (100,000 products): the raw-material list
// it opens with and the goods list that replaces it when shown, each to its first packet, with
// the growth of the process's memory. A new dialog each time, on one connection.
void productDialog(const Store &store)
{
    const QString name = QStringLiteral("product_dialog_first_packet");
    if (!wanted(name))
        return;
    Host host(store);
    data::BrowsingConnection browsing(host.path());
    platform::ScriptedPrompter prompter;
    std::vector<double> measured;
    double growth = 0;
    for (int r = -1; r < repetitions(7); ++r) {
        malloc_trim(0);
        const double before = residentMb();
        dialogs::MultiLookup lookup(prompter);
        lookup.setConnection(&browsing);
        lookup.setResultSource(&lookup.DS_PRODUCT());
        lookup.setTableName(QStringLiteral("PRODUCT"));
        lookup.setSearchSuffix(QStringLiteral(" and FLAG = '商品' ORDER BY PROD_ID"));
        lookup.setBaseCondition(QStringLiteral("where FLAG = '商品' ORDER BY PROD_ID"));
        const double m = timeMs([&] {
            lookup.openProductList();
            lookup.beginShowing();
        });
        if (lookup.DS_PRODUCT().dataSet()->isEmpty())
            throw std::runtime_error("the product dialog shows no goods");
        malloc_trim(0);
        if (r >= 0) {
            measured.push_back(m);
            growth = std::max(growth, residentMb() - before);
        }
    }
    report(name, measured, {});
    std::printf("BENCH product_dialog_rss_growth rss_mb=%.1f\n", growth);
}


// The filter search by supplier replacing the list, as the filter dialog's prefix search runs
// it again, at each store size.
void filterSearches(const QString &dir)
{
    for (int i = 0; i < 3; ++i) {
        const long long bills = BenchStore::bills(i, g_tiny);
        const QString name = QStringLiteral("filter_search_%1").arg(bills);
        if (!wanted(name) && !wanted(QStringLiteral("filter_search")))
            continue;
        const Store store = BenchStore::prepare({bills, i == 2}, g_tiny, dir);
        Host host(store);
        Form form(host);
        form.logic.FormShow();
        RawFilter raw(store);
        // The dialog's last search, as the filter runs it again.
        const dialogs::QueryText search = dialogs::SearchCommand::indexed(
            dialogs::SearchCommand::query(QStringLiteral("INSTORAGEBK_MASTER"), QStringLiteral("PROVIDER_ID"),
                                          dialogs::MatchKind::Prefix, store.supplier));
        if (!search.command.contains(QStringLiteral(" STARTING WITH ")))
            throw std::runtime_error("the filter search would not run through the index");
        std::vector<double> measured, floor;
        for (int r = -1; r < repetitions(21); ++r) {
            int rows = 0;
            const double f =
                timeMs([&] { rows = raw.run(store.supplier, data::BillDataSets::headerPacketRecords()); });
            const double m = timeMs([&] {
                data::Statement &statement = form.sets().prepared(search.command);
                statement.bind(dialogs::SearchCommand::patternParameter(), search.pattern);
                form.sets().openHeaders(statement);
            });
            form.checkQuiet("filter search");
            if (rows == 0 || form.header("PROVIDER_ID") != store.supplier)
                throw std::runtime_error("the filter search shows another supplier's bill");
            if (r >= 0) {
                measured.push_back(m);
                floor.push_back(f);
            }
        }
        report(name, measured, floor);
    }
}

// Reloads of the list on the largest store, on one form.
void listReloads(const Store &store)
{
    Host host(store);
    Raw raw(store);
    Form form(host);
    form.logic.FormShow();
    const int n = repetitions(21);
    data::Statement &rawLines = raw.prepared(data::BillDataSets::linesOfBillSql());

    // A recent month (that of a bill of the first packet) and an old one.
    const std::pair<QString, QString> periods[] = {{QStringLiteral("period_query"), store.period},
                                                   {QStringLiteral("period_query_old"), store.oldPeriod}};
    for (const auto &[name, period] : periods) {
        if (!wanted(name))
            continue;
        data::Statement &rawList = raw.prepared(data::BillDataSets::headersOfPeriodSql());
        const int month = period.mid(5, 2).toInt();
        std::vector<double> measured, floor;
        for (int r = -1; r < n; ++r) {
            rawList.bind(kKindParameter, suitedb::GeneratorRun::billKind());
            rawList.bind(QStringLiteral("PERIOD"), period);
            const double f = timeMs([&] { raw.firstBill(rawList, rawLines); });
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
        report(name, measured, floor);
    }

    if (wanted(QStringLiteral("jump_bill"))) {
        data::Statement &rawList = raw.prepared(bill::BillCommands::billByNumberSql());
        std::vector<double> measured, floor;
        for (int r = -1; r < n; ++r) {
            rawList.bind(QStringLiteral("MASTERBILLID"), store.oldBillId);
            const double f = timeMs([&] { raw.firstBill(rawList, rawLines); });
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
        report(QStringLiteral("jump_bill"), measured, floor);
    }

    if (raw.sink() < 0)
        std::printf("\n");
}

// The header on one form: the refresh of another record, and a field typed into a new bill.
void headerMeasures(const Store &store)
{
    Host host(store);
    Raw raw(store);
    Form form(host);
    form.logic.FormShow();
    const int n = repetitions(1001);

    if (wanted(QStringLiteral("header_refresh"))) {
        struct Read
        {
            const char *sql;
            const char *parameter;
            const char *field;
        };
        const Read reads[] = {
            {"select PROJ_NAME from PROJ_ITEM where PROJ_ID = :PROJ_ID", "PROJ_ID", "PROJ_ID"},
            {"select DEP_NAME from ACC_DEPART where DEP_NO = :DEP_NO", "DEP_NO", "DEP_NO"},
            {"select masterbillid, REMARK, chg_date, DEP_NO from ACC_MAIN where SOURCE_ID = :SOURCE_ID and "
             "SOURCE_FLAG = 'H'",
             "SOURCE_ID", "MASTERBILLID"},
            {"select CLOSE_ACCDATE from PROVIDER where PROVIDER_ID = :PROVIDER_ID", "PROVIDER_ID",
             "PROVIDER_ID"},
        };
        std::vector<double> measured, floor;
        for (int r = -50; r < n; ++r) {
            const double f = timeMs([&] {
                for (const Read &read : reads) {
                    data::Statement &s = raw.prepared(QString::fromLatin1(read.sql));
                    s.bind(QString::fromLatin1(read.parameter), form.header(read.field));
                    raw.fetch(s, 1);
                }
            });
            // What another current record makes the boxes do: every box read again.
            const double m = timeMs([&] { form.logic.headerRules().DataSource1DataChange(nullptr); });
            if (r >= 0) {
                measured.push_back(m);
                floor.push_back(f);
            }
        }
        form.checkQuiet("header refresh");
        report(QStringLiteral("header_refresh"), measured, floor);
    }

    if (wanted(QStringLiteral("header_edit"))) {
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

// Lines posted into a new bill that holds bigBillLines lines already.
void postLine(const Store &store)
{
    const QString name = QStringLiteral("post_line_%1").arg(store.bigBillLines);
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
    auto enter = [&](int i) {
        lines.append();
        code->setAsString(store.productId);
        qty->setAsFloat(1 + i % 5);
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

int run(const QString &program)
{
    QTemporaryDir scratch;
    const QString dir = qEnvironmentVariableIsEmpty("SUITE_BENCH_TINY_DIR")
                            ? scratch.path()
                            : qEnvironmentVariable("SUITE_BENCH_TINY_DIR");
    const long long largest = BenchStore::bills(2, g_tiny);
    const QString memoryName = QStringLiteral("form_rss_%1").arg(largest);
    // Alone in a process, the memory measure sees the form and nothing the others left.
    if (g_only == QStringList{memoryName}) {
        formMemory(BenchStore::prepare({largest, true}, g_tiny, dir), largest);
        return 0;
    }
    firstBills(dir);
    lastBills(dir);
    filterSearches(dir);
    const Store large = BenchStore::prepare({largest, true}, g_tiny, dir);
    productDialog(large);
    listReloads(large);
    headerMeasures(large);
    postLine(large);
    if (wanted(memoryName)) {
        QStringList arguments{memoryName};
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
    }
}
