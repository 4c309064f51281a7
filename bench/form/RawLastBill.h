// The floor of the move to the last bill, on the client library's own interfaces and nothing of
// ours: on an attachment already made, in a read-only read-committed transaction, the oldest
// bill of the kind (the last of the list, newest number first) with every header column, and its
// lines in entry order with every column, each value of each row fetched.
#pragma once

#include <QString>
#include <memory>

namespace benchform {

class RawLastBill
{
public:
    RawLastBill(const QString &database, const QString &billKind);
    ~RawLastBill();
    RawLastBill(const RawLastBill &) = delete;
    RawLastBill &operator=(const RawLastBill &) = delete;

    // Prepares, runs and reads both statements; returns the bill's number and counts its lines.
    QString run(int &lines);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace benchform
