// The stored values of one data-set row as one block of bytes (laid out by a RowLayout), shared
// by handle: the rows, the change log's starting point and copies of the data set hold the same
// block. A block never changes once made; an edited row gets a new block.
#pragma once

#include <QtGlobal>
#include <atomic>
#include <cstdlib>
#include <new>
#include <utility>

namespace platform {

class PackedRow
{
public:
    PackedRow() = default;
    PackedRow(const PackedRow &other) noexcept : m_block(other.m_block)
    {
        if (m_block)
            m_block->ref.fetch_add(1, std::memory_order_relaxed);
    }
    PackedRow(PackedRow &&other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    PackedRow &operator=(PackedRow other) noexcept
    {
        std::swap(m_block, other.m_block);
        return *this;
    }
    ~PackedRow() { release(); }

    // A block of `size` bytes, not yet written: the maker writes them through `bytes` before it
    // hands the row on.
    static PackedRow allocate(quint32 size, uchar *&bytes)
    {
        void *memory = std::malloc(sizeof(Block) + size);
        if (!memory)
            throw std::bad_alloc();
        PackedRow row;
        row.m_block = new (memory) Block{};
        row.m_block->size = size;
        bytes = row.m_block->bytes();
        return row;
    }

    bool isNull() const { return m_block == nullptr; }
    const uchar *bytes() const { return m_block ? m_block->bytes() : nullptr; }
    // The bytes of the values, without the block's own header.
    quint32 size() const { return m_block ? m_block->size : 0; }
    // The bytes the block takes, its header included.
    static constexpr quint32 headerSize() { return quint32(sizeof(Block)); }
    bool sharesBlockWith(const PackedRow &other) const { return m_block == other.m_block; }

private:
    struct Block
    {
        std::atomic<quint32> ref{1};
        quint32 size = 0;
        uchar *bytes() { return reinterpret_cast<uchar *>(this + 1); }
    };

    void release() noexcept
    {
        if (m_block && m_block->ref.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            m_block->~Block();
            std::free(m_block);
        }
        m_block = nullptr;
    }

    Block *m_block = nullptr;
};

} // namespace platform
