// Prepared statements over the Firebird client library's messages: the input message is built from
// the bound values' types, the output message is coerced to a few plain types.
#include "data/Statement.h"

#include "data/Attachment.h"
#include "data/FbClient.h"
#include "data/FbError.h"
#include "data/Transaction.h"
#include "platform/dataset/NumberFormat.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstring>
#include <utility>
#include <vector>

namespace data {

namespace {

constexpr unsigned kUtf8 = 4; // Firebird's character set id of UTF8
constexpr int kUtf8BytesPerChar = 4;
// The longest text a VARCHAR of a message can carry (its length is a 16-bit count, and the engine
// takes at most this many bytes for one value).
constexpr unsigned kMaxTextBytes = 32765;

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

struct Buffer
{
    std::vector<std::int64_t> storage; // 8-byte aligned
    unsigned char *data() { return reinterpret_cast<unsigned char *>(storage.data()); }
    const unsigned char *data() const { return reinterpret_cast<const unsigned char *>(storage.data()); }
    void resize(unsigned bytes) { storage.assign((bytes + 7) / 8 + 1, 0); }
};

struct OutputField
{
    unsigned type;
    unsigned subType;
    unsigned offset;
    unsigned nullOffset;
    unsigned length;
};

} // namespace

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

struct Statement::Impl
{
    QString sql;
    NamedParameters params;
    Attachment *attachment = nullptr;
    Firebird::IStatement *statement = nullptr;
    Firebird::IResultSet *cursor = nullptr;
    Firebird::ITransaction *cursorTransaction = nullptr;
    Firebird::IMessageMetadata *outMeta = nullptr;
    QVector<ColumnInfo> columns;
    QHash<QString, int> columnByName;
    std::vector<OutputField> outFields;
    Buffer outBuffer;
    bool hasRow = false;
    std::vector<QVariant> bound; // one entry per position
    QStringList distinctNames;
    QHash<QString, QVector<int>> positionsByName;
    std::vector<unsigned> declaredLength; // bytes, from the prepared statement's parameters
    // The input message layout of the last run; rebuilt only when the bound types change, so a
    // statement run many times with values of the same kinds builds it once.
    std::vector<std::pair<int, unsigned>> inputSignature;
    Firebird::IMessageMetadata *inputMeta = nullptr;
    std::shared_ptr<const bool> attachmentAlive;
    quint64 runs = 0;

    ~Impl() { releaseHandles(); }

    // Lets go of the prepared statement, its cursor and its message layouts. When the attachment
    // has ended its statements are gone on the server, and they are only released.
    void releaseHandles()
    {
        const bool alive = attachmentAlive && *attachmentAlive;
        if (cursor) {
            fb::Status status;
            if (alive)
                cursor->close(&status);
            if (!alive || ((&status)->getState() & Firebird::IStatus::STATE_ERRORS))
                cursor->release();
            cursor = nullptr;
        }
        if (outMeta)
            std::exchange(outMeta, nullptr)->release();
        if (inputMeta)
            std::exchange(inputMeta, nullptr)->release();
        inputSignature.clear();
        if (statement) {
            fb::Status freeStatus;
            if (alive)
                statement->free(&freeStatus);
            if (!alive || ((&freeStatus)->getState() & Firebird::IStatus::STATE_ERRORS))
                statement->release();
            statement = nullptr;
        }
        hasRow = false;
    }

