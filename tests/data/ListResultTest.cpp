// A list entered in the middle by its key, on a real database: the place of a key and the rows on
// either side of it agree with a whole read of the list, for ascending and descending lists,
// filtered ones and ones with a plan of their own, and follow what another attachment commits.
#include "data/ListResult.h"

#include "TestDatabase.h"
#include "TestPaths.h"
#include "data/Attachment.h"
#include "data/BrowsingConnection.h"
#include "data/ConnectionConfig.h"
#include "data/Statement.h"
#include "data/Transaction.h"

#include <QStringList>
#include <algorithm>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace data;

namespace {

// The keys of the rows a result hands out, in its order.
QStringList keysOf(platform::QueryResult &rows)
{
    QStringList keys;
    while (rows.next())
        keys.append(rows.value(0).toString());
    return keys;
}

QStringList reversedList(QStringList keys)
{
    std::reverse(keys.begin(), keys.end());
    return keys;
}

class ListResultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_database = testsupport::newEmptyDatabase();
        {
            Attachment db = Attachment::open(testsupport::embeddedParams(m_database));
            db.executeImmediate(QStringLiteral("CREATE TABLE B (ID VARCHAR(12) NOT NULL PRIMARY KEY, "
                                               "KIND VARCHAR(4), N INTEGER)"));
            db.executeImmediate(QStringLiteral("CREATE DESCENDING INDEX IX_B_ID_DESC ON B (ID)"));
            db.executeImmediate(QStringLiteral("CREATE INDEX IX_B_KIND ON B (KIND)"));
            Transaction t(db);
            Statement insert(t, QStringLiteral("INSERT INTO B (ID, KIND, N) VALUES (:ID, :KIND, :N)"));
            // K010 .. K200: kinds A and B by turns, so that a list of one kind leaves gaps.
            for (int i = 1; i <= 20; ++i) {
                insert.bind(QStringLiteral("ID"), key(10 * i))
                    .bind(QStringLiteral("KIND"), i % 2 ? QStringLiteral("A") : QStringLiteral("B"))
                    .bind(QStringLiteral("N"), i);
                insert.execute(t);
            }
            t.commit();
            db.detach();
        }
        const QString hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
        ConnectionConfig::write(hostDir, QStringLiteral("Lumeko"), m_database, QStringLiteral("SYSDBA"));
        m_browsing = std::make_unique<BrowsingConnection>(hostDir);
        m_browsing->open();
    }

    static QString key(int n) { return QStringLiteral("K%1").arg(n, 3, 10, QLatin1Char('0')); }

    std::unique_ptr<ListResult> open(const ListResult::Query &query)
    {
        std::unique_ptr<Statement> statement = m_browsing->prepare(query.sql);
        for (const auto &[name, value] : query.binds)
            statement->bind(name, value);
        statement->open(m_browsing->readTransaction());
        return std::make_unique<ListResult>(*m_browsing, std::move(statement), query);
    }

    // What another workstation does: its own attachment, committed at once.
    void elsewhere(const QString &sql)
    {
        Attachment other = Attachment::open(testsupport::embeddedParams(m_database));
        other.executeImmediate(sql);
        other.detach();
    }

    QString m_database;
    std::unique_ptr<BrowsingConnection> m_browsing;
};

struct ListCase
{
    const char *name;
    ListResult::Query query;
    bool descending;
};

const QList<ListCase> &listCases()
{
    static const QList<ListCase> cases{
        {"ascending, whole table", {QStringLiteral("SELECT ID, KIND FROM B ORDER BY ID"), {}, true}, false},
        {"descending, whole table",
         {QStringLiteral("SELECT ID, KIND FROM B ORDER BY ID DESC"), {}, true},
         true},
        {"ascending, one kind",
         {QStringLiteral("SELECT ID, KIND FROM B WHERE KIND = :KIND ORDER BY ID ASC"),
          {{QStringLiteral("KIND"), QStringLiteral("A")}},
          true},
         false},
        // The list's own condition holds an OR: the key's condition must not bind to its last part.
        {"descending, one kind or none",
         {QStringLiteral("SELECT ID, KIND FROM B WHERE KIND = :KIND OR N < 0 ORDER BY ID DESC"),
          {{QStringLiteral("KIND"), QStringLiteral("B")}},
          true},
         true},
        // A plan of the list's own stands after its condition.
        {"descending, one kind, own plan",
         {QStringLiteral("SELECT ID, KIND FROM B WHERE KIND = :KIND PLAN SORT (B INDEX (IX_B_KIND)) "
                         "ORDER BY ID DESC"),
          {{QStringLiteral("KIND"), QStringLiteral("A")}},
          true},
         true},
        // The list names its parameter as the key's would be named: each keeps its own value.
        {"descending, parameter named like the key's",
         {QStringLiteral("SELECT ID, KIND FROM B WHERE KIND = :LIST_KEY ORDER BY ID DESC"),
          {{QStringLiteral("LIST_KEY"), QStringLiteral("B")}},
          true},
         true},
    };
    return cases;
}

} // namespace

