// The lookup statements take table and field names only when they are plain identifiers; a
// search whose pattern is a plain prefix is given to the engine as STARTING WITH.
#include "dialogs/SearchCommand.h"

#include "platform/dataset/DataSetError.h"

#include <gtest/gtest.h>

using dialogs::SearchCommand;

TEST(SearchCommandTest, NamesThatAreNotPlainIdentifiersAreRefused)
{
    for (const char *name :
         {"", "1ABC", "PROD_ID; DELETE FROM PRODUCT", "PROD ID", "\"PROD_ID\"", "A-B", "A'", "A)--"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(SearchCommand::search(QStringLiteral("PRODUCT"), QString::fromLatin1(name)),
                     platform::DataSetError);
        EXPECT_THROW(SearchCommand::unfiltered(QString::fromLatin1(name), QString()), platform::DataSetError);
    }
    EXPECT_EQ(SearchCommand::identifier(QStringLiteral("t_flag")), QStringLiteral("t_flag"));
    EXPECT_EQ(SearchCommand::identifier(QStringLiteral("RDB$RELATION_NAME")),
              QStringLiteral("RDB$RELATION_NAME"));
}

TEST(SearchCommandTest, APlainPrefixPatternRunsAsStartingWithAndEveryOtherAsItIs)
{
    using dialogs::MatchKind;
    const QString like = QStringLiteral("SELECT * FROM PRODUCT WHERE PROD_ID LIKE CAST(:PATTERN AS "
                                        "VARCHAR(8191)) and FLAG = 'LIKE CAST(:PATTERN AS VARCHAR(8191))'");
    const QString startingWith =
        QStringLiteral("SELECT * FROM PRODUCT WHERE PROD_ID STARTING WITH CAST(:PATTERN AS "
                       "VARCHAR(8191)) and FLAG = 'LIKE CAST(:PATTERN AS VARCHAR(8191))'");
    const struct
    {
        MatchKind kind;
        const char16_t *text;
        const char16_t *pattern; // what the engine is given; nothing: the LIKE search as it is
    } cases[] = {
        {MatchKind::Prefix, u"A1", u"A1"},
        {MatchKind::Prefix, u"", u""},
        {MatchKind::Prefix, u"甲一 ", u"甲一 "},
        // A typed "%" at the end is the same prefix; the engine is given the same rows either way.
        {MatchKind::Exact, u"A1%", u"A1"},
        {MatchKind::Prefix, u"A1%", nullptr},
        {MatchKind::Prefix, u"A%1", nullptr},
        {MatchKind::Prefix, u"A_", nullptr},
        {MatchKind::Exact, u"A1", nullptr},
        {MatchKind::Contains, u"A1", nullptr},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const dialogs::QueryText search =
            SearchCommand::query(QStringLiteral("PRODUCT"), QStringLiteral("PROD_ID"), c.kind, text,
                                 QStringLiteral(" and FLAG = 'LIKE CAST(:PATTERN AS VARCHAR(8191))'"));
        EXPECT_EQ(search.command, like);
        EXPECT_EQ(search.pattern, SearchCommand::pattern(c.kind, text));
        const dialogs::QueryText run = SearchCommand::indexed(search);
        EXPECT_EQ(run.command, c.pattern ? startingWith : like);
        EXPECT_EQ(run.pattern, c.pattern ? QString::fromUtf16(c.pattern) : search.pattern);
    }
}
