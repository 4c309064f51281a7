// How types and values are spelled in an XML data packet: the fieldtype names and the text of a
// value in a ROW attribute.
#pragma once

#include "platform/cdsfile/CdsField.h"

#include <QVariant>
#include <optional>

namespace platform {

class CdsPacketFormat
{
public:
    // The type a fieldtype name (and SUBTYPE) stands for; nothing when this reader does not support it.
    static std::optional<CdsFieldType> typeFromName(const QString &fieldType, const QString &subType);
    // The fieldtype name written for a type.
    static QString nameOfType(CdsFieldType type);
    // A human name of the type for messages ("integer", "text", ...).
    static QString describe(CdsFieldType type);

    // The value an attribute's text stands for; an invalid QVariant when the text does not fit the type.
    static QVariant parse(CdsFieldType type, const QString &text);
    // The attribute text of a value; nothing when the value cannot be held by the type.
    static std::optional<QString> format(CdsFieldType type, const QVariant &value);
    // The value converted to the type's own QVariant type; an invalid QVariant when it cannot be.
    static QVariant convert(CdsFieldType type, const QVariant &value);
};

} // namespace platform
