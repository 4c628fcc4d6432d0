// Laying out the list report of a list of every card, as the print button does before the print
// dialog appears, as a ratio to reading the same archive into memory.
#include "bench/BenchSupport.h"
#include "core/base/Clock.h"
#include "core/lists/CardLines.h"
#include "core/lists/Selections.h"
#include "screens/print/ListReport.h"

namespace {

void ListReportLayout(benchmark::State& state)
{
    const qint64 cards = state.range(0);
    const QString path = Bench::archive(cards);
    const double floor = Bench::floorSeconds(path);
    const CardLines listed = listCardLines(Selector(Selection::All, Clock::today()), path);
    double best = 1e9;
    int pages = 0;
    for (auto _ : state) {
        Bench::Pass pass(state, best);
        const PreparedReport report = ListReport::prepare(
            QStringLiteral("Riepilogo appuntamenti in archivio"), listed.lines, Clock::today());
        pages = report.pageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
    Bench::report(state, best, floor, cards);
}

} // namespace

BENCHMARK(ListReportLayout)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