    // Prepares the text on the transaction's attachment: the output layout and the declared
    // lengths of the text parameters.
    void prepare(Transaction &transaction);
    void prepareOutput();
    Firebird::IMessageMetadata *buildInput(fb::Status &status, Buffer &buffer);
    void requireTextFits(unsigned position, const QByteArray &text) const;
    QVariant read(int column, Firebird::ITransaction *transaction) const;
    int requireColumn(const QString &name) const;
};

void Statement::Impl::prepareOutput()
{
    fb::Status status;
    Firebird::IMessageMetadata *meta = statement->getOutputMetadata(&status);
    status.check();
    const unsigned count = meta->getCount(&status);
    status.check();
    Firebird::IMetadataBuilder *builder = meta->getBuilder(&status);
    status.check();
    columns.clear();
    columnByName.clear();
    for (unsigned i = 0; i < count; ++i) {
        ColumnInfo info;
        const char *alias = meta->getAlias(&status, i);
        info.name = QString::fromUtf8(alias && *alias ? alias : meta->getField(&status, i));
        info.nullable = meta->isNullable(&status, i);
        const unsigned type = meta->getType(&status, i) & ~1u;
        const int scale = meta->getScale(&status, i);
        const unsigned length = meta->getLength(&status, i);
        const unsigned charSet = meta->getCharSet(&status, i);
        status.check();
        switch (type) {
        case SQL_TEXT:
        case SQL_VARYING: {
            info.type = ColumnType::Text;
            const int bytesPerChar =
                charSet == kUtf8 ? kUtf8BytesPerChar : (charSet == 0 || charSet == 1 ? 1 : 2);
            info.width = int(length) / bytesPerChar;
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
                info.type = ColumnType::Double;
                builder->setType(&status, i, SQL_DOUBLE);
                builder->setLength(&status, i, sizeof(double));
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
        columnByName.insert(info.name.toUpper(), int(i));
    }
    meta->release();
    outMeta = builder->getMetadata(&status);
    builder->release();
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

Firebird::IMessageMetadata *Statement::Impl::buildInput(fb::Status &status, Buffer &buffer)
{
    const unsigned count = unsigned(bound.size());
    if (count == 0)
        return nullptr;
    enum Kind { Integer, Double, Boolean, Date, Timestamp, Text };
    std::vector<QByteArray> texts(count);
    std::vector<std::pair<int, unsigned>> signature(count);
    for (unsigned i = 0; i < count; ++i) {
        const QVariant &v = bound[i];
        switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Long:
            signature[i] = {Integer, 0};
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            signature[i] = {Double, 0};
            break;
        case QMetaType::Bool:
            signature[i] = {Boolean, 0};
            break;
        case QMetaType::QDate:
            signature[i] = {Date, 0};
            break;
        case QMetaType::QDateTime:
            signature[i] = {Timestamp, 0};
            break;
        default:
            texts[i] = v.isNull() ? QByteArray() : v.toString().toUtf8();
            requireTextFits(i, texts[i]);
            // At least the parameter's declared length, so that texts of other lengths reuse it.
            signature[i] = {Text, qMax(qMax(1u, declaredLength[i]), unsigned(texts[i].size()))};
            break;
        }
    }
    if (!inputMeta || signature != inputSignature) {
        Firebird::IMetadataBuilder *builder = fb::master()->getMetadataBuilder(&status, count);
        status.check();
        for (unsigned i = 0; i < count; ++i) {
            switch (signature[i].first) {
            case Integer:
                builder->setType(&status, i, SQL_INT64 + 1);
                builder->setLength(&status, i, sizeof(ISC_INT64));
                builder->setScale(&status, i, 0);
                break;
            case Double:
                builder->setType(&status, i, SQL_DOUBLE + 1);
                builder->setLength(&status, i, sizeof(double));
                break;
            case Boolean:
                builder->setType(&status, i, SQL_BOOLEAN + 1);
                builder->setLength(&status, i, 1);
                break;
            case Date:
                builder->setType(&status, i, SQL_TYPE_DATE + 1);
                builder->setLength(&status, i, sizeof(ISC_DATE));
                break;
            case Timestamp:
                builder->setType(&status, i, SQL_TIMESTAMP + 1);
                builder->setLength(&status, i, sizeof(ISC_TIMESTAMP));
                break;
            default:
                builder->setType(&status, i, SQL_VARYING + 1);
                builder->setLength(&status, i, signature[i].second);
                builder->setCharSet(&status, i, kUtf8);
                break;
            }
            status.check();
        }
        Firebird::IMessageMetadata *built = builder->getMetadata(&status);
        builder->release();
        status.check();
        if (inputMeta)
            inputMeta->release();
        inputMeta = built;
        inputSignature = std::move(signature);
    }
    Firebird::IMessageMetadata *meta = inputMeta;
    buffer.resize(meta->getMessageLength(&status));
    status.check();
    unsigned char *base = buffer.data();
    for (unsigned i = 0; i < count; ++i) {
        const QVariant &v = bound[i];
        const unsigned offset = meta->getOffset(&status, i);
        const unsigned nullOffset = meta->getNullOffset(&status, i);
        status.check();
        auto *nullFlag = reinterpret_cast<short *>(base + nullOffset);
        *nullFlag = v.isNull() ? -1 : 0;
        if (v.isNull())
            continue;
        unsigned char *p = base + offset;
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Long: {
            const ISC_INT64 x = v.toLongLong();
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case QMetaType::Double:
        case QMetaType::Float: {
            const double x = v.toDouble();
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case QMetaType::Bool:
            *p = v.toBool() ? 1 : 0;
            break;
        case QMetaType::QDate: {
            const QDate d = v.toDate();
            const ISC_DATE x =
                fb::util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            ISC_TIMESTAMP x;
            x.timestamp_date = fb::util()->encodeDate(unsigned(dt.date().year()), unsigned(dt.date().month()),
                                                      unsigned(dt.date().day()));
            const QTime t = dt.time();
            x.timestamp_time = fb::util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()),
                                                      unsigned(t.second()), unsigned(t.msec() * 10));
            std::memcpy(p, &x, sizeof x);
            break;
        }
        default: {
            const auto len = static_cast<unsigned short>(texts[i].size());
            std::memcpy(p, &len, sizeof len);
            std::memcpy(p + sizeof len, texts[i].constData(), len);
            break;
        }
        }
    }
    return meta;
}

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
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        fb::Status status;
        Firebird::IBlob *blob = attachment->handle()->openBlob(&status, transaction, &id, 0, nullptr);
        status.check();
        QByteArray bytes;
        char chunk[16384];
        for (;;) {
            unsigned got = 0;
            const int rc = blob->getSegment(&status, sizeof chunk, chunk, &got);
            if (rc == Firebird::IStatus::RESULT_OK || rc == Firebird::IStatus::RESULT_SEGMENT) {
                bytes.append(chunk, int(got));
                continue;
            }
            break;
        }
        fb::Status closeStatus;
        blob->close(&closeStatus);
        status.check();
        if (f.subType == 1)
            return QString::fromUtf8(bytes);
        return bytes;
    }
    default:
        return QVariant();
    }
}

