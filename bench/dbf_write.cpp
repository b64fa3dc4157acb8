// The dBASE attribute table of the shapefile export: 100,000 records of five fields (a text, a
// real of 3 decimals, a date, a time and a file name) written through the table writer, beside
// GDAL's ogr2ogr writing the same attributes from a CSV file into an ESRI Shapefile table in the
// same run. Goal: the table writer takes at most ogr2ogr's time.
#include "cad/dwg/tDBFTableWriter.h"
#include "cad/gis-export/tGISFeature.h"
#include "cad/gis-writers/tBufferedFile.h"
#include "base/converter/Converters.h"
#include "engine/base/tMask.h"
#include "engine/units/tDisplaySettings.h"
#include "engine/units/tTimeConverter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRecords = 100000;

const std::string& Folder()
{
    static const std::string folder = [] {
        std::string f = std::filesystem::temp_directory_path().string() + "/bench-dbf-" + std::to_string(::getpid());
        std::filesystem::create_directories(f);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Folder(), ec);
        });
        return f;
    }();
    return folder;
}

struct Record {
    std::string name;
    double height;
    tDate date;
    tTimeOfDay time;
    std::string photo;
};

const std::vector<Record>& Records()
{
    static const std::vector<Record> records = [] {
        std::vector<Record> r;
        r.reserve(kRecords);
        for (int i = 0; i < kRecords; ++i)
            r.push_back({"Point " + std::to_string(i), 100.0 + i * 0.001, tDate(2026, 1 + i % 12, 1 + i % 28),
                         tTimeOfDay(static_cast<std::uint32_t>(i % 24), static_cast<std::uint32_t>(i % 60),
                                    static_cast<std::uint32_t>(i % 60), 0),
                         "photo" + std::to_string(i % 1000) + ".jpg"});
        return r;
    }();
    return records;
}

// The definitions of the five fields and every record's values under them.
struct Table {
    tGISAttributeDefnList definitions;
    std::vector<std::unique_ptr<tGISAttributeList>> rows;
};

const Table& Values()
{
    static const Table* table = [] {
        CorvaneConverterRegisterClasses();
        static tDisplaySettings settings;
        tDisplaySettings::Global(&settings);
        auto* t = new Table;
        tGISAttributeDefn* defs[] = {new tGISTextAttributeDefn("Name", 20), new tGISRealAttributeDefn("Height"),
                                     new tGISDateAttributeDefn("Surveyed"), new tGISTimeAttributeDefn("At"),
                                     new tGISFileNameAttributeDefn("Photo", 40)};
        static_cast<tGISDateAttributeDefn*>(defs[2])->Converter().Format(tMask("{YYYY}{MM}{DD}"));
        static_cast<tGISTimeAttributeDefn*>(defs[3])->Converter().Format(tMask("{hh}:{mm}:{ss}"));
        for (tGISAttributeDefn*& d : defs)
            t->definitions.Add(d);
        const tGISAttributeDefnList& l = t->definitions;
        for (const Record& r : Records()) {
            auto row = std::make_unique<tGISAttributeList>();
            tGISAttributeValue* v[] = {new tGISTextAttributeValue(l.At(0), tString(r.name)),
                                       new tGISRealAttributeValue(l.At(1), r.height),
                                       new tGISDateAttributeValue(l.At(2), r.date),
                                       new tGISTimeAttributeValue(l.At(3), r.time),
                                       new tGISFileNameAttributeValue(l.At(4), tString(r.photo))};
            for (tGISAttributeValue*& p : v)
                row->Add(p);
            t->rows.push_back(std::move(row));
        }
        return t;
    }();
    return *table;
}

void BM_TableWriter(benchmark::State& state)
{
    const Table& t = Values();
    const std::string path = Folder() + "/writer.dbf";
    for (auto _ : state) {
        tBufferedFile file(path.c_str(), tBufferedFile::ModeWriteUpdate, 1);
        tDBFTableWriter writer(file);
        for (const auto& row : t.rows)
            if (writer.WriteRecord(t.definitions, *row).IsSet())
                state.SkipWithError("a record failed");
        if (writer.WriteHeader().IsSet() || writer.WriteEndOfFile().IsSet() || !file.Commit())
            state.SkipWithError("the table failed");
    }
}

double Timed(const std::string& command, bool& ok)
{
    const auto start = std::chrono::steady_clock::now();
    ok = std::system((command + " > /dev/null 2>&1").c_str()) == 0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Ogr2ogr(benchmark::State& state)
{
    const std::string csv = Folder() + "/attributes.csv";
    {
        std::ofstream out(csv);
        out << "Name,Height,Surveyed,At,Photo\n";
        char line[160];
        for (const Record& r : Records()) {
            std::snprintf(line, sizeof line, "%s,%.3f,%04u/%02u/%02u,%02ld:%02ld:%02ld,%s\n", r.name.c_str(), r.height,
                          r.date.Year(), r.date.Month(), r.date.Day(), r.time.Hours(), r.time.Minutes(),
                          r.time.Seconds(), r.photo.c_str());
            out << line;
        }
    }
    const std::string out = Folder() + "/ogr";
    for (auto _ : state) {
        std::error_code ec;
        std::filesystem::remove_all(out, ec);
        bool ok = false;
        state.SetIterationTime(Timed("ogr2ogr -f \"ESRI Shapefile\" -oo AUTODETECT_TYPE=YES " + out + " " + csv, ok));
        if (!ok)
            state.SkipWithError("ogr2ogr failed");
    }
}

}  // namespace

BENCHMARK(BM_TableWriter)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Ogr2ogr)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_MAIN();
