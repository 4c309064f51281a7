// Classifying Firebird errors for retries.
#include "bill/DatabaseErrors.h"

#include "data/FbError.h"
#include "data/WritingConnection.h"

#include <ibase.h>

namespace bill {

// Sorts a caught Firebird error by its code, or by its message text where the code is too general,
// into one that is worth another try or not, and offers a rollback that never throws.
bool DatabaseErrors::isConcurrentChange(const data::FbError &error)
{
    return error.isLockConflict() || error.isDuplicateKey() || isErasedMeanwhile(error);
}

bool DatabaseErrors::isErasedMeanwhile(const data::FbError &error)
{
    // The code alone is not enough, since the engine uses isc_random for unrelated errors too.
    return error.hasCode(isc_random) && error.message().contains(QLatin1String("erased record"));
}

void DatabaseErrors::rollbackQuietly(data::WritingConnection &connection)
{
    try {
        connection.rollback();
    } catch (...) {
    }
}

} // namespace bill
