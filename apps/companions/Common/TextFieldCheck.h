// The checks every typed text of a maintenance window passes before it is written: present when
// required, every character one Big5 and the database can hold, and within the column's width in
// Big5 bytes. Each gives the message to show, or an empty text when the value is fine.
#pragma once

#include <QString>

namespace companions {

class TextFieldCheck
{
public:
    static QString problem(const QString &label, const QString &value, int maxBytes, bool required = false);
    // A whole number from low to high written as text; empty is allowed unless required.
    static QString numberProblem(const QString &label, const QString &value, int low, int high,
                                 bool required = false);
};

} // namespace companions
