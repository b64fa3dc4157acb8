// Appends 100,000 points through the point record set of an open project (made from the template
// project database) in one transaction, then reads every one of them back by name through the
// name index.
#include "engine/db/KodrinClient.h"
#include "engine/db/TolvarADO.h"
#include "engine/db/tZorPointRS.h"
#include "engine/db/tddbase.h"
#include "engine/schema/tTemplateDatabase.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Profile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

constexpr long kPoints = 100000;

struct BenchProject {
    std::filesystem::path folder;
    std::unique_ptr<KodrinMasterClient> master;

    BenchProject()
    {
        folder = std::filesystem::temp_directory_path() / ("recordset_points_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "home");
        // Settings of the run stay inside the folder.
        std::string home = (folder / "home").string();
        setenv("HOME", home.c_str(), 1);
        setenv("CORVANE_HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        std::string database = (folder / "qvx_v160.MDB").string();
        CreateTemplateDatabase(database);
        {
            // The one coordinate system a project needs to open.
            auto c = ado::Connection::Create();
            c->Open(database);
            c->Execute("INSERT INTO [CSIB] ([CSIB]) VALUES (X'0800000054455354435349420A')");
            c->Close();
        }
        WritePrivateProfileString("Projection", "Base Projection ID", "1", (folder / "qvx_v160.ini").string().c_str());
        master = std::make_unique<KodrinMasterClient>();
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        if (master->Open(folder.string().c_str()) != 1) throw std::runtime_error("the project does not open");
    }
    ~BenchProject()
    {
        master->Close();
        tDBSettings::Delete();
        master.reset();
        std::filesystem::remove_all(folder);
    }

    void AppendPoints()
    {
        ado::ConnectionPtr connection = master->Database()->m_pConnection;
        tZorPointRS rs;
        rs.OpenTable(3);
        connection->BeginTrans();
        for (long i = 0; i < kPoints; ++i) {
            rs.AddNew(1);
            tZorPointTbl& r = rs.RowData();
            std::snprintf(r.Name, sizeof r.Name, "PT%ld", i + 1);
            std::strcpy(r.FeatureCode, "TREE");
            r.Northing = 5000.0 + 0.5 * static_cast<double>(i);
            r.Easting = 2000.0 + 0.25 * static_cast<double>(i % 1000);
            r.Elevation = 100.0 + 0.001 * static_cast<double>(i);
            r.HorizontalQuality = 1;
            if (rs.UpdateAndMoveLast() == 0) throw std::runtime_error("a point was refused");
        }
        connection->CommitTrans();
        rs.Close();
    }
};

void BM_AppendPoints(benchmark::State& state)
{
    auto project = std::make_unique<BenchProject>();
    for (auto _ : state) {
        project->AppendPoints();
        state.PauseTiming();
        project->master->Database()->Execute("DELETE FROM [Point]");
        state.ResumeTiming();
    }
    state.counters["points/s"] =
        benchmark::Counter(static_cast<double>(kPoints) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ReadPointsByName(benchmark::State& state)
{
    auto project = std::make_unique<BenchProject>();
    project->AppendPoints();
    double sum = 0;
    long found = 0;
    for (auto _ : state) {
        tZorPointRS rs;
        rs.OpenWithNameIndex();
        found = 0;
        char name[32];
        for (long i = 0; i < kPoints; ++i) {
            std::snprintf(name, sizeof name, "PT%ld", i + 1);
            if (rs.SeekByName(name)) {
                sum += rs.RowData().Northing;
                ++found;
            }
        }
        rs.Close();
    }
    benchmark::DoNotOptimize(sum);
    if (found != kPoints) state.SkipWithError("not every point was found");
    state.counters["points/s"] =
        benchmark::Counter(static_cast<double>(kPoints) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}   // namespace

BENCHMARK(BM_AppendPoints)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadPointsByName)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
