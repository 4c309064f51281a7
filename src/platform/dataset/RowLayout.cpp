// Packing a row's values into one block and reading them back.
#include "platform/dataset/RowLayout.h"

#include <cstring>
#include <stdexcept>

namespace platform {

namespace {

// Turns a row of values into one block of bytes and back. The constructor fixes each slot's offset
// from the list of types. pack then measures the texts, allocates the block once and fills it,
// while value finds a slot again from the same offsets. A text stores only where it ends, so
// reading one also needs the end stored by the text slot before it, and both sides must agree on
// the flag bit and the mask below.
constexpr quint32 kWide = 0x80000000u; // the text is in UTF-16
// The low 31 bits hold the end, counted in bytes from the start of the texts; this is also the
// most text bytes a row may have.
constexpr quint32 kEndMask = 0x7fffffffu;

quint32 fixedWidth(FieldType type)
{
    switch (type) {
    case FieldType::Float:
        return sizeof(double);
    case FieldType::Integer:
        return sizeof(qint32);
    case FieldType::Boolean:
        return 1;
    case FieldType::String:
        return sizeof(quint32);
    }
    return 0;
}

bool fitsLatin1(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xff)
            return false;
    return true;
}

// The text of a value without a copy when it holds a QString already.
const QString &textOf(const QVariant &value, QString &converted)
{
    // The reference points into value or into converted, so it holds only until either of them
    // changes.
    if (value.typeId() == QMetaType::QString)
        return *static_cast<const QString *>(value.constData());
    converted = value.toString();
    return converted;
}

template <typename T> T readAt(const uchar *bytes, quint32 offset)
{
    // Offsets are not aligned (a double may follow a one-byte boolean), so the bytes are copied
    // rather than read through a cast pointer.
    T value;
    std::memcpy(&value, bytes + offset, sizeof(T));
    return value;
}

template <typename T> void writeAt(uchar *bytes, quint32 offset, T value)
{
    std::memcpy(bytes + offset, &value, sizeof(T));
}

} // namespace

RowLayout::RowLayout(const std::vector<FieldType> &types)
{
    // Rounded up to whole bytes: 8 slots take 1 byte, 9 take 2.
    m_bitmapBytes = quint32((types.size() + 7) / 8);
    quint32 offset = m_bitmapBytes;
    int previousText = -1;
    // For String, Boolean, Float the bitmap takes 1 byte, the offsets are 1, 5 and 6, and the
    // texts begin at 14.
    for (const FieldType type : types) {
        m_slots.push_back(Slot{type, offset, previousText});
        offset += fixedWidth(type);
        if (type == FieldType::String) {
            previousText = int(m_slots.size()) - 1;
            m_hasTexts = true;
        }
    }
    m_fixedBytes = offset;
}

bool RowLayout::operator==(const RowLayout &other) const
{
    // Offsets and text links follow from the types in order, so comparing the types is enough.
    if (m_slots.size() != other.m_slots.size())
        return false;
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].type != other.m_slots[i].type)
            return false;
    return true;
}

PackedRow RowLayout::pack(const QList<QVariant> &values) const
{
    const int n = slotCount();
    auto valueAt = [&](int slot) -> const QVariant & {
        // Static, because the lambda returns a reference that must outlive the call.
        static const QVariant null;
        return slot < values.size() ? values[slot] : null;
    };

    // The texts' bytes first, to know the block's size.
    quint64 textBytes = 0;
    QString scratch;
    if (m_hasTexts) {
        for (int s = 0; s < n; ++s) {
            const QVariant &v = valueAt(s);
            if (m_slots[s].type != FieldType::String || v.isNull())
                continue;
            const QString &text = textOf(v, scratch);
            textBytes += quint64(text.size()) * (fitsLatin1(text) ? 1 : 2);
        }
        // Checked before the size is narrowed to 32 bits, and it keeps every end clear of the flag
        // bit.
        if (textBytes > kEndMask)
            throw std::length_error("a row's texts exceed the 2 GB a row can hold");
    }

    uchar *bytes = nullptr;
    PackedRow row = PackedRow::allocate(quint32(m_fixedBytes + textBytes), bytes);
    // Null bits are only ever set below, so they must start cleared; the text bytes are all
    // written by the loop.
    std::memset(bytes, 0, m_fixedBytes);
    quint32 textEnd = 0;
    uchar *texts = bytes + m_fixedBytes;
    for (int s = 0; s < n; ++s) {
        const Slot &slot = m_slots[s];
        const QVariant &v = valueAt(s);
        const bool null = v.isNull();
        // Slot 10 is bit 2 of byte 1.
        if (null)
            bytes[s / 8] |= uchar(1u << (s % 8));
        switch (slot.type) {
        case FieldType::Float:
            writeAt<double>(bytes, slot.offset, null ? 0.0 : v.toDouble());
            break;
        case FieldType::Integer:
            writeAt<qint32>(bytes, slot.offset, null ? 0 : v.toInt());
            break;
        case FieldType::Boolean:
            bytes[slot.offset] = !null && v.toBool() ? 1 : 0;
            break;
        case FieldType::String: {
            quint32 wide = 0;
            if (!null) {
                const QString &text = textOf(v, scratch);
                if (fitsLatin1(text)) {
                    for (const QChar c : text)
                        texts[textEnd++] = uchar(c.unicode());
                } else {
                    const quint32 length = quint32(text.size()) * 2;
                    std::memcpy(texts + textEnd, text.utf16(), length);
                    textEnd += length;
                    wide = kWide;
                }
            }
            // Written for a null text too, with the end unchanged, because the next text begins
            // there. Texts "ab", null and two wide characters store ends 2, 2 and 6, the last with
            // kWide set.
            writeAt<quint32>(bytes, slot.offset, textEnd | wide);
            break;
        }
        }
    }
    return row;
}

bool RowLayout::isNull(const PackedRow &row, int slot) const
{
    // A null row is tested first, so its bytes are never looked at.
    return row.isNull() || (row.bytes()[slot / 8] & (1u << (slot % 8))) != 0;
}

QVariant RowLayout::value(const PackedRow &row, int slot) const
{
    if (isNull(row, slot))
        return {};
    const uchar *bytes = row.bytes();
    const Slot &s = m_slots[std::size_t(slot)];
    switch (s.type) {
    case FieldType::Float:
        return readAt<double>(bytes, s.offset);
    case FieldType::Integer:
        return readAt<qint32>(bytes, s.offset);
    case FieldType::Boolean:
        return bytes[s.offset] != 0;
    case FieldType::String: {
        const quint32 end = readAt<quint32>(bytes, s.offset);
        // The mask strips the previous text's own wide flag, which says nothing about this one.
        const quint32 begin =
            s.previousText < 0 ? 0 : readAt<quint32>(bytes, m_slots[std::size_t(s.previousText)].offset) & kEndMask;
        const uchar *text = bytes + m_fixedBytes + begin;
        const qsizetype length = qsizetype((end & kEndMask) - begin);
        if (end & kWide) {
            // The length is in bytes, two per UTF-16 unit; copying also copes with a text that
            // starts at an odd byte.
            QString out(length / 2, Qt::Uninitialized);
            std::memcpy(out.data(), text, std::size_t(length));
            return out;
        }
        return QString::fromLatin1(reinterpret_cast<const char *>(text), length);
    }
    }
    return {};
}

QList<QVariant> RowLayout::unpack(const PackedRow &row) const
{
    QList<QVariant> values(slotCount());
    for (int s = 0; s < slotCount(); ++s)
        values[s] = value(row, s);
    return values;
}

} // namespace platform
