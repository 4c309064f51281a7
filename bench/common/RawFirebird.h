// The floors' access to the database: Firebird's own client interface (firebird/Interface.h) with
// nothing of ours in between. An attachment of its own to an embedded database file, transactions
// from an explicit parameter block, statements prepared once by the caller and run with messages
// laid out through the client's metadata builder.
#pragma once

#include <algorithm>
#include <cstring>
#include <firebird/Interface.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace rawfb {

using Status = Firebird::ThrowStatusWrapper;

inline Firebird::IMaster *master()
{
    return Firebird::fb_get_master_interface();
}

// A message of text (VARCHAR of n bytes) and double fields, in the order given.
class Message
{
public:
    struct Field
    {
        bool text;
        unsigned bytes; // for text
    };
    static Field text(unsigned bytes) { return {true, bytes}; }
    static Field number() { return {false, 0}; }

    Message(Status &status, std::initializer_list<Field> fields)
    {
        Firebird::IMetadataBuilder *builder =
            master()->getMetadataBuilder(&status, static_cast<unsigned>(fields.size()));
        unsigned i = 0;
        for (const Field &f : fields) {
            builder->setType(&status, i, (f.text ? SQL_VARYING : SQL_DOUBLE) + 1);
            builder->setLength(&status, i, f.text ? f.bytes : sizeof(double));
            if (f.text)
                builder->setCharSet(&status, i, 4); // UTF8, the attachment's character set
            ++i;
        }
        m_metadata = builder->getMetadata(&status);
        builder->release();
        m_buffer.assign(m_metadata->getMessageLength(&status), 0);
        for (i = 0; i < fields.size(); ++i) {
            m_offsets.push_back(m_metadata->getOffset(&status, i));
            m_nullOffsets.push_back(m_metadata->getNullOffset(&status, i));
            m_lengths.push_back(m_metadata->getLength(&status, i));
        }
    }
    ~Message() { m_metadata->release(); }
    Message(const Message &) = delete;
    Message &operator=(const Message &) = delete;

    Firebird::IMessageMetadata *metadata() const { return m_metadata; }
    unsigned char *data() { return m_buffer.data(); }

    void setText(unsigned i, const std::string &value)
    {
        const auto length = static_cast<ISC_USHORT>(std::min<size_t>(value.size(), m_lengths[i]));
        std::memcpy(m_buffer.data() + m_offsets[i], &length, sizeof length);
        std::memcpy(m_buffer.data() + m_offsets[i] + sizeof length, value.data(), length);
        setNull(i, false);
    }
    void setNumber(unsigned i, double value)
    {
        std::memcpy(m_buffer.data() + m_offsets[i], &value, sizeof value);
        setNull(i, false);
    }
    double number(unsigned i) const
    {
        double value;
        std::memcpy(&value, m_buffer.data() + m_offsets[i], sizeof value);
        return value;
    }
    bool isNull(unsigned i) const
    {
        short flag;
        std::memcpy(&flag, m_buffer.data() + m_nullOffsets[i], sizeof flag);
        return flag != 0;
    }

private:
    void setNull(unsigned i, bool null)
    {
        const short flag = null ? -1 : 0;
        std::memcpy(m_buffer.data() + m_nullOffsets[i], &flag, sizeof flag);
    }
    Firebird::IMessageMetadata *m_metadata = nullptr;
    std::vector<unsigned char> m_buffer;
    std::vector<unsigned> m_offsets, m_nullOffsets, m_lengths;
};

class Database
{
public:
    explicit Database(const std::string &path) : m_status(master()->getStatus())
    {
        Firebird::IUtil *util = master()->getUtilInterface();
        Firebird::IXpbBuilder *dpb = util->getXpbBuilder(&m_status, Firebird::IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&m_status, isc_dpb_user_name, "SYSDBA");
        dpb->insertString(&m_status, isc_dpb_lc_ctype, "UTF8");
        m_provider = master()->getDispatcher();
        m_attachment = m_provider->attachDatabase(&m_status, path.c_str(), dpb->getBufferLength(&m_status),
                                                  dpb->getBuffer(&m_status));
        dpb->dispose();
    }
    ~Database()
    {
        try {
            if (m_attachment)
                m_attachment->detach(&m_status);
        } catch (...) {
            m_attachment->release();
        }
        m_provider->release();
        m_status.dispose();
    }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    Status &status() { return m_status; }
    Firebird::IAttachment *attachment() const { return m_attachment; }

    // Read committed, record version; write and no wait, or read only.
    Firebird::ITransaction *start(bool write)
    {
        const unsigned char writing[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                         isc_tpb_rec_version, isc_tpb_nowait};
        const unsigned char reading[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                         isc_tpb_rec_version};
        return write ? m_attachment->startTransaction(&m_status, sizeof(writing), writing)
                     : m_attachment->startTransaction(&m_status, sizeof(reading), reading);
    }
    Firebird::IStatement *prepare(Firebird::ITransaction *transaction, const char *sql)
    {
        return m_attachment->prepare(&m_status, transaction, 0, sql, 3,
                                     Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    }

private:
    Status m_status;
    Firebird::IProvider *m_provider = nullptr;
    Firebird::IAttachment *m_attachment = nullptr;
};

} // namespace rawfb
