// The floors' access to the database: Firebird's own client interface (firebird/Interface.h) with
// nothing of ours in between. An attachment of its own to an embedded database file, transactions
// from an explicit parameter block, statements prepared once by the caller and run with messages
// laid out through the client's metadata builder. A Query takes a statement written with named
// parameters (the texts the module runs), hands the engine '?' markers and fetches the rows into
// the statement's own output message: the client's work and nothing more.
#pragma once

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <firebird/Interface.h>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace rawfb {

using Status = Firebird::ThrowStatusWrapper;

// The master interface is the root from which the other client objects here are obtained. It
// carries no reference count, so callers use the pointer freely and do not release it.
inline Firebird::IMaster *master()
{
    return Firebird::fb_get_master_interface();
}

// The engine's message of a failed call, for a benchmark's error line.
inline std::string describe(const Firebird::FbException &e)
{
    // formatStatus gets the buffer's size and writes no further, so a very long chain of engine
    // messages is cut to fit.
    char text[1024];
    master()->getUtilInterface()->formatStatus(text, sizeof text, e.getStatus());
    return text;
}

// The statement with every named parameter (:NAME outside quoted texts) turned into the client's
// '?' marker; the names in their order go to names.
inline std::string positional(const std::string &sql, std::vector<std::string> *names)
{
    // For example, "WHERE A = :id AND B = ':x'" becomes "WHERE A = ? AND B = ':x'" with names
    // {"ID"}. A name used twice gives two markers and two entries, so the index in names is also
    // the index of the marker.
    std::string out;
    out.reserve(sql.size());
    // Holds the quote character that opened the current quoted text, or 0 outside one. A doubled
    // quote inside a literal closes it and reopens it at once, so the state stays right without a
    // special case.
    char quote = 0;
    for (size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            out += c;
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == ':' && i + 1 < sql.size() &&
                   (std::isalpha(static_cast<unsigned char>(sql[i + 1])) || sql[i + 1] == '_')) {
            size_t end = i + 1;
            while (end < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[end])) || sql[end] == '_'))
                ++end;
            std::string name = sql.substr(i + 1, end - i - 1);
            // Names are stored in upper case, so :id and :ID are one parameter and later lookups
            // must use the upper case spelling.
            for (char &ch : name)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            names->push_back(name);
            out += '?';
            // The loop's own ++i then lands on the first character after the name.
            i = end - 1;
        } else {
            out += c;
        }
    }
    return out;
}

// A message of text (VARCHAR of n bytes) and double fields, in the order given.
class Message
{
public:
    // Describes one field to the constructor. bytes is the capacity of a text field in bytes, not
    // characters, and is ignored for numbers.
    struct Field
    {
        bool text;
        unsigned bytes; // for text
    };
    static Field text(unsigned bytes) { return {true, bytes}; }
    static Field number() { return {false, 0}; }

