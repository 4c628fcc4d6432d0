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

    // A free slot: the record of a deleted card, every field empty as it reads (the store writes
    // it as all zero bytes). It keeps the numbers of the cards after it and belongs to no list.
    // The one rule of it, on the record and on a card as read: a record is free exactly when
    // the card it decodes to is.
    bool isFree() const
    {
        for (int f = 0; f < TScheda::FieldCount; ++f) {
            if (!bytes(TScheda::Field(f)).isEmpty())
                return false;
        }
        return true;
    }
    static bool isFree(const TScheda& card)
    {
        for (const QString& field : card.fields) {
            if (!Trim::view(field).isEmpty())
                return false;
        }
        return true;
    }

private:
    QByteArrayView m_record;
};
