// The archive's data paths up to the list lines: selections, the start screen's list and a
// sorted summary list, each as a ratio to reading the same file into memory.
#include "bench/BenchSupport.h"
#include "core/archive/ArchiveFile.h"
#include "core/base/Clock.h"
#include "core/lists/CardLines.h"
#include "core/lists/Selections.h"
#include "widgets/LineListModel.h"

#include <QFont>

namespace {

void ImminentSelection(benchmark::State& state)
{
    const qint64 cards = state.range(0);
    const QString path = Bench::archive(cards);
    const double floor = Bench::floorSeconds(path);
    double best = 1e9;
    for (auto _ : state) {
        Bench::Pass pass(state, best);
        const Selector imminent(Selection::Imminent, Clock::today());
        qint64 found = 0;
        ArchiveFile archive(ArchiveFile::Access::Read, path);
        archive.scan([&](qint64, const RecordView& record) { found += imminent(record); });
        benchmark::DoNotOptimize(found);
    }
    Bench::report(state, best, floor, cards);
}

// The cards of a selection listed as a screen lists them, into a list box, sorted or not.
void listing(benchmark::State& state, bool allImminent, Selection selection, bool sorted)
{
    const qint64 cards = state.range(0);
    const QString path = Bench::archive(cards, allImminent);
    const double floor = Bench::floorSeconds(path);
    LineListModel model(QFont(), nullptr);
    double best = 1e9;
    for (auto _ : state) {
        Bench::Pass pass(state, best);
        CardLines listed = listCardLines(Selector(selection, Clock::today()), path);
        if (sorted)
            model.setSortedLines(std::move(listed.lines));
        else
            model.setLines(std::move(listed.lines));
    }
    Bench::report(state, best, floor, cards);
}

// Every card imminent: the start screen builds every line, in archive order.
void StartScreenList(benchmark::State& state)
{
    listing(state, true, Selection::Imminent, false);
}

void SortedSummaryList(benchmark::State& state)
{
    listing(state, false, Selection::All, true);
}

} // namespace

BENCHMARK(ImminentSelection)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StartScreenList)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SortedSummaryList)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
