// Transactions with explicit parameter blocks.
#include "data/Transaction.h"

#include "data/Attachment.h"
#include "data/FbClient.h"
#include "data/UsageError.h"

#include <utility>
#include <vector>

namespace data {

namespace {

// The transaction parameter block of each kind.
std::vector<unsigned char> parameterBlock(TransactionKind kind)
{
    switch (kind) {
    case TransactionKind::ReadWrite:
        return {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
    case TransactionKind::ReadWriteNoWait:
        return {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
    case TransactionKind::ReadOnly:
        return {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
    case TransactionKind::Snapshot:
        return {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_wait};
    }
    return {isc_tpb_version3};
}

fb::Ref<Firebird::ITransaction> start(Attachment &attachment, TransactionKind kind)
{
    if (!attachment.isOpen())
        throw UsageError(QStringLiteral("A transaction cannot start on an attachment that is not open"));
    const std::vector<unsigned char> tpb = parameterBlock(kind);
    fb::Status status;
    fb::Ref<Firebird::ITransaction> handle(
        attachment.handle()->startTransaction(&status, unsigned(tpb.size()), tpb.data()));
    status.check();
    return handle;
}

} // namespace

Transaction::Transaction(Attachment &attachment, TransactionKind kind)
    : m_attachment(&attachment), m_kind(kind), m_handle(start(attachment, kind)),
      m_attachmentAlive(attachment.aliveToken())
{
}

Transaction::Transaction(Transaction &&other) noexcept
    : m_attachment(other.m_attachment), m_kind(other.m_kind), m_handle(std::move(other.m_handle)),
      m_attachmentAlive(std::move(other.m_attachmentAlive))
{
}

Transaction::~Transaction()
{
    try {
        rollback();
    } catch (...) {
        // Rolling back at scope end has no caller to tell; the server rolls back a lost transaction itself.
    }
}

void Transaction::commit()
{
    if (!m_handle)
        return;
    fb::Status status;
    m_handle->commit(&status);
    status.check(); // on failure the transaction is still active and rolls back at scope end
    m_handle.ended();
}

void Transaction::rollback()
{
    // When the attachment has ended, the server rolled the transaction back with it.
    fb::Status status;
    fb::endOrRelease(m_handle, m_attachmentAlive && *m_attachmentAlive, status,
                     [&](Firebird::ITransaction *handle) { handle->rollback(&status); });
    status.check();
}

} // namespace data
