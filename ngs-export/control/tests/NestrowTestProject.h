/*
 * Builds the input for the export tests and offers the helpers that read the results back. ReadPos
 * parses the solution file, and MakeProject turns that solution into database rows whose keys link
 * pairs, observations, points, segments and vectors. SignedSquare is used both for the stored
 * covariances and for the values the tests expect, so the two rest on one formula.
 * WriteCoordinates repeats the names, positions and heights of the Point rows, because the reader
 * looks each point up in that file by them.
 */
#pragma once
// A template project holding the real 0759-3040 baseline as RTKLIB's rnx2rtkp computes it
// (tests/data/0759-3040.pos), twice: a session at 00:00 GPST and a second one two hours later,
// with two receivers and an antenna in the equipment table; and the coordinates file the host
// writes for its two stations.
#include "base/mirfex/Mirfex.h"
#include "base/taldrun/Taldrun.h"
#include "engine/schema/tTemplateDatabase.h"
#include "ngs-export/control/NestrowCtrl.h"
#include "platform/ado/Ado.h"
#include "testing/TempDir.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace nestrow_testproject {

// The rnx2rtkp solution: base position, rover position, standard deviations and the signed roots
// of the covariances, in metres.
struct tRtkSolution {
    // A root carries the sign of its covariance. The order xy, yz, zx is that of the columns in
    // the solution file.
    double base[3], rover[3], sd[3], sxy, syz, szx;
};

// Header lines start with a percent sign, and only the reference position among them is used. Each
// data line overwrites the one before, so the last solution counts. A file that cannot be opened
// leaves zeros.
inline tRtkSolution ReadPos(const std::string& path)
{
    tRtkSolution s{};
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("% ref pos", 0) == 0)
            std::sscanf(line.c_str() + line.find(':') + 1, "%lf %lf %lf", &s.base[0], &s.base[1], &s.base[2]);
        else if (!line.empty() && line[0] != '%') {
            int week, q, ns;
            double tow;
            std::sscanf(line.c_str(), "%d %lf %lf %lf %lf %d %d %lf %lf %lf %lf %lf %lf", &week, &tow, &s.rover[0],
                        &s.rover[1], &s.rover[2], &q, &ns, &s.sd[0], &s.sd[1], &s.sd[2], &s.sxy, &s.syz, &s.szx);
        }
    }
    return s;
}

// Undoes a signed root: -0.003 becomes -0.000009, where a plain square would lose the sign.
inline double SignedSquare(double v) { return v < 0 ? -v * v : v * v; }

// Columns count from 1 and both ends are included: columns 2 to 4 of "ABCDE" are "BCD". substr
// throws if the line ends before the column in front of first.
inline std::string Col(const std::string& line, int first, int last)
{
    return line.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
}

