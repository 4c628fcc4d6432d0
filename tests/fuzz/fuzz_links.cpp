#include "services/calendar/CardLinks.h"
#include "tests/fuzz/FuzzChecks.h"

#include <QByteArray>

#include <cstdint>

// A links file of arbitrary bytes, read as a run and an import read it: only a whole file of
// links reads, and what reads, written again, reads back the same and writes the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<CardLinks> links = CardLinks::fromBytes(bytes);
    if (!links)
        return 0;
    for (auto it = links->all().constBegin(); it != links->all().constEnd(); ++it) {
        require(it->card >= 1 && !it.key().uid.isEmpty(), "a link names an appointment and a card");
        require(links->keyOf(it->card) == it.key(), "one appointment to a card");
    }
    const QByteArray written = links->bytes();
    const std::optional<CardLinks> again = CardLinks::fromBytes(written);
    require(again.has_value(), "the links written read");
    require(again->all() == links->all(), "the links read back");
    require(again->bytes() == written, "written twice alike");
    return 0;
}
