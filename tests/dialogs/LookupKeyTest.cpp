// The lookup lists ordered by their table's key on a real database: which statements are, the
// key as the database describes it, and a long product list whose end and middle are reached
// without reading the rows before them while another workstation adds and removes products;
// lists ordered otherwise read from the front as before.
#include "LookupDatabase.h"
#include "TestDatabase.h"
#include "data/Attachment.h"
#include "data/ListKey.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "dialogs/LookupQuery.h"
#include "dialogs/SearchCommand.h"
#include "platform/dataset/Field.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using dialogs::SearchCommand;
using dialogstest::LookupDatabase;

namespace {

constexpr int kGoods = 3000;
constexpr int kPacket = 100;

QString goodsId(int n)
{
    return QStringLiteral("G%1").arg(n, 5, 10, QLatin1Char('0'));
}

// Runs one statement with :V bound, committed on an attachment of its own.
void otherStation(const QString &database, const QString &sql, const QVariant &value = {})
{
    data::Attachment db = data::Attachment::open(testsupport::embeddedParams(database));
    {
        data::Transaction t(db);
        data::Statement s(t, sql);
        if (!value.isNull())
            s.bind(QStringLiteral("V"), value);
        s.execute(t);
        t.commit();
    }
    db.detach();
}

class LookupKeyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data::Attachment db = data::Attachment::open(testsupport::embeddedParams(m_db.databasePath()));
        {
            data::Transaction t(db);
            data::Statement insert(t, QStringLiteral("INSERT INTO PRODUCT (PROD_ID, PROD_NAME, FLAG) "
                                                     "VALUES (:ID, :NAME, :FLAG)"));
            // Goods, and a raw material after every tenth, which the goods' list leaves out.
            for (int n = 1; n <= kGoods; ++n) {
                insert.bind(QStringLiteral("ID"), goodsId(n));
                insert.bind(QStringLiteral("NAME"), QStringLiteral("品%1").arg(n % 7));
                insert.bind(QStringLiteral("FLAG"), QStringLiteral("商品"));
                insert.execute(t);
                if (n % 10 == 0) {
                    insert.bind(QStringLiteral("ID"), goodsId(n) + QStringLiteral("R"));
                    insert.bind(QStringLiteral("FLAG"), QStringLiteral("原料"));
                    insert.execute(t);
                }
            }
            t.commit();
        }
        db.executeImmediate(QStringLiteral(
            "CREATE TABLE KEYS_T (ID INTEGER NOT NULL, CODE VARCHAR(10) NOT NULL, NOTE VARCHAR(10), "
            "OLD_CODE VARCHAR(10) NOT NULL, PAIR_A INTEGER NOT NULL, PAIR_B INTEGER NOT NULL, "
            "CONSTRAINT PK_KEYS_T PRIMARY KEY (ID), CONSTRAINT UQ_KEYS_T_CODE UNIQUE (CODE))"));
        db.executeImmediate(QStringLiteral("CREATE UNIQUE INDEX UX_KEYS_T_NOTE ON KEYS_T (NOTE)"));
        db.executeImmediate(QStringLiteral("CREATE UNIQUE INDEX UX_KEYS_T_OLD ON KEYS_T (OLD_CODE)"));
        db.executeImmediate(QStringLiteral("ALTER INDEX UX_KEYS_T_OLD INACTIVE"));
        db.executeImmediate(QStringLiteral("CREATE UNIQUE INDEX UX_KEYS_T_PAIR ON KEYS_T (PAIR_A, PAIR_B)"));
        db.executeImmediate(QStringLiteral("CREATE VIEW KEYS_V AS SELECT ID, CODE FROM KEYS_T"));
        db.detach();
    }

    platform::ClientDataSet &list() { return m_query.dataSet(); }
    QString current() { return list().fieldByName(QStringLiteral("PROD_ID"))->asString(); }

    // The goods' codes as committed now, in the list's order.
    QStringList committedGoods()
    {
        std::unique_ptr<data::Statement> s = m_db.browsing().prepare(
            QStringLiteral("SELECT PROD_ID FROM PRODUCT WHERE FLAG = '商品' ORDER BY PROD_ID"));
        s->open(m_db.browsing().readTransaction());
        QStringList ids;
        while (s->next())
            ids.append(s->text(QStringLiteral("PROD_ID")));
        s->close();
        return ids;
    }

    // The goods' list as the product dialog asks for it.
    void openGoods()
    {
        m_query.setPacketRecords(kPacket);
        m_query.run(m_db.browsing(),
                    SearchCommand::unfiltered(QStringLiteral("PRODUCT"),
                                              QStringLiteral("where FLAG = '商品' ORDER BY PROD_ID")),
                    {});
    }

    LookupDatabase m_db;
    dialogs::LookupQuery m_query{QStringLiteral("CDS_Query")};
};

} // namespace

