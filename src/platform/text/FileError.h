// The error every file layer throws: which file, and what went wrong with it, in one message.
#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

class FileError : public std::runtime_error
{
public:
    FileError(const QString &path, const QString &cause);

    const QString &path() const { return m_path; }
    const QString &cause() const { return m_cause; }
    // "<path>: <cause>", as what() gives it in UTF-8.
    QString message() const;

private:
    QString m_path;
    QString m_cause;
};

} // namespace platform
