#include "services/caldav/DavListing.h"
#include "tests/fuzz/FuzzChecks.h"

#include <QByteArray>
#include <QStringDecoder>

#include <cstdint>

namespace {

const QString Collection = QStringLiteral("/prova/agenda");

bool isXmlBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

// A calendar server's multi-status answer of arbitrary bytes, read as a publishing run reads
// it. Only an answer read to its end lists anything; what it lists is the collection and its
// own members, each named by one segment; and an answer read to its end, cut by its last byte,
// no longer reads to its end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const DavListing listing = DavListing::parse(bytes, Collection + u'/');
    require(listing.complete || listing.entries.isEmpty(), "an incomplete answer lists nothing");
    for (const DavListing::Entry& entry : listing.entries) {
        require(!entry.name.contains(u'/'), "a member is named by one segment");
        require(entry.name.isEmpty() == (entry.path == Collection), "the collection has no name");
        require(entry.name.isEmpty() || entry.path == Collection + u'/' + entry.name,
                "a member lies in the collection");
    }
    const DavListing again = DavListing::parse(bytes, Collection + u'/');
    require(again.complete == listing.complete && again.entries.size() == listing.entries.size(),
            "the same answer reads the same");

    // The cut is checked on plain UTF-8 answers, whose bytes are their characters' own.
    // Stateless: a sequence left open at the end is an error too, not bytes awaited.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    const bool plain = !utf8.hasError() && decoded.size() <= bytes.size();
    if (!listing.complete || !plain || !bytes.startsWith('<'))
        return 0;
    qsizetype end = bytes.size();
    while (end > 0 && isXmlBlank(bytes[end - 1]))
        --end;
    require(end > 0, "a complete answer has a last character");
    const DavListing cut = DavListing::parse(bytes.left(end - 1), Collection + u'/');
    require(!cut.complete, "an answer cut by its last byte is not complete");
    return 0;
}
