// One field of a client-dataset file: its name, its type and, for text, its width in Big5 bytes.
#pragma once

#include <QString>

namespace platform {

// The value a field holds in a row (as a QVariant): String QString, Integer int, LargeInt qlonglong,
// Float double, Boolean bool, Date QDate, Time QTime, DateTime QDateTime. A null is an invalid
// QVariant.
enum class CdsFieldType { String, Integer, LargeInt, Float, Boolean, Date, Time, DateTime };

struct CdsField
{
    QString name;
    CdsFieldType type = CdsFieldType::String;
    int width = 0; // String: the most Big5 bytes a value may take; 0 for the other types

    friend bool operator==(const CdsField &, const CdsField &) = default;
};

} // namespace platform
