// The section computation of a road of 2,000 natural sections with one string whose template lays
// two design surfaces and batters into a sloping ground (display and measures off), against
// loading and saving the design cross-section store it makes, in the same run. The goal: the
// computation within twenty times the load and save.
#include "road/roaddata/DesXS.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RVal.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/SectionCompute.h"
#include "road/roaddata/TemplateCompute.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/units/NetFind.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Builds a complete small road project in a temporary folder, then times the section computation
// on it and the reload and save of the store that the computation fills. Road's constructor writes
// the data files byte by byte and makes the road values and the template through the library's own
// calls. The road context, the template and the design store are global, so both benchmarks call
// TheRoad before anything else. Compute is the shared step: timed in the first benchmark, mere
// preparation in the second.
constexpr int kSections = 2000;

// Writes a length byte followed by the characters, with no terminator: "Ground" becomes 6 and six
// letters. The caller must leave room, and a length above 255 would not fit the byte.
void PutShort(std::uint8_t* at, const std::string& s)
{
    at[0] = static_cast<std::uint8_t>(s.size());
    std::memcpy(at + 1, s.data(), s.size());
}
// memcpy lets the number go to any byte offset, aligned or not, in the machine's own byte order.
void PutI16(std::uint8_t* at, std::int16_t v) { std::memcpy(at, &v, 2); }
void PutF64(std::uint8_t* at, double v) { std::memcpy(at, &v, 8); }

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

struct Road {
    std::string folder;
    Road()
    {
        char templ[] = "/tmp/vesqor_sectionsXXXXXX";
        folder = mkdtemp(templ);
        RoadDataSeams().ProjectFolder = [this] { return folder; };
        RoadDataSeams().ShowError = [](const std::string&) {};
        SetRoadDataDir(folder);
        // The index 7 comes back in the names NATXS007 and NATSU007 and in the OpenRValFile call
        // below, so these must change together.
        SetCurrentRoadIndex(7);
        ClearSearchFolders();
        SetSearchFolder(1, folder + "/");
        // Natural sections every 10 m, a ground falling 5 % to the left from level 9.
        std::vector<std::uint8_t> natxs;
        auto add = [&natxs](const void* rec) {
            const auto* p = static_cast<const std::uint8_t*>(rec);
            natxs.insert(natxs.end(), p, p + 84);
        };
        TNatXSHeader h = NewNatXSHeader();
        h.sectionCount = kSections;
        add(&h);
        for (int s = 0; s < kSections; ++s) {
            TNatXSSection sec{};
            sec.kind = 1;
            sec.station = 10.0 * s;
            sec.sequence = static_cast<std::int16_t>(s + 1);
            add(&sec);
            TNatXSSurfaceLine line{};
            line.kind = 2;
            line.surface = 1;
            add(&line);
            // Thirteen points run from offset -30 to 30 in steps of 5. The height is 7.5 at -30, 9
            // at 0 and 10.5 at 30.
            for (int p = 0; p <= 12; ++p) {
                TNatXSPoint pt{};
                pt.kind = 3;
                pt.offset = 5.0 * p - 30;
                pt.height = 9 + 0.05 * pt.offset;
                add(&pt);
            }
        }
        WriteFile(folder + "/NATXS007", natxs);
        // One natural surface, the default one, of earth.
        std::vector<std::uint8_t> natsu(2 * 185, 0);
        // These tables are made of equal slots, here 185 bytes each: slot 0 holds the leading
        // numbers and the named entry starts at slot 1. The vector is zeroed, so fields not set
        // here stay 0.
        PutI16(&natsu[0], 5);
        PutI16(&natsu[2], 1);
        PutShort(&natsu[185], "Ground");
        natsu[185 + 35] = 1;
        natsu[185 + 36] = 1;
        PutShort(&natsu[185 + 37], "Earth");
        natsu[185 + 58] = 1;
        WriteFile(folder + "/NATSU007", natsu);
        std::vector<std::uint8_t> matlib(2 * 179, 0);
        PutI16(&matlib[0], 3);
        // The material has the same spelling as the one given to the ground surface above.
        PutShort(&matlib[179], "Earth");
        PutF64(&matlib[179 + 37], 2.0);
        WriteFile(folder + "/MATLIB01.DAT", matlib);
        std::vector<std::uint8_t> desurf(3 * 146, 0);
        PutI16(&desurf[0], 2);
        PutI16(&desurf[2], 2);
        // Top and Base are the names that the template's surface elements carry further down, so a
        // rename has to be made in both places.
        PutShort(&desurf[146], "Top");
        PutShort(&desurf[2 * 146], "Base");
        WriteFile(folder + "/DESURF01.DAT", desurf);
        // The road values: the route at level 10 with the template both sides at every section.
        OpenRValFile(7, false);
        TRValRecord r;
        r.bytes[0] = 1;
        r.SetInt16At(1, 13);
        r.SetInt16At(4, 7);
        r.SetInt16At(25, 1);
        r.SetDoubleAt(27, 0);
        // The last station is 10 * 1999 = 19990, the same as that of the last natural section.
        r.SetDoubleAt(43, 10.0 * (kSections - 1));
        WriteRValRecord(r);
        for (const int kind : {2, 4, 5}) {
            TRValRecord k;
            k.bytes[0] = static_cast<std::uint8_t>(kind);
            WriteRValRecord(k);
        }
        TRValRecord str;
        str.bytes[0] = 6;
        PutShort(str.bytes + 3, "Route");
        str.SetInt16At(27, -1);
        WriteRValRecord(str);
        TRValRecord plot;
        plot.bytes[0] = 7;
        WriteRValRecord(plot);
        // Each station gives two records in a row, kind 18 with its number and distance, then kind
        // 19 with the level and the template names. Level 10 lies 1 above the ground's 9 at offset
        // 0.
        for (int s = 0; s < kSections; ++s) {
            TRValRecord st;
            st.bytes[0] = 18;
            st.SetInt16At(1, static_cast<std::int16_t>(s + 1));
            st.SetDoubleAt(4, 10.0 * s);
            st.SetDoubleAt(12, 10.0 * s);
            WriteRValRecord(st);
            TRValRecord at;
            at.bytes[0] = 19;
            at.SetDoubleAt(3, 0);
            at.SetDoubleAt(11, 10);
            // Both names must match the one passed to TemplateCreate below.
            PutShort(at.bytes + 31, "ROAD");
            PutShort(at.bytes + 52, "ROAD");
            WriteRValRecord(at);
        }
        CloseRValFile();
        // The template: the top with a lane and a batter, the base below it with its own batter.
        TemplateCreate("ROAD");
        // Carries the number of the last surface element from one pass to the next. Base goes in
        // first with 0 here, and Top is then inserted after Base's surface element, not after its
        // batter.
        std::int32_t after = 0;
        for (const auto& [surface, height] : {std::pair{"Base", -0.3}, std::pair{"Top", 0.0}}) {
            TemplateElementRecord s = MakeTemplateElement(2, std::string("S_") + surface);
            SetTemplateText(s, TemplateField::SurfaceName, surface);
            SetTemplateDouble(s, TemplateField::StartHeight, height);
            TemplateInsertElement(after, true, after == 0, false, s);
            TemplateElementRecord line = MakeTemplateElement(3, std::string("L_") + surface);
            // The field constants count from the start of the record and body is indexed from 30,
            // hence the subtraction for fields written as single bytes.
            line.body[TemplateField::Method - 30] = 0;
            SetTemplateDouble(line, TemplateField::LineValue1, -0.025);
            SetTemplateDouble(line, TemplateField::LineValue2, 3.5);
            TemplateInsertElement(s.number, true, true, true, line);
            TemplateElementRecord batter = MakeTemplateElement(6, std::string("B_") + surface);
            batter.body[TemplateField::FixedCut - 30] = 1;
            SetTemplateDouble(batter, TemplateField::CutSlope, 0.5);
            SetTemplateDouble(batter, TemplateField::FillSlope, -0.5);
            SetTemplateText(batter, TemplateField::CutFeature, "CUT");
            SetTemplateText(batter, TemplateField::FillFeature, "FILL");
            // The chain is surface, line, batter: each insert names the number of the element
            // before it, so that element must have been inserted already.
            TemplateInsertElement(line.number, true, true, true, batter);
            after = s.number;
        }
    }
    ~Road() { std::filesystem::remove_all(folder); }
};

