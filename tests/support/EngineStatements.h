// What an attachment has handed the engine: the texts of its prepared statements, as the engine's
// monitoring tables list them (parameters shown as '?'). Tests read it to see which form of a
// statement really ran, where the rows alone cannot tell.
#pragma once

#include <QString>
#include <QStringList>

namespace data {
class Attachment;
}

namespace testsupport {

// The texts of the attachment's statements that contain the text (the query asking is not one).
QStringList engineStatementsContaining(data::Attachment &attachment, const QString &text);

} // namespace testsupport
