// The Blue Book export over a project of 2,000 baselines in 200 sessions (ten baselines among five
// stations per session): reading them with their occupations, points, equipment and vectors, and
// writing the B file, G file and serial number file from what was read.
#include "engine/schema/tTemplateDatabase.h"
#include "ngs-export/database/NestrowDatabase.h"
#include "ngs-export/writer/BlueBookWriter.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Prompter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A synthetic project, a database and a coordinate text file, is built once at first use and
// shared by both cases through TheProject. Read loads it into a CNestrowDatabase in the order that
// class is driven here: paths, reset, open, points, project, equipment. The reading case repeats
// this with a fresh object each time, while the writing case loads once before its loop and times
// the three writers alone.
constexpr int kSessions = 200;
// Five stations give 5 * 4 / 2 = 10 pairs, hence 2000 baselines and 1000 points over the 200
// sessions.
constexpr int kStationsPerSession = 5;

// Owns the folder with everything in it: the destructor deletes it, so the paths are valid only
// while the object lives.
struct Project {
    std::filesystem::path folder;
    std::string db, coords;

    Project()
    {
        folder = std::filesystem::temp_directory_path() / ("nestrow_export_" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left behind.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "home");
        // Set before the first database call and overwriting any value from outside, so the run's
        // home lies inside the folder that is deleted at the end.
        setenv("CORVANE_HOME", (folder / "home").c_str(), 1);
        db = (folder / "qvx_v160.MDB").string();
        coords = (folder / "coords.txt").string();
        CreateTemplateDatabase(db);
        auto c = ado::Connection::Create();
        c->Open(db);
        // All rows go in under one transaction, which saves a commit for each of the thousands of
        // inserts.
        c->BeginTrans();
        // The single rows with id 1 that follow are shared: every observation and vector inserted
        // below refers to them by that number.
        c->Execute("INSERT INTO [Processing Run] (ProcessingRunID, TimeOfRun) VALUES (1, 796435200)");
        c->Execute("INSERT INTO [GPS Equipment Info] (GPSEquipmentInfoID, Type, SerialName, ModelName) VALUES "
                   "(1, 11, '4711', 'Generic dual-frequency receiver')");
        c->Execute("INSERT INTO CDB (CDBID, GPSReceiverEquipmentID) VALUES (1, 1)");
        c->Execute("INSERT INTO [Antenna Setup] (AntennaSetupID, AntennaINIMethodID, [Antenna Type], [Antenna Height]) "
                   "VALUES (1, -1, 1, 1.5)");
        c->Execute("INSERT INTO Solution (SolutionID, SolutionType, SolutionFrequency) VALUES (1, 3, 6)");
        // Parameters are bound by position from 0, in the order of the question marks; the other
        // columns keep the constants in the text.
        ado::Statement point(c, "INSERT INTO Point (PointID, Name, Latitude, Longitude, EllipsoidHeight, Elevation) "
                                "VALUES (?, ?, ?, ?, 50.0, 10.0)");
        ado::Statement segment(c, "INSERT INTO Segment (SegmentID, EditStartTime, EditStopTime) VALUES (?, ?, ?)");
        ado::Statement obs(c, "INSERT INTO [Point Obs] (PointObservationID, PointID, [AntennaSetup ID], [CDB ID], "
                              "[Segment ID]) VALUES (?, ?, 1, 1, ?)");
        ado::Statement vector(c, "INSERT INTO Vector (VectorID, ProcessingRunID, SolutionID, StartTime, StopTime, "
                                 "ProcessorType, DeltaX, DeltaY, DeltaZ) VALUES (?, 1, 1, ?, ?, 0, 1000.1, -200.2, 300.3)");
        ado::Statement quality(c, "INSERT INTO [Vector Quality] (VectorID, CovarianceXX, CovarianceXY, CovarianceXZ, "
                                  "CovarianceYY, CovarianceYZ, CovarianceZZ) VALUES (?, 1e-6, -2e-7, 1e-7, 2e-6, 3e-7, 4e-6)");
        ado::Statement pair(c, "INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2, VectorID) VALUES (?, ?, ?, ?)");
        std::string lines;
        // Both counters run on across sessions, which keeps the ids unique in the whole project.
        int obsId = 0, pairId = 0;
        for (int s = 0; s < kSessions; ++s) {
            // Sessions last one hour and start two hours apart, so they do not overlap: session 1
            // runs from 796442400 to 796446000.
            const long start = 796435200L + s * 7200L, stop = start + 3600;
            // Read before the station loop advances obsId, this is the session's first
            // observation. For s = 1 it is 6, and the stations take 6 to 10.
            int first = obsId + 1;
            for (int k = 0; k < kStationsPerSession; ++k) {
                // Every session gets new points: s = 1 starts at 6 and the last station of s = 199
                // is 1000. The small step in latitude and longitude keeps their positions
                // distinct.
                const int p = s * kStationsPerSession + k + 1;
                const std::string name = "P" + std::to_string(p);
                const double lat = 35.0 + p * 1e-4, lon = 139.0 + p * 1e-4;
                point.BindInt(0, p), point.BindText(1, name), point.BindReal(2, lat), point.BindReal(3, lon), point.Execute();
                ++obsId;
                // Each observation has a segment of its own, with the same id and the times of its
                // session.
                segment.BindInt(0, obsId), segment.BindInt(1, start), segment.BindInt(2, stop), segment.Execute();
                obs.BindInt(0, obsId), obs.BindInt(1, p), obs.BindInt(2, obsId), obs.Execute();
                char buf[400];
                // Fixed columns, with the name, latitude and longitude of the point row just
                // inserted. A line takes 292 characters including the line end, which fits the
                // buffer.
                std::snprintf(buf, sizeof buf, "%-32s%-32.11f%-32.11f%-32.11f%-32.11f%32s %32s %-32s%-32s\r\n", name.c_str(),
                              lat, lon, lat, lon, "50.0000m", "50.0000m", "GEOID99", "WGS 84");
                lines += buf;
            }
            for (int a = 0; a < kStationsPerSession; ++a)
                for (int b = a + 1; b < kStationsPerSession; ++b) {
                    // One number identifies the vector, its quality row and its observation pair.
                    // In session 1 the first pair is 11 and joins observations 6 and 7.
                    ++pairId;
                    vector.BindInt(0, pairId), vector.BindInt(1, start), vector.BindInt(2, stop), vector.Execute();
                    quality.BindInt(0, pairId), quality.Execute();
                    pair.BindInt(0, pairId), pair.BindInt(1, first + a), pair.BindInt(2, first + b), pair.BindInt(3, pairId);
                    pair.Execute();
                }
        }
        c->CommitTrans();
        c->Close();
        // Binary mode keeps the line ends as written. The temporary stream is closed at the end of
        // the statement, before anything reads the file.
        std::ofstream(coords, std::ios::binary) << lines;
    }
    ~Project() { std::filesystem::remove_all(folder); }
};

