// The error of the in-memory data sets: a wrong operation for the state, an unknown field, a value
// the field cannot hold. The message names the data set or field and is meant to be shown as is.
#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

class DataSetError : public std::runtime_error
{
public:
    explicit DataSetError(const QString &message) : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace platform
