#include "bench/BenchSupport.h"

#include "bench/ArchiveGenerator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>
#include <vector>

namespace Bench {

namespace {

double readOnce(const QString& path, std::vector<char>& into)
{
    clearProcessorCaches();
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY);
    std::size_t done = 0;
    for (;;) {
        if (into.size() < done + (1 << 20))
            into.resize(done + (1 << 20));
        const ssize_t got = ::read(fd, into.data() + done, 1 << 20);
        if (got <= 0)
            break;
        done += std::size_t(got);
    }
    ::close(fd);
    benchmark::DoNotOptimize(into.data());
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return spent.count();
}

} // namespace

QString dataFolder()
{
    const QByteArray overridden = qgetenv("ORBELIA_BENCH_DATA");
    const QString path = overridden.isEmpty() ? QDir::tempPath() + QStringLiteral("/orbelia-bench")
                                              : QString::fromLocal8Bit(overridden);
    QDir().mkpath(path);
    return path;
}

void clearProcessorCaches()
{
    static std::vector<char> buffer(96 << 20);
    static char value = 0;
    std::fill(buffer.begin(), buffer.end(), ++value);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
    malloc_trim(0);
}

QString archive(qint64 cards, bool allImminent)
{
    const QString path = QStringLiteral("%1/archive-%2%3.pro")
                             .arg(dataFolder())
                             .arg(cards)
                             .arg(allImminent ? QStringLiteral("-imminent") : QString());
    if (QFileInfo(path).size() != cards * 1265) {
        ArchiveGenerator::Options options;
        options.cards = cards;
        if (allImminent)
            options.imminentShare = 1.0;
        if (!ArchiveGenerator::write(path, options))
            qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

double floorSeconds(const QString& path)
{
    std::vector<char> buffer;
    readOnce(path, buffer); // into the page cache
    double best = 1e9;
    for (int i = 0; i < 7; ++i)
        best = std::min(best, readOnce(path, buffer));
    return best;
}

void report(benchmark::State& state, double best, double floor, qint64 cards)
{
    state.counters["floor_ms"] = floor * 1000;
    state.counters["ratio"] = best / floor;
    state.counters["us_per_card"] = best * 1e6 / double(cards);
}

} // namespace Bench

bool Bench::placeArchive(const QString& archive, const QString& path)
{
    return ::link(QFile::encodeName(archive).constData(), QFile::encodeName(path).constData()) ==
               0 ||
           QFile::copy(archive, path);
}
