// The user a companion records as CHG_USER: the suite's user code from Quarvix.ini (section
// "privite", key "userid") in the host directory; empty when it is not there.
#pragma once

#include <QString>

namespace companions {

class CompanionUser
{
public:
    static QString userId(const QString &hostDir);
};

} // namespace companions
