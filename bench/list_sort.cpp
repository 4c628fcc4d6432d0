// The sort of a summary list alone, apart from the reading of the archive: the lines of every
// card of the benchmark archive, put in calendar order, best of seven.
// Usage: list_sort <cards>
#include "bench/BenchSupport.h"
#include "core/base/Clock.h"
#include "core/lists/CardLines.h"
#include "core/lists/Selections.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: list_sort <cards>\n");
        return 64;
    }
    const qint64 cards = std::atoll(argv[1]);
    const QString path = Bench::archive(cards);
    double best = 1e9;
    for (int pass = 0; pass < 7; ++pass) {
        CardLines listed = listCardLines(Selector(Selection::All, Clock::today()), path);
        Bench::clearProcessorCaches();
        const auto start = std::chrono::steady_clock::now();
        listed.lines.sortByListOrder();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count());
    }
    std::printf("%lld cards: sort %.1f ms\n", static_cast<long long>(cards), best * 1000);
    return 0;
}
