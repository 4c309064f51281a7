// The bill form's query commands on the demo database: finding a bill from the bill list, from a
// search of the whole table and from its lines; the filter that replaces the bill list; product
// codes put into lines by the single-product and packaging searches; the purchase-history window;
// and the browse right in front of "查詢F1".
#include "billform/QueryCommands.h"

#include "DemoBuilder.h"
#include "EngineStatements.h"
#include "TestDatabase.h"
#include "TestPaths.h"
#include "billform/DrovemarleFormLogic.h"
#include "billform/ScriptedQueryDialogs.h"
#include "data/Attachment.h"
#include "data/BrowsingConnection.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "platform/cdsfile/CdsFile.h"
#include "platform/core/Abort.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "records/BillDataSets.h"
#include "settings/BillSettings.h"

#include <QDir>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

using billform::DrovemarleFormLogic;
using billform::ScriptedQueryDialogs;
using Button = baseform::BaseDataFormLogic::Button;
using Match = ScriptedQueryDialogs::Match;
using platform::DataSetState;

namespace {

// The field by which the scripted answers name the bill to confirm; the header and line tables
// both carry it.
const QString kBillId = QStringLiteral("MASTERBILLID");

// The database is built for every test, but the form is opened by the test itself, so that a
// rights file can be put in place first. The helpers below that reach the data sets or the
// connection go through the form logic and need openForm before them.
class QueryCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostDir = testsupport::newTestDirectory(QStringLiteral("query"));
        suitedb::DemoBuilder::build({hostDir, false});
    }

    void openForm()
    {
        logic = std::make_unique<DrovemarleFormLogic>(hostDir, prompter, settings);
        logic->FormShow();
        // The logic keeps a plain pointer to the dialogs, which stay the fixture's. The two
        // settings below are changed after the logic was made and still count, because it works on
        // the same settings object.
        logic->setQueryDialogs(&dialogs);
        // Products come from any supplier here, without a warning.
        settings.IBKCHK = 1;
        settings.PD_FAC_CHK = 0;
    }

    // Power.dat with every right of the form but the browse right.
    void writePowerWithoutBrowse()
    {
        // The file holds one row: the form's component name in the first column, then one integer
        // column per right, 1 for granted and 0 for refused.
        QList<platform::CdsField> fields = {
            {QStringLiteral("Form_name"), platform::CdsFieldType::String, 50}};
        platform::CdsRow row = {DrovemarleFormLogic::componentName()};
        for (const char *right : {"S_INSERT", "S_DELETE", "S_EDIT", "S_POST", "S_BROWSE", "S_PRINT"}) {
            fields.append({QString::fromLatin1(right), platform::CdsFieldType::Integer, 0});
            row.append(QLatin1String(right) == QLatin1String("S_BROWSE") ? 0 : 1);
        }
        platform::CdsFile file(fields);
        file.appendRow(row);
        file.save(QDir(hostDir).filePath(QStringLiteral("Power.dat")));
    }

    // Runs one changing statement on the form's own connection and commits before returning, so
    // the form's next read can see the result. The keys of the map are the parameter names without
    // the colon.
    void execute(const QString &sql, const QVariantMap &values = {})
    {
        data::Transaction write(logic->browsingConnection().attachment(), data::TransactionKind::ReadWrite);
        data::Statement statement(write, sql);
        for (auto it = values.begin(); it != values.end(); ++it)
            statement.bind(it.key(), it.value());
        statement.execute(write);
        write.commit();
    }

    // The first column of every row of a query, in the order the query gives.
    QStringList column(const QString &sql, const QVariantMap &values = {})
    {
        // The read has a transaction of its own, begun here, so it sees what execute or another
        // connection has committed before the call. Rows are copied to text before statement and
        // transaction end with the function.
        data::Transaction read(logic->browsingConnection().attachment(), data::TransactionKind::ReadWrite);
        data::Statement statement(read, sql);
        for (auto it = values.begin(); it != values.end(); ++it)
            statement.bind(it.key(), it.value());
        statement.open(read);
        QStringList list;
        while (statement.next())
            list.append(statement.value(0).toString());
        return list;
    }

    platform::ClientDataSet &headers() { return logic->dataSets().CDS_Instorage; }
    platform::ClientDataSet &lines() { return logic->dataSets().CDS_InstorageSub; }
    QString text(platform::ClientDataSet &dataSet, const char *field)
    {
        return dataSet.fieldByName(QString::fromLatin1(field))->asString();
    }
    QString currentBill() { return text(headers(), "MASTERBILLID"); }

    // Reads the rows through the view without moving the cursor, so a test can compare the whole
    // list and still ask for the current bill afterwards. A line that is not yet posted is among
    // the view's rows.
    static QStringList values(const platform::ClientDataSet &dataSet, const char *field)
    {
        QStringList list;
        const platform::Field *f = dataSet.fieldByName(QString::fromLatin1(field));
        for (int row = 0; row < dataSet.viewRowCount(); ++row)
            list.append(f->textOf(dataSet.viewValue(row, f)));
        return list;
    }
    // Drops order and repeats. For the lines, a set holding just one bill number shows that they
    // all belong to that bill; no lines give an empty set.
    static QSet<QString> distinct(const platform::ClientDataSet &dataSet, const char *field)
    {
        const QStringList list = values(dataSet, field);
        return QSet<QString>(list.begin(), list.end());
    }

    // The header list narrowed to one month by the month menu.
    void browseMonth(const QString &period, int month)
    {
        // Only the year of the period matters, since the click replaces the month: 2026/03 with
        // month 12 lists 2026/12.
        settings.period = period;
        logic->monthItemClick(month);
    }

    // A new bill of supplier F001 with no line yet.
    void newBill()
    {
        // The new bill stays unposted, so the tests that follow put lines into a header that is
        // being inserted. The check on the lines makes sure none are left from the bill shown
        // before.
        ASSERT_TRUE(logic->click(Button::New)) << prompter.texts().join(u'|').toStdString();
        headers().fieldByName(QStringLiteral("PROVIDER_ID"))->setAsString(QStringLiteral("F001"));
        ASSERT_TRUE(lines().isEmpty());
    }

    QStringList products(int count)
    {
        // The order by PROD_ID makes the result repeatable and lets a test pair it, position by
        // position, with another query of the same filter and order.
        return column(
            QStringLiteral("SELECT FIRST %1 PROD_ID FROM PRODUCT WHERE FLAG = '商品' ORDER BY PROD_ID")
                .arg(count));
    }

    QString hostDir;
    platform::ScriptedPrompter prompter;
    settings::BillSettings settings;
    // Declared before the logic, which points to it, so that the logic is destroyed first and
    // never holds a pointer to dialogs already gone.
    ScriptedQueryDialogs dialogs;
    std::unique_ptr<DrovemarleFormLogic> logic;
};

