#include "widgets/report/ReportLines.h"

#include <algorithm>
#include <cstring>

QString ReportLines::at(qsizetype line) const
{
    const quint64 entry = m_data->lines[std::size_t(line)];
    const auto length = qsizetype(entry & (WideBit - 1));
    if (length == 0)
        return QString();
    const char* bytes = m_data->bytes.at(qint64(entry >> PlaceShift));
    if (!(entry & WideBit))
        return QString::fromLatin1(bytes, length);
    // The bytes of a wide line need not lie on an even address.
    QString text(length / 2, Qt::Uninitialized);
    std::memcpy(text.data(), bytes, std::size_t(length));
    return text;
}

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
    line = line.first(std::min(line.size(), MaxLength));
    const bool latin1 =
        std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() < 0x100; });
    Data& data = writable();
    if (!latin1) {
        store(data, reinterpret_cast<const char*>(line.utf16()), line.size() * 2, true);
        return;
    }
    qint64 place = 0;
    char* to = line.isEmpty() ? nullptr : data.bytes.reserve(line.size(), &place);
    for (qsizetype i = 0; i < line.size(); ++i)
        to[i] = char(line[i].unicode());
    data.lines.push_back((quint64(place) << PlaceShift) | quint64(line.size()));
}

void ReportLines::appendLatin1(QByteArrayView line)
{
    store(writable(), line.data(), std::min(line.size(), MaxLength), false);
}

void ReportLines::store(Data& data, const char* bytes, qsizetype length, bool wide)
{
    qint64 place = 0;
    if (length > 0)
        std::memcpy(data.bytes.reserve(length, &place), bytes, std::size_t(length));
    data.lines.push_back((quint64(place) << PlaceShift) | (wide ? WideBit : 0) | quint64(length));
}

ReportLines::Data& ReportLines::writable()
{
    if (!m_data) {
        m_data = std::make_shared<Data>();
    } else if (m_data.use_count() > 1) {
        // Shared with a copy: this one goes on with lines of its own.
        auto own = std::make_shared<Data>();
        own->lines.reserve(m_data->lines.size());
        for (const quint64 entry : m_data->lines) {
            const auto length = qsizetype(entry & (WideBit - 1));
            store(*own, length ? m_data->bytes.at(qint64(entry >> PlaceShift)) : nullptr, length,
                  entry & WideBit);
        }
        m_data = std::move(own);
    }
    return *m_data;
}
