// How the stored values of a data set's rows are packed, one slot per data field: a bit per slot
// for null, then a fixed place per slot (a double in 8 bytes, an integer in 4, a boolean in 1, a
// text as 4 bytes saying where it ends), then the texts one after the other, each in one byte a
// character when every character fits in Latin-1 and in UTF-16 otherwise. Values become QVariants
// only when they are read.
#pragma once

#include "platform/dataset/FieldType.h"
#include "platform/dataset/PackedRow.h"

#include <QList>
#include <QVariant>
#include <vector>

namespace platform {

class RowLayout
{
public:
    RowLayout() = default;
    explicit RowLayout(const std::vector<FieldType> &types);

    int slotCount() const { return int(m_slots.size()); }
    FieldType type(int slot) const { return m_slots[std::size_t(slot)].type; }
    bool operator==(const RowLayout &other) const;

    // One row of values, one per slot (missing ones are null). Each value is taken as its slot's
    // type: a text's characters, a number's value (the data set converts before it stores).
    PackedRow pack(const QList<QVariant> &values) const;
    // The value of one slot (a null QVariant for null, and for every slot of a null row), typed
    // as the slot: QString, double, int or bool.
    QVariant value(const PackedRow &row, int slot) const;
    bool isNull(const PackedRow &row, int slot) const;
    QList<QVariant> unpack(const PackedRow &row) const;

private:
    struct Slot
    {
        FieldType type;
        quint32 offset;   // of its fixed place in the block
        int previousText; // the text slot before it, whose end is where its text begins; -1: none
    };

    std::vector<Slot> m_slots;
    quint32 m_bitmapBytes = 0;
    quint32 m_fixedBytes = 0; // the null bits and the fixed places: where the texts begin
    bool m_hasTexts = false;
};

} // namespace platform
