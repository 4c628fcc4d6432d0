#pragma once

#include "core/archive/TScheda.h"
#include "core/text/Trim.h"
#include "core/text/Windows1252.h"

#include <QByteArrayView>

// A look at one record's bytes without decoding it: a scan reads only the fields it needs.
class RecordView final
{
public:
    explicit RecordView(QByteArrayView record)
        : m_record(record)
    {
    }

    // The stored bytes of a field, at most its capacity, not trimmed.
    QByteArrayView raw(TScheda::Field f) const
    {
        const TScheda::Slot slot = TScheda::Layout[f];
        const auto length = static_cast<unsigned char>(m_record[slot.offset]);
        return m_record.sliced(slot.offset + 1, qMin<qsizetype>(length, slot.capacity));
    }

    // The field's bytes, trimmed; a Windows-1252 byte of code 32 or lower is such a character.
    QByteArrayView bytes(TScheda::Field f) const { return Trim::view(raw(f)); }

    QString text(TScheda::Field f) const { return Windows1252::decode(bytes(f)); }

    TScheda card() const { return TScheda::decode(m_record); }
    // The record's 1265 bytes as stored.
    QByteArrayView whole() const { return m_record; }

    // A free slot: the record of a deleted card, every field empty (the card editor writes it as
    // all zero bytes). It keeps the numbers of the cards after it and belongs to no list.
    bool isFree() const
    {
        for (const TScheda::Slot slot : TScheda::Layout) {
            if (m_record[slot.offset] != 0)
                return false;
        }
        return true;
    }

private:
    QByteArrayView m_record;
};
