// The publishing's plan after one save: the whole archive read and each card's record digested
// against what was sent, only the changed card made into an event; as a ratio to reading the same
// file into memory.
#include "bench/BenchSupport.h"
#include "core/archive/ArchiveFile.h"
#include "services/caldav/DavListing.h"
#include "services/caldav/PublishPlan.h"
#include "services/caldav/PublishState.h"

#include <QDateTime>

namespace {

void PublishPlanAfterOneSave(benchmark::State& state)
{
    const qint64 cards = state.range(0);
    const QString path = Bench::archive(cards);
    // Every card sent and on the server as sent, but one, saved since; the state as a run reads
    // it from its file.
    PublishState sent;
    sent.archive = QStringLiteral("0123456789ab");
    QList<DavListing::Entry> onServer;
    ArchiveFile(ArchiveFile::Access::Read, path).scan([&](qint64 number, const RecordView& view) {
        const QString uid = sent.uid(number);
        const QByteArray etag = '"' + QByteArray::number(number) + '"';
        sent.objects.insert(number, {etag, PublishPlan::digest(number, view.whole())});
        DavListing::Entry entry;
        entry.name = uid + QStringLiteral(".ics");
        entry.etag = etag;
        onServer.append(entry);
    });
    sent.objects[cards / 2].digest = "0";
    sent = PublishState::fromBytes(sent.collection, sent.bytes());
    const QDateTime stamp = QDateTime::currentDateTimeUtc();

    const double floor = Bench::floorSeconds(path);
    double best = 1e9;
    for (auto _ : state) {
        qsizetype steps = 0;
        {
            Bench::Pass pass(state, best);
            const PublishPlan plan = PublishPlan::make(path, sent, onServer, stamp);
            steps = plan.steps.size();
        }
        if (steps != 1) {
            state.SkipWithError("the plan does not send the one card saved");
            return;
        }
    }
    Bench::report(state, best, floor, cards);
}

} // namespace

BENCHMARK(PublishPlanAfterOneSave)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
