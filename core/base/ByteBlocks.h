#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

// Many short texts kept side by side in large blocks: one allocation per block, not per text,
// and no room taken around each. A text never spans two blocks, and a place once given stays
// valid until the store goes, and its block until the last store sharing it goes.
class ByteBlocks final
{
public:
    static constexpr qint64 BlockBits = 20;
    static constexpr qint64 BlockSize = qint64(1) << BlockBits;

    ByteBlocks() = default;
    ByteBlocks(ByteBlocks&&) noexcept = default;
    ByteBlocks& operator=(ByteBlocks&&) noexcept = default;
    // Two stores filling one block would write over each other: share() is the only copy.
    ByteBlocks(const ByteBlocks&) = delete;
    ByteBlocks& operator=(const ByteBlocks&) = delete;

    // Room for length bytes, at most a block; *place is where they will be found.
    char* reserve(qsizetype length, qint64* place)
    {
        if (m_blocks.empty() || m_used + length > BlockSize) {
            m_blocks.push_back(std::make_shared_for_overwrite<char[]>(BlockSize));
            m_used = 0;
        }
        *place = (qint64(m_blocks.size() - 1) << BlockBits) + m_used;
        char* const to = m_blocks.back().get() + m_used;
        m_used += length;
        return to;
    }

    // Takes over the blocks of other after its own; a place there becomes base + that place,
    // with base what this returns.
    qint64 adopt(ByteBlocks&& other)
    {
        const qint64 base = qint64(m_blocks.size()) << BlockBits;
        if (other.m_blocks.empty())
            return base;
        for (auto& block : other.m_blocks)
            m_blocks.push_back(std::move(block));
        m_used = other.m_used;
        other.m_blocks.clear();
        other.m_used = 0;
        return base;
    }

    // A store that finds every place given so far in the same blocks, none of them copied. Both
    // may go on: this one fills its last block further, the copy starts a block of its own, so
    // that neither writes where the other reads.
    ByteBlocks share() const
    {
        ByteBlocks copy;
        copy.m_blocks = m_blocks;
        copy.m_used = BlockSize;
        return copy;
    }

    const char* at(qint64 place) const
    {
        return m_blocks[std::size_t(place >> BlockBits)].get() + (place & (BlockSize - 1));
    }

private:
    std::vector<std::shared_ptr<char[]>> m_blocks;
    qint64 m_used = 0; // bytes taken in the last block
};
