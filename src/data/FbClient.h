// Access to the Firebird client library's master interface and a checked status, shared by the
// data layer's classes. Internal to src/data.
#pragma once

#include <firebird/Interface.h>

namespace data::fb {

Firebird::IMaster *master();
Firebird::IUtil *util();

// A status object that turns every failure into a data::FbError.
class Status
{
public:
    Status();
    ~Status();
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;

    Firebird::CheckStatusWrapper *operator&() { return &m_wrapper; }
    // Throws FbError when the last call failed; resets the status otherwise.
    void check();

private:
    Firebird::IStatus *m_status;
    Firebird::CheckStatusWrapper m_wrapper;
};

} // namespace data::fb
