// The client library's entry point and the checked status.
#include "data/FbClient.h"

#include "data/FbError.h"

namespace data::fb {

// Fetches the client library's master interface once and keeps it, and pairs each status object
// with a check that turns a recorded failure into an exception.
Firebird::IMaster *master()
{
    static Firebird::IMaster *m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil *util()
{
    return master()->getUtilInterface();
}

Status::Status() : m_status(master()->getStatus()), m_wrapper(m_status.get()) {}

bool Status::failed()
{
    return m_wrapper.getState() & Firebird::IStatus::STATE_ERRORS;
}

void Status::check()
{
    if (failed()) {
        // Built before init(), which clears the errors it is made from.
        FbError error = FbError::fromStatus(&m_wrapper);
        m_wrapper.init();
        throw error;
    }
    m_wrapper.init();
}

} // namespace data::fb
