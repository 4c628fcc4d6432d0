#pragma once

#include "core/archive/TScheda.h"

#include <QByteArray>

// A card kept in little memory while many wait to be written: its record as the archive stores
// it (TScheda::encode) without the zeros after each text, each field's length byte and bytes one
// after the other. A card of everyday texts takes some 100 bytes where its record takes 1265.
class PackedCard final
{
public:
    PackedCard() = default;
    explicit PackedCard(const TScheda& card);

    // The whole record, as TScheda::encode writes it.
    void recordInto(char* record) const;
    QByteArray record() const;
    // The card as the record reads (TScheda::decode).
    TScheda card() const;

private:
    QByteArray m_bytes;
};
