// The drawing library on a drawing of 100,000 entities (lines, points, light-weight polylines and
// texts), R2000 ASCII: written and read by the library, and the same done by ezdxf in the same
// run, and read by GDAL's ogrinfo (-al -so). Goals: the library writes and reads each in at most a
// tenth of ezdxf's time, and reads in no more than ogrinfo's.
#include "base/dwg/DwgToolkit.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Build does not start the library itself, so Folder has to be called before the first drawing is
// made or opened.
const std::string& Folder()
{
    // The initializer runs on the first call only, so the library is started once per process; the
    // process id keeps two simultaneous runs in separate folders.
    static const std::string folder = [] {
        std::string f = std::filesystem::temp_directory_path().string() + "/bench-dxf-" + std::to_string(::getpid());
        std::filesystem::create_directories(f);
        std::FILE* init = std::fopen((f + "/Adinit.ad2").c_str(), "w");
        std::fputs("[drawing library]\n", init);
        std::fclose(init);
        std::int16_t status = 0;
        dwg::Start((f + "/Adinit.ad2").c_str(), &status);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Folder(), ec);
        });
        return f;
    }();
    return folder;
}

// The script in kEzdxfWrite repeats this count as a literal, so the two have to change together.
// With four kinds in turn it gives 25,000 of each.
constexpr int kEntities = 100000;

dwg::Drawing* Build()
{
    dwg::Drawing* d = dwg::Create(dwg::kVersion2000);
    dwg::Handle ms;
    dwg::BlockHandleByName(d, "*MODEL_SPACE", &ms);
    dwg::EntityList* model = dwg::BlockEntities(d, ms);
    dwg::EntityHeader h;
    dwg::EntityData e;
    for (int i = 0; i < kEntities; ++i) {
        // A grid of 1,000 entities a row; the division is of integers. Entity 2501 is in column
        // 501 of row 2, at x = 1626.25 and y = 5003, and 2501 % 4 = 1 makes it a point.
        const double x = 1000.0 + (i % 1000) * 1.25, y = 5000.0 + (i / 1000) * 1.5;
        switch (i % 4) {
        case 0:
            // h and e serve all the entities in turn, so each case asks for the defaults of its
            // own kind before it sets fields.
            dwg::EntityDefaults(d, dwg::kLine, &h, &e);
            e.line = {{x, y, 10.5}, {x + 1, y + 0.5, 10.75}};
            break;
        case 1:
            dwg::EntityDefaults(d, dwg::kPoint, &h, &e);
            e.point.position[0] = x, e.point.position[1] = y, e.point.position[2] = 12.125;
            break;
        case 2: {
            dwg::EntityDefaults(d, dwg::kLWPolyline, &h, &e);
            // Corners as x, y pairs: count is 4 vertices, but StoreReals takes 8 numbers. The
            // closed flag gives the fourth side, so the first corner is not repeated.
            const double v[8] = {x, y, x + 1, y, x + 1, y + 1, x, y + 1};
            e.lwpolyline.count = 4;
            e.lwpolyline.flags = dwg::kLWClosed;
            e.lwpolyline.vertices = dwg::StoreReals(d, v, 8);
            break;
        }
        default:
            dwg::EntityDefaults(d, dwg::kText, &h, &e);
            e.text.insertion[0] = x, e.text.insertion[1] = y;
            std::snprintf(e.text.text, sizeof e.text.text, "P%d", i);
            break;
        }
        dwg::NewHandle(d, &h.handle);
        dwg::AppendEntity(d, model, &h, &e);
    }
    return d;
}

// The three read benchmarks share this one file, so they parse the same bytes; they call this
// before their loops, which keeps its making out of the timings.
const std::string& Written()
{
    static const std::string path = [] {
        const std::string p = Folder() + "/library.dxf";
        dwg::Drawing* d = Build();
        dwg::Save(d, p.c_str(), dwg::kFormatAsciiDXF, dwg::kVersion2000, 0, 6, 0, 0);
        dwg::Close(d);
        return p;
    }();
    return path;
}

