#pragma once

#include "core/archive/RecordView.h"
#include "core/base/ByteBlocks.h"
#include "core/export/ExportColumns.h"

#include <QByteArrayView>

#include <array>
#include <vector>

class QCollator;

// The rows of an export grid, stored compactly: each row's trimmed fields as the archive's
// Windows-1252 bytes, side by side in large shared blocks, with the offsets where each ends.
// A grid of the whole archive thus holds little more than the text its cards contain.
class ExportRows final
{
public:
    ExportRows() = default;
    ExportRows(ExportRows&&) noexcept = default;
    ExportRows& operator=(ExportRows&&) noexcept = default;

    qint64 size() const { return qint64(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }

    // Room for count rows to be appended; memory not written is not taken from the system.
    void reserve(qint64 count)
    {
        m_rows.reserve(std::size_t(count));
        m_packedKeys.reserve(std::size_t(count));
    }
    // A row with its number, the number of its card in the archive and the card's fields; the
    // key column too when withKey.
    void append(quint32 number, quint32 card, const RecordView& record, bool withKey);

    // 0 for a row not filled.
    quint32 number(qint64 row) const { return m_rows[std::size_t(row)].number; }
    quint32 card(qint64 row) const { return m_rows[std::size_t(row)].card; }
    // The bytes of text column 1 to 14.
    QByteArrayView bytes(qint64 row, int column) const;
    // The fields a row keeps without showing them, so that everything exported from a grid
    // comes from what the grid holds: the hour, the minute and the days of notice.
    static constexpr std::array<TScheda::Field, 3> HiddenFields = {
        TScheda::OreApp, TScheda::MinutiApp, TScheda::Avviso};
    QByteArrayView hiddenBytes(qint64 row, TScheda::Field field) const;
    // The card as the row holds it, every field trimmed (the key column is no field).
    TScheda shownCard(qint64 row) const;

    // On the key column, ascending in the collation (a prefix first); each row moves whole.
    void sortByKey(const QCollator& collator);

    // The date-and-time key of a card, written at to: year, month and day of its date, then
    // hour and minute; at most LongestKey bytes. Its length.
    static constexpr qsizetype LongestKey = 12;
    static qsizetype writeKey(const RecordView& record, char* to);

private:
    struct Row
    {
        qint64 start = 0;
        quint32 number = 0;
        quint32 card = 0;
        // Where each text column ends, then each hidden field; relative to start.
        std::array<quint16, ExportColumns::TextColumns + HiddenFields.size()> end{};
    };

    Row store(quint32 number, quint32 card, const RecordView& record, bool withKey);
    QByteArrayView keyOf(const Row& row) const;
    QByteArrayView pieceOf(const Row& row, std::size_t index) const;
    void packKey(std::size_t row);

    std::vector<Row> m_rows;
    ByteBlocks m_blocks;
    // The rows' keys packed as integers, while every key so far is digits alone.
    std::vector<quint64> m_packedKeys;
    bool m_keysPacked = true;
};
