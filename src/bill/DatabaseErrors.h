// What the bill commands need to tell apart in Firebird's errors, and the rollback that must not
// hide the error that caused it.
#pragma once

namespace data {
class FbError;
class WritingConnection;
} // namespace data

namespace bill {

class DatabaseErrors
{
public:
    // Another transaction changed, locked or inserted the same row and committed: running the
    // step again sees its result (update conflict, deadlock, lock timeout, duplicate key, a row
    // waited for and deleted meanwhile).
    static bool isConcurrentChange(const data::FbError &error);
    // A statement waited for a row that the other transaction then deleted and committed
    // ("cannot update erased record", which the engine reports under its generic code): the row
    // it wanted is gone, reading again sees what is there now.
    static bool isErasedMeanwhile(const data::FbError &error);
    // Rolls back the writing connection's open transaction, if any. A failing rollback (the
    // connection is gone) is not reported: the transaction ends either way, and the caller is
    // already handling the error that made it roll back.
    static void rollbackQuietly(data::WritingConnection &connection);
};

} // namespace bill
