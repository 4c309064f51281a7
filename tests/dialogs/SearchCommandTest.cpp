// The lookup statements take table and field names only when they are plain identifiers.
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