    // Builds the layout first, then asks the finished metadata for offsets and lengths, since the
    // client decides alignment and padding. The three offset and length vectors share the index of
    // the field list.
    Message(Status &status, std::initializer_list<Field> fields)
    {
        Firebird::IMetadataBuilder *builder =
            master()->getMetadataBuilder(&status, static_cast<unsigned>(fields.size()));
        unsigned i = 0;
        for (const Field &f : fields) {
            // The low bit of an SQL type code marks the field as nullable, hence the + 1.
            builder->setType(&status, i, (f.text ? SQL_VARYING : SQL_DOUBLE) + 1);
            builder->setLength(&status, i, f.text ? f.bytes : sizeof(double));
            if (f.text)
                builder->setCharSet(&status, i, 4); // UTF8, the attachment's character set
            ++i;
        }
        m_metadata = builder->getMetadata(&status);
        builder->release();
        // A zeroed buffer means every field starts as not null, with text of length 0 and number
        // 0.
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

    // A VARCHAR field is a two-byte length followed by the bytes. A value longer than the field is
    // cut: "abc" in text(2) is stored as length 2 and "ab". Setting a value also clears the null
    // flag.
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
    // Reads the bytes whatever the null flag says, so check isNull first where NULL is possible.
    // The value is copied with memcpy because the buffer is plain bytes, not a double object.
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
    // The engine reads the flag as a short next to the value: -1 for NULL, 0 for a value present.
    void setNull(unsigned i, bool null)
    {
        const short flag = null ? -1 : 0;
        std::memcpy(m_buffer.data() + m_nullOffsets[i], &flag, sizeof flag);
    }
    Firebird::IMessageMetadata *m_metadata = nullptr;
    std::vector<unsigned char> m_buffer;
    std::vector<unsigned> m_offsets, m_nullOffsets, m_lengths;
};

// Owns the provider, the attachment and the status object that its calls report through. Queries
// keep a reference to that status, so the Database must outlive them. The status is shared, so
// neither the Database nor its queries should be used from several threads at once.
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
        // The parameter block can go only after the attach call, which reads the builder's own
        // buffer.
        dpb->dispose();
    }
    ~Database()
    {
        // A successful detach also gives up the interface, so release is called only when detach
        // throws. Catching here also keeps the exception from leaving the destructor.
        try {
            if (m_attachment)
                m_attachment->detach(&m_status);
        } catch (...) {
            m_attachment->release();
        }
        m_provider->release();
        // The status goes last because detach above still reports through it.
        m_status.dispose();
    }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // A call that fails with this wrapper throws FbException, which is why results are used here
    // without a check.
    Status &status() { return m_status; }
    Firebird::IAttachment *attachment() const { return m_attachment; }

    // Read committed, record version; write and no wait, or read only.
    Firebird::ITransaction *start(bool write)
    {
        // With no wait, a write that meets another transaction's lock fails at once instead of
        // blocking. The caller owns the returned transaction and has to end it.
        const unsigned char writing[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                         isc_tpb_rec_version, isc_tpb_nowait};
        const unsigned char reading[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                         isc_tpb_rec_version};
        return write ? m_attachment->startTransaction(&m_status, sizeof(writing), writing)
                     : m_attachment->startTransaction(&m_status, sizeof(reading), reading);
    }
    Firebird::IStatement *prepare(Firebird::ITransaction *transaction, const char *sql)
    {
        // The length 0 tells the client that the text ends at its terminating zero, and 3 is the
        // SQL dialect. Prefetching brings the metadata along with the prepare, ready for the Query
        // constructor.
        return m_attachment->prepare(&m_status, transaction, 0, sql, 3,
                                     Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    }

private:
    Status m_status;
    Firebird::IProvider *m_provider = nullptr;
    Firebird::IAttachment *m_attachment = nullptr;
};

