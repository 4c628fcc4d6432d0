#pragma once

#include "core/archive/RecordView.h"
#include "core/base/ByteBlocks.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

// The lines of a list of cards: each card's summary line, kept as the Windows-1252 bytes the
// archive holds, with the number of the card it was built from, so that a picked line leads back
// to exactly that card. A list of a hundred thousand lines thus takes half the memory of texts,
// in a few large blocks; a line becomes text when it is shown.
class CardLineStore final
{
public:
    CardLineStore() = default;
    CardLineStore(CardLineStore&&) noexcept = default;
    CardLineStore& operator=(CardLineStore&&) noexcept = default;

    // The summary line of card number card.
    void append(qint64 card, const RecordView& record);
    // The lines of other after these, taken over without copying them.
    void append(CardLineStore&& other);

    // The same lines, their bytes shared rather than copied: the lines as they stand now, for a
    // reader that keeps them (on any thread) whatever this store does meanwhile.
    CardLineStore snapshot() const;

    qsizetype size() const { return qsizetype(m_lines.size()); }
    bool isEmpty() const { return m_lines.empty(); }

    qint64 card(qsizetype row) const { return m_lines[std::size_t(row)].card; }
    QByteArrayView bytes(qsizetype row) const;
    QString text(qsizetype row) const;
    QStringList texts() const;

    // In the order of every sorted list: calendar order (core/lists/ListOrder.h).
    void sortByListOrder();

    // Where the line's bytes are in m_bytes, shifted past its length (at most 171).
    struct Line
    {
        quint64 placeAndLength = 0;
        qint64 card = 0;
    };

private:
    static constexpr int LengthBits = 16;

    QByteArrayView bytesOf(const Line& line) const;

    std::vector<Line> m_lines;
    ByteBlocks m_bytes;
};
