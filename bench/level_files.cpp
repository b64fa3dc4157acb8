// Digital level files: 200,000-line Leica and Zeiss files read into set-ups against reading their
// bytes alone (goal: at most 10 times the bytes' time); WriteAll of 50,000 set-ups, one level run
// each, against the import writer writing 50,000 points (bench/import_points.cpp's loop; goal: at
// least half its rows per second); and a 10,000-row review grid ticked by a header click and one
// box. Processor time.
#include "BenchProject.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tFileImport.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tSelectionSet.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/WinUser.h"
#include "survey/imports/level/tLeicaLevelFileReader.h"
#include "survey/imports/level/tLevelFileImportDialog.h"
#include "survey/imports/level/tLevelImportGrid.h"
#include "survey/imports/level/tLevelObsWriter.h"
#include "survey/imports/level/tZeissLevelFileReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Counts the header line too: both file builders write one header and then loop i from 1 to kLines
// - 1, so a file holds 199,999 sights.
constexpr long kLines = 200000;
constexpr long kSetups = 50000;

// Seconds of processor time used by the whole process, all its threads together; time spent
// blocked on the disk is not in it. Only the difference of two calls means anything.
double Cpu()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// One 16-character word: a six-character head, the sign, eight zero-padded digits and the space
// that parts it from the next, so Word("32...0", 20001) gives "32...0+00020001 ". A value of nine
// digits or more would widen the word.
std::string Word(const char* head, long value)
{
    char b[32];
    std::snprintf(b, sizeof b, "%s+%08ld ", head, value);
    return b;
}

// The process id keeps two runs at the same time from writing each other's files.
std::string Temp(const char* stem)
{
    return (std::filesystem::temp_directory_path() / (std::string(stem) + std::to_string(::getpid()))).string();
}

// Alternating backsights and foresights over turning points P1, P2, ...
const std::string& LeicaFile()
{
    // Filled by the first call, so the bytes benchmark and the reader benchmark share one file.
    // The callers pass LeicaFile() as an argument, which puts the writing before the timed loop.
    static std::string path;
    if (!path.empty()) return path;
    path = Temp("bench_level_leica_");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // Characters 7 to 14 are the eight digits after the sign; replacing them turns
    // "410001+00000000 " into "410001+?......1 " and keeps the word's width.
    std::fputs((Word("410001", 0).replace(7, 8, "?......1") + "\r\n").c_str(), f);
    for (long i = 1; i < kLines; ++i) {
        const long point = (i + 1) / 2;
        char name[16];
        std::snprintf(name, sizeof name, "%08ld", point);
        std::fprintf(f, "110001+%s %s%s\r\n", name, Word("32...0", 20000 + i % 100).c_str(),
                     Word(i % 2 ? "331..0" : "332..0", 1000 + i % 500).c_str());
    }
    std::fclose(f);
    return path;
}

const std::string& ZeissFile()
{
    static std::string path;
    if (!path.empty()) return path;
    path = Temp("bench_level_zeiss_");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // The nine empty strings pad the three value blocks, so the header has the columns of the
    // sight lines below: the text block is 31 characters wide in both formats (4 + 21 + 6 here, 4
    // + 8 + 18 + 1 there).
    std::fprintf(f, "For M5|Adr %5d|TO  %-21s      |%-2s %14s %-4s|%-2s %14s %-4s|%-2s %14s %-4s| \r\n", 1,
                 "Start-Line BF", "", "", "", "", "", "", "", "", "");
    for (long i = 1; i < kLines; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "P%ld", (i + 1) / 2);
        char reading[32], distance[32];
        std::snprintf(reading, sizeof reading, "%.5f", 1.0 + 0.001 * static_cast<double>(i % 500));
        std::snprintf(distance, sizeof distance, "%.3f", 20.0 + 0.01 * static_cast<double>(i % 100));
        std::fprintf(f, "For M5|Adr %5ld|KD1 %8s%-18s |%-2s %14s %-4s|%-2s %14s %-4s|%-2s %14s %-4s| \r\n",
                     i % 100000, name, "", i % 2 ? "Rb" : "Rf", reading, "m", "HD", distance, "m", "", "", "");
    }
    std::fclose(f);
    return path;
}