Road& TheRoad()
{
    static Road road;
    return road;
}

// One full computation. The modes are set between the begin and the run, and a begin that fails
// aborts the program, so no time is reported for work that was not done.
void Compute()
{
    if (!BeginSectionCompute(false, false)) std::abort();
    SectionComputeModes().display = false;
    SectionComputeModes().measures = false;
    RunSectionCompute(false, true);
    EndSectionCompute();
}

// The vertices of the design lines at a station (a run that laid nothing measures nothing).
int VerticesAt(double station)
{
    int n = 0;
    TDesXSElement s, f, l, v;
    if (!FindDesXS(s, station)) return 0;
    // The calls take no parent element, so the position lives in the store itself: FindDesXS
    // selects the station, and each inner walk starts from where the outer one stands. Starting
    // another walk inside these loops would disturb the count.
    for (bool sf = FirstDesXSSurface(f); sf; sf = NextDesXSSurface(f))
        for (bool ln = FirstDesXSLine(l); ln; ln = NextDesXSLine(l))
            for (bool vx = FirstDesXSVertex(v); vx; vx = NextDesXSVertex(v)) ++n;
    return n;
}

void BM_RunSectionCompute(benchmark::State& state)
{
    TheRoad();
    for (auto _ : state) Compute();
    state.counters["stations"] = kSections;
    // Counted after the timed loop at the middle station, 10 * 1000 = 10000. A count of 0 shows
    // that the run laid nothing there.
    state.counters["vertices"] = VerticesAt(10.0 * (kSections / 2));
}
BENCHMARK(BM_RunSectionCompute)->Unit(benchmark::kMillisecond);

void BM_LoadAndSaveDesXS(benchmark::State& state)
{
    TheRoad();
    // Fills the store before timing starts, so this benchmark also works when it is run alone.
    Compute();
    for (auto _ : state) {
        // Letting go of the store first makes the next call load it again in every iteration.
        ReleaseDesXS();
        if (!EnsureDesXSLoaded()) std::abort();
        TDesXSElement header;
        ReadDesXSHeader(header);
        // The header is written back as read, which gives the store a write before the save
        // without altering its data.
        WriteDesXSHeader(header);
        if (!SaveDesXS()) std::abort();
    }
}
BENCHMARK(BM_LoadAndSaveDesXS)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
