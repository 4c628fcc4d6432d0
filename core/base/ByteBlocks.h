#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

// Many short texts kept side by side in large blocks: one allocation per block, not per text,
// and no room taken around each. A text never spans two blocks, and a place once given stays
// valid until the store goes.
class ByteBlocks final
{
public:
    static constexpr qint64 BlockBits = 20;
    static constexpr qint64 BlockSize = qint64(1) << BlockBits;

    // Room for length bytes, at most a block; *place is where they will be found.
    char* reserve(qsizetype length, qint64* place)
    {
        if (m_blocks.empty() || m_used + length > BlockSize) {
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(BlockSize));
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

    const char* at(qint64 place) const
    {
        return m_blocks[std::size_t(place >> BlockBits)].get() + (place & (BlockSize - 1));
    }

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    qint64 m_used = 0; // bytes taken in the last block
};
