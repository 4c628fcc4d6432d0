#include "core/archive/TScheda.h"

#include "core/archive/RecordView.h"
#include "core/text/ControlCharacters.h"
#include "core/text/Trim.h"
#include "core/text/Windows1252.h"

#include <cstring>

QByteArray TScheda::encode() const
{
    QByteArray record(RecordSize, Qt::Uninitialized);
    encodeInto(record.data());
    return record;
}

void TScheda::encodeInto(char* record) const
{
    std::memset(record, 0, RecordSize);
    for (int f = 0; f < FieldCount; ++f) {
        const Slot slot = Layout[f];
        const QString text = ControlCharacters::blanked(fields[f]);
        const QByteArray bytes = Windows1252::encode(Trim::view(text)).left(slot.capacity);
        record[slot.offset] = static_cast<char>(bytes.size());
        std::memcpy(record + slot.offset + 1, bytes.constData(), bytes.size());
    }
}

TScheda TScheda::decode(QByteArrayView record)
{
    const RecordView view(record);
    TScheda card;
    for (int f = 0; f < FieldCount; ++f)
        card.fields[f] = view.text(Field(f));
    return card;
}
