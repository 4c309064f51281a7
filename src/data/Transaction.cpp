// Transactions with explicit parameter blocks.
#include "data/Transaction.h"

#include "data/Attachment.h"
#include "data/FbClient.h"

#include <utility>

namespace data {

namespace {

Firebird::ITransaction *start(Attachment &attachment, TransactionKind kind)
{
    fb::Status status;
    Firebird::IXpbBuilder *tpb = fb::util()->getXpbBuilder(&status, Firebird::IXpbBuilder::TPB, nullptr, 0);
    status.check();
    switch (kind) {
    case TransactionKind::ReadWrite:
        tpb->insertTag(&status, isc_tpb_write);
        tpb->insertTag(&status, isc_tpb_read_committed);
        tpb->insertTag(&status, isc_tpb_rec_version);
        tpb->insertTag(&status, isc_tpb_wait);
        break;
    case TransactionKind::ReadWriteNoWait:
        tpb->insertTag(&status, isc_tpb_write);
        tpb->insertTag(&status, isc_tpb_read_committed);
        tpb->insertTag(&status, isc_tpb_rec_version);
        tpb->insertTag(&status, isc_tpb_nowait);
        break;
    case TransactionKind::ReadOnly:
        tpb->insertTag(&status, isc_tpb_read);
        tpb->insertTag(&status, isc_tpb_read_committed);
        tpb->insertTag(&status, isc_tpb_rec_version);
        tpb->insertTag(&status, isc_tpb_wait);
        break;
    case TransactionKind::Snapshot:
        tpb->insertTag(&status, isc_tpb_write);
        tpb->insertTag(&status, isc_tpb_concurrency);
        tpb->insertTag(&status, isc_tpb_wait);
        break;
    }
    status.check();
    Firebird::ITransaction *handle = attachment.handle()->startTransaction(
        &status, tpb->getBufferLength(&status), tpb->getBuffer(&status));
    tpb->dispose();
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
    : m_attachment(other.m_attachment), m_kind(other.m_kind),
      m_handle(std::exchange(other.m_handle, nullptr)), m_attachmentAlive(std::move(other.m_attachmentAlive))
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
    m_handle = nullptr;
}

void Transaction::rollback()
{
    if (!m_handle)
        return;
    if (!m_attachmentAlive || !*m_attachmentAlive) {
        // The attachment has ended and the server rolled the transaction back with it.
        std::exchange(m_handle, nullptr)->release();
        return;
    }
    fb::Status status;
    Firebird::ITransaction *handle = std::exchange(m_handle, nullptr);
    handle->rollback(&status);
    if ((&status)->getState() & Firebird::IStatus::STATE_ERRORS) {
        handle->release();
        status.check();
    }
}

} // namespace data
