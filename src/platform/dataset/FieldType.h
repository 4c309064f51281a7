// The value types a field or a query column can have.
#pragma once

#include <QString>

namespace platform {

enum class FieldType {
    String,  // text, its width counted in Big5 bytes
    Float,   // double
    Integer, // signed 32-bit
    Boolean,
};

inline QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::String:
        return QStringLiteral("String");
    case FieldType::Float:
        return QStringLiteral("Float");
    case FieldType::Integer:
        return QStringLiteral("Integer");
    case FieldType::Boolean:
        return QStringLiteral("Boolean");
    }
    return {};
}

} // namespace platform