// Loads the resources once per process. Several benchmarks call this, and the library calls a
// benchmark function again while it settles the number of iterations; the flag keeps the extension
// from being added each time.
void Setup()
{
    static bool done = false;
    if (done) return;
    done = true;
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
    CUiResources::LoadLibrary("mossel/Mossel");
}

// Mean seconds of the plain read, 0 for Leica and 1 for Zeiss. Bytes sets it and Read divides by
// it, so it stays zero when a filter leaves the bytes benchmark out.
double gBytesSeconds[2] = {0, 0};

void Bytes(benchmark::State& state, const std::string& path, int which)
{
    double seconds = 0;
    for (auto _ : state) {
        const double start = Cpu();
        std::FILE* f = std::fopen(path.c_str(), "rb");
        // Longer than any line of either file (50 characters for a Leica sight, 121 for a Zeiss
        // one), so each fgets takes one whole line and the count is of lines.
        char buffer[256];
        long lines = 0;
        while (std::fgets(buffer, sizeof buffer, f)) ++lines;
        std::fclose(f);
        benchmark::DoNotOptimize(lines);
        seconds += Cpu() - start;
    }
    gBytesSeconds[which] = seconds / static_cast<double>(state.iterations());
}

// Reader, writer and reporter are made anew in each iteration, so set-ups do not pile up from one
// to the next. Their construction is inside the measured time; their destruction comes after the
// clock is read and is not in the ratio. WriteAll is not called, so this needs no project.
template <class Reader>
void Read(benchmark::State& state, const std::string& path, int which)
{
    Setup();
    double seconds = 0;
    std::size_t setups = 0;
    for (auto _ : state) {
        const double start = Cpu();
        tImportReporter reporter;
        tLevelObsWriter writer(&reporter, nullptr);
        Reader reader(nullptr);
        if (!reader.Read(tString(path.c_str()), &reporter, writer)) state.SkipWithError("the file was refused");
        setups = writer.Setups().size();
        seconds += Cpu() - start;
    }
    state.counters["setups"] = static_cast<double>(setups);
    if (gBytesSeconds[which] > 0)
        state.counters["of bytes"] = seconds / static_cast<double>(state.iterations()) / gBytesSeconds[which];
}

void BM_LeicaBytes(benchmark::State& state) { Bytes(state, LeicaFile(), 0); }
void BM_LeicaSetups(benchmark::State& state) { Read<tLeicaLevelFileReader>(state, LeicaFile(), 0); }
void BM_ZeissBytes(benchmark::State& state) { Bytes(state, ZeissFile(), 1); }
void BM_ZeissSetups(benchmark::State& state) { Read<tZeissLevelFileReader>(state, ZeissFile(), 1); }

// Rows per second of the import writer, left for BM_WriteAll to compare with; zero until the peer
// has run.
double gPeerRate = 0;

void BM_ImportWriterPeer(benchmark::State& state)
{
    Setup();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<BenchProject>("level_peer");
        tSelectionSet imported;
        state.ResumeTiming();
        // The braces end the writer's life before the clock is read again, so whatever its
        // destructor does counts as part of the writing.
        const double start = Cpu();
        {
            tImportWriter writer(1, &imported);
            tZorPointTbl point;
            tNECoordinateTbl coordinate;
            for (long i = 0; i < kSetups; ++i) {
                writer.Initialise(point);
                // Names run from PT1 to PT50000 without a repeat, so no point shares its name with
                // an earlier one.
                std::snprintf(point.Name, sizeof point.Name, "PT%ld", i + 1);
                writer.Initialise(coordinate);
                coordinate.Northing = 5000.0 + 0.5 * static_cast<double>(i);
                coordinate.Easting = 2000.0;
                coordinate.Elevation = 100.0;
                writer.FindOrCreate(coordinate, point);
            }
            writer.Finish();
        }
        seconds += Cpu() - start;
        state.PauseTiming();
        // Taken down here while the timer is paused; left to the end of the loop body, it would
        // fall after ResumeTiming.
        project.reset();
        state.ResumeTiming();
    }
    gPeerRate = static_cast<double>(kSetups) * static_cast<double>(state.iterations()) / seconds;
    state.counters["rows/s"] = gPeerRate;
}