// --- Finding a bill ---------------------------------------------------------------------------

TEST_F(QueryCommandsTest, ConfirmingWithoutASearchLeavesTheFormOnTheBillChosenInItsOwnList)
{
    openForm();
    const QStringList inList = values(headers(), "MASTERBILLID");
    // The cases take rows 3, 4 and 5 of this list, so it must be long enough for them.
    ASSERT_GT(inList.size(), 10);
    struct Case
    {
        const char *name;
        std::function<void()> command;
    };
    const Case cases[] = {
        {"查詢F1", [this] { logic->SpeedButton1Click(); }},
        {"主檔查詢", [this] { logic->N9Click(); }},
        {"篩選查詢", [this] { logic->N12Click(); }},
    };
    int n = 0;
    for (const Case &c : cases) {
        // The counter does two jobs. It gives each command another bill (index 3, then 4, then 5),
        // so that every one has to move the form, and after the increment it is the number of
        // dialogs expected so far.
        const QString chosen = inList.at(3 + n++);
        dialogs.answerConfirm(kBillId, chosen);
        c.command();
        EXPECT_EQ(currentBill(), chosen) << c.name;
        EXPECT_EQ(values(headers(), "MASTERBILLID"), inList) << c.name << ": the bill list changed";
        // A fatal check, because back() on the next line needs at least one dialog shown.
        ASSERT_EQ(dialogs.shown().size(), n) << c.name;
        const ScriptedQueryDialogs::Shown &shown = dialogs.shown().back();
        EXPECT_EQ(shown.tableName, QStringLiteral("INSTORAGEBK_MASTER")) << c.name;
        EXPECT_EQ(shown.sourceDataSetName, QStringLiteral("CDS_Instorage")) << c.name;
        EXPECT_EQ(shown.searchSourceDataSetName, QStringLiteral("CDS_Instorage")) << c.name;
        // The lines shown are the chosen bill's.
        EXPECT_EQ(distinct(lines(), "MASTERBILLID"), QSet<QString>{chosen}) << c.name;
    }
}

TEST_F(QueryCommandsTest, CancellingChangesNothing)
{
    openForm();
    // Starting away from the first row makes a reload that jumps back to the top visible.
    headers().setRecNo(5);
    const QString before = currentBill();
    const QStringList inList = values(headers(), "MASTERBILLID");
    // The filter's dialog has already run its search when it is cancelled. The form's list may be
    // replaced only on confirming, so the search alone must leave no trace.
    dialogs.answerSearchAndCancel({QStringLiteral("BILL_DATE"), Match::Prefix, QStringLiteral("2026/10")});
    logic->N12Click();
    dialogs.answerCancel();
    logic->N9Click();
    EXPECT_EQ(currentBill(), before);
    EXPECT_EQ(values(headers(), "MASTERBILLID"), inList);
    // No answer left over proves that both dialogs did open; without this check, commands that do
    // nothing would pass as well.
    EXPECT_EQ(dialogs.pendingAnswers(), 0);
}

