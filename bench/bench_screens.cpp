// The data paths of the grids, the advanced search and the export, each as a ratio to a floor
// measured in the same run.
#include "bench/BenchSupport.h"
#include "core/base/Clock.h"
#include "core/export/ExportGridFiller.h"
#include "core/export/ExportGridModel.h"
#include "core/export/SpreadsheetWriter.h"
#include "core/lists/CardLines.h"
#include "core/lists/SearchCriteria.h"
#include "services/calendar/CalendarFile.h"
#include "widgets/LineListModel.h"

#include <QFile>
#include <QFont>

namespace {

void fillGrid(benchmark::State& state, ExportScreen screen, bool allImminent)
{
    const qint64 cards = state.range(0);
    const QString path = Bench::archive(cards, allImminent);
    const double floor = Bench::floorSeconds(path);
    const ExportProfile& profile = ExportProfile::of(screen);
    double best = 1e9;
    for (auto _ : state) {
        Bench::Pass pass(state, best);
        ExportGridModel model(profile, nullptr);
        model.setRows(ExportGridFiller::fill(profile, Clock::today(), Clock::today(), path));
        benchmark::DoNotOptimize(model.rows());
    }
    Bench::report(state, best, floor, cards);
}

void WholeArchiveGrid(benchmark::State& state)
{
    fillGrid(state, ExportScreen::Archive, false);
}

// Every card imminent: the grid holds them all, sorted by key.
void ImminentGridSorted(benchmark::State& state)
{
    fillGrid(state, ExportScreen::Imminent, true);
}

// Ten criteria, each with visible characters, that many cards meet.
void AdvancedSearch(benchmark::State& state)
{
    const qint64 cards = state.range(0);
    const QString path = Bench::archive(cards);
    const double floor = Bench::floorSeconds(path);
    SearchCriteria criteria;
    criteria.add(TScheda::Data, QStringLiteral("/20"));
    criteria.add(TScheda::Ora, QStringLiteral(":"));
    criteria.add(TScheda::Tipologia, QStringLiteral("i"));
    criteria.add(TScheda::Causale, QStringLiteral("e"));
    criteria.add(TScheda::Dettagli, QStringLiteral("scheda"));
    criteria.add(TScheda::Contatto, QStringLiteral("o"));
    criteria.add(TScheda::Tel, QStringLiteral("0"));
    criteria.add(TScheda::Cel, QStringLiteral("3"));
    criteria.add(TScheda::Luogo, QStringLiteral("a"));
    criteria.add(TScheda::Note, QStringLiteral("r"));
    LineListModel model(QFont(), nullptr);
    double best = 1e9;
    for (auto _ : state) {
        Bench::Pass pass(state, best);
        CardLines found =
            listCardLines([&](const RecordView& record) { return criteria.matches(record); }, path);
        model.setSortedLines(std::move(found.lines));
    }
    Bench::report(state, best, floor, cards);
    state.counters["found"] = double(model.rowCount());
}

// The floor of an export: the same number of bytes through one buffered stream.
double writeFloorSeconds(const QString& path, qint64 bytes)
{
    const QByteArray block(1 << 18, 'x');
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        Bench::clearProcessorCaches();
        const auto start = std::chrono::steady_clock::now();
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (qint64 done = 0; done < bytes; done += block.size())
            file.write(block.constData(), qMin<qint64>(block.size(), bytes - done));
        file.close();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count());
    }
    return best;
}

void ExportWholeArchive(benchmark::State& state)
{
    const qint64 cards = state.range(0);
    const ExportProfile& profile = ExportProfile::of(ExportScreen::Archive);
    ExportGridModel model(profile, nullptr);
    model.setRows(
        ExportGridFiller::fill(profile, Clock::today(), Clock::today(), Bench::archive(cards)));
    const QString out = Bench::dataFolder() + QStringLiteral("/export.xls");
    {
        QFile file(out);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            !SpreadsheetWriter::write(&file, profile.worksheetName, profile.exportedColumns(),
                                      model)) {
            state.SkipWithError("cannot write the export file");
            return;
        }
    }
    const double floor = writeFloorSeconds(out, QFile(out).size());
    double best = 1e9;
    for (auto _ : state) {
        Bench::Pass pass(state, best);
        QFile file(out);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        SpreadsheetWriter::write(&file, profile.worksheetName, profile.exportedColumns(), model);
    }
    Bench::report(state, best, floor, cards);
}

// The whole-archive grid's calendar file, against its spreadsheet file written in the same run:
// the floor is the best of several spreadsheet files, the pass a calendar file of the same rows,
// written as the export writes it (every card as the grid shows it, on every core).
void CalendarBesideSpreadsheet(benchmark::State& state)
{
    const qint64 cards = state.range(0);
    const ExportProfile& profile = ExportProfile::of(ExportScreen::Archive);
    ExportGridModel model(profile, nullptr);
    model.setRows(
        ExportGridFiller::fill(profile, Clock::today(), Clock::today(), Bench::archive(cards)));
    const QString spreadsheet = Bench::dataFolder() + QStringLiteral("/beside.xls");
    double floor = 1e9;
    for (int i = 0; i < 5; ++i) {
        Bench::clearProcessorCaches();
        const auto start = std::chrono::steady_clock::now();
        QFile file(spreadsheet);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        SpreadsheetWriter::write(&file, profile.worksheetName, profile.exportedColumns(), model);
        file.close();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        floor = std::min(floor, spent.count());
    }
    const ExportRows& rows = *model.rowsShown();
    const CalendarFile::EntryAt at = [&rows](qint64 row, CalendarFile::Entry& entry) {
        if (rows.card(row) == 0)
            return false;
        entry.number = rows.card(row);
        entry.card = rows.shownCard(row);
        return true;
    };
    const QString calendar = Bench::dataFolder() + QStringLiteral("/beside.ics");
    double best = 1e9;
    for (auto _ : state) {
        Bench::Pass pass(state, best);
        QFile file(calendar);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        CalendarFile::write(&file, rows.size(), at, Clock::now());
    }
    Bench::report(state, best, floor, cards);
    state.counters["ics_MB"] = double(QFile(calendar).size()) / 1e6;
    state.counters["xls_MB"] = double(QFile(spreadsheet).size()) / 1e6;
}

} // namespace

#define ORBELIA_SIZES                                                                              \
    ->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)
BENCHMARK(WholeArchiveGrid) ORBELIA_SIZES;
BENCHMARK(ImminentGridSorted) ORBELIA_SIZES;
BENCHMARK(AdvancedSearch) ORBELIA_SIZES;
BENCHMARK(ExportWholeArchive) ORBELIA_SIZES;
BENCHMARK(CalendarBesideSpreadsheet) ORBELIA_SIZES;