int Statement::Impl::requireColumn(const QString &name) const
{
    const auto it = columnByName.constFind(name.toUpper());
    if (it == columnByName.constEnd())
        throw FbError(QStringLiteral("Column not found: %1").arg(name));
    return it.value();
}

void Statement::Impl::prepare(Transaction &transaction)
{
    attachment = &transaction.attachment();
    attachmentAlive = attachment->aliveToken();
    fb::Status status;
    const QByteArray text = params.sql.toUtf8();
    statement = attachment->handle()->prepare(&status, transaction.handle(), text.size(), text.constData(), 3,
                                              Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    status.check();
    prepareOutput();
    Firebird::IMessageMetadata *in = statement->getInputMetadata(&status);
    status.check();
    declaredLength.assign(bound.size(), 0);
    const unsigned inCount = in->getCount(&status);
    for (unsigned i = 0; i < inCount && i < declaredLength.size(); ++i) {
        const unsigned type = in->getType(&status, i) & ~1u;
        if (type == SQL_VARYING || type == SQL_TEXT)
            declaredLength[i] = in->getLength(&status, i);
    }
    in->release();
    status.check();
}

Statement::Statement(Transaction &transaction, const QString &sql) : d(std::make_unique<Impl>())
{
    d->sql = sql;
    d->params = NamedParameters::parse(sql);
    for (int i = 0; i < d->params.names.size(); ++i) {
        const QString &n = d->params.names[i];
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
    if (d->attachmentAlive && *d->attachmentAlive)
        return;
    d->releaseHandles();
    d->prepare(transaction);
}

Statement::~Statement() = default;

const QString &Statement::sql() const
{
    return d->sql;
}

QStringList Statement::parameterNames() const
{
    return d->distinctNames;
}

Statement &Statement::bind(const QString &name, const QVariant &value)
{
    const QString key = name.startsWith(u':') ? name.mid(1).toUpper() : name.toUpper();
    const auto it = d->positionsByName.constFind(key);
    if (it == d->positionsByName.constEnd())
        throw FbError(QStringLiteral("The statement has no parameter :%1").arg(key));
    for (int i : it.value())
        d->bound[size_t(i)] = value;
    return *this;
}

void Statement::clearBindings()
{
    for (QVariant &v : d->bound)
        v = QVariant();
}

bool Statement::execute(Transaction &transaction)
{
    close();
    prepareAgainIfDetached(transaction);
    ++d->runs;
    fb::Status status;
    Buffer inBuffer;
    Firebird::IMessageMetadata *inMeta = d->buildInput(status, inBuffer);
    const bool hasOutput = !d->columns.isEmpty();
    d->statement->execute(&status, transaction.handle(), inMeta, inMeta ? inBuffer.data() : nullptr,
                          hasOutput ? d->outMeta : nullptr, hasOutput ? d->outBuffer.data() : nullptr);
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
    d->cursor = d->statement->openCursor(&status, transaction.handle(), inMeta,
                                         inMeta ? inBuffer.data() : nullptr, d->outMeta, 0);
    status.check();
    d->cursorTransaction = transaction.handle();
    d->hasRow = false;
}

bool Statement::next()
{
    if (!d->cursor)
        return false;
    if (!d->attachmentAlive || !*d->attachmentAlive) {
        close();
        throw FbError(QStringLiteral("The connection of the statement has been closed"));
    }
    fb::Status status;
    const int rc = d->cursor->fetchNext(&status, d->outBuffer.data());
    status.check();
    d->hasRow = rc == Firebird::IStatus::RESULT_OK;
    if (!d->hasRow)
        close();
    return d->hasRow;
}

void Statement::close()
{
    if (!d->cursor)
        return;
    Firebird::IResultSet *cursor = std::exchange(d->cursor, nullptr);
    if (!d->attachmentAlive || !*d->attachmentAlive) {
        cursor->release();
        return;
    }
    fb::Status status;
    cursor->close(&status);
    if ((&status)->getState() & Firebird::IStatus::STATE_ERRORS) {
        cursor->release();
        status.check();
    }
}

bool Statement::isOpen() const
{
    return d->cursor != nullptr;
}

quint64 Statement::runCount() const
{
    return d->runs;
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

QVariant Statement::value(int column) const
{
    if (!d->hasRow)
        throw FbError(QStringLiteral("No current row"));
    if (column < 0 || column >= d->columns.size())
        throw FbError(QStringLiteral("Column %1 out of range").arg(column));
    return d->read(column, d->cursorTransaction);
}

QVariant Statement::value(const QString &name) const
{
    return value(d->requireColumn(name));
}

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

double Statement::number(const QString &name) const
{
    const QVariant v = value(name);
    return v.isNull() ? 0.0 : v.toDouble();
}

qint64 Statement::integer(const QString &name) const
{
    const QVariant v = value(name);
    return v.isNull() ? 0 : v.toLongLong();
}

} // namespace data