// A search of another month finds bills outside the list: the header search cannot move to them,
// the filter replaces the list with exactly what the search found, whatever the bill kind.
TEST_F(QueryCommandsTest, PrefixSearchOfAnotherMonthMovesOnlyThroughTheFilter)
{
    openForm();
    // The bill is of another kind than the demo's usual ones but has an October date, so the date
    // search finds it. It is added before the expected October list is read and is therefore part
    // of it.
    execute(QStringLiteral("INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_KIND, BILL_DATE) "
                           "VALUES ('T202610310001', '分店', '2026/10/31')"));
    const QStringList october =
        column(QStringLiteral("SELECT MASTERBILLID FROM INSTORAGEBK_MASTER WHERE "
                              "BILL_DATE STARTING WITH '2026/10' ORDER BY MASTERBILLID"));
    ASSERT_GT(october.size(), 5);
    browseMonth(QStringLiteral("2026/03"), 12);
    const QStringList december = values(headers(), "MASTERBILLID");
    ASSERT_FALSE(december.isEmpty());
    // The form waits on the last bill, so that the move to the second one is a real move and a
    // search that finds nothing in the list has a known place to stay.
    headers().last();
    const QString stayed = currentBill();
    const ScriptedQueryDialogs::Search search{QStringLiteral("BILL_DATE"), Match::Prefix,
                                              QStringLiteral("2026/10")};
    const QString chosen = october.at(2);

    // A bill found by a search of the shown month is in the list: the form moves to it.
    dialogs.answerSearchAndConfirm({QStringLiteral("BILL_DATE"), Match::Prefix, QStringLiteral("2026/12")},
                                   kBillId, december.at(1));
    logic->N9Click();
    EXPECT_EQ(currentBill(), december.at(1));
    // Back to the bill remembered above, which is where the form must still be after the search
    // that follows.
    headers().last();

    // The chosen October bill is not among the December ones. The header search then neither moves
    // the form nor changes the list, and it gives no message.
    dialogs.answerSearchAndConfirm(search, kBillId, chosen);
    logic->N9Click();
    EXPECT_EQ(currentBill(), stayed);
    EXPECT_EQ(values(headers(), "MASTERBILLID"), december);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();

    // The list-loaded flag as the reload sees it: clear while the list opens, set after.
    QList<bool> loadedWhileOpening;
    // The hook runs inside the reload, the only moment at which the flag can be seen cleared. One
    // entry in the list also shows that the filter opens the headers exactly once.
    headers().setBeforeOpen([&](platform::ClientDataSet &) {
        loadedWhileOpening.append(logic->dataSets().listLoaded());
        EXPECT_FALSE(lines().isActive()) << "the lines were not closed before the list";
    });
    dialogs.answerSearchAndConfirm(search, kBillId, chosen);
    logic->N12Click();
    // Taken out again because the hook refers to a local variable of this test, while the data set
    // belongs to the fixture's logic and is still to be reopened by the next filter.
    headers().setBeforeOpen({});
    EXPECT_EQ(loadedWhileOpening, QList<bool>{false});
    EXPECT_TRUE(logic->dataSets().listLoaded());
    // The list runs from the newest number down and the expected one upwards, so it is sorted
    // before the comparison.
    QStringList listed = values(headers(), "MASTERBILLID");
    listed.sort();
    EXPECT_EQ(listed, october);
    EXPECT_EQ(currentBill(), chosen);
    EXPECT_EQ(distinct(lines(), "MASTERBILLID"), QSet<QString>{chosen});
    EXPECT_EQ(logic->viewState().periodText(), QStringLiteral("2026/12")) << "the period label changed";

    // The filtered list holds the bill of the other kind too, and the form moves to it.
    dialogs.answerSearchAndConfirm(search, kBillId, QStringLiteral("T202610310001"));
    logic->N12Click();
    EXPECT_EQ(currentBill(), QStringLiteral("T202610310001"));
    EXPECT_EQ(text(headers(), "BILL_KIND"), QStringLiteral("分店"));
    // The added bill was counted in the October list from the start, so the second filter must
    // give the same number of rows as the first.
    EXPECT_EQ(headers().recordCount(), october.size());
    // "更新" reads the filtered list again, not the month's.
    ASSERT_TRUE(logic->click(Button::Refresh));
    EXPECT_EQ(headers().recordCount(), october.size());
    EXPECT_EQ(currentBill(), QStringLiteral("T202610310001"));
}

TEST_F(QueryCommandsTest, FilterSearchTakesTheUsersTextAsAPatternOnly)
{
    openForm();
    const int before = headers().recordCount();
    // Spliced into the command, this text would make the condition true for every bill.
    const QString quoteText = QStringLiteral("' OR ''='");
    // Put between quote marks, the text would give BILL_DATE = '' OR ''='', whose second half
    // holds for any row. Taken as a value it equals no bill date, and the list is empty.
    dialogs.answerSearchAndConfirm({QStringLiteral("BILL_DATE"), Match::Exact, quoteText});
    logic->N12Click();
    EXPECT_EQ(headers().recordCount(), 0) << "the text changed the search's condition";
    // A search without a hit still counts as a loaded list, and the lines are open without rows
    // rather than closed.
    EXPECT_TRUE(logic->dataSets().listLoaded());
    EXPECT_TRUE(lines().isActive());
    EXPECT_TRUE(lines().isEmpty());
    // The period query brings the usual list back.
    browseMonth(QStringLiteral("2026/12"), 12);
    EXPECT_GT(headers().recordCount(), 0);
    // Fewer bills than at the start means that the month's query made the list, not the unlimited
    // query of the opening.
    EXPECT_LT(headers().recordCount(), before);
}

