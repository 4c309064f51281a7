// A terminal export file that cannot be read: the file, the line (1-based, 0 for the whole file)
// and what is wrong, in words the clerk can act on.
#pragma once

#include <QString>
#include <stdexcept>

namespace pt600 {

class TerminalExportError : public std::runtime_error
{
public:
    TerminalExportError(const QString &message, int line = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_line(line)
    {
    }
    const QString &message() const { return m_message; }
    int line() const { return m_line; }

private:
    QString m_message;
    int m_line;
};

} // namespace pt600
