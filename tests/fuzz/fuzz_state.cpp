#include "services/caldav/PublishState.h"
#include "tests/fuzz/FuzzChecks.h"

#include <QByteArray>

#include <cstdint>

// A state file of arbitrary bytes, read as a publishing run reads it: whatever it holds, the
// state written again reads back the same.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QUrl collection(QStringLiteral("https://cloud.example.it/dav/prova/agenda/"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const PublishState state = PublishState::fromBytes(collection, bytes);
    require(state.collection == collection, "the state is the calendar's asked for");
    const QByteArray written = state.bytes();
    const PublishState again = PublishState::fromBytes(collection, written);
    require(again.pending == state.pending, "the mark read back");
    require(again.archive == state.archive, "the archive read back");
    require(again.objects == state.objects, "what was sent read back");
    require(again.oldNames == state.oldNames, "what is still to move read back");
    require(again.syncToken == state.syncToken, "the sync token read back");
    require(again.foreign == state.foreign, "the other objects taken in read back");
    require(again.window == state.window, "the series' window read back");
    require(again.conflicts == state.conflicts, "the conflicts read back");
    require(again.bytes() == written, "written twice alike");
    return 0;
}