// The filter by a supplier prefix reloads the list with the bills of the prefix's LIKE form; the
// engine is given STARTING WITH when no wildcard was typed, LIKE otherwise.
TEST_F(QueryCommandsTest, FilterSearchByAPrefixListsTheBillsOfItsLikeForm)
{
    openForm();
    // In LIKE an underscore stands for one character and a percent sign for any run, so F0_1 can
    // find F001. The empty text becomes a lone percent sign, which fits every supplier code that
    // is not null.
    const struct
    {
        const char *text;
        bool startingWith;
        bool found; // some bill matches
    } cases[] = {{"F0_1", false, true},
                 {"F%1", false, true},
                 {"F00", true, true},
                 {"", true, true},
                 {"F001F001F001F001", true, false}};
    // Remembers whether a plain prefix has run yet. With the cases in this order, the statement
    // counts expected are 0, 0, 1, 1, 1: three different prefixes share one statement text.
    bool indexedSoFar = false;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        // The expected bills come from a separate LIKE query. The cast gives the parameter a
        // length of its own, so that the last pattern, 17 characters with its percent sign, is not
        // measured by the column.
        QStringList expected = column(QStringLiteral("SELECT MASTERBILLID FROM INSTORAGEBK_MASTER WHERE "
                                                     "PROVIDER_ID LIKE CAST(:P AS VARCHAR(8191))"),
                                      {{QStringLiteral("P"), text + u'%'}});
        expected.sort();
        EXPECT_EQ(!expected.isEmpty(), c.found);
        dialogs.answerSearchAndConfirm({QStringLiteral("PROVIDER_ID"), Match::Prefix, text});
        logic->N12Click();
        QStringList listed = values(headers(), "MASTERBILLID");
        listed.sort();
        EXPECT_EQ(listed, expected);
        // The pattern carries the user's text unchanged, wildcards included, with one percent sign
        // added at the end.
        EXPECT_EQ(dialogs.lastSearch().pattern, text + u'%');
        // The dialog's own search gone, what is left is the list's statement: one text serves every
        // plain prefix.
        dialogs.closeSearchQuery();
        indexedSoFar = indexedSoFar || c.startingWith;
        EXPECT_EQ(testsupport::engineStatementsContaining(
                      logic->browsingConnection().attachment(),
                      QStringLiteral("FROM INSTORAGEBK_MASTER WHERE PROVIDER_ID STARTING WITH"))
                      .size(),
                  indexedSoFar ? 1 : 0);
    }
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}

