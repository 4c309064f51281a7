// The single-pick dialog's logic on a real database: the three match kinds, the messages for no
// field and no rows, reset, the confirmation of one showing, the pick read by name, the last
// search as a command with its pattern, titles matched by field name, and hostile search texts
// that find exactly the rows their LIKE pattern matches and change nothing.
#include "dialogs/SingleLookup.h"

#include "EngineStatements.h"
#include "LookupDatabase.h"
#include "TestDatabase.h"
#include "data/Attachment.h"
#include "data/Transaction.h"
#include "data/Statement.h"
#include "data/StatementResult.h"
#include "dialogs/LookupQuery.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/ScriptedPrompter.h"

#include <gtest/gtest.h>

using dialogs::MatchKind;
using dialogstest::LookupDatabase;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
QT_END_NAMESPACE

namespace {

class SingleLookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The caller's own list: three columns, in an order other than the table's.
        m_source.run(
            m_db.browsing(),
            QStringLiteral(
                "SELECT PROVIDER_ID, PROVIDER_NAME, CLOSE_ACCDATE FROM PROVIDER ORDER BY PROVIDER_ID"),
            {});
        m_source.dataSet()
            .fieldByName(QStringLiteral("PROVIDER_ID"))
            ->setDisplayLabel(QStringLiteral("廠商代號"));
        m_source.dataSet()
            .fieldByName(QStringLiteral("PROVIDER_NAME"))
            ->setDisplayLabel(QStringLiteral("廠商名稱"));
        m_source.dataSet()
            .fieldByName(QStringLiteral("CLOSE_ACCDATE"))
            ->setDisplayLabel(QStringLiteral("結帳日"));
        DS_Search.setDataSet(&m_source.dataSet());
        m_lookup.setConnection(&m_db.browsing());
        m_lookup.setTableName(QStringLiteral("PROVIDER"));
        m_lookup.setSearchSource(&DS_Search);
        m_lookup.setSourceDataSet(&m_source.dataSet());
        m_lookup.beginShowing();
    }

    // Searches the field with the label, returning the codes the search source shows then.
    QStringList search(const QString &label, MatchKind kind, const QString &text)
    {
        m_lookup.setMatchKind(kind);
        m_lookup.setSearchText(text);
        m_lookup.search(label, -1);
        QStringList codes = LookupDatabase::column(*DS_Search.dataSet(), QStringLiteral("PROVIDER_ID"));
        codes.sort();
        return codes;
    }

    LookupDatabase m_db;
    platform::ScriptedPrompter m_prompter;
    dialogs::LookupQuery m_source{QStringLiteral("CDS_FAC2")};
    platform::DataSource DS_Search;
    dialogs::SingleLookup m_lookup{m_prompter};
};

} // namespace

TEST_F(SingleLookupTest, ShowingListsTheCallersFieldsAndStartsExactAndUnconfirmed)
{
    EXPECT_EQ(
        m_lookup.chooser().labels(),
        QStringList({QStringLiteral("廠商代號"), QStringLiteral("廠商名稱"), QStringLiteral("結帳日")}));
    EXPECT_EQ(m_lookup.chooser().names(),
              QStringList({QStringLiteral("PROVIDER_ID"), QStringLiteral("PROVIDER_NAME"),
                           QStringLiteral("CLOSE_ACCDATE")}));
    EXPECT_EQ(m_lookup.matchKind(), MatchKind::Exact);
    EXPECT_FALSE(m_lookup.isConfirmed());
    EXPECT_TRUE(m_lookup.queryText().isEmpty());
    EXPECT_EQ(DS_Search.dataSet(), &m_source.dataSet());
}

