// Prepared statements over the Firebird client library's messages: the input message is built from
// the bound values' types, the output message is coerced to a few plain types.
#include "data/Statement.h"

#include "data/Attachment.h"
#include "data/FbClient.h"
#include "data/FbError.h"
#include "data/Transaction.h"
#include "data/UsageError.h"
#include "platform/dataset/NumberFormat.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstring>
#include <utility>
#include <vector>

namespace data {

namespace {

// Runs SQL with named parameters through Firebird's message interface. The constructor turns each
// name into a positional "?", prepares the text and asks for result columns in a handful of types;
// bound values are kept per position and packed into an input message at each run. execute() fills
// the output buffer directly, while open() followed by next() fills it row by row, and the value
// readers decode from that buffer. The prepared handles depend on the attachment, whose alive
// token decides whether they are ended on the server or merely released, and whether the next run
// prepares again.
constexpr unsigned kUtf8 = 4; // Firebird's character set id of UTF8
constexpr int kUtf8BytesPerChar = 4;
// The longest text a VARCHAR of a message can carry (its length is a 16-bit count, and the engine
// takes at most this many bytes for one value).
constexpr unsigned kMaxTextBytes = 32765;

// A digit cannot start a name, so the colon in "12:30" opens no parameter.
bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

// Also applied to the character before a colon: in "A:B" the colon follows a name and stays plain
// text.
bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

struct Buffer
{
    std::vector<std::int64_t> storage; // 8-byte aligned
    unsigned char *data() { return reinterpret_cast<unsigned char *>(storage.data()); }
    const unsigned char *data() const { return reinterpret_cast<const unsigned char *>(storage.data()); }
    // Rounds up to whole 8-byte words and adds one: 10 bytes give 17 / 8 + 1 = 3 words. The extra
    // word means that even an empty message has storage to point to. Everything is zeroed, old
    // contents included.
    void resize(unsigned bytes) { storage.assign((bytes + 7) / 8 + 1, 0); }
};

// One column's place in the output message, copied out of outMeta so that reading a value needs no
// metadata calls. The type is held without its nullable bit.
struct OutputField
{
    unsigned type;
    unsigned subType;
    unsigned offset;
    unsigned nullOffset;
    unsigned length;
};

// How a bound value travels in the input message.
enum class InputKind { Integer, Double, Boolean, Date, Timestamp, Text };

// The value's own type decides, not the parameter's. A null has no usable type and goes as Text,
// so a parameter that changes between null and a number changes the message layout too. Types not
// listed, such as QTime or an unsigned 64-bit number, go as their toString() text for the server
// to convert.
InputKind inputKindOf(const QVariant &v)
{
    switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return InputKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return InputKind::Double;
    case QMetaType::Bool:
        return InputKind::Boolean;
    case QMetaType::QDate:
        return InputKind::Date;
    case QMetaType::QDateTime:
        return InputKind::Timestamp;
    default:
        return InputKind::Text;
    }
}

} // namespace