// The static is built on the first call and destroyed at program exit, so both cases read the same
// files.
Project& TheProject()
{
    static Project p;
    return p;
}

// The steps run in order and stop at the first that fails. On success the database is left open,
// and the caller must close it.
void Read(nestrow::CNestrowDatabase& d)
{
    d.databasePath = TheProject().db;
    d.projectFolder = TheProject().folder.string();
    d.ResetData();
    if (!d.OpenDatabase() || !d.ReadPointInfo(TheProject().coords) || !d.ReadProject() || !d.ReadEquipment())
        throw std::runtime_error("the project cannot be read");
}

void BM_ReadBaselines(benchmark::State& state)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    for (auto _ : state) {
        // A new object in each iteration, so that nothing read earlier is reused.
        nestrow::CNestrowDatabase d;
        Read(d);
        benchmark::DoNotOptimize(d.sessions.size());
        d.CloseDatabase();
    }
    // A fixed number that follows from 200 sessions of 10 pairs; change it together with the
    // constants.
    state.counters["baselines"] = 2000;
}
BENCHMARK(BM_ReadBaselines)->Unit(benchmark::kMillisecond);

void BM_WriteFiles(benchmark::State& state)
{
    // Declared before the scope that refers to it, so it is destroyed after it.
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    nestrow::CNestrowDatabase d;
    Read(d);
    std::vector<nestrow::CPointData> stations = d.StationList();
    // Holds pointers into d and to the local station list, so both must stay alive and unchanged
    // until the last file is written.
    nestrow::tExportData data{&d.sessions, &stations, &d.receivers, &d.antennas, "GEOID99", d.databasePath, {2026, 12, 17}, {}};
    nestrow::tExportValues values;
    values.project.jobCode = "AB";
    // One entry of export values for each station in the list.
    for (const auto& s : stations) values.stations.push_back({s.name, s.name.substr(0, 4), "0001", "CO", "A", "A"});
    const std::string out = (TheProject().folder / "job").string();
    for (auto _ : state) {
        // Each iteration writes to the same three paths, and a failed file stops the ones after
        // it.
        if (!nestrow::WriteBFile(out + ".b", data, values).ok || !nestrow::WriteGFile(out + ".g", data, values).ok ||
            !nestrow::WriteSerialNumberFile(out + ".s", data, values).ok)
            state.SkipWithError("a file was not written");
    }
    d.CloseDatabase();
}
BENCHMARK(BM_WriteFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
