#pragma once

#include "core/archive/TScheda.h"

#include <QByteArray>

// Many cards kept in little memory while they wait to be written: each record as the archive
// stores it (TScheda::encode) without the zeros after each text, each field's length byte and
// bytes one after the other, all the cards in one block. A card of everyday texts takes some
// 100 bytes where its record takes 1265.
class PackedCards final
{
public:
    // Keeps the card; where it is kept.
    qint64 add(const TScheda& card);
    // Gives back the room kept for more.
    void squeeze() { m_bytes.squeeze(); }

    // The whole record of the card kept at `at`, as TScheda::encode writes it.
    void recordInto(qint64 at, char* record) const;
    QByteArray record(qint64 at) const;
    // The card as its record reads (TScheda::decode).
    TScheda card(qint64 at) const;

private:
    QByteArray m_bytes;
};
