// A call the data layer refuses because its caller used it wrongly (a column the statement does
// not have, reading with no current row, a transaction asked for where none is open): a fault of
// the program, not of the database. It is not an FbError, so that code handling database errors
// (retrying a conflict, counting a row failure) never takes it for one.
#pragma once

#include <QString>
#include <stdexcept>

namespace data {

class UsageError : public std::logic_error
{
public:
    explicit UsageError(const QString &message) : std::logic_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace data