// One statement prepared once. Text, date and time parameters are bound as VARCHAR in the
// attachment's character set, the others as DOUBLE (the engine converts either to the column's
// type); a parameter not bound is NULL. Rows are fetched into the statement's own output message,
// the first row of the last run kept for the caller to read a key from.
class Query
{
public:
    // Prepares the statement, then replaces the declared input types with VARCHAR or DOUBLE and
    // takes the output layout as the engine describes it. The transaction is needed for preparing;
    // each run is given its own.
    Query(Database &db, Firebird::ITransaction *transaction, const std::string &sql) : m_status(db.status())
    {
        const std::string text = positional(sql, &m_names);
        m_statement = db.prepare(transaction, text.c_str());
        Firebird::IMessageMetadata *declared = m_statement->getInputMetadata(&m_status);
        const unsigned count = declared->getCount(&m_status);
        // Without parameters m_in stays null, and the runs then pass null for both the metadata
        // and the buffer.
        if (count > 0) {
            Firebird::IMetadataBuilder *builder = declared->getBuilder(&m_status);
            for (unsigned i = 0; i < count; ++i) {
                // Clears the nullable bit so that the type compares equal to the plain constants.
                const unsigned type = declared->getType(&m_status, i) & ~1u;
                const bool text = type == SQL_TEXT || type == SQL_VARYING || type == SQL_TIMESTAMP ||
                                  type == SQL_TYPE_DATE || type == SQL_TYPE_TIME;
                m_numbers.push_back(!text);
                builder->setType(&m_status, i, (text ? SQL_VARYING : SQL_DOUBLE) + 1);
                builder->setSubType(&m_status, i, 0);
                builder->setScale(&m_status, i, 0);
                // The lower bound makes room for dates written as text: a DATE column declares 4
                // bytes, but "2024-01-31" needs 10, so the field gets 64. The upper bound is the
                // longest VARCHAR.
                builder->setLength(&m_status, i,
                                   text ? std::clamp(declared->getLength(&m_status, i), 64u, 32765u)
                                        : unsigned(sizeof(double)));
                if (text)
                    builder->setCharSet(&m_status, i, 4); // UTF8, the attachment's character set
            }
            m_in = builder->getMetadata(&m_status);
            builder->release();
            m_input.assign(m_in->getMessageLength(&m_status), 0);
            for (unsigned i = 0; i < count; ++i) {
                m_inOffsets.push_back(m_in->getOffset(&m_status, i));
                m_inNulls.push_back(m_in->getNullOffset(&m_status, i));
                m_inLengths.push_back(m_in->getLength(&m_status, i));
                // The zeroed buffer would otherwise read as not null, so each parameter is marked
                // NULL until it is bound.
                setNull(i);
            }
        }
        declared->release();
        m_out = m_statement->getOutputMetadata(&m_status);
        m_row.assign(m_out->getMessageLength(&m_status), 0);
    }
    ~Query()
    {
        // As with detach, a successful free also gives up the interface, and release is only for
        // the failed case.
        try {
            m_statement->free(&m_status);
        } catch (...) {
            m_statement->release();
        }
        if (m_in)
            m_in->release();
        m_out->release();
    }
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    // The way to test for a parameter without an exception: the bind methods and takesNumber throw
    // on an unknown name.
    bool has(const std::string &name) const
    {
        return std::find(m_names.begin(), m_names.end(), name) != m_names.end();
    }
    // Writes the value at every place where the name occurs, cut to the field's byte length. Bound
    // values stay in the input message between runs until they are bound again or set to NULL.
    void bind(const std::string &name, const std::string &value)
    {
        for (unsigned i : positions(name)) {
            if (m_numbers[i])
                throw std::runtime_error("raw query: " + name + " takes a number");
            const auto length = static_cast<ISC_USHORT>(std::min<size_t>(value.size(), m_inLengths[i]));
            std::memcpy(m_input.data() + m_inOffsets[i], &length, sizeof length);
            std::memcpy(m_input.data() + m_inOffsets[i] + sizeof length, value.data(), length);
            setNull(i, false);
        }
    }
    void bind(const std::string &name, double value)
    {
        for (unsigned i : positions(name)) {
            if (!m_numbers[i])
                throw std::runtime_error("raw query: " + name + " takes a text");
            std::memcpy(m_input.data() + m_inOffsets[i], &value, sizeof value);
            setNull(i, false);
        }
    }
    void bindNull(const std::string &name)
    {
        for (unsigned i : positions(name))
            setNull(i);
    }
    // Lets a caller choose between the two bind overloads; the first occurrence of the name
    // decides.
    bool takesNumber(const std::string &name) const
    {
        const std::vector<unsigned> at = positions(name);
        return !at.empty() && m_numbers[at.front()];
    }

