// The error every file layer throws: which file, and what went wrong with it, in one message.
#include "platform/text/FileError.h"

namespace platform {

FileError::FileError(const QString &path, const QString &cause)
    : std::runtime_error((path + QStringLiteral(": ") + cause).toStdString()), m_path(path), m_cause(cause)
{
}

QString FileError::message() const
{
    return QString::fromUtf8(what());
}

} // namespace platform