// The line P1 .. P50001: each set-up a backsight to the last foresight, every sight ticked.
void Line(tLevelObsWriter& writer, long setups)
{
    for (long i = 0; i < setups; ++i) {
        // Only the first set-up starts a run; the others continue it. With i = 0 the sights are P1
        // and P2, with i = 1 they are P2 and P3, and each set-up rises 1.5 - 1.25 = 0.25.
        if (i == 0) writer.StartRun(100.0);
        else writer.NewSetup();
        tLevelFileRecord b, f;
        b.name = ("P" + std::to_string(i + 1)).c_str();
        b.side = lsBacksight;
        b.reading = 1.5;
        b.distance = 20.0;
        f.name = ("P" + std::to_string(i + 2)).c_str();
        f.side = lsForesight;
        f.reading = 1.25;
        f.distance = 20.0;
        writer.AddObservation(b);
        writer.AddObservation(f);
        // The last set-up is the one the two calls above have just filled, so this must come
        // before the next NewSetup.
        for (const auto& o : writer.Setups().back()->Observations()) o->use = 1;
    }
}

void BM_WriteAll(benchmark::State& state)
{
    Setup();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<BenchProject>("level_write");
        tSelectionSet imported;
        tImportReporter reporter;
        // Held by pointer so that it can be destroyed in the paused part, ahead of the project.
        // The reporter and the selection set it points to are declared earlier and outlive it.
        auto writer = std::make_unique<tLevelObsWriter>(&reporter, &imported);
        Line(*writer, kSetups);
        state.ResumeTiming();
        const double start = Cpu();
        if (writer->WriteAll() != 0) state.SkipWithError(reporter.Text().c_str());
        seconds += Cpu() - start;
        state.PauseTiming();
        writer.reset();
        project.reset();
        state.ResumeTiming();
    }
    const double rate = static_cast<double>(kSetups) * static_cast<double>(state.iterations()) / seconds;
    state.counters["runs/s"] = rate;
    if (gPeerRate > 0) state.counters["of peer"] = rate / gPeerRate;
}

void BM_GridHeaderClickAndOneBox(benchmark::State& state)
{
    Setup();
    auto project = std::make_unique<BenchProject>("level_grid");
    tImportReporter reporter;
    tLevelObsWriter writer(&reporter, nullptr);
    Line(writer, 5000);  // 10,000 rows
    CScriptedFrontEnd front;
    CFrontEndScope scope(front);
    for (auto _ : state) {
        state.PauseTiming();
        double seconds = 0;
        // Queued before DoModal, which runs it with the dialog open; it writes to seconds by
        // reference, and that variable is still alive then.
        front.Add([&](CWnd& w) {
            auto& d = dynamic_cast<tLevelFileImportDialog&>(w);
            tLevelImportGrid& g = d.Grid();
            // The cell is scrolled into view before its rectangle is asked for, since scrolling
            // moves it. The result is the cell's centre packed as a mouse message carries it.
            // These calls are made inside the timed stretch.
            auto at = [&](ROWCOL row, ROWCOL col) {
                g.ScrollCellInView(row, col);
                const CRect r = g.CalcRectFromRowCol(row, col);
                return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            };
            const double start = Cpu();
            g.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(0, tLevelImportGrid::kCheck));
            g.SendMessage(WM_LBUTTONUP, 0, at(0, tLevelImportGrid::kCheck));
            g.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(1, tLevelImportGrid::kCheck));
            g.SendMessage(WM_LBUTTONUP, 0, at(1, tLevelImportGrid::kCheck));
            seconds = Cpu() - start;
            // Closes the dialog after the clock has been read, so that DoModal can return.
            d.OnCancel();
        });
        tLevelFileImportDialog dialog("bench.gsi", &writer, nullptr);
        dialog.DoModal();
        state.SetIterationTime(seconds);
        state.ResumeTiming();
    }
}

} // namespace

// Benchmarks run in the order registered here: each bytes benchmark goes before its reader and the
// peer before BM_WriteAll, or the ratios would have nothing to divide by.
BENCHMARK(BM_LeicaBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeicaSetups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZeissBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZeissSetups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportWriterPeer)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WriteAll)->Unit(benchmark::kMillisecond)->Iterations(1);
// UseManualTime makes the reported time the one given to SetIterationTime, which leaves out
// building and showing the dialog.
BENCHMARK(BM_GridHeaderClickAndOneBox)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK_MAIN();
