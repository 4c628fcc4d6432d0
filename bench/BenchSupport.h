#pragma once

#include <QString>

#include <benchmark/benchmark.h>
#include <chrono>

// Archives of the benchmark runs, made once and kept in a folder of their own, and the floor
// every figure is compared with: reading the same file sequentially into memory.
namespace Bench {

// The archive of that many cards (every card imminent when allImminent), made if missing.
QString archive(qint64 cards, bool allImminent = false);

// Seconds to read the file sequentially into memory: the best of several runs, file cached.
double floorSeconds(const QString& path);

// Times one pass of the measured work inside a benchmark loop, adding it to total.
class Pass final
{
public:
    Pass(benchmark::State& state, double& total)
        : m_state(state)
        , m_total(total)
        , m_start(std::chrono::steady_clock::now())
    {
    }
    ~Pass()
    {
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - m_start;
        m_state.SetIterationTime(spent.count());
        m_total += spent.count();
    }

private:
    benchmark::State& m_state;
    double& m_total;
    std::chrono::steady_clock::time_point m_start;
};

// Reports the mean pass time as a ratio to the floor, and the time per card in microseconds.
void report(benchmark::State& state, double total, double floor, qint64 cards);

} // namespace Bench