// Replaces each ":name" with "?" and records one name per "?", repeats included: "A = :id OR B =
// :id" becomes "A = ? OR B = ?" with the names ID, ID. The index in names is therefore the
// parameter's position in the message.
NamedParameters NamedParameters::parse(const QString &text)
{
    NamedParameters result;
    result.sql.reserve(text.size());
    const int n = text.size();
    int i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            // Quoted literal or identifier: copied as is, doubled quotes included.
            int j = i + 1;
            // In 'it''s' the pair in the middle is skipped and the last quote ends the literal.
            // With no closing quote, j reaches n and the rest is copied.
            while (j < n) {
                if (text[j] == c) {
                    if (j + 1 < n && text[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            result.sql += text.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            const int end = text.indexOf(u'\n', i);
            const int stop = end < 0 ? n : end;
            // Comments are copied but not searched, so a ":name" inside one adds no parameter. A
            // "?" there would have no counterpart in the prepared statement and would shift the
            // later positions.
            result.sql += text.mid(i, stop - i);
            i = stop;
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            const int end = text.indexOf(QStringLiteral("*/"), i + 2);
            const int stop = end < 0 ? n : end + 2;
            result.sql += text.mid(i, stop - i);
            i = stop;
        } else if (c == u':' && i + 1 < n && isIdentStart(text[i + 1]) &&
                   (i == 0 || !isIdentPart(text[i - 1]))) {
            int j = i + 1;
            while (j < n && isIdentPart(text[j]))
                ++j;
            // Upper case here and in bind() makes parameter names independent of case.
            result.names.append(text.mid(i + 1, j - i - 1).toUpper());
            result.sql += u'?';
            i = j;
        } else {
            result.sql += c;
            ++i;
        }
    }
    return result;
}

// Everything behind a Statement. The parsed parameters and bound values last as long as the
// object; the handles and layouts belong to one attachment and are replaced when it has ended.
struct Statement::Impl
{
    QString sql;
    NamedParameters params;
    Attachment *attachment = nullptr;
    fb::Ref<Firebird::IStatement> statement;
    fb::Ref<Firebird::IResultSet> cursor;
    // Borrowed from the caller's Transaction and not owned. Reading a blob needs it, so the
    // transaction must still be there when the value is read.
    Firebird::ITransaction *cursorTransaction = nullptr;
    fb::Ref<Firebird::IMessageMetadata> outMeta;
    QVector<ColumnInfo> columns;
    QHash<QString, int> columnByName;
    // Indexed like columns; both are filled by prepareOutput().
    std::vector<OutputField> outFields;
    Buffer outBuffer;
    // Guards outBuffer: value() refuses to decode while this is false.
    bool hasRow = false;
    std::vector<QVariant> bound; // one entry per position
    QStringList distinctNames;
    // Every position of a name, for instance ID to 0 and 1 when it is used twice.
    QHash<QString, QVector<int>> positionsByName;
    std::vector<unsigned> declaredLength; // bytes, from the prepared statement's parameters
    // The input message layout of the last run; rebuilt only when the bound types change, so a
    // statement run many times with values of the same kinds builds it once.
    std::vector<std::pair<InputKind, unsigned>> inputSignature;
    fb::Ref<Firebird::IMessageMetadata> inputMeta;
    // Shared with the attachment, so alive() can be asked without touching the attachment pointer,
    // which may no longer be valid.
    std::shared_ptr<const bool> attachmentAlive;
    quint64 runs = 0;

    ~Impl() { releaseHandles(); }

    bool alive() const { return attachmentAlive && *attachmentAlive; }

    // Lets go of the prepared statement, its cursor and its message layouts. When the attachment
    // has ended its statements are gone on the server, and they are only released. A cursor or
    // statement the server fails to end is released all the same; no one is told.
    void releaseHandles()
    {
        fb::Status closeStatus;
        // The cursor goes before the statement it was opened from.
        fb::endOrRelease(cursor, alive(), closeStatus,
                         [&](Firebird::IResultSet *c) { c->close(&closeStatus); });
        outMeta.reset();
        inputMeta.reset();
        // Cleared together with inputMeta: a signature left behind would describe a layout that is
        // gone.
        inputSignature.clear();
        fb::Status freeStatus;
        fb::endOrRelease(statement, alive(), freeStatus,
                         [&](Firebird::IStatement *st) { st->free(&freeStatus); });
        hasRow = false;
    }

    // Prepares the text on the transaction's attachment: the output layout and the declared
    // lengths of the text parameters.
    void prepare(Transaction &transaction);
    void prepareOutput();
    // The input message of the bound values; null when the statement has no parameters.
    Firebird::IMessageMetadata *buildInput(fb::Status &status, Buffer &buffer);
    void describeInput(fb::Status &status, const std::vector<std::pair<InputKind, unsigned>> &signature);
    void requireTextFits(unsigned position, const QByteArray &text) const;
    QVariant read(int column, Firebird::ITransaction *transaction) const;
    int requireColumn(const QString &name) const;
};

// Starts from the layout the server reports and changes the column types in a builder, so that the
// server converts and read() has few cases to decode. Offsets are taken from the finished layout
// in a second loop, because changing one column's type or length moves those behind it.
void Statement::Impl::prepareOutput()
{
    fb::Status status;
    const fb::Ref<Firebird::IMessageMetadata> meta(statement->getOutputMetadata(&status));
    status.check();
    const unsigned count = meta->getCount(&status);
    status.check();
    const fb::Ref<Firebird::IMetadataBuilder> builder(meta->getBuilder(&status));
    status.check();
    columns.clear();
    columnByName.clear();
    for (unsigned i = 0; i < count; ++i) {
        ColumnInfo info;
        const char *alias = meta->getAlias(&status, i);
        const char *field = meta->getField(&status, i);
        const char *relation = meta->getRelation(&status, i);
        // The alias names the column when there is one, otherwise the field name does.
        info.name = QString::fromUtf8(alias && *alias ? alias : field);
        if (relation && *relation) {
            info.relation = QString::fromUtf8(relation).trimmed();
            info.field = QString::fromUtf8(field ? field : "").trimmed();
        }
        info.nullable = meta->isNullable(&status, i);
        // The lowest bit of an SQL type code only marks it as nullable: 449 is a nullable
        // SQL_VARYING, 448. Clearing it lets the switch match both forms.
        const unsigned type = meta->getType(&status, i) & ~1u;
        const int scale = meta->getScale(&status, i);
        const unsigned length = meta->getLength(&status, i);
        const unsigned charSet = meta->getCharSet(&status, i);
        status.check();
        switch (type) {
        case SQL_TEXT:
        case SQL_VARYING: {
            info.type = ColumnType::Text;
            // The length is in bytes while width counts characters: 80 bytes of UTF8 give 80 / 4 =
            // 20. Character sets 0 and 1 count one byte per character, the remaining ones two.
            const int bytesPerChar =
                charSet == kUtf8 ? kUtf8BytesPerChar : (charSet == 0 || charSet == 1 ? 1 : 2);
            info.width = int(length) / bytesPerChar;
            // Fixed-length text is asked for as VARYING too, so read() finds a length count ahead
            // of every text.
            builder->setType(&status, i, SQL_VARYING);
            builder->setLength(&status, i, length);
            break;
        }
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            if (scale == 0) {
                info.type = ColumnType::Integer;
                builder->setType(&status, i, SQL_INT64);
                builder->setLength(&status, i, sizeof(ISC_INT64));
            } else {
                // A scaled integer is a decimal: 12.34 in a NUMERIC(9,2) is stored as 1234 with
                // scale -2. Asking for a double lets the server apply the scale, at the price of
                // double precision, about 15 digits.
                info.type = ColumnType::Double;
                builder->setType(&status, i, SQL_DOUBLE);
                builder->setLength(&status, i, sizeof(double));
                // The builder still holds the column's own scale, which must not apply to the
                // double.
                builder->setScale(&status, i, 0);
            }
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            info.type = ColumnType::Double;
            builder->setType(&status, i, SQL_DOUBLE);
            builder->setLength(&status, i, sizeof(double));
            break;
        case SQL_BOOLEAN:
            info.type = ColumnType::Boolean;
            break;
        case SQL_TYPE_DATE:
            info.type = ColumnType::Date;
            break;
        case SQL_TYPE_TIME:
            info.type = ColumnType::Time;
            break;
        case SQL_TIMESTAMP:
            info.type = ColumnType::Timestamp;
            break;
        case SQL_BLOB:
            info.type = meta->getSubType(&status, i) == 1 ? ColumnType::TextBlob : ColumnType::Blob;
            break;
        default:
            // Anything else arrives as text; the server converts it.
            info.type = ColumnType::Text;
            builder->setType(&status, i, SQL_VARYING);
            builder->setLength(&status, i, 64);
            builder->setCharSet(&status, i, kUtf8);
            break;
        }
        status.check();
        columns.append(info);
        // When two columns share a name the later one replaces the earlier here, and the earlier
        // can then be reached by index only.
        columnByName.insert(info.name.toUpper(), int(i));
    }
    outMeta.reset(builder->getMetadata(&status));
    status.check();
    outFields.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        OutputField &f = outFields[i];
        f.type = outMeta->getType(&status, i) & ~1u;
        f.subType = unsigned(outMeta->getSubType(&status, i));
        f.offset = outMeta->getOffset(&status, i);
        f.nullOffset = outMeta->getNullOffset(&status, i);
        f.length = outMeta->getLength(&status, i);
    }
    const unsigned messageLength = outMeta->getMessageLength(&status);
    status.check();
    outBuffer.resize(messageLength);
}

// A text longer than its parameter takes is refused whole before the engine sees it: the engine
// would cut it or refuse it with its own truncation error, and a text beyond the message's 16-bit
// length would arrive as only its first bytes.
void Statement::Impl::requireTextFits(unsigned position, const QByteArray &text) const
{
    // Zero means the parameter was not declared as text, for instance a date bound as a string;
    // then only the message's own limit holds. A parameter declared with 80 bytes refuses a text
    // of 81, however few characters that is.
    const unsigned declared = declaredLength[position];
    const unsigned limit = declared > 0 ? qMin(declared, kMaxTextBytes) : kMaxTextBytes;
    if (unsigned(text.size()) <= limit)
        return;
    throw FbError(QStringLiteral("The text bound to :%1 is too long: %2 bytes in UTF8, and the statement "
                                 "takes at most %3 bytes for it")
                      .arg(params.names[int(position)])
                      .arg(text.size())
                      .arg(limit));
}

// Builds the input layout of the given kinds and lengths into inputMeta.
void Statement::Impl::describeInput(fb::Status &status,
                                    const std::vector<std::pair<InputKind, unsigned>> &signature)
{
    const unsigned count = unsigned(signature.size());
    const fb::Ref<Firebird::IMetadataBuilder> builder(fb::master()->getMetadataBuilder(&status, count));
    status.check();
    for (unsigned i = 0; i < count; ++i) {
        switch (signature[i].first) {
        case InputKind::Integer:
            // The added 1 is the nullable bit, set on every parameter so that the null flag
            // written by buildInput() counts.
            builder->setType(&status, i, SQL_INT64 + 1);
            builder->setLength(&status, i, sizeof(ISC_INT64));
            builder->setScale(&status, i, 0);
            break;
        case InputKind::Double:
            builder->setType(&status, i, SQL_DOUBLE + 1);
            builder->setLength(&status, i, sizeof(double));
            break;
        case InputKind::Boolean:
            builder->setType(&status, i, SQL_BOOLEAN + 1);
            builder->setLength(&status, i, 1);
            break;
        case InputKind::Date:
            builder->setType(&status, i, SQL_TYPE_DATE + 1);
            builder->setLength(&status, i, sizeof(ISC_DATE));
            break;
        case InputKind::Timestamp:
            builder->setType(&status, i, SQL_TIMESTAMP + 1);
            builder->setLength(&status, i, sizeof(ISC_TIMESTAMP));
            break;
        case InputKind::Text:
            builder->setType(&status, i, SQL_VARYING + 1);
            // The length covers the text alone; the layout adds room for the 16-bit count in
            // front.
            builder->setLength(&status, i, signature[i].second);
            builder->setCharSet(&status, i, kUtf8);
            break;
        }
        status.check();
    }
    fb::Ref<Firebird::IMessageMetadata> built(builder->getMetadata(&status));
    status.check();
    // Replaced only once the new layout is complete. If a step above throws, the old layout stays
    // with the old signature, which buildInput() updates only after this method returns.
    inputMeta = std::move(built);
}

// Works in two passes: the first finds each value's kind and text length and settles the layout,
// the second writes the values at that layout's offsets. The returned layout belongs to inputMeta
// and is not the caller's to release; it holds until the next rebuild or releaseHandles().
Firebird::IMessageMetadata *Statement::Impl::buildInput(fb::Status &status, Buffer &buffer)
{
    const unsigned count = unsigned(bound.size());
    if (count == 0)
        return nullptr;
    // The converted texts are kept between the passes, since their lengths are needed before there
    // is a buffer to copy them to.
    std::vector<QByteArray> texts(count);
    std::vector<std::pair<InputKind, unsigned>> signature(count);
    for (unsigned i = 0; i < count; ++i) {
        const QVariant &v = bound[i];
        signature[i] = {inputKindOf(v), 0};
        if (signature[i].first != InputKind::Text)
            continue;
        texts[i] = v.isNull() ? QByteArray() : v.toString().toUtf8();
        // Checked before any layout is built, so that a text that is too long cannot enlarge the
        // message.
        requireTextFits(i, texts[i]);
        // At least the parameter's declared length, so that texts of other lengths reuse it.
        signature[i].second = qMax(qMax(1u, declaredLength[i]), unsigned(texts[i].size()));
    }
    // With 80 declared bytes, texts of 5 and of 60 bytes both give length 80 and share a layout.
    // Where no length is declared, each different text length rebuilds it.
    if (!inputMeta || signature != inputSignature) {
        describeInput(status, signature);
        inputSignature = std::move(signature);
    }
    Firebird::IMessageMetadata *meta = inputMeta.get();
    buffer.resize(meta->getMessageLength(&status));
    status.check();
    unsigned char *base = buffer.data();
    for (unsigned i = 0; i < count; ++i) {
        const QVariant &v = bound[i];
        const unsigned offset = meta->getOffset(&status, i);
        const unsigned nullOffset = meta->getNullOffset(&status, i);
        status.check();
        // Firebird reads -1 as null. The value's own bytes then stay zero from resize().
        auto *nullFlag = reinterpret_cast<short *>(base + nullOffset);
        *nullFlag = v.isNull() ? -1 : 0;
        if (v.isNull())
            continue;
        unsigned char *p = base + offset;
        // The local signature may have been moved away above, so the stored one, equal to it in
        // either case, is read here.
        switch (inputSignature[i].first) {
        case InputKind::Integer: {
            const ISC_INT64 x = v.toLongLong();
            // Copied bytewise, as the offset inside the message is only known at run time and the
            // buffer is raw bytes.
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case InputKind::Double: {
            const double x = v.toDouble();
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case InputKind::Boolean:
            *p = v.toBool() ? 1 : 0;
            break;
        case InputKind::Date: {
            const QDate d = v.toDate();
            const ISC_DATE x =
                fb::util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case InputKind::Timestamp: {
            // The date and time are taken as the QDateTime shows them, without conversion between
            // time zones.
            const QDateTime dt = v.toDateTime();
            ISC_TIMESTAMP x;
            x.timestamp_date = fb::util()->encodeDate(unsigned(dt.date().year()), unsigned(dt.date().month()),
                                                      unsigned(dt.date().day()));
            const QTime t = dt.time();
            // Firebird counts fractions of a second in ten-thousandths: 250 ms become 2500. read()
            // divides by 10 again.
            x.timestamp_time = fb::util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()),
                                                      unsigned(t.second()), unsigned(t.msec() * 10));
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case InputKind::Text: {
            // The narrowing loses nothing, because requireTextFits() has already refused texts
            // above 32765 bytes.
            const auto len = static_cast<unsigned short>(texts[i].size());
            std::memcpy(p, &len, sizeof len);
            std::memcpy(p + sizeof len, texts[i].constData(), len);
            break;
        }
        }
    }
    return meta;
}

// Decodes one column of the row in outBuffer by the type prepareOutput() asked for. It does not
// check the column or whether there is a row; value() does that first. A null gives an invalid
// QVariant, whatever the column's type.
QVariant Statement::Impl::read(int column, Firebird::ITransaction *transaction) const
{
    const OutputField &f = outFields[size_t(column)];
    const unsigned char *base = outBuffer.data();
    if (*reinterpret_cast<const short *>(base + f.nullOffset))
        return QVariant();
    const unsigned char *p = base + f.offset;
    switch (f.type) {
    case SQL_VARYING: {
        unsigned short len;
        std::memcpy(&len, p, sizeof len);
        // The text is not terminated by a zero byte, so the count in front of it must be passed
        // on.
        return QString::fromUtf8(reinterpret_cast<const char *>(p + sizeof len), len);
    }
    case SQL_INT64: {
        ISC_INT64 x;
        std::memcpy(&x, p, sizeof x);
        return QVariant::fromValue<qlonglong>(x);
    }
    case SQL_DOUBLE: {
        double x;
        std::memcpy(&x, p, sizeof x);
        return x;
    }
    case SQL_BOOLEAN:
        return bool(*p);
    case SQL_TYPE_DATE: {
        ISC_DATE x;
        std::memcpy(&x, p, sizeof x);
        unsigned y, m, d;
        fb::util()->decodeDate(x, &y, &m, &d);
        return QDate(int(y), int(m), int(d));
    }
    case SQL_TYPE_TIME: {
        ISC_TIME x;
        std::memcpy(&x, p, sizeof x);
        unsigned h, mi, s, frac;
        fb::util()->decodeTime(x, &h, &mi, &s, &frac);
        // Ten-thousandths of a second are cut to milliseconds: 2503 gives 250.
        return QTime(int(h), int(mi), int(s), int(frac / 10));
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP x;
        std::memcpy(&x, p, sizeof x);
        unsigned y, m, d, h, mi, s, frac;
        fb::util()->decodeDate(x.timestamp_date, &y, &m, &d);
        fb::util()->decodeTime(x.timestamp_time, &h, &mi, &s, &frac);
        return QDateTime(QDate(int(y), int(m), int(d)), QTime(int(h), int(mi), int(s), int(frac / 10)));
    }
    // The row carries only the blob's id. The contents are fetched here, within the given
    // transaction, and again on each read of the same column.
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        fb::Status status;
        fb::Ref<Firebird::IBlob> blob(attachment->handle()->openBlob(&status, transaction, &id, 0, nullptr));
        status.check();
        QByteArray bytes;
        char chunk[16384];
        for (;;) {
            unsigned got = 0;
            const int rc = blob->getSegment(&status, sizeof chunk, chunk, &got);
            // RESULT_SEGMENT means that the segment is longer than the chunk and more of it
            // follows; the bytes received count in both cases. Any other result ends the loop, be
            // it the end of the blob or an error.
            if (rc == Firebird::IStatus::RESULT_OK || rc == Firebird::IStatus::RESULT_SEGMENT) {
                bytes.append(chunk, int(got));
                continue;
            }
            break;
        }
        // Closing reports into a status of its own, so that it cannot overwrite a read error. That
        // error is thrown only after the blob has been ended.
        fb::Status closeStatus;
        fb::endOrRelease(blob, true, closeStatus, [&](Firebird::IBlob *b) { b->close(&closeStatus); });
        status.check();
        // Subtype 1 is text and is decoded as UTF-8; other blobs are returned as raw bytes.
        if (f.subType == 1)
            return QString::fromUtf8(bytes);
        return bytes;
    }
    default:
        return QVariant();
    }
}

// The throwing lookup behind value(name); columnIndex() answers -1 for the same case.
int Statement::Impl::requireColumn(const QString &name) const
{
    const auto it = columnByName.constFind(name.toUpper());
    if (it == columnByName.constEnd())
        throw UsageError(QStringLiteral("Column not found: %1").arg(name));
    return it.value();
}

// Serves both the first preparation and a later one on a new attachment. It overwrites the
// attachment and its alive token at once, so handles from an earlier attachment must have been
// released before the call.
void Statement::Impl::prepare(Transaction &transaction)
{
    attachment = &transaction.attachment();
    attachmentAlive = attachment->aliveToken();
    fb::Status status;
    const QByteArray text = params.sql.toUtf8();
    // The 3 is the SQL dialect, in which double quotes enclose identifiers. Prefetching brings the
    // metadata along with the prepare, sparing the calls below further trips to the server.
    statement.reset(attachment->handle()->prepare(&status, transaction.handle(), text.size(), text.constData(),
                                                  3, Firebird::IStatement::PREPARE_PREFETCH_METADATA));
    status.check();
    prepareOutput();
    const fb::Ref<Firebird::IMessageMetadata> in(statement->getInputMetadata(&status));
    status.check();
    // One entry per bound position, which is why the constructor sizes bound before it prepares.
    // Parameters that are not text keep 0.
    declaredLength.assign(bound.size(), 0);
    const unsigned inCount = in->getCount(&status);
    for (unsigned i = 0; i < inCount && i < declaredLength.size(); ++i) {
        const unsigned type = in->getType(&status, i) & ~1u;
        if (type == SQL_VARYING || type == SQL_TEXT)
            declaredLength[i] = in->getLength(&status, i);
    }
    status.check();
}

Statement::Statement(Transaction &transaction, const QString &sql) : d(std::make_unique<Impl>())
{
    d->sql = sql;
    d->params = NamedParameters::parse(sql);
    for (int i = 0; i < d->params.names.size(); ++i) {
        const QString &n = d->params.names[i];
        // Tested before the line below creates the entry, so each name is listed once, in order of
        // first appearance.
        if (!d->positionsByName.contains(n))
            d->distinctNames.append(n);
        d->positionsByName[n].append(i);
    }
    d->bound.assign(size_t(d->params.names.size()), QVariant());
    d->prepare(transaction);
}

void Statement::prepareAgainIfDetached(Transaction &transaction)
{
    // A statement kept by its user (a lookup prepared once per form) outlives an attachment that
    // ended when the server went away; on the new attachment it is prepared afresh.
    if (d->alive())
        return;
    // Must come before prepare(): afterwards alive() would answer for the new attachment, and the
    // old handles would be ended as if their server side still existed. Bound values are untouched
    // and serve the new preparation.
    d->releaseHandles();
    d->prepare(transaction);
}

// Defined here because destroying the unique_ptr needs the complete Impl.
Statement::~Statement() = default;

const QString &Statement::sql() const
{
    return d->sql;
}

// Names come in upper case, without the colon and without repeats.
QStringList Statement::parameterNames() const
{
    return d->distinctNames;
}

// Sets every position of the name, given with or without its colon and in any case. Values stay
// bound from run to run until replaced or cleared. A text that is too long is not noticed here but
// when the statement runs.
Statement &Statement::bind(const QString &name, const QVariant &value)
{
    const QString key = name.startsWith(u':') ? name.mid(1).toUpper() : name.toUpper();
    const auto it = d->positionsByName.constFind(key);
    if (it == d->positionsByName.constEnd())
        throw UsageError(QStringLiteral("The statement has no parameter :%1").arg(key));
    for (int i : it.value())
        d->bound[size_t(i)] = value;
    return *this;
}

void Statement::clearBindings()
{
    // The entries become null but stay in place, since their number must match the statement's
    // parameters.
    for (QVariant &v : d->bound)
        v = QVariant();
}

bool Statement::execute(Transaction &transaction)
{
    // An open cursor is ended first, as the same statement is about to run again. Only then may
    // the statement be prepared anew, since that replaces the attachment that close() asks about.
    close();
    prepareAgainIfDetached(transaction);
    // Counted before the values are packed, so a run that then fails is included.
    ++d->runs;
    fb::Status status;
    Buffer inBuffer;
    Firebird::IMessageMetadata *inMeta = d->buildInput(status, inBuffer);
    const bool hasOutput = !d->columns.isEmpty();
    // A statement with no output columns gets neither layout nor buffer. With columns, the output
    // lands in outBuffer without a cursor, so value() can be used straight after the call.
    d->statement->execute(&status, transaction.handle(), inMeta, inMeta ? inBuffer.data() : nullptr,
                          hasOutput ? d->outMeta.get() : nullptr, hasOutput ? d->outBuffer.data() : nullptr);
    status.check();
    d->cursorTransaction = transaction.handle();
    d->hasRow = hasOutput;
    return hasOutput;
}

void Statement::open(Transaction &transaction)
{
    close();
    prepareAgainIfDetached(transaction);
    ++d->runs;
    fb::Status status;
    Buffer inBuffer;
    Firebird::IMessageMetadata *inMeta = d->buildInput(status, inBuffer);
    // Passing outMeta makes the server deliver rows in the types chosen by prepareOutput();
    // without it the offsets in outFields would not fit.
    d->cursor.reset(d->statement->openCursor(&status, transaction.handle(), inMeta,
                                             inMeta ? inBuffer.data() : nullptr, d->outMeta.get(), 0));
    status.check();
    d->cursorTransaction = transaction.handle();
    // The cursor stands before the first row; next() has to be called before any value is read.
    d->hasRow = false;
}

bool Statement::next()
{
    // After the last row the cursor is gone, so further calls keep returning false.
    if (!d->cursor)
        return false;
    // The fetch would go to a connection that has ended. close() then only releases the cursor,
    // and the caller gets an error instead of what would look like the end of the rows.
    if (!d->alive()) {
        close();
        throw FbError(QStringLiteral("The connection of the statement has been closed"));
    }
    fb::Status status;
    const int rc = d->cursor->fetchNext(&status, d->outBuffer.data());
    status.check();
    // Running out of rows is a result code and not an error, so check() lets it pass and the
    // cursor is closed here.
    d->hasRow = rc == Firebird::IStatus::RESULT_OK;
    if (!d->hasRow)
        close();
    return d->hasRow;
}

// Does nothing without a cursor, so it may be called at any time. Unlike releaseHandles(), it
// throws when the server fails to close.
void Statement::close()
{
    if (!d->cursor)
        return;
    fb::Status status;
    fb::endOrRelease(d->cursor, d->alive(), status, [&](Firebird::IResultSet *cursor) { cursor->close(&status); });
    status.check();
}

bool Statement::isOpen() const
{
    return bool(d->cursor);
}

quint64 Statement::runCount() const
{
    return d->runs;
}

// Available from construction on, without a run. Gives an empty string when the server has no plan
// to report.
QString Statement::plan() const
{
    if (!d->statement)
        throw UsageError(QStringLiteral("The statement is not prepared"));
    fb::Status status;
    const char *text = d->statement->getPlan(&status, false);
    status.check();
    return QString::fromUtf8(text ? text : "").trimmed();
}

int Statement::columnCount() const
{
    return d->columns.size();
}

const QVector<ColumnInfo> &Statement::columns() const
{
    return d->columns;
}

int Statement::columnIndex(const QString &name) const
{
    return d->columnByName.value(name.toUpper(), -1);
}

// Both checks are needed before read(), which indexes outFields directly and would decode leftover
// or zeroed bytes if there were no row.
QVariant Statement::value(int column) const
{
    if (!d->hasRow)
        throw UsageError(QStringLiteral("No current row"));
    if (column < 0 || column >= d->columns.size())
        throw UsageError(QStringLiteral("Column %1 out of range").arg(column));
    return d->read(column, d->cursorTransaction);
}

QVariant Statement::value(const QString &name) const
{
    return value(d->requireColumn(name));
}

// Reads the whole value to find out, so for a blob that is not null the contents are fetched.
bool Statement::isNull(const QString &name) const
{
    return value(name).isNull();
}

// A number is written out in full: QVariant would give a large amount as "3e+07".
QString Statement::text(const QString &name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double)
        return platform::NumberFormat::plain(v.toDouble());
    return v.toString();
}

// A null counts as 0.0; where the difference matters, ask isNull() as well.
double Statement::number(const QString &name) const
{
    const QVariant v = value(name);
    return v.isNull() ? 0.0 : v.toDouble();
}

// A null gives 0, as in number().
qint64 Statement::integer(const QString &name) const
{
    const QVariant v = value(name);
    return v.isNull() ? 0 : v.toLongLong();
}

} // namespace data
