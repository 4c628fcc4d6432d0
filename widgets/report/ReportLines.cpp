#include "widgets/report/ReportLines.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The lines appended, in large blocks.
class ReportLines::Kept final : public ReportLines::Source
{
public:
    qsizetype size() const override { return qsizetype(m_lines.size()); }

    QString at(qsizetype line) const override
    {
        const quint64 entry = m_lines[std::size_t(line)];
        const auto length = qsizetype(entry & (WideBit - 1));
        if (length == 0)
            return QString();
        const char* bytes = m_bytes.at(qint64(entry >> PlaceShift));
        if (!(entry & WideBit))
            return QString::fromLatin1(bytes, length);
        // The bytes of a wide line need not lie on an even address.
        QString text(length / 2, Qt::Uninitialized);
        std::memcpy(text.data(), bytes, std::size_t(length));
        return text;
    }

    void append(QStringView line)
    {
        line = line.first(std::min(line.size(), MaxLength));
        const bool latin1 =
            std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() < 0x100; });
        const qsizetype length = latin1 ? line.size() : line.size() * 2;
        qint64 place = 0;
        if (length > 0) {
            char* to = m_bytes.reserve(length, &place);
            if (latin1)
                std::transform(line.begin(), line.end(), to,
                               [](QChar c) { return char(c.unicode()); });
            else
                std::memcpy(to, line.utf16(), std::size_t(length));
        }
        m_lines.push_back((quint64(place) << PlaceShift) | (latin1 ? 0 : WideBit) |
                          quint64(length));
    }

private:
    // Where a line's bytes are, whether they are two a character, and how many there are.
    static constexpr int LengthBits = 22;
    static constexpr quint64 WideBit = quint64(1) << LengthBits;
    static constexpr int PlaceShift = LengthBits + 1;

    std::vector<quint64> m_lines;
    ByteBlocks m_bytes;
};

QString ReportLines::joined(QChar separator) const
{
    QString all;
    for (qsizetype line = 0; line < size(); ++line) {
        if (line > 0)
            all += separator;
        all += at(line);
    }
    return all;
}

void ReportLines::append(QStringView line)
{
    writable().append(line);
}

ReportLines::Kept& ReportLines::writable()
{
    // Lines kept here and held by no copy may simply grow; otherwise these lines go on with a
    // store of their own.
    if (m_source.use_count() == 1)
        if (const auto* kept = dynamic_cast<const Kept*>(m_source.get()))
            return const_cast<Kept&>(*kept);
    auto own = std::make_shared<Kept>();
    for (qsizetype line = 0; line < size(); ++line)
        own->append(at(line));
    m_source = own;
    return *own;
}
