// The template interpreter on 100,000 points: a 12-macro export template compiled once and
// replayed, against the scan of the same template for every point; and 100,000 lines read back
// against a compiled template, against a plain split-and-parse of the same lines.
#include "base/converter/Converters.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/macros/tMacroEngine.h"
#include "engine/macros/tMacroInterpretationSource.h"
#include "engine/macros/tMacroParseInformation.h"
#include "engine/macros/tMacros.h"
#include "engine/settings/tRequester.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPoints = 100000;

tSurveyPacketDefn BenchDefinition()
{
    tPacketTypeInfo info(ttNone, "Points", spcDerivedView, 0, 0);
    tSurveyPacketDefn d(info, 1);
    d.AddField("Name", sftName, 32);
    d.AddField("Northing", sftNorthing, 0);
    d.AddField("Easting", sftEasting, 0);
    d.AddField("Elevation", sftElevation, 0);
    d.AddField("Code", sftFeatureCode, 32);
    d.AddField("Description", sftDescription, 64);
    return d;
}

// Name, three coordinates twice (fixed and free), code, description, a counter, a constant, a
// customised value and a padded name: twelve macros.
const char* kExportTemplate =
    "[Name:-10][Northing:14.3][Easting:14.3][Elevation:10.3],[Northing:.4],[Easting:.4],[Elevation:.4],"
    "[Code:Upper],[Description:-20:Width],[Counter],[Literal.x],[Job:8]|";

struct Points {
    tSurveyPacketDefn definition = BenchDefinition();
    std::vector<std::unique_ptr<tSurveyPacket>> packets;
    Points()
    {
        CorvaneConverterRegisterClasses();
        for (int i = 0; i < kPoints; ++i) {
            std::unique_ptr<tSurveyPacket> p(definition.Generate());
            char name[16];
            std::snprintf(name, sizeof name, "P%d", i);
            p->SetField(0, name);
            p->SetField(1, 5000.0 + i * 0.125);
            p->SetField(2, 2000.0 - i * 0.25);
            p->SetField(3, 100.0 + (i % 100) * 0.01);
            p->SetField(4, "fence");
            p->SetField(5, "north boundary of the site");
            packets.push_back(std::move(p));
        }
    }
};

Points& SharedPoints()
{
    static Points points;
    return points;
}

void ExportPoints(benchmark::State& state, bool compiled)
{
    Points& points = SharedPoints();
    tMacros macros;
    tMacroCustomization custom;
    custom.StandardPunctuation(1);
    custom.Value("Job", sftName, tString("J-42"));
    macros.InitialiseSubstitutionCount(1);
    for (auto _ : state) {
        tMacroParseInformation info;
        size_t bytes = 0;
        for (const auto& p : points.packets)
            bytes += macros.Substitute(kExportTemplate, p.get(), 0, compiled ? &info : nullptr, &custom).GetLength();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_ExportReplayCompiled(benchmark::State& state) { ExportPoints(state, true); }
void BM_ExportScanEveryPoint(benchmark::State& state) { ExportPoints(state, false); }

std::vector<tString> Lines()
{
    std::vector<tString> lines;
    lines.reserve(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        char line[128];
        std::snprintf(line, sizeof line, "P%d,%.4f,%.4f,%.4f\n", i, 5000.0 + i * 0.125, 2000.0 - i * 0.25,
                      100.0 + (i % 100) * 0.01);
        lines.emplace_back(line);
    }
    return lines;
}

void BM_InterpretLines(benchmark::State& state)
{
    CorvaneConverterRegisterClasses();
    const std::vector<tString> lines = Lines();
    tSurveyPacketDefn definition = BenchDefinition();
    std::unique_ptr<tSurveyPacket> packet(definition.Generate());
    tMacros macros;
    tMacroCustomization custom;
    custom.StandardPunctuation(1);
    tMacroParseInformation info;
    macros.Substitute("[Name],[Northing],[Easting],[Elevation]", packet.get(), tMacros::kReading, &info, &custom);
    tRequester requested;
    for (auto _ : state) {
        int ok = 0;
        for (const tString& line : lines) {
            tMacroInterpretationSource source;
            source.SetCurrentLine(line);
            ok += macros.Interpret(source, packet.get(), requested, info, 0, &custom);
        }
        if (ok != kPoints) state.SkipWithError("a line was not read");
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// The peer: the same lines split at commas and parsed with strtod into the same packet.
void BM_SplitAndParseLines(benchmark::State& state)
{
    const std::vector<tString> lines = Lines();
    tSurveyPacketDefn definition = BenchDefinition();
    std::unique_ptr<tSurveyPacket> packet(definition.Generate());
    for (auto _ : state) {
        for (const tString& line : lines) {
            const char* s = line.GetString();
            const char* comma = std::strchr(s, ',');
            packet->SetField(0, tString(s, static_cast<int>(comma - s)));
            char* end = nullptr;
            for (int f = 1; f <= 3; ++f) {
                packet->SetField(f, std::strtod(comma + 1, &end));
                comma = end;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

}  // namespace

BENCHMARK(BM_ExportReplayCompiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportScanEveryPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterpretLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitAndParseLines)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