// Seconds a command takes (and whether it succeeded).
double Timed(const std::string& command, bool& ok)
{
    const auto start = std::chrono::steady_clock::now();
    // The time covers the shell and the start of the process, and for Python the import of ezdxf
    // as well.
    ok = std::system((command + " > /dev/null 2>&1").c_str()) == 0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Making the drawing in memory: what an export does before it saves.
void BM_LibraryAppend(benchmark::State& state)
{
    // Called for its side effect: the library has to be running before Build.
    Folder();
    for (auto _ : state) dwg::Close(Build());
}

void BM_LibraryWrite(benchmark::State& state)
{
    // A name of its own, so that saving does not overwrite the file that the read benchmarks use.
    const std::string path = Folder() + "/write.dxf";
    dwg::Drawing* d = Build();
    for (auto _ : state)
        if (!dwg::Save(d, path.c_str(), dwg::kFormatAsciiDXF, dwg::kVersion2000, 0, 6, 0, 0)) state.SkipWithError("save failed");
    dwg::Close(d);
}

void BM_LibraryRead(benchmark::State& state)
{
    const std::string& path = Written();
    for (auto _ : state) {
        dwg::SetUpReadBuffer();
        dwg::SetUpReadAll();
        dwg::Drawing* d = dwg::Open(path.c_str(), 1, 1);
        if (!d) state.SkipWithError("open failed");
        dwg::Close(d);
    }
}

// Has to stay in step with Build: the same grid, kinds and coordinates, with // for the integer
// division.
const char* const kEzdxfWrite =
    "import ezdxf, sys\n"
    "doc = ezdxf.new('R2000', setup=False)\n"
    "msp = doc.modelspace()\n"
    "for i in range(100000):\n"
    "    x = 1000.0 + (i % 1000) * 1.25; y = 5000.0 + (i // 1000) * 1.5; k = i % 4\n"
    "    if k == 0: msp.add_line((x, y, 10.5), (x + 1, y + 0.5, 10.75))\n"
    "    elif k == 1: msp.add_point((x, y, 12.125))\n"
    "    elif k == 2: msp.add_lwpolyline([(x, y), (x + 1, y), (x + 1, y + 1), (x, y + 1)], close=True)\n"
    "    else: msp.add_text('P%d' % i, dxfattribs={'insert': (x, y)})\n"
    "doc.saveas(sys.argv[1])\n";

// The script builds the drawing and saves it, so this time compares with BM_LibraryAppend and
// BM_LibraryWrite together.
void BM_EzdxfWrite(benchmark::State& state)
{
    const std::string script = Folder() + "/write.py";
    std::FILE* f = std::fopen(script.c_str(), "w");
    std::fputs(kEzdxfWrite, f);
    std::fclose(f);
    for (auto _ : state) {
        bool ok = false;
        state.SetIterationTime(Timed("/usr/bin/python3 " + script + " " + Folder() + "/ezdxf.dxf", ok));
        if (!ok) state.SkipWithError("ezdxf failed");
    }
}

void BM_EzdxfRead(benchmark::State& state)
{
    const std::string& path = Written();
    for (auto _ : state) {
        bool ok = false;
        state.SetIterationTime(Timed("/usr/bin/python3 -c \"import ezdxf,sys; ezdxf.readfile(sys.argv[1])\" " + path, ok));
        if (!ok) state.SkipWithError("ezdxf failed");
    }
}

void BM_OgrinfoRead(benchmark::State& state)
{
    const std::string& path = Written();
    for (auto _ : state) {
        bool ok = false;
        state.SetIterationTime(Timed("ogrinfo -ro -al -so " + path, ok));
        if (!ok) state.SkipWithError("ogrinfo failed");
    }
}

}  // namespace

BENCHMARK(BM_LibraryAppend)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LibraryWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LibraryRead)->Unit(benchmark::kMillisecond)->Iterations(3);
// The work is done in a child process, so the time reported is the one given to SetIterationTime.
BENCHMARK(BM_EzdxfWrite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_EzdxfRead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_OgrinfoRead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_MAIN();