TEST_F(ListResultTest, TheThreeAnswersAgreeWithAWholeReadOfTheList)
{
    for (const ListCase &c : listCases()) {
        SCOPED_TRACE(c.name);
        const QStringList all = keysOf(*open(c.query));
        ASSERT_FALSE(all.isEmpty());
        ASSERT_TRUE(std::is_sorted(all.begin(), all.end(), [&](const QString &a, const QString &b) {
            return c.descending ? a > b : a < b;
        }));
        // Every key of the table, present in this list or not, keys between two rows, before the
        // first and after the last.
        QStringList keys{QStringLiteral("K000"), QStringLiteral("K999"), QStringLiteral("K")};
        for (int n = 5; n <= 205; n += 5)
            keys.append(key(n));
        for (const QString &k : keys) {
            SCOPED_TRACE(k.toStdString());
            const auto before = std::count_if(
                all.begin(), all.end(), [&](const QString &row) { return c.descending ? row > k : row < k; });
            std::unique_ptr<ListResult> list = open(c.query);
            EXPECT_EQ(list->rowsBefore(k), std::optional<qint64>(before));

            std::unique_ptr<platform::QueryResult> from = list->startingAt(k);
            ASSERT_TRUE(from);
            EXPECT_TRUE(from->keepsOrder());
            EXPECT_EQ(from->rowCount(), std::optional<qint64>(all.size() - before));
            EXPECT_EQ(keysOf(*from), all.mid(before));
            std::unique_ptr<platform::QueryResult> fromLastFirst = from->reversed();
            ASSERT_TRUE(fromLastFirst);
            EXPECT_EQ(keysOf(*fromLastFirst), reversedList(all.mid(before)));

            std::unique_ptr<platform::QueryResult> upTo = list->endingBefore(k);
            ASSERT_TRUE(upTo);
            EXPECT_EQ(upTo->rowCount(), std::optional<qint64>(before));
            EXPECT_EQ(keysOf(*upTo), reversedList(all.first(before)));
        }
    }
}

// A result entered at a key answers for the whole list, as the list itself does: the data set
// enters a list again from whichever of its results is still reading.
TEST_F(ListResultTest, AListEnteredInTheMiddleAnswersForTheWholeListAgain)
{
    const ListCase &c = listCases().at(1); // descending, whole table
    std::unique_ptr<platform::QueryResult> from = open(c.query)->startingAt(key(150));
    ASSERT_TRUE(from);
    EXPECT_EQ(from->rowsBefore(key(100)), 10); // K200 .. K110
    EXPECT_EQ(from->rowsBefore(key(180)), 2);  // K200, K190: before the key it was entered at
    std::unique_ptr<platform::QueryResult> between = from->startingAt(key(100));
    ASSERT_TRUE(between);
    EXPECT_EQ(keysOf(*between), (QStringList{key(100), key(90), key(80), key(70), key(60), key(50),
                                             key(40), key(30), key(20), key(10)}));
    std::unique_ptr<platform::QueryResult> back = from->endingBefore(key(170));
    ASSERT_TRUE(back);
    EXPECT_EQ(keysOf(*back), (QStringList{key(180), key(190), key(200)}));
    std::unique_ptr<platform::QueryResult> again = between->startingAt(key(160));
    ASSERT_TRUE(again);
    EXPECT_EQ(keysOf(*again).first(2), (QStringList{key(160), key(150)}));
}

// The first row of a list whose column matches, by the engine, against a full read of the list:
// prefixes of the key (present, absent, in other capitals), a whole key, another column.
TEST_F(ListResultTest, TheFirstRowThatMatchesIsTheFirstInTheListsOrder)
{
    for (const ListCase &c : listCases()) {
        SCOPED_TRACE(c.name);
        const QStringList all = keysOf(*open(c.query));
        const auto firstWith = [&](const QString &prefix) {
            for (const QString &k : all)
                if (k.startsWith(prefix, Qt::CaseInsensitive))
                    return QVariant(k);
            return QVariant();
        };
        for (const QString &prefix : {QStringLiteral("K1"), QStringLiteral("K05"), QStringLiteral("K2"),
                                      QStringLiteral("K9"), QStringLiteral("K")}) {
            SCOPED_TRACE(prefix.toStdString());
            EXPECT_EQ(open(c.query)->firstKeyWhere(QStringLiteral("ID"), prefix, true, false), firstWith(prefix));
            EXPECT_EQ(open(c.query)->firstKeyWhere(QStringLiteral("ID"), prefix.toLower(), true, true),
                      firstWith(prefix));
            EXPECT_EQ(open(c.query)->firstKeyWhere(QStringLiteral("ID"), prefix.toLower(), true, false), QVariant());
        }
        EXPECT_EQ(open(c.query)->firstKeyWhere(QStringLiteral("ID"), all.at(3), false, false), QVariant(all.at(3)));
        // Kinds A and B by turns: the first row of kind B in the list's order.
        const std::optional<QVariant> firstB =
            open(c.query)->firstKeyWhere(QStringLiteral("KIND"), QStringLiteral("B"), false, false);
        ASSERT_TRUE(firstB);
        if (c.query.sql.contains(QLatin1String("KIND = :KIND")) &&
            c.query.binds.value(0).second == QStringLiteral("A"))
            EXPECT_EQ(*firstB, QVariant());
        else
            EXPECT_EQ(*firstB, all.at(all.indexOf(QRegularExpression(QStringLiteral("K\\d[02468]0")))));
        // Not a plain column name: not asked.
        EXPECT_EQ(open(c.query)->firstKeyWhere(QStringLiteral("ID) OR (1=1"), QStringLiteral("K"), true, false),
                  std::nullopt);
    }
}

