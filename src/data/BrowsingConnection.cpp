// The kept-open browsing connection.
#include "data/BrowsingConnection.h"

#include "data/ConnectionConfig.h"
#include "data/FbError.h"
#include "data/Statement.h"

namespace data {

// Holds one attachment and one read-only transaction, both made on first use: prepare() asks for
// the transaction, which asks for the attachment, which opens it. Before either is reused, the
// count of reported connection losses is compared with the last one seen, so the server is pinged
// only after a new loss.
BrowsingConnection::BrowsingConnection(QString hostDir, QString name)
    : m_hostDir(std::move(hostDir)), m_name(std::move(name))
{
}

BrowsingConnection::~BrowsingConnection()
{
    close();
}

void BrowsingConnection::open()
{
    dropIfLost();
    if (m_attachment)
        return;
    // Taken before attaching, so a loss reported during the attach still leads to a ping at the
    // next use.
    m_lossesSeen = FbError::connectionLosses();
    const ConnectionConfig config = ConnectionConfig::read(m_hostDir, m_name);
    m_attachment.emplace(Attachment::open(config.params));
}

void BrowsingConnection::close()
{
    // The transaction goes first because it was started on the attachment.
    m_read.reset();
    m_attachment.reset();
}

bool BrowsingConnection::isOpen() const
{
    return m_attachment.has_value();
}

Attachment &BrowsingConnection::attachment()
{
    open();
    return *m_attachment;
}

void BrowsingConnection::dropIfLost()
{
    if (!m_attachment || FbError::connectionLosses() == m_lossesSeen)
        return;
    m_lossesSeen = FbError::connectionLosses();
    if (!m_attachment->ping())
        close();
}

Transaction &BrowsingConnection::readTransaction()
{
    dropIfLost();
    if (!m_read || !m_read->isActive()) {
        m_read.reset();
        m_read.emplace(attachment(), TransactionKind::ReadOnly);
    }
    return *m_read;
}

std::unique_ptr<Statement> BrowsingConnection::prepare(const QString &sql)
{
    return std::make_unique<Statement>(readTransaction(), sql);
}

} // namespace data
