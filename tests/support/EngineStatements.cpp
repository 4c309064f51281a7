// The attachment's statements from MON$STATEMENTS.
#include "EngineStatements.h"

#include "data/Statement.h"
#include "data/Transaction.h"

namespace testsupport {

QStringList engineStatementsContaining(data::Attachment &attachment, const QString &text)
{
    // A transaction of its own: the monitoring tables are a snapshot taken once per transaction.
    data::Transaction read(attachment, data::TransactionKind::ReadOnly);
    data::Statement statements(read, QStringLiteral("SELECT MON$SQL_TEXT AS T FROM MON$STATEMENTS WHERE "
                                                    "MON$ATTACHMENT_ID = CURRENT_CONNECTION AND "
                                                    "MON$SQL_TEXT CONTAINING :TEXT"));
    statements.bind(QStringLiteral("TEXT"), text);
    statements.open(read);
    QStringList texts;
    while (statements.next())
        texts.append(statements.text(QStringLiteral("T")));
    read.commit();
    return texts;
}

} // namespace testsupport