TEST_F(ListResultTest, OnlyAListOrderedByItsKeyAloneIsEnteredInTheMiddle)
{
    const QList<ListResult::Query> refused{
        // Not said to be total by its owner.
        {QStringLiteral("SELECT ID, KIND FROM B ORDER BY ID"), {}, false},
        // Ordered by more than the key, or by no plain column, or not at all.
        {QStringLiteral("SELECT ID, KIND FROM B ORDER BY KIND, ID"), {}, true},
        {QStringLiteral("SELECT ID, KIND FROM B ORDER BY 1"), {}, true},
        {QStringLiteral("SELECT ID, KIND FROM B"), {}, true},
        // A limit or a grouping the key's condition would change.
        {QStringLiteral("SELECT FIRST 5 ID, KIND FROM B ORDER BY ID"), {}, true},
        {QStringLiteral("SELECT ID, MAX(KIND) FROM B GROUP BY ID ORDER BY ID"), {}, true},
    };
    for (const ListResult::Query &query : refused) {
        SCOPED_TRACE(query.sql.toStdString());
        std::unique_ptr<ListResult> list = open(query);
        EXPECT_EQ(list->rowsBefore(key(100)), std::nullopt);
        EXPECT_FALSE(list->startingAt(key(100)));
        EXPECT_FALSE(list->endingBefore(key(100)));
    }
    // A null key has no place.
    std::unique_ptr<ListResult> list = open(listCases().at(0).query);
    EXPECT_EQ(list->rowsBefore(QVariant()), std::nullopt);
    EXPECT_FALSE(list->startingAt(QVariant()));
    EXPECT_FALSE(list->endingBefore(QVariant()));
}

TEST_F(ListResultTest, EachAnswerSeesWhatAnotherAttachmentCommittedBeforeIt)
{
    const ListCase &c = listCases().at(1); // descending, whole table
    std::unique_ptr<ListResult> list = open(c.query);
    ASSERT_EQ(list->rowsBefore(key(100)), 10); // K200 .. K110
    elsewhere(QStringLiteral("INSERT INTO B (ID, KIND, N) VALUES ('K155', 'A', 0)"));
    EXPECT_EQ(list->rowsBefore(key(100)), 11);
    elsewhere(QStringLiteral("DELETE FROM B WHERE ID IN ('K090', 'K200')"));
    EXPECT_EQ(list->rowsBefore(key(100)), 10);
    std::unique_ptr<platform::QueryResult> from = list->startingAt(key(100));
    ASSERT_TRUE(from);
    EXPECT_EQ(keysOf(*from), (QStringList{key(100), key(80), key(70), key(60), key(50), key(40), key(30),
                                          key(20), key(10)}));
    std::unique_ptr<platform::QueryResult> back = list->endingBefore(key(100));
    ASSERT_TRUE(back);
    EXPECT_EQ(keysOf(*back), (QStringList{key(110), key(120), key(130), key(140), key(150), key(155),
                                          key(160), key(170), key(180), key(190)}));
}

TEST(ListResultSqlTest, TheKeysConditionJoinsTheListsOwn)
{
    const struct
    {
        const char *sql;
        const char *keyed;
    } cases[] = {
        {"SELECT A FROM T ORDER BY A", "SELECT A FROM T WHERE A >= :K ORDER BY A"},
        {"SELECT A FROM T WHERE X = 1 OR Y = 2 ORDER BY T.A DESC",
         "SELECT A FROM T WHERE (X = 1 OR Y = 2) AND T.A >= :K ORDER BY T.A DESC"},
        {"SELECT A FROM T WHERE X = :X PLAN (T INDEX (I)) ORDER BY A",
         "SELECT A FROM T WHERE (X = :X) AND A >= :K PLAN (T INDEX (I)) ORDER BY A"},
        // A condition of a subquery or a text that reads like a clause is the list's own business.
        {"SELECT A FROM T WHERE X IN (SELECT X FROM U WHERE Z = 1) AND W <> ') ORDER BY B' ORDER BY A",
         "SELECT A FROM T WHERE (X IN (SELECT X FROM U WHERE Z = 1) AND W <> ') ORDER BY B') AND A >= :K "
         "ORDER BY A"},
        {"SELECT A FROM T ORDER BY A NULLS FIRST", ""},
        {"SELECT A FROM T UNION SELECT A FROM U ORDER BY A", ""},
        {"SELECT A FROM T ORDER BY A ROWS 10", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ListResult::keyedSql(QString::fromUtf8(c.sql), QStringLiteral(">="), QStringLiteral("K")),
                  QString::fromUtf8(c.keyed))
            << c.sql;
}