TEST_F(SingleLookupTest, MatchKindsFindTheRowsTheirPatternMatches)
{
    const QString code = QStringLiteral("廠商代號");
    const struct
    {
        MatchKind kind;
        const char *text;
        QStringList codes;
    } cases[] = {
        {MatchKind::Exact, "A1", {QStringLiteral("A1")}},
        {MatchKind::Prefix, "A1", {QStringLiteral("A1"), QStringLiteral("A10"), QStringLiteral("A1B")}},
        {MatchKind::Contains,
         "A1",
         {QStringLiteral("A1"), QStringLiteral("A10"), QStringLiteral("A1B"), QStringLiteral("XA1"),
          QStringLiteral("XA10")}},
        // A wildcard typed by the user keeps its meaning: exactly three characters starting "A1".
        {MatchKind::Exact, "A1_", {QStringLiteral("A10"), QStringLiteral("A1B")}},
        {MatchKind::Prefix, "XA", {QStringLiteral("XA1"), QStringLiteral("XA10")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(int(c.kind));
        EXPECT_EQ(search(code, c.kind, QString::fromLatin1(c.text)), c.codes);
        EXPECT_EQ(DS_Search.dataSet(), &m_lookup.queryDataSet());
    }
    EXPECT_TRUE(m_prompter.messages().isEmpty());
}

// A pattern may be longer than the field it is matched against (a prefix or contains search on a
// text of the field's full width): it finds what it matches, not a truncation error.
TEST_F(SingleLookupTest, PatternsLongerThanTheFieldMatchInsteadOfFailing)
{
    const QString code = QStringLiteral("廠商代號");
    const struct
    {
        MatchKind kind;
        qsizetype found;
    } cases[] = {{MatchKind::Prefix, 3}, {MatchKind::Contains, 5}};
    for (const auto &[kind, found] : cases) {
        SCOPED_TRACE(int(kind));
        m_prompter.clear();
        EXPECT_EQ(search(code, kind, QStringLiteral("A1%%%%%%%%")).size(), found);
        EXPECT_TRUE(m_prompter.messages().isEmpty());
        EXPECT_TRUE(search(code, kind, QStringLiteral("A123456789")).isEmpty());
        ASSERT_EQ(m_prompter.messages().size(), 1);
        EXPECT_EQ(m_prompter.messages().first().text, QStringLiteral("找不到該條件資料!"));
    }
    // The widened pattern still reaches the Big5 names as the same characters.
    m_prompter.clear();
    EXPECT_EQ(search(QStringLiteral("廠商名稱"), MatchKind::Contains, QStringLiteral("甲十")),
              QStringList({QStringLiteral("A10"), QStringLiteral("XA10")}));
    EXPECT_TRUE(m_prompter.messages().isEmpty());
}

// A prefix search finds the rows of its LIKE form, whether the engine runs it as STARTING WITH (no
// wildcard typed, so the field's index can serve it) or as that LIKE (a typed % or _ keeps its
// meaning); the last search the dialog gives back is the LIKE form either way.
TEST_F(SingleLookupTest, PrefixSearchesFindTheRowsOfTheirLikeForm)
{
    const struct
    {
        const char *name;
        const char16_t *label;
        const char *field;
        QString text;
        bool startingWith;
    } cases[] = {
        {"plain prefix", u"廠商代號", "PROVIDER_ID", QStringLiteral("A1"), true},
        {"prefix with %", u"廠商代號", "PROVIDER_ID", QStringLiteral("A%0"), false},
        {"prefix ending in %", u"廠商代號", "PROVIDER_ID", QStringLiteral("A1%"), false},
        {"prefix with _", u"廠商代號", "PROVIDER_ID", QStringLiteral("A1_"), false},
        {"empty", u"廠商代號", "PROVIDER_ID", QString(), true},
        {"longer than the field", u"廠商代號", "PROVIDER_ID", QStringLiteral("A10A10A10A10A10"), true},
        {"the field's full width", u"廠商代號", "PROVIDER_ID", QStringLiteral("XA10000000"), true},
        {"other case", u"廠商代號", "PROVIDER_ID", QStringLiteral("a1"), true},
        {"trailing space", u"廠商代號", "PROVIDER_ID", QStringLiteral("A1 "), true},
        {"Chinese text", u"廠商名稱", "PROVIDER_NAME", QStringLiteral("甲一"), true},
        {"Chinese text longer than the field", u"廠商名稱", "PROVIDER_NAME", QString(60, u'甲'), true},
        {"a typed % in a name", u"廠商名稱", "PROVIDER_NAME", QStringLiteral("50%"), false},
        {"a quote", u"廠商名稱", "PROVIDER_NAME", QStringLiteral("x' OR"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList expected;
        {
            std::unique_ptr<data::Statement> like = m_db.browsing().prepare(
                QStringLiteral("SELECT PROVIDER_ID FROM PROVIDER WHERE %1 LIKE CAST(:P AS VARCHAR(8191))")
                    .arg(QLatin1String(c.field)));
            like->bind(QStringLiteral("P"), c.text + u'%');
            like->open(m_db.browsing().readTransaction());
            while (like->next())
                expected.append(like->text(QStringLiteral("PROVIDER_ID")));
        }
        expected.sort();

        m_prompter.clear();
        const QStringList found = search(QString::fromUtf16(c.label), MatchKind::Prefix, c.text);
        if (expected.isEmpty()) {
            EXPECT_EQ(m_prompter.texts(), QStringList{QStringLiteral("找不到該條件資料!")});
            EXPECT_TRUE(m_lookup.queryDataSet().isEmpty());
        } else {
            EXPECT_TRUE(m_prompter.messages().isEmpty()) << m_prompter.texts().join(u'|').toStdString();
            EXPECT_EQ(found, expected);
        }
        // What the engine was given, as the attachment's statements list it.
        const QStringList ran = testsupport::engineStatementsContaining(
            m_db.browsing().attachment(),
            QStringLiteral("FROM PROVIDER WHERE %1").arg(QLatin1String(c.field)));
        ASSERT_EQ(ran.size(), 1) << ran.join(u'|').toStdString();
        EXPECT_EQ(ran.front().contains(QStringLiteral(" STARTING WITH ")), c.startingWith)
            << ran.front().toStdString();
        const dialogs::QueryText last = m_lookup.queryText();
        EXPECT_TRUE(last.command.contains(QStringLiteral(" LIKE "))) << last.command.toStdString();
        EXPECT_EQ(last.pattern, c.text + u'%');
    }
}

TEST_F(SingleLookupTest, ResultColumnsAreTitledByFieldName)
{
    search(QStringLiteral("廠商名稱"), MatchKind::Prefix, QStringLiteral("甲"));
    const platform::ClientDataSet &result = m_lookup.queryDataSet();
    // The table's own order differs from the caller's list: PROVIDER_SNAME is the table's third
    // column, CLOSE_ACCDATE the caller's third field.
    ASSERT_EQ(result.field(2)->fieldName(), QStringLiteral("PROVIDER_SNAME"));
    EXPECT_EQ(result.fieldByName(QStringLiteral("CLOSE_ACCDATE"))->displayLabel(), QStringLiteral("結帳日"));
    // A column the caller's list lacks takes the table's own label for it.
    EXPECT_EQ(result.fieldByName(QStringLiteral("PROVIDER_SNAME"))->displayLabel(),
              QStringLiteral("廠商簡稱"));
    EXPECT_EQ(result.fieldByName(QStringLiteral("PROVIDER_NAME"))->displayLabel(),
              QStringLiteral("廠商名稱"));
}

TEST_F(SingleLookupTest, NoFieldChosenShowsItsMessageAndRunsNothing)
{
    m_lookup.setSearchText(QStringLiteral("A1"));
    for (const char16_t *chooserText : {u"", u"不是欄位"}) {
        m_prompter.clear();
        EXPECT_FALSE(m_lookup.search(QString::fromUtf16(chooserText), -1));
        EXPECT_EQ(m_prompter.texts(), QStringList{QStringLiteral("請選擇查詢條件!")});
        EXPECT_EQ(m_prompter.messages().first().kind, platform::ScriptedPrompter::Kind::Information);
        EXPECT_EQ(DS_Search.dataSet(), &m_source.dataSet());
        EXPECT_TRUE(m_lookup.queryText().isEmpty());
        EXPECT_FALSE(m_lookup.queryDataSet().isActive());
    }
}

TEST_F(SingleLookupTest, NoRowsShowItsMessageAndLeaveTheSourceWhereItWas)
{
    EXPECT_EQ(search(QStringLiteral("廠商代號"), MatchKind::Exact, QStringLiteral("ZZ")),
              LookupDatabase::supplierCodes());
    EXPECT_EQ(m_prompter.texts(), QStringList{QStringLiteral("找不到該條件資料!")});
    EXPECT_EQ(DS_Search.dataSet(), &m_source.dataSet());

    // After a search that found rows, the source shows the query, now empty.
    search(QStringLiteral("廠商代號"), MatchKind::Exact, QStringLiteral("A1"));
    EXPECT_EQ(search(QStringLiteral("廠商代號"), MatchKind::Exact, QStringLiteral("ZZ")), QStringList());
    EXPECT_EQ(DS_Search.dataSet(), &m_lookup.queryDataSet());
}

TEST_F(SingleLookupTest, ResetClearsTheTextAndShowsTheCallersListAgain)
{
    search(QStringLiteral("廠商代號"), MatchKind::Prefix, QStringLiteral("A1"));
    m_lookup.reset();
    EXPECT_TRUE(m_lookup.searchText().isEmpty());
    EXPECT_EQ(DS_Search.dataSet(), &m_source.dataSet());
    EXPECT_EQ(m_lookup.chooser().names().size(), 3);
    // A search after the reset starts again from the caller's fields: the caller's third field is
    // a field to search (no closing day is set, so nothing is found).
    m_prompter.clear();
    EXPECT_EQ(search(QStringLiteral("結帳日"), MatchKind::Exact, QStringLiteral("1")),
              LookupDatabase::supplierCodes());
    EXPECT_EQ(m_prompter.texts(), QStringList{QStringLiteral("找不到該條件資料!")});
    EXPECT_EQ(
        m_lookup.queryText().command,
        QStringLiteral("SELECT * FROM PROVIDER WHERE CLOSE_ACCDATE LIKE CAST(:PATTERN AS VARCHAR(8191))"));
    EXPECT_EQ(search(QStringLiteral("廠商名稱"), MatchKind::Exact, QStringLiteral("乙二")),
              QStringList{QStringLiteral("B2")});
}

TEST_F(SingleLookupTest, ThePickIsReadByNameFromWhatTheSourceShows)
{
    // Before any search: the caller's own row, as the user moved to it.
    m_source.dataSet().locate(QStringLiteral("PROVIDER_ID"), QStringLiteral("B2"));
    m_lookup.confirm();
    EXPECT_TRUE(m_lookup.isConfirmed());
    EXPECT_EQ(m_lookup.fieldValue(QStringLiteral("provider_id")).toString(), QStringLiteral("B2"));
    EXPECT_FALSE(m_lookup.fieldValue(QStringLiteral("NO_SUCH_FIELD")).isValid());

    // After a search: the found row, with the table's columns the caller's list lacks.
    search(QStringLiteral("廠商名稱"), MatchKind::Exact, QStringLiteral("甲十"));
    EXPECT_EQ(m_lookup.fieldValue(QStringLiteral("PROVIDER_ID")).toString(), QStringLiteral("A10"));
    EXPECT_TRUE(m_lookup.queryDataSet().findField(QStringLiteral("PROVIDER_SNAME")));

    // The next showing starts unconfirmed, with no search.
    m_lookup.beginShowing();
    EXPECT_FALSE(m_lookup.isConfirmed());
    EXPECT_TRUE(m_lookup.queryText().isEmpty());
}

TEST_F(SingleLookupTest, TheLastSearchRunsAgainWithItsPatternBound)
{
    search(QStringLiteral("廠商代號"), MatchKind::Prefix, QStringLiteral("A1"));
    search(QStringLiteral("廠商代號"), MatchKind::Contains, QStringLiteral("A10"));
    const dialogs::QueryText last = m_lookup.queryText();
    EXPECT_EQ(
        last.command,
        QStringLiteral("SELECT * FROM PROVIDER WHERE PROVIDER_ID LIKE CAST(:PATTERN AS VARCHAR(8191))"));
    EXPECT_EQ(last.pattern, QStringLiteral("%A10%"));

    std::unique_ptr<data::Statement> again = m_db.browsing().prepare(last.command);
    again->bind(QStringLiteral("PATTERN"), last.pattern);
    again->open(m_db.browsing().readTransaction());
    platform::ClientDataSet rerun;
    rerun.open(std::make_unique<data::StatementResult>(*again));
    QStringList codes = LookupDatabase::column(rerun, QStringLiteral("PROVIDER_ID"));
    codes.sort();
    EXPECT_EQ(codes, QStringList({QStringLiteral("A10"), QStringLiteral("XA10")}));
}

TEST_F(SingleLookupTest, HostileSearchTextsFindWhatTheirPatternMatchesAndChangeNothing)
{
    const int suppliers = m_db.rowCount(QStringLiteral("PROVIDER"));
    const QString name = QStringLiteral("廠商名稱");
    const struct
    {
        MatchKind kind;
        QString text;
        QStringList codes;
    } cases[] = {
        {MatchKind::Exact, QStringLiteral("x' OR '1'='1"), {QStringLiteral("Q1")}},
        {MatchKind::Contains, QStringLiteral("' OR '1'='1' --"), {}},
        {MatchKind::Contains, QStringLiteral("50% off; DROP"), {QStringLiteral("Q2")}},
        {MatchKind::Prefix, QStringLiteral("50%"), {QStringLiteral("Q2"), QStringLiteral("Q3")}},
        {MatchKind::Exact, QStringLiteral("'; DELETE FROM PROVIDER; --"), {}},
        {MatchKind::Contains, QStringLiteral("O'Brien"), {QStringLiteral("Q4")}},
        {MatchKind::Exact, QStringLiteral("%"), LookupDatabase::supplierCodes()},
        {MatchKind::Contains, QStringLiteral("\"; UPDATE PROVIDER SET PROVIDER_NAME = 'x"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        m_lookup.reset();
        QStringList expected = c.codes;
        expected.sort();
        const QStringList found = search(name, c.kind, c.text);
        // With no rows found the caller's full list stays in the grid.
        EXPECT_EQ(found, expected.isEmpty() ? LookupDatabase::supplierCodes() : expected);
        EXPECT_EQ(m_lookup.queryDataSet().recordCount(), c.codes.size());
        EXPECT_FALSE(m_lookup.queryText().command.contains(c.text));
    }
    EXPECT_EQ(m_db.rowCount(QStringLiteral("PROVIDER")), suppliers);
    m_source.dataSet().close();
    m_source.run(m_db.browsing(),
                 QStringLiteral("SELECT PROVIDER_NAME FROM PROVIDER WHERE PROVIDER_ID = 'B2'"), {});
    EXPECT_EQ(LookupDatabase::column(m_source.dataSet(), QStringLiteral("PROVIDER_NAME")),
              QStringList{QStringLiteral("乙二")});
}

// A search that finds most of a long table shows its first packet at once: the rest is read as
// the grid reaches it, and the number of rows comes from the engine.
TEST_F(SingleLookupTest, ALongResultIsReadInPacketsAndCountedByTheEngine)
{
    constexpr int kMany = 1200; // more than two packets
    {
        data::Attachment db = data::Attachment::open(testsupport::embeddedParams(m_db.databasePath()));
        {
            data::Transaction t(db);
            data::Statement insert(
                t, QStringLiteral("INSERT INTO PROVIDER (PROVIDER_ID, PROVIDER_NAME) VALUES (:I, :N)"));
            for (int i = 0; i < kMany; ++i) {
                insert.bind(QStringLiteral("I"), QStringLiteral("Z%1").arg(i, 5, 10, QLatin1Char('0')))
                    .bind(QStringLiteral("N"), QStringLiteral("長名單%1").arg(i));
                insert.execute(t);
            }
            t.commit();
        }
        db.detach();
    }
    m_lookup.setMatchKind(MatchKind::Prefix);
    m_lookup.setSearchText(QStringLiteral("Z"));
    ASSERT_TRUE(m_lookup.search(QStringLiteral("廠商代號"), -1));
    platform::ClientDataSet &found = m_lookup.queryDataSet();
    EXPECT_EQ(DS_Search.dataSet(), &found);
    EXPECT_EQ(found.fetchedRecordCount(), dialogs::LookupSearch::packetRecords());
    EXPECT_EQ(found.recordCount(), kMany);
    EXPECT_FALSE(found.allRowsFetched());
    QStringList codes = LookupDatabase::column(found, QStringLiteral("PROVIDER_ID"));
    EXPECT_EQ(codes.size(), kMany);
    codes.removeDuplicates();
    EXPECT_EQ(codes.size(), kMany);
}
