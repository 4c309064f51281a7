// Attaching, creating and dropping databases through the client library's dispatcher.
#include "data/Attachment.h"

#include "data/FbClient.h"
#include "data/Transaction.h"
#include "platform/desktop/StopSignalsHook.h"

#include <QByteArray>

namespace data {

namespace {

fb::Ref<Firebird::IXpbBuilder> buildDpb(fb::Status &status, const AttachParams &params, bool creating)
{
    fb::Ref<Firebird::IXpbBuilder> dpb(
        fb::util()->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0));
    status.check();
    dpb->insertString(&status, isc_dpb_user_name, params.user.toUtf8().constData());
    if (!params.password.isEmpty())
        dpb->insertString(&status, isc_dpb_password, params.password.toUtf8().constData());
    if (!params.role.isEmpty())
        dpb->insertString(&status, isc_dpb_sql_role_name, params.role.toUtf8().constData());
    dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
    dpb->insertInt(&status, isc_dpb_sql_dialect, 3);
    if (creating) {
        dpb->insertString(&status, isc_dpb_set_db_charset, "BIG_5");
        dpb->insertInt(&status, isc_dpb_page_size, 8192);
    }
    status.check();
    return dpb;
}

} // namespace

Attachment::Attachment(fb::Ref<Firebird::IAttachment> handle, QString database)
    : m_handle(std::move(handle)), m_database(std::move(database)), m_alive(std::make_shared<bool>(true))
{
}

void Attachment::markEnded()
{
    if (m_alive)
        *m_alive = false;
}

Attachment Attachment::attach(const AttachParams &params, bool creating)
{
    fb::Status status;
    const fb::Ref<Firebird::IXpbBuilder> dpb = buildDpb(status, params, creating);
    const unsigned dpbLength = dpb->getBufferLength(&status);
    const unsigned char *dpbBuffer = dpb->getBuffer(&status);
    status.check();
    const fb::Ref<Firebird::IProvider> provider(fb::master()->getDispatcher());
    const QByteArray path = params.database.toUtf8();
    fb::Ref<Firebird::IAttachment> handle(
        creating ? provider->createDatabase(&status, path.constData(), dpbLength, dpbBuffer)
                 : provider->attachDatabase(&status, path.constData(), dpbLength, dpbBuffer));
    platform::StopSignalsHook::afterAttach(); // the client may have put its handlers in front
    status.check();
    return Attachment(std::move(handle), params.database);
}

Attachment Attachment::open(const AttachParams &params)
{
    return attach(params, false);
}

Attachment Attachment::create(const AttachParams &params)
{
    return attach(params, true);
}

Attachment::Attachment(Attachment &&other) noexcept
    : m_handle(std::move(other.m_handle)), m_database(std::move(other.m_database)),
      m_alive(std::move(other.m_alive))
{
}

Attachment &Attachment::operator=(Attachment &&other) noexcept
{
    if (this != &other) {
        detach();
        m_handle = std::move(other.m_handle);
        m_database = std::move(other.m_database);
        m_alive = std::move(other.m_alive);
    }
    return *this;
}

Attachment::~Attachment()
{
    try {
        detach();
    } catch (...) {
        // A detach that fails at destruction has no one to report to: the handle is let go and the
        // server ends the attachment with the connection.
        markEnded();
        m_handle.reset();
    }
}

void Attachment::executeImmediate(const QString &sql)
{
    Transaction transaction(*this, TransactionKind::ReadWrite);
    fb::Status status;
    const QByteArray text = sql.toUtf8();
    m_handle->execute(&status, transaction.handle(), text.size(), text.constData(), 3, nullptr, nullptr,
                      nullptr, nullptr);
    status.check();
    transaction.commit();
}

void Attachment::detach()
{
    if (!m_handle)
        return;
    fb::Status status;
    // On failure (an open transaction, for one) the attachment stays as it was and the error
    // goes to the caller.
    m_handle->detach(&status);
    status.check();
    m_handle.ended();
    markEnded();
}

bool Attachment::ping()
{
    if (!m_handle)
        return false;
    fb::Status status;
    m_handle->ping(&status);
    return !status.failed();
}

void Attachment::dropDatabase()
{
    if (!m_handle)
        return;
    fb::Status status;
    // On failure (an open transaction, for one) the attachment stays as it was and the error
    // goes to the caller.
    m_handle->dropDatabase(&status);
    status.check();
    m_handle.ended();
    markEnded();
}

} // namespace data