// The filtered list of a search that finds some hundred bills is a bill list like the month's:
// newest number first, its length and its last bill known without reading the bills between,
// and "更新" after another workstation's changes keeps the bill on the form by its number.
TEST_F(QueryCommandsTest, TheFilteredListIsReadLikeTheBillListAndKeepsItsBillOnARefresh)
{
    openForm();
    // The packet size is asked for, not written down, so that the amounts of data and the fetch
    // counts below follow it when it changes.
    const int packet = data::BillDataSets::headerPacketRecords();
    const QString insert = QStringLiteral("INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_KIND, BILL_DATE) "
                                          "VALUES (:M, '分店', '2026/10/20')");
    // More than three packets of matching bills are needed, so that a gap of unread rows remains
    // between the first packet and the last. The number is padded to four digits to keep text
    // order and number order the same.
    for (int i = 1; i <= 3 * packet; ++i)
        execute(insert, {{QStringLiteral("M"), QStringLiteral("T2026102%1").arg(i, 4, 10, QLatin1Char('0'))}});
    const QString matching = QStringLiteral("SELECT MASTERBILLID FROM INSTORAGEBK_MASTER WHERE "
                                            "BILL_DATE STARTING WITH '2026/10' ORDER BY MASTERBILLID DESC");
    const QStringList october = column(matching);
    ASSERT_GT(october.size(), 3 * packet);
    // The oldest bill found is one of the demo's, with lines.
    const QString oldest = october.last();
    const QStringList oldestLines =
        column(QStringLiteral("SELECT MASTERBILLID FROM INSTORAGEBK_SUB WHERE MASTERBILLID = :M"),
               {{QStringLiteral("M"), oldest}});
    // The lines checks after the jump to the last bill would show little if that bill had none;
    // the bills added above have no lines.
    ASSERT_FALSE(oldestLines.isEmpty());

    const ScriptedQueryDialogs::Search search{QStringLiteral("BILL_DATE"), Match::Prefix, QStringLiteral("2026/10")};
    // The second bill lies in the first packet, so moving to it needs no further read: one packet
    // is fetched while the record count already gives the whole length.
    dialogs.answerSearchAndConfirm(search, kBillId, october.at(1));
    logic->N12Click();
    EXPECT_EQ(currentBill(), october.at(1));
    EXPECT_EQ(headers().fetchedRecordCount(), packet);
    EXPECT_EQ(headers().recordCount(), october.size());
    // Going to the end reads the last packet only. That makes two packets fetched in all, although
    // more than three are in the list, and the record number is still the true position.
    headers().last();
    EXPECT_EQ(currentBill(), oldest);
    EXPECT_EQ(headers().recNo(), october.size());
    EXPECT_EQ(lines().recordCount(), oldestLines.size());
    EXPECT_EQ(distinct(lines(), "MASTERBILLID"), QSet<QString>{oldest});
    EXPECT_EQ(headers().fetchedRecordCount(), 2 * packet);
    // The neighbour above comes from the packet just read. Standing on the last bill but one also
    // leaves a row on either side when the list changes.
    headers().prior();
    EXPECT_EQ(currentBill(), october.at(october.size() - 2));

    // Another workstation adds and removes bills the search finds, newer and older than the one
    // on the form, read and unread.
    const QString kept = currentBill();
    {
        // A second attachment plays the other workstation. The inner block ends its statements and
        // transaction before the attachment is detached.
        data::Attachment other = data::Attachment::open(
            testsupport::embeddedParams(QDir(hostDir).filePath(suitedb::DemoBuilder::databaseFileName())));
        {
            data::Transaction t(other, data::TransactionKind::ReadWrite);
            data::Statement add(t, insert);
            // These numbers have one digit more than the padded ones, so they collide with none of
            // them and sort in between: T202610201555 comes after T20261020155 and before
            // T20261020156.
            for (const char *bill : {"T202610200055", "T202610201555", "T202610202955"})
                add.bind(QStringLiteral("M"), QString::fromLatin1(bill)).execute(t);
            data::Statement remove(t, QStringLiteral("DELETE FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :M"));
            // The positions are spread over the list: its newest bill, one further down, and one
            // near the end, a little above the bill on the form.
            for (const QString &bill : {october.at(0), october.at(150), october.at(october.size() - 20)})
                remove.bind(QStringLiteral("M"), bill).execute(t);
            t.commit();
        }
        other.detach();
    }
    const QStringList now = column(matching);
    // Three bills added and three removed leave the length as it was. The refresh can therefore
    // not be judged by the count alone, which is why position and content are compared below.
    ASSERT_EQ(now.size(), october.size());
    ASSERT_TRUE(logic->click(Button::Refresh)) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(currentBill(), kept);
    // Record numbers start at 1 and list positions at 0, hence the added one.
    EXPECT_EQ(headers().recNo(), now.indexOf(kept) + 1);
    EXPECT_EQ(headers().recordCount(), now.size());
    // The bill kept may have no lines; if it has some, they must all be of one bill.
    EXPECT_EQ(distinct(lines(), "MASTERBILLID").size(), lines().isEmpty() ? 0 : 1);
    QStringList listed;
    // Walking from the top passes through the rows between the packets, so every row of the list
    // is read and compared, not just those near the current bill.
    for (headers().first(); !headers().eof(); headers().next())
        listed.append(currentBill());
    EXPECT_EQ(listed.join(u' ').toStdString(), now.join(u' ').toStdString())
        << "the list is the search's rows, newest number first";
}

