#pragma once

#include "core/base/ByteBlocks.h"

#include <QChar>
#include <QString>
#include <QStringView>

#include <memory>

// The lines of a text object. Appended lines are kept compactly: a line whose characters are
// all Latin-1 takes one byte a character, any other two, side by side in large blocks rather
// than an allocation a line. Lines may also be read where something else keeps them (a Source),
// so that a list box's lines print without being copied. Copies share the lines until one of
// them changes, so a prepared report holds its template's lines as they are, and a worker may
// read them while the window that made them goes on.
class ReportLines final
{
public:
    // Lines kept elsewhere. They do not change while any report holds them, and may be read
    // from any thread.
    class Source
    {
    public:
        virtual ~Source() = default;
        virtual qsizetype size() const = 0;
        virtual QString at(qsizetype line) const = 0;
    };

    // A longer line keeps its first MaxLength characters: no page is nearly that wide.
    static constexpr qsizetype MaxLength = ByteBlocks::BlockSize / 2;

    ReportLines() = default;
    explicit ReportLines(std::shared_ptr<const Source> source)
        : m_source(std::move(source))
    {
    }

    qsizetype size() const { return m_source ? m_source->size() : 0; }
    bool isEmpty() const { return size() == 0; }
    QString at(qsizetype line) const { return m_source->at(line); }
    // Every line, separator between two.
    QString joined(QChar separator) const;

    // After lines read from a source, the first line appended brings them over to be kept here.
    void append(QStringView line);
    void clear() { m_source.reset(); }

private:
    class Kept;

    Kept& writable();

    std::shared_ptr<const Source> m_source;
};
