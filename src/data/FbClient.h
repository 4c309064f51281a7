// Access to the Firebird client library's master interface and a checked status, shared by the
// data layer's classes. Internal to src/data.
#pragma once

#include "data/FbRef.h"

#include <firebird/Interface.h>

namespace data::fb {

Firebird::IMaster *master();
Firebird::IUtil *util();

// A status object that turns every failure into a data::FbError.
class Status
{
public:
    Status();
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;

    Firebird::CheckStatusWrapper *operator&() { return &m_wrapper; }
    // Whether the last call failed (the status keeps its errors until check()).
    bool failed();
    // Throws FbError when the last call failed; resets the status otherwise.
    void check();

private:
    Ref<Firebird::IStatus> m_status;
    Firebird::CheckStatusWrapper m_wrapper;
};

// Ends an object that ends itself on success (a cursor's close, a statement's free, a
// transaction's rollback): end is called with it unless its attachment has ended already, and
// the reference is released when end failed or was not called. The handle is empty afterwards
// either way; what end reported stays in status for the caller to check or to ignore.
template <class T, class End>
void endOrRelease(Ref<T> &object, bool attachmentAlive, Status &status, End &&end)
{
    Ref<T> held = std::move(object);
    if (!held || !attachmentAlive)
        return;
    end(held.get());
    if (!status.failed())
        held.ended();
}

} // namespace data::fb