TEST_F(QueryCommandsTest, LineSearchOnAProductCodeFindsTheLinesOfEveryBillAndMovesToAnOwnerInTheList)
{
    openForm();
    browseMonth(QStringLiteral("2026/12"), 11);
    const QStringList november = values(headers(), "MASTERBILLID");
    // The month needs several bills, so that the search has somewhere to move to.
    ASSERT_GT(november.size(), 2);
    // A product on lines of November and of other months.
    const QStringList codes = column(QStringLiteral(
        "SELECT S.TEMPPRODID FROM INSTORAGEBK_SUB S JOIN INSTORAGEBK_MASTER M ON M.MASTERBILLID = "
        "S.MASTERBILLID "
        "WHERE S.TEMPPRODID IS NOT NULL GROUP BY S.TEMPPRODID HAVING SUM(CASE WHEN M.BILL_DATE STARTING WITH "
        "'2026/11' THEN 1 ELSE 0 END) > 0 "
        "AND SUM(CASE WHEN M.BILL_DATE STARTING WITH '2026/11' THEN 0 ELSE 1 END) > 0 ORDER BY 1"));
    ASSERT_FALSE(codes.isEmpty());
    const QString code = codes.front();
    // One row per line, not per bill: a bill with the code on two lines appears twice, here and in
    // the search result compared with it below.
    const QStringList owners = column(
        QStringLiteral("SELECT S.MASTERBILLID FROM INSTORAGEBK_SUB S WHERE S.TEMPPRODID = :CODE ORDER BY 1"),
        {{QStringLiteral("CODE"), code}});
    QString inList, outside;
    // The condition chooses which of the two variables is assigned. The last owner on either side
    // remains, one bill in the November list and one outside it.
    for (const QString &owner : owners) {
        (november.contains(owner) ? inList : outside) = owner;
    }
    ASSERT_FALSE(inList.isEmpty());
    ASSERT_FALSE(outside.isEmpty());
    const ScriptedQueryDialogs::Search search{QStringLiteral("TEMPPRODID"), Match::Exact, code};

    headers().first();
    const QString first = currentBill();
    // The search itself finds the lines of both bills. Only the move fails, because the confirmed
    // bill is not in the header list, and the form stays on the first one.
    dialogs.answerSearchAndConfirm(search, kBillId, outside);
    logic->N10Click();
    EXPECT_EQ(currentBill(), first) << "a bill outside the list";
    QStringList found = values(dialogs.searchResult(), "MASTERBILLID");
    found.sort();
    EXPECT_EQ(found, owners);
    EXPECT_EQ(dialogs.shown().back().tableName, QStringLiteral("INSTORAGEBK_SUB"));
    EXPECT_EQ(dialogs.shown().back().sourceDataSetName, QStringLiteral("CDS_InstorageSub"));
    EXPECT_EQ(dialogs.shown().back().searchSourceDataSetName, QStringLiteral("CDS_InstorageSub"));

    // The same search again, now confirmed on a line whose bill is listed. The form moves to that
    // bill and keeps the list as it was.
    dialogs.answerSearchAndConfirm(search, kBillId, inList);
    logic->N10Click();
    EXPECT_EQ(currentBill(), inList);
    EXPECT_EQ(values(headers(), "MASTERBILLID"), november) << "the line search changed the bill list";
    EXPECT_TRUE(values(lines(), "TEMPPRODID").contains(code));
}

TEST_F(QueryCommandsTest, BillSearchWithoutTheBrowseRightShowsTheGatesMessageAndNoDialog)
{
    // Written before the form is opened, so that the form finds the rights file in its directory.
    writePowerWithoutBrowse();
    openForm();
    // Drops whatever the opening may have said, so that the gate's message is the only text
    // expected below.
    prompter.clear();
    headers().setRecNo(2);
    const QString before = currentBill();
    // Index 4 is the fifth row and the form is on the second, so a confirmed dialog would be
    // noticed as a move. The answer is scripted once and is not used up while the gate stops the
    // search.
    dialogs.answerConfirm(kBillId, values(headers(), "MASTERBILLID").at(4));
    EXPECT_THROW(logic->SpeedButton1Click(), platform::Abort);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("權限不足...!")});
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(currentBill(), before);
    // The toolbar's click stops there too; the query menu's search asks no right.
    EXPECT_FALSE(logic->click(Button::Search));
    EXPECT_TRUE(dialogs.shown().isEmpty());
    // Takes the answer still waiting from above: the dialog opens for the first time and the form
    // leaves its bill.
    logic->N9Click();
    EXPECT_EQ(dialogs.shown().size(), 1);
    EXPECT_NE(currentBill(), before);
}

// --- Codes into lines -------------------------------------------------------------------------

TEST_F(QueryCommandsTest, ThreePickedCodesAddThreeLinesInThePickedOrderTheLastOneOpen)
{
    openForm();
    newBill();
    // With the group on "國際條碼" the dialog picks barcodes, and the lines look them up.
    const QStringList three = products(3);
    // Same filter and order as products(3), so the barcode and the product code at one index
    // belong to the same product.
    const QStringList barcodes = column(
        QStringLiteral("SELECT FIRST 3 PROD_BARCODE FROM PRODUCT WHERE FLAG = '商品' ORDER BY PROD_ID"));
    ASSERT_EQ(three.size(), 3);
    ASSERT_EQ(barcodes.size(), 3);
    // An order that is neither ascending nor descending, so lines sorted along the way would not
    // match.
    const QStringList picked = {barcodes.at(2), barcodes.at(0), barcodes.at(1)};
    logic->viewState().setProductCodeIndex(2);
    lines().append(); // the current line is an empty new one
    // The second value is the code the dialog stands on. It counts when nothing is picked; here
    // the picked list decides.
    dialogs.answerMultiPick(picked, barcodes.at(1));
    logic->MenuItem1Click();
    EXPECT_EQ(dialogs.multiPickCodeModes(), QList<int>{2});
    // The first two picked lines are posted and the third is left open. The record count is
    // therefore 2, while the view's rows, read by values, show all three.
    EXPECT_EQ(lines().state(), DataSetState::Insert);
    EXPECT_EQ(lines().recordCount(), 2) << "the empty line was stored, or a picked line was lost";
    EXPECT_EQ(values(lines(), "TEMPPRODID"), picked);
    EXPECT_EQ(values(lines(), "PROD_ID"), (QStringList{three.at(2), three.at(0), three.at(1)}))
        << "the codes were not resolved to their products";
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}