    // Runs the statement and fetches up to maxRows of its rows; the rows fetched.
    int fetch(Firebird::ITransaction *transaction, int maxRows = INT_MAX)
    {
        // Passing m_out makes the engine deliver rows in exactly the layout m_row was sized for.
        Firebird::IResultSet *cursor = m_statement->openCursor(&m_status, transaction, m_in,
                                                               m_in ? m_input.data() : nullptr, m_out, 0);
        int rows = 0;
        // The limit is tested first, so no row beyond maxRows is requested; with maxRows 0 the
        // cursor is opened and closed without a fetch.
        while (rows < maxRows && cursor->fetchNext(&m_status, m_row.data()) == Firebird::IStatus::RESULT_OK) {
            // The first row is copied because the next fetch overwrites m_row.
            if (rows++ == 0)
                m_first = m_row;
        }
        cursor->close(&m_status);
        return rows;
    }
    // Takes no output message, so this is for statements whose results are not wanted.
    void execute(Firebird::ITransaction *transaction)
    {
        m_statement->execute(&m_status, transaction, m_in, m_in ? m_input.data() : nullptr, nullptr, nullptr);
    }

    // The first fetched row's value of a text column (empty when NULL or nothing was fetched).
    std::string firstText(const char *column) const
    {
        if (m_first.empty())
            return {};
        const unsigned i = columnIndex(column);
        short null;
        std::memcpy(&null, m_first.data() + m_out->getNullOffset(&m_status, i), sizeof null);
        if (null)
            return {};
        const unsigned char *at = m_first.data() + m_out->getOffset(&m_status, i);
        const unsigned type = m_out->getType(&m_status, i) & ~1u;
        if (type == SQL_VARYING) {
            ISC_USHORT length;
            std::memcpy(&length, at, sizeof length);
            return std::string(reinterpret_cast<const char *>(at + sizeof length), length);
        }
        if (type == SQL_TEXT) {
            std::string value(reinterpret_cast<const char *>(at), m_out->getLength(&m_status, i));
            // CHAR values come padded with blanks. For "AB   " the last other character is at 1,
            // so erasing starts at 2. For all blanks the search gives npos, and npos + 1 wraps to
            // 0, which empties the string.
            value.erase(value.find_last_not_of(' ') + 1);
            return value;
        }
        throw std::runtime_error(std::string("raw query: ") + column + " is not a text column");
    }

private:
    // Compares exactly, by field name or alias, and the first match wins. Firebird stores unquoted
    // names in upper case, so pass them that way.
    unsigned columnIndex(const char *column) const
    {
        const unsigned count = m_out->getCount(&m_status);
        for (unsigned i = 0; i < count; ++i)
            if (std::strcmp(m_out->getField(&m_status, i), column) == 0 ||
                std::strcmp(m_out->getAlias(&m_status, i), column) == 0)
                return i;
        throw std::runtime_error(std::string("raw query: no column ") + column);
    }
    // Every index at which the name occurs: with names {"ID", "KEY", "ID"}, "ID" gives {0, 2}. The
    // result is never empty, as an unknown name throws.
    std::vector<unsigned> positions(const std::string &name) const
    {
        std::vector<unsigned> at;
        for (unsigned i = 0; i < m_names.size(); ++i)
            if (m_names[i] == name)
                at.push_back(i);
        if (at.empty())
            throw std::runtime_error("raw query: no parameter " + name);
        return at;
    }
    void setNull(unsigned i, bool null = true)
    {
        const short flag = null ? -1 : 0;
        std::memcpy(m_input.data() + m_inNulls[i], &flag, sizeof flag);
    }

    // Borrowed from the Database, not owned.
    Status &m_status;
    Firebird::IStatement *m_statement = nullptr;
    Firebird::IMessageMetadata *m_in = nullptr;
    Firebird::IMessageMetadata *m_out = nullptr;
    std::vector<std::string> m_names;
    // Per parameter, true where it is bound as DOUBLE; indexed like m_names and the offset vectors
    // below.
    std::vector<bool> m_numbers;
    std::vector<unsigned> m_inOffsets, m_inNulls, m_inLengths;
    // The input message, the row being fetched, and the copy kept for firstText; m_first is empty
    // until a row has been fetched.
    std::vector<unsigned char> m_input, m_row, m_first;
};

} // namespace rawfb