// Which statements are ordered by one column of one table; the column named as the table names it.
TEST(ListKeyOrder, OneColumnOfOneTableOnly)
{
    struct Case
    {
        const char *sql;
        const char *table; // nullptr: not ordered by one column of one table
        const char *column;
    };
    const Case cases[] = {
        {"SELECT * FROM PRODUCT WHERE FLAG = '商品' ORDER BY PROD_ID", "PRODUCT", "PROD_ID"},
        {"select * from product order by prod_id desc", "PRODUCT", "PROD_ID"},
        {"SELECT P.* FROM PRODUCT P WHERE P.FLAG = 'x' ORDER BY P.PROD_ID ASC", "PRODUCT", "PROD_ID"},
        {"SELECT * FROM PRODUCT AS P ORDER BY PRODUCT.PROD_ID", nullptr, nullptr}, // not its name here
        {"SELECT * FROM PRODUCT P ORDER BY Q.PROD_ID", nullptr, nullptr},
        {"SELECT * FROM PRODUCT WHERE PROD_NAME LIKE :PATTERN AND FLAG = 'a ORDER BY X' ORDER BY PROD_ID",
         "PRODUCT", "PROD_ID"},
        {"SELECT (SELECT MAX(A) FROM T ORDER BY A) AS M, PROD_ID FROM PRODUCT ORDER BY PROD_ID", "PRODUCT",
         "PROD_ID"},
        {"SELECT * FROM PRODUCT", nullptr, nullptr},
        {"SELECT * FROM PRODUCT ORDER BY PROD_ID, PROD_NAME", nullptr, nullptr},
        {"SELECT * FROM PRODUCT ORDER BY 1", nullptr, nullptr},
        {"SELECT * FROM PRODUCT ORDER BY UPPER(PROD_ID)", nullptr, nullptr},
        {"SELECT * FROM PRODUCT ORDER BY PROD_ID NULLS LAST", nullptr, nullptr},
        {"SELECT * FROM PRODUCT ORDER BY PROD_ID ROWS 10", nullptr, nullptr},
        {"SELECT FIRST 10 * FROM PRODUCT ORDER BY PROD_ID", nullptr, nullptr},
        {"SELECT P.* FROM PRODUCT P JOIN PROD_SALE S ON S.PROD_ID = P.PROD_ID ORDER BY P.PROD_ID", nullptr,
         nullptr},
        {"SELECT * FROM PRODUCT LEFT JOIN PROD_SALE ON 1 = 1 ORDER BY PROD_ID", nullptr, nullptr},
        {"SELECT * FROM PRODUCT, PROD_SALE ORDER BY PROD_ID", nullptr, nullptr},
        {"SELECT * FROM PRODUCT NATURAL JOIN PROD_SALE ORDER BY PROD_ID", nullptr, nullptr},
        {"SELECT PROD_ID FROM PRODUCT UNION SELECT PROD_ID FROM PROD_SALE ORDER BY PROD_ID", nullptr,
         nullptr},
        {"SELECT PROD_ID FROM PRODUCT GROUP BY PROD_ID ORDER BY PROD_ID", nullptr, nullptr},
        {"SELECT * FROM (SELECT * FROM PRODUCT) ORDER BY PROD_ID", nullptr, nullptr},
        {"WITH P AS (SELECT * FROM PRODUCT) SELECT * FROM P ORDER BY PROD_ID", nullptr, nullptr},
        {"SELECT * FROM \"product\" ORDER BY PROD_ID", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const std::optional<data::ListKey::Order> order = data::ListKey::orderOf(QString::fromUtf8(c.sql));
        ASSERT_EQ(order.has_value(), c.table != nullptr);
        if (order) {
            EXPECT_EQ(order->table.toStdString(), c.table);
            EXPECT_EQ(order->column.toStdString(), c.column);
        }
    }
}

// A column is a key when an active unique index of it alone, over a column without nulls, or the
// primary key says so: the database's description decides, not the column's name.
TEST_F(LookupKeyTest, TheDatabaseTellsWhichColumnIsAKey)
{
    data::ListKey keys(m_db.browsing());
    struct Case
    {
        const char *table, *column;
        bool key;
    };
    const Case cases[] = {
        {"PRODUCT", "PROD_ID", true},      // the primary key
        {"PRODUCT", "PROD_ID2", false},    // an index that is not unique
        {"PRODUCT", "FLAG", false},        // the first column of a two-column index
        {"PRODUCT", "PROD_NAME", false},   // no index
        {"KEYS_T", "ID", true},            // the primary key
        {"KEYS_T", "CODE", true},          // a unique constraint on a NOT NULL column
        {"KEYS_T", "NOTE", false},         // unique, but may hold several nulls
        {"KEYS_T", "OLD_CODE", false},     // unique, but the index is inactive
        {"KEYS_T", "PAIR_A", false},       // the first of a two-column unique index
        {"KEYS_V", "ID", false},           // a view has no index of its own
        {"TEMP_DAYAVG", "PROD_ID", false}, // the first of a two-column primary key
        {"PROVIDER", "PROVIDER_ID", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        EXPECT_EQ(keys.isKey(QString::fromLatin1(c.table), QString::fromLatin1(c.column)), c.key);
    }
}

// The statement's key column: the table's own column under its own name, and a key of it.
TEST_F(LookupKeyTest, TheListsKeyIsTheTablesColumnAmongItsOwn)
{
    data::ListKey keys(m_db.browsing());
    struct Case
    {
        const char *sql;
        const char *key; // "" for none
    };
    const Case cases[] = {
        {"SELECT * FROM PRODUCT WHERE FLAG = '商品' ORDER BY PROD_ID", "PROD_ID"},
        {"SELECT PROD_NAME, PROD_ID FROM PRODUCT ORDER BY PROD_ID DESC", "PROD_ID"},
        {"SELECT P.PROD_ID, P.PROD_NAME FROM PRODUCT P ORDER BY P.PROD_ID", "PROD_ID"},
        {"SELECT * FROM KEYS_T ORDER BY CODE", "CODE"},
        {"SELECT * FROM PRODUCT ORDER BY PROD_ID2", ""},        // not a key
        {"SELECT * FROM KEYS_T ORDER BY NOTE", ""},             // nulls possible
        {"SELECT PROD_NAME FROM PRODUCT ORDER BY PROD_ID", ""}, // the key is not among the columns
        {"SELECT PROD_NAME AS PROD_ID FROM PRODUCT P ORDER BY P.PROD_ID", ""}, // another column by its name
        {"SELECT PROD_ID AS CODE FROM PRODUCT ORDER BY PROD_ID", ""},
        {"SELECT P.PROD_ID, P.PROD_ID FROM PRODUCT P ORDER BY P.PROD_ID", ""},
        {"SELECT UPPER(P.PROD_ID) AS PROD_ID FROM PRODUCT P ORDER BY P.PROD_ID", ""},
        {"SELECT * FROM KEYS_V ORDER BY ID", ""},
        {"SELECT * FROM PRODUCT", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            std::unique_ptr<data::Statement> s = m_db.browsing().prepare(QString::fromUtf8(c.sql));
            EXPECT_EQ(keys.of(*s).toStdString(), c.key);
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// The last product is read from the end, a product of the middle is reached by its code with
// only a packet around it read, and the whole list walked from the front is the table's goods,
// each once, whatever another workstation added or removed in the unread middle meanwhile.
TEST_F(LookupKeyTest, TheProductListIsReadFromBothEndsAndEnteredAtAKey)
{
    openGoods();
    EXPECT_EQ(list().keyFieldNames(), QStringLiteral("PROD_ID"));
    EXPECT_EQ(list().fetchedRecordCount(), kPacket);
    EXPECT_EQ(list().recordCount(), kGoods + 4); // the fixture's own goods besides (A1, A10, A2, B1)
    list().last();
    EXPECT_EQ(current(), goodsId(kGoods));
    EXPECT_LE(list().fetchedRecordCount(), 2 * kPacket);
    EXPECT_FALSE(list().allRowsFetched());

    ASSERT_TRUE(list().locate(QStringLiteral("PROD_ID"), goodsId(1500)));
    EXPECT_EQ(current(), goodsId(1500));
    EXPECT_LE(list().fetchedRecordCount(), 3 * kPacket + 1);
    EXPECT_FALSE(list().allRowsFetched());
    list().next();
    EXPECT_EQ(current(), goodsId(1501));
    list().prior();
    list().prior();
    EXPECT_EQ(current(), goodsId(1499));

    // Another workstation, in the middle not read yet: a product added, two removed.
    const QString added = goodsId(800) + QStringLiteral("A");
    otherStation(m_db.databasePath(),
                 QStringLiteral("INSERT INTO PRODUCT (PROD_ID, FLAG) VALUES (:V, '商品')"), added);
    for (int gone : {700, 2200})
        otherStation(m_db.databasePath(), QStringLiteral("DELETE FROM PRODUCT WHERE PROD_ID = :V"),
                     goodsId(gone));

    QStringList walked;
    for (list().first(); !list().eof(); list().next())
        walked.append(current());
    EXPECT_TRUE(list().allRowsFetched());
    // Whether a cursor opened before the insert sees the new product is the engine's choice; if
    // it does, it is in its place, once. The products removed before they were read are gone.
    EXPECT_LE(walked.count(added), 1);
    QStringList inOrder = walked;
    inOrder.sort();
    EXPECT_EQ(inOrder, walked);
    const bool seenAdded = walked.removeAll(added) == 1;
    QStringList expected = committedGoods();
    expected.removeAll(added);
    EXPECT_EQ(walked.join(u' ').toStdString(), expected.join(u' ').toStdString());
    EXPECT_EQ(list().recordCount(), walked.size() + (seenAdded ? 1 : 0));
}

// The dialog's search box looks for the first code that starts with what is typed, in any capitals:
// on the keyed goods' list the engine finds it and the list is entered there.
TEST_F(LookupKeyTest, TheSearchBoxsPrefixIsFoundByTheEngine)
{
    openGoods();
    const auto options = platform::ClientDataSet::CaseInsensitive | platform::ClientDataSet::PartialKey;
    const QString prefix = goodsId(2345).chopped(1);
    ASSERT_TRUE(list().locate(QStringLiteral("PROD_ID"), prefix.toLower(), options));
    EXPECT_EQ(current(), committedGoods().filter(QRegularExpression(QLatin1Char('^') + prefix)).value(0));
    EXPECT_LE(list().fetchedRecordCount(), 2 * kPacket + 1);
    list().prior();
    EXPECT_LT(current(), prefix);
    EXPECT_FALSE(list().locate(QStringLiteral("PROD_ID"), QStringLiteral("no such code"), options));
    EXPECT_LE(list().fetchedRecordCount(), 3 * kPacket + 1);
}

// A search in the product dialog (a pattern bound, the dialog's suffix) is keyed as well, and its
// end is read from the end.
TEST_F(LookupKeyTest, ASearchOrderedByTheKeyIsKeyed)
{
    m_query.setPacketRecords(kPacket);
    const dialogs::QueryText search = SearchCommand::indexed(SearchCommand::query(
        QStringLiteral("PRODUCT"), QStringLiteral("PROD_NAME"), dialogs::MatchKind::Prefix,
        QStringLiteral("品3"), QStringLiteral(" and FLAG = '商品' ORDER BY PROD_ID")));
    m_query.run(m_db.browsing(), search.command, {{SearchCommand::patternParameter(), search.pattern}});
    EXPECT_EQ(list().keyFieldNames(), QStringLiteral("PROD_ID"));
    list().last();
    EXPECT_EQ(current(), goodsId(2999)); // the last n with n % 7 == 3
    EXPECT_LE(list().fetchedRecordCount(), 2 * kPacket);
    EXPECT_EQ(list().recordCount(), 429); // 3, 10, ..., 2998
    ASSERT_TRUE(list().locate(QStringLiteral("PROD_ID"), goodsId(1501)));
    EXPECT_LE(list().fetchedRecordCount(), 3 * kPacket + 1);
    EXPECT_FALSE(list().locate(QStringLiteral("PROD_ID"), goodsId(1502))); // not of the search
    EXPECT_EQ(current(), goodsId(1501));
}

// A list ordered by a column that is not a key, or not ordered, has no key field and is read from
// the front as before: its end reads every row; a list once keyed loses its key on such a run.
TEST_F(LookupKeyTest, AListOrderedOtherwiseIsReadFromTheFront)
{
    openGoods();
    ASSERT_EQ(list().keyFieldNames(), QStringLiteral("PROD_ID"));
    const QString commands[] = {
        QStringLiteral("SELECT * FROM PRODUCT WHERE FLAG = '商品' ORDER BY PROD_NAME"),
        QStringLiteral("SELECT * FROM PRODUCT WHERE FLAG = '商品'"),
        QStringLiteral("SELECT * FROM PRODUCT WHERE FLAG = '商品' ORDER BY PROD_ID2"),
    };
    for (const QString &sql : commands) {
        SCOPED_TRACE(sql.toStdString());
        m_query.run(m_db.browsing(), sql, {});
        EXPECT_TRUE(list().keyFieldNames().isEmpty());
        EXPECT_EQ(list().fetchedRecordCount(), kPacket);
        list().last();
        EXPECT_TRUE(list().allRowsFetched());
        EXPECT_EQ(list().fetchedRecordCount(), kGoods + 4);
        // A code of the middle is found by reading on, as before.
        m_query.run(m_db.browsing(), sql, {});
        ASSERT_TRUE(list().locate(QStringLiteral("PROD_ID"), goodsId(1500)));
        EXPECT_EQ(current(), goodsId(1500));
    }
}
