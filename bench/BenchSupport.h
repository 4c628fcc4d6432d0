#pragma once

#include <QString>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

// Archives of the benchmark runs, made once and kept in a folder of their own, and the floor
// every figure is compared with: reading the same file sequentially into memory.
namespace Bench {

// The folder of the benchmark runs' files: $ORBELIA_BENCH_DATA, or orbelia-bench in the temporary
// folder; made if missing.
QString dataFolder();

// The archive of that many cards (every card imminent when allImminent), made if missing.
QString archive(qint64 cards, bool allImminent = false);

// Places `archive` at `path` (a program's folder of a run): a second name of the same file where
// the file system allows it, else a copy. False when neither can be made.
bool placeArchive(const QString& archive, const QString& path);

// Seconds to read the file sequentially into memory: the best of several runs, file cached,
// measured afresh for each benchmark so that both see the machine in the same state.
double floorSeconds(const QString& path);

// Empties the processor's caches by writing over a buffer twice their size, and hands the memory
// the last pass freed back to the system. Every pass and every floor run starts so, as a screen
// opens: on an archive that is in memory but not in the caches, with memory it takes afresh. A
// small archive read again and again would otherwise be measured from the cache, and its lines
// built in memory the allocator kept from the pass before.
void clearProcessorCaches();

// Times one pass of the measured work inside a benchmark loop, keeping the best pass in best.
class Pass final
{
public:
    Pass(benchmark::State& state, double& best)
        : m_state(state)
        , m_best(best)
        , m_start((clearProcessorCaches(), std::chrono::steady_clock::now()))
    {
    }
    ~Pass()
    {
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - m_start;
        m_state.SetIterationTime(spent.count());
        m_best = std::min(m_best, spent.count());
    }

private:
    benchmark::State& m_state;
    double& m_best;
    std::chrono::steady_clock::time_point m_start;
};

// Reports the best pass as a ratio to the floor (the best of its own runs), and the best pass's
// time per card in microseconds: best against best holds on a machine whose speed wanders.
void report(benchmark::State& state, double best, double floor, qint64 cards);

} // namespace Bench
