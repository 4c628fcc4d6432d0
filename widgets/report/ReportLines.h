#pragma once

#include "core/base/ByteBlocks.h"

#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

// The lines of a text object, kept compactly: a line whose characters are all Latin-1 (every
// summary line, nearly always) takes one byte a character, any other two, side by side in large
// blocks rather than one allocation a line. Copies share the lines until one of them changes, so
// a prepared report holds its template's lines without copying them, and a worker may read them
// while the window that made them goes on.
class ReportLines final
{
public:
    // A longer line keeps its first MaxLength characters: no page is nearly that wide.
    static constexpr qsizetype MaxLength = ByteBlocks::BlockSize / 2;

    qsizetype size() const { return m_data ? qsizetype(m_data->lines.size()) : 0; }
    bool isEmpty() const { return size() == 0; }
    QString at(qsizetype line) const;
    // Every line, separator between two.
    QString joined(QChar separator) const;

    void append(QStringView line);
    // A line given as one byte a character, each the Latin-1 character of its value.
    void appendLatin1(QByteArrayView line);
    void clear() { m_data.reset(); }

private:
    // Where a line's bytes are, whether they are two a character, and how many there are.
    static constexpr int LengthBits = 22;
    static constexpr quint64 WideBit = quint64(1) << LengthBits;
    static constexpr int PlaceShift = LengthBits + 1;

    struct Data
    {
        std::vector<quint64> lines;
        ByteBlocks bytes;
    };

    Data& writable();
    static void store(Data& data, const char* bytes, qsizetype length, bool wide);

    std::shared_ptr<Data> m_data;
};