TEST_F(QueryCommandsTest, ConfirmingWithNoCodePickedReplacesTheCurrentLinesCode)
{
    openForm();
    newBill();
    const QStringList two = products(2);
    ASSERT_EQ(two.size(), 2);
    // An empty picked list with a confirmed row: the code of that row is what goes into the line.
    dialogs.answerMultiPick({}, two.at(0));
    logic->MenuItem1Click(); // no line yet: the first is made
    ASSERT_EQ(lines().viewRowCount(), 1);
    EXPECT_EQ(text(lines(), "PROD_ID"), two.at(0));
    // Posting the line makes the next command meet a stored one, which it has to edit in place
    // instead of adding another.
    lines().post();

    dialogs.answerMultiPick({}, two.at(1));
    logic->MenuItem1Click();
    EXPECT_EQ(lines().state(), DataSetState::Edit);
    EXPECT_EQ(lines().recordCount(), 1);
    EXPECT_EQ(text(lines(), "TEMPPRODID"), two.at(1));
    EXPECT_EQ(text(lines(), "PROD_ID"), two.at(1));

    // Cancelling must leave the code entered last, with no line added and none cleared.
    dialogs.answerMultiPickCancel();
    logic->MenuItem1Click();
    EXPECT_EQ(text(lines(), "TEMPPRODID"), two.at(1));
    EXPECT_EQ(lines().recordCount(), 1);
}

TEST_F(QueryCommandsTest, PackagingSearchOnAnEmptyBillCreatesTheFirstLineWithTheSellingBarcode)
{
    openForm();
    settings.PROD_CODE = 1; // codes are looked up among the sale packages too
    newBill();
    // The confirmed value is a package's selling barcode. The line keeps it as the code typed in
    // and gets the product behind it, 10010101, as its product.
    dialogs.answerConfirm(QStringLiteral("SAL_BARCODE"), QStringLiteral("2810010101066"));
    logic->MenuItem2Click();
    ASSERT_EQ(lines().viewRowCount(), 1);
    // The line is left open for the user to complete, not posted.
    EXPECT_EQ(lines().state(), DataSetState::Insert);
    EXPECT_EQ(text(lines(), "TEMPPRODID"), QStringLiteral("2810010101066"));
    EXPECT_EQ(text(lines(), "PROD_ID"), QStringLiteral("10010101"));
    const ScriptedQueryDialogs::Shown &shown = dialogs.shown().back();
    EXPECT_EQ(shown.tableName, QStringLiteral("PROD_SALE"));
    EXPECT_EQ(shown.sourceDataSetName, QStringLiteral("CDS_ProdSale"));
    EXPECT_EQ(shown.searchSourceDataSetName, QStringLiteral("CDS_ProdSale"));

    // A pick among the rows of a search gives the barcode of the row found, not of the list.
    platform::ClientDataSet &prodSale = logic->dataSets().CDS_ProdSale;
    // Remembered to show that the search runs beside the package list and does not move its
    // cursor.
    const QString listRow = text(prodSale, "SAL_BARCODE");
    const QStringList sixes = column(
        QStringLiteral("SELECT SAL_BARCODE FROM PROD_SALE WHERE PROD_ID = '10010102' ORDER BY SAL_BARCODE"));
    // Exactly one package of this product makes the search's result a single row, so the
    // confirmation below needs no row named.
    ASSERT_EQ(sixes.size(), 1);
    dialogs.answerSearchAndConfirm({QStringLiteral("PROD_ID"), Match::Exact, QStringLiteral("10010102")});
    logic->MenuItem2Click();
    EXPECT_EQ(text(prodSale, "SAL_BARCODE"), listRow);
    // The line made by the first pick is reused: its barcode and product are replaced and no
    // second line appears.
    EXPECT_EQ(lines().viewRowCount(), 1);
    EXPECT_EQ(text(lines(), "TEMPPRODID"), sixes.front());
    EXPECT_EQ(text(lines(), "PROD_ID"), QStringLiteral("10010102"));
}