inline std::vector<std::string> Lines(const std::string& path)
{
    // Binary mode together with getline keeps the carriage return on each line, so tests can check
    // it. A missing file gives an empty list.
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// One coordinates file line in the Format template's columns.
inline std::string CoordLine(const std::string& name, double lat, double lon, double h)
{
    char buf[400];
    // The two heights are right-aligned, each with a blank after it, so they start in columns 161
    // and 194 and the geoid name in column 227. ReadPointInfo and GetGeoidModelName cut at these
    // same columns.
    std::snprintf(buf, sizeof buf, "%-32s%-32.11f%-32.11f%-32.11f%-32.11f%32s %32s %-32s%-32s", name.c_str(), lat, lon,
                  lat, lon, (std::to_string(h) + "m").c_str(), (std::to_string(h) + "m").c_str(), "GEOID99", "WGS 84");
    return buf;
}

// Loads the shipped catalogues through a configuration folder of the test.
inline void LoadCatalogues(const suite_testing::TempDir& config, const std::string& sourceDir)
{
    for (const char* name : {"antennas.cat", "receivers.cat"}) {
        std::ifstream in(sourceDir + "/resources/catalogues/" + name);
        std::stringstream all;
        all << in.rdbuf();
        config.write(name, all.str());
    }
    TaldrunLoadCatalogue(config.path().c_str());
    MirfexLoadCatalogue(config.path().c_str());
}

// Makes the project database at the path (replacing one there).
inline void MakeProject(const std::string& db, const tRtkSolution& rtk)
{
    // SQLite's side files must go as well, since a leftover log could be applied to the new
    // database of the same name.
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((db + suffix).c_str());
    CreateTemplateDatabase(db);
    auto c = ado::Connection::Create();
    c->Open(db);
    // 2005-04-02 00:00:00 to 00:59:30 GPST (GPS week 1316, 518400 s); a second session 02:00 to 03:00.
    const long start = 1316L * 604800 + 518400, stop = start + 3570;
    // The sign of an equipment type tells a receiver (11) from an antenna (-1). The time of the
    // run, 796435200, equals start: 1316 * 604800 + 518400.
    const char* sql[] = {
        "INSERT INTO [Processing Run] (ProcessingRunID, TimeOfRun) VALUES (1, 796435200)",
        "INSERT INTO [GPS Equipment Info] (GPSEquipmentInfoID, Type, SerialName, ModelName) VALUES "
        "(1, 11, '4711', 'Generic dual-frequency receiver'), (2, 11, '4712', 'Generic dual-frequency receiver'), "
        "(3, -1, 'A1', 'Generic geodetic antenna')",
        "INSERT INTO CDB (CDBID, GPSReceiverEquipmentID) VALUES (1, 1), (2, 2)",
        "INSERT INTO [Antenna Setup] (AntennaSetupID, AntennaINIMethodID, [Antenna Type], [Antenna Height]) "
        "VALUES (1, 2, 1, 1.005), (2, 2, 1, 1.5)",
        // Latitude and longitude in degrees, as the project database keeps them.
        "INSERT INTO Point (PointID, Name, Latitude, Longitude, EllipsoidHeight, Elevation) VALUES "
        "(1, '0759', 35.1, 139.1, 50.25, 10.5), (2, '3040', 35.2, 139.2, 60.75, 20.25)",
        "INSERT INTO Solution (SolutionID, SolutionType, SolutionFrequency) VALUES (1, 3, 6)",
    };
    for (const char* s : sql) c->Execute(s);
    for (int session = 0; session < 2; ++session) {
        long t0 = start + session * 7200, t1 = stop + session * 7200;
        // Each session uses two observation and segment ids and one vector and pair id. Session 1
        // has k = 2 and so gets observations 3 and 4, vector 2 and pair 2.
        int k = session * 2;
        char buf[512];
        std::snprintf(buf, sizeof buf, "INSERT INTO Segment (SegmentID, EditStartTime, EditStopTime) VALUES (%d, %ld, %ld), (%d, %ld, %ld)",
                      k + 1, t0, t1, k + 2, t0, t1);
        c->Execute(buf);
        std::snprintf(buf, sizeof buf,
                      "INSERT INTO [Point Obs] (PointObservationID, PointID, [AntennaSetup ID], [CDB ID], [Segment ID]) "
                      "VALUES (%d, 1, 1, 1, %d), (%d, 2, 2, 2, %d)",
                      k + 1, k + 1, k + 2, k + 2);
        c->Execute(buf);
        // Four decimals store the vector to 0.0001 m, the same step in which the tests read it
        // from the G file.
        std::snprintf(buf, sizeof buf,
                      "INSERT INTO Vector (VectorID, ProcessingRunID, SolutionID, StartTime, StopTime, ProcessorType, DeltaX, DeltaY, DeltaZ) "
                      "VALUES (%d, 1, 1, %ld, %ld, 0, %.4f, %.4f, %.4f)",
                      session + 1, t0, t1, rtk.rover[0] - rtk.base[0], rtk.rover[1] - rtk.base[1], rtk.rover[2] - rtk.base[2]);
        c->Execute(buf);
        // The diagonal holds squared standard deviations. The szx root fills CovarianceXZ, as the
        // matrix is symmetric.
        std::snprintf(buf, sizeof buf,
                      "INSERT INTO [Vector Quality] (VectorID, CovarianceXX, CovarianceXY, CovarianceXZ, CovarianceYY, CovarianceYZ, CovarianceZZ) "
                      "VALUES (%d, %.12g, %.12g, %.12g, %.12g, %.12g, %.12g)",
                      session + 1, rtk.sd[0] * rtk.sd[0], SignedSquare(rtk.sxy), SignedSquare(rtk.szx),
                      rtk.sd[1] * rtk.sd[1], SignedSquare(rtk.syz), rtk.sd[2] * rtk.sd[2]);
        c->Execute(buf);
        std::snprintf(buf, sizeof buf,
                      "INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2, VectorID) VALUES (%d, %d, %d, %d)",
                      session + 1, k + 1, k + 2, session + 1);
        c->Execute(buf);
    }
    // Closed here so that the control opens a finished database with no other connection on it.
    c->Close();

}

inline std::string WriteCoordinates(const suite_testing::TempDir& dir, const std::string& name = "coords.txt")
{
    return dir.write(name, CoordLine("0759", 35.1, 139.1, 50.25) + "\r\n" + CoordLine("3040", 35.2, 139.2, 60.75) + "\r\n");
}

}  // namespace nestrow_testproject