TEST_F(QueryCommandsTest, SellingPackagesOpenOnFirstUseWithTheirFieldsAndLabels)
{
    openForm();
    platform::ClientDataSet &prodSale = logic->dataSets().CDS_ProdSale;
    EXPECT_FALSE(prodSale.isActive());
    // The package list is not opened with the form. Opening it here directly tests the step
    // without going through a dialog.
    logic->queryCommands().ensureProdSaleOpen();
    ASSERT_TRUE(prodSale.isActive());
    // Name and label are joined in field order, so one comparison covers which fields there are,
    // their order and their captions.
    QStringList labels;
    for (const platform::Field *f : prodSale.fields())
        labels.append(f->fieldName() + u'=' + f->displayLabel());
    EXPECT_EQ(labels, (QStringList{"PROD_ID=主商品代號", "SAL_BARCODE=銷售條碼", "SAL_NAME=銷售品名",
                                   "PACK_QTY=包裝數", "SAL_UNITNAME=單位", "SAL_PRICE=售價",
                                   "STD_COST=標準成本", "VIP_PRICE=會員價", "CHG_DATE=異動日期"}));
    EXPECT_EQ(prodSale.fieldByName(QStringLiteral("PACK_QTY"))->dataType(), platform::FieldType::Integer);
    EXPECT_EQ(values(prodSale, "SAL_BARCODE"),
              column(QStringLiteral("SELECT SAL_BARCODE FROM PROD_SALE ORDER BY 1")));
    // The number of packages the demo builder writes; it has to follow a change of the demo data.
    EXPECT_EQ(prodSale.recordCount(), 120);
}

TEST_F(QueryCommandsTest, ProductSearchWhileBrowsingPutsNoCodeIn)
{
    openForm();
    // No bill was started or edited, and that is the condition under which both product searches
    // must refuse.
    ASSERT_EQ(headers().state(), DataSetState::Browse);
    const QStringList before = values(lines(), "TEMPPRODID");
    ASSERT_FALSE(before.isEmpty());
    // Both commands get an answer that would put a code into a line, so it is the form's state and
    // not an empty dialog that keeps the lines unchanged. Each refusal gives its message once and
    // ends in an abort.
    dialogs.answerConfirm(QStringLiteral("SAL_BARCODE"), QStringLiteral("2810010101066"));
    EXPECT_THROW(logic->MenuItem2Click(), platform::Abort);
    dialogs.answerMultiPick({QStringLiteral("10010101")}, QStringLiteral("10010101"));
    EXPECT_THROW(logic->MenuItem1Click(), platform::Abort);
    EXPECT_EQ(lines().state(), DataSetState::Browse);
    EXPECT_EQ(values(lines(), "TEMPPRODID"), before);
    EXPECT_EQ(prompter.texts(),
              (QStringList{QStringLiteral("請先進入修改模式...!"), QStringLiteral("請先進入修改模式...!")}));
}

// --- Purchase history -------------------------------------------------------------------------

TEST_F(QueryCommandsTest, PurchaseHistoryShowsTheSupplierAndTheCurrentLinesCode)
{
    openForm();
    // The bill takes the form's own kind so that the month's list includes it, and a number that
    // puts it at the top of December. It has a supplier but no lines, the case of a history asked
    // for without a product.
    execute(
        QStringLiteral("INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_KIND, BILL_DATE, PROVIDER_ID, "
                       "PROVIDER_NAME) VALUES ('T202612310001', :KIND, '2026/12/31', 'F002', '永信飲料')"),
        {{QStringLiteral("KIND"), settings.billKind}});
    browseMonth(QStringLiteral("2026/12"), 12);
    ASSERT_EQ(currentBill(), QStringLiteral("T202612310001"));
    ASSERT_TRUE(lines().isEmpty());
    logic->N8Click();

    // The next bill is one of the demo's with lines. The second line is chosen so that a code
    // always taken from the first would be noticed if the two differ.
    headers().next();
    lines().setRecNo(2);
    const QString code = text(lines(), "TEMPPRODID");
    ASSERT_FALSE(code.isEmpty());
    logic->N8Click();

    ASSERT_EQ(dialogs.historyShown().size(), 2);
    const ScriptedQueryDialogs::HistoryShown &noLine = dialogs.historyShown().at(0);
    EXPECT_EQ(noLine.supplierCode, QStringLiteral("F002"));
    EXPECT_EQ(noLine.supplierName, QStringLiteral("永信飲料"));
    // Without a current line the code is empty, while the supplier is still handed over; a null
    // and an empty QString compare equal.
    EXPECT_EQ(noLine.productCode, QString());
    const ScriptedQueryDialogs::HistoryShown &withLine = dialogs.historyShown().at(1);
    EXPECT_EQ(withLine.supplierCode, text(headers(), "PROVIDER_ID"));
    EXPECT_EQ(withLine.supplierName, text(headers(), "PROVIDER_NAME"));
    EXPECT_EQ(withLine.productCode, code);
}

TEST_F(QueryCommandsTest, WithoutDialogsTheCommandsDoNothing)
{
    openForm();
    // From here on the commands have nothing to ask with. Their return must come before the check
    // of the form's state: the two product searches abort in browse mode when dialogs are set, but
    // here they simply return.
    logic->setQueryDialogs(nullptr);
    headers().setRecNo(3);
    const QString before = currentBill();
    logic->SpeedButton1Click();
    logic->N9Click();
    logic->N10Click();
    logic->N12Click();
    logic->MenuItem1Click();
    logic->MenuItem2Click();
    logic->N8Click();
    EXPECT_EQ(currentBill(), before);
    // The lines were not opened for editing and none was begun.
    EXPECT_EQ(lines().state(), DataSetState::Browse);
}

} // namespace
