// The points and line work sent to the terrain model link: the point iterator's sources, counts
// and extents, the point file decoded by a Python reader written from its record tables, the
// break line and boundary file's records, the orientation of a south-west zone, and writes that
// fail on a full disk.
#include "cad/design-exchange/tLinkPointIterator.h"
#include "cad/design-exchange/tSurfaceExchange.h"

#include "base/converter/Converters.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/ResourceStrings.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tZorPointRS.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tests/PointsTestProject.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace surface_exchange_test {

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The records of a point file as the Python reader decodes them.
std::vector<std::string> Decoded(const std::string& path)
{
    std::vector<std::string> out;
    const std::string command = "/usr/bin/python3 tests/read_link_points.py '" + path + "' 2>&1";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, pipe)) {
            std::string s(line);
            while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
                s.pop_back();
            out.push_back(s);
        }
        pclose(pipe);
    }
    return out;
}

class SurfaceExchange : public ::testing::Test {
protected:
    void SetUp() override
    {
        CorvaneConverterRegisterClasses();
        tResourceModules::SetFolder(SUITE_SOURCE_DIR "/resources");
        plavet_ = tResourceModules::LoadLibrary("plavet/PlavetRes");
        ASSERT_NE(plavet_, nullptr);
        tResourceModules::AddExtension(plavet_);
        project_ = std::make_unique<PointsTestProject>();
    }
    void TearDown() override
    {
        project_.reset();
        tResourceModules::RemoveExtension(plavet_);
    }
    long Point(const std::string& name, const std::string& north, const std::string& east, const std::string& z)
    {
        return project_->Execute("INSERT INTO Point (Name, Northing, Easting, Elevation) VALUES ('" + name + "', " +
                                 north + ", " + east + ", " + z + ")");
    }
    tSelectionSet& Selection() { return *KodrinClient::InternalClient()->TheSelectionSet(); }
    long Layer(const std::string& name)
    {
        return project_->Execute("INSERT INTO Layer (Name, PointStyleID, LineStyleID, TextStyleID) VALUES ('" + name +
                                 "', 0, 0, 0)");
    }
    long Line(long from, long to, long layer)
    {
        return project_->Execute("INSERT INTO Line (StartPointID, EndPointID, LayerID, LineStyleID) VALUES (" +
                                 std::to_string(from) + ", " + std::to_string(to) + ", " + std::to_string(layer) + ", 0)");
    }
    // A stored set of the handles; its id.
    long Stored(const std::vector<std::pair<tTableType, long>>& handles)
    {
        tSelectionSet set;
        for (const auto& [type, id] : handles)
            set.Append(type, id);
        const long id = tSelectionSet::ID(tString(("set" + std::to_string(++sets_)).c_str()));
        set.SaveToDatabase(id, 1);
        return id;
    }
    // The break file of one source as break lines (or as include boundaries), without its header.
    std::string BreakRecords(std::int32_t code, bool boundary = false)
    {
        tLinkPointIterator none(0, 0, 1);
        const std::string path = dir_.path() + "/break" + std::to_string(++files_) + ".txt";
        tSurfaceExchange exchange("", &none, boundary ? 0 : code, 0, boundary ? code : 0, 0);
        exchange.UseFiles(tString((dir_.path() + "/p.bin").c_str()), tString(path.c_str()));
        EXPECT_EQ(exchange.OpenFiles(), 1);
        EXPECT_EQ(exchange.WriteBreakFile(), 1);
        EXPECT_EQ(exchange.CloseFiles(), 1);
        const std::string text = Read(path);
        const std::string header = "Corvane Breakline and Boundary file\r\nVersion 1\r\n";
        EXPECT_EQ(text.substr(0, header.size()), header);
        return text.size() >= header.size() ? text.substr(header.size()) : text;
    }

    std::unique_ptr<PointsTestProject> project_;
    suite_testing::TempDir dir_;
    const tStringTable* plavet_ = nullptr;
    int sets_ = 0, files_ = 0;
};

TEST_F(SurfaceExchange, TheIteratorCountsItsSourceAndFindsTheExtents)
{
    const long a = Point("A", "1000", "2000", "50");
    const long b = Point("B", "1010", "1990", "NULL");
    const long c = Point("C", "990", "2020", "51.5");
    const long line = Line(a, c, 0);

    // The no-points flag delivers nothing.
    tLinkPointIterator none(0, 1, 1);
    tLinkPoint p;
    tString name;
    EXPECT_EQ(none.NextPlanPoint(p, name), 0);
    EXPECT_EQ(none.HasPlanPoints(), 0);
    EXPECT_EQ(none.EnoughSurfacePoints(), 0);

    // A selection of two surface points, one without elevation and a line.
    Selection().Append(ttPoint, a);
    Selection().Append(ttPoint, b);
    Selection().Append(ttLine, line);
    Selection().Append(ttPoint, c);
    tLinkPointIterator selected(0, 0, 0);
    EXPECT_NE(selected.HasPlanPoints(), 0);
    EXPECT_EQ(selected.EnoughSurfacePoints(), 0);
    EXPECT_EQ(selected.SurfacePointCount(), 2);
    EXPECT_EQ(selected.Count(), 4);
    // The point without elevation leaves the extents alone.
    EXPECT_DOUBLE_EQ(selected.Minimum().north, 990);
    EXPECT_DOUBLE_EQ(selected.Maximum().north, 1000);
    EXPECT_DOUBLE_EQ(selected.Minimum().east, 2000);
    EXPECT_DOUBLE_EQ(selected.Maximum().east, 2020);
    EXPECT_DOUBLE_EQ(selected.Maximum().elevation, 51.5);
    // Plan points come in the selection's order, the one without elevation too.
    std::vector<std::string> plan;
    while (selected.NextPlanPoint(p, name))
        plan.push_back(name.str());
    EXPECT_EQ(plan, (std::vector<std::string>{"A", "B", "C"}));

    // A stored set that lists one point only; all points.
    tLinkPointIterator stored(static_cast<std::int32_t>(Stored({{ttPoint, b}, {ttPoint, c}})), 0, 0);
    EXPECT_EQ(stored.SurfacePointCount(), 1);
    EXPECT_DOUBLE_EQ(stored.Minimum().east, stored.Maximum().east);
    tLinkPointIterator all(0, 1, 0);
    EXPECT_EQ(all.SurfacePointCount(), 2);
    EXPECT_EQ(all.Count(), 2);
}

TEST_F(SurfaceExchange, PointFilesDecodeRecordByRecord)
{
    const long a = Point("P1", "1000", "2000", "50");
    Point("P2", "1010.25", "2000.5", "51");
    Point("ABCDEFGHIJKLMNOPQRSTUVWXY", "1020", "1999", "49.125");
    Point("NOZ", "1030", "2001", "NULL");
    const std::string points = dir_.path() + "/points.bin";
    const std::string breaks = dir_.path() + "/breaks.txt";
    {
        tLinkPointIterator all(0, 1, 0);
        tSurfaceExchange exchange("", &all, 0, 0, 0, 0);
        exchange.UseFiles(tString(points.c_str()), tString(breaks.c_str()));
        ASSERT_EQ(exchange.OpenFiles(), 1);
        ASSERT_EQ(exchange.WritePoints(), 1);
        ASSERT_EQ(exchange.WriteBreakFile(), 1);
        ASSERT_EQ(exchange.CloseFiles(), 1);
    }
    EXPECT_EQ(Read(points).size(), 270u);
    const std::string table = std::to_string(KodrinClient::InternalClient()->TableQuery()->PointTableID());
    const std::vector<std::string> records = Decoded(points);
    ASSERT_EQ(records.size(), 5u) << (records.empty() ? "" : records[0]);
    EXPECT_EQ(records[0], "H1 2 3 1000.000 1999.000 49.125 0");
    EXPECT_EQ(records[1], "H2 1020.000 2000.500 51.000");
    EXPECT_EQ(records[2], "P " + table + " " + std::to_string(a) + " 1000.000 2000.000 50.000 2 P1");
    EXPECT_EQ(records[4].substr(records[4].size() - 23), "25 ABCDEFGHIJKLMNOPQRST");
    // Without break lines or boundaries the break file is its header.
    EXPECT_EQ(Read(breaks), "Corvane Breakline and Boundary file\r\nVersion 1\r\n");

    // Appending two points adds their records only; the break file missing before is made whole.
    std::remove(breaks.c_str());
    const long d = Point("Q1", "900", "1900", "40");
    const long e = Point("Q2", "901", "1901", "41");
    Selection().Append(ttPoint, d);
    Selection().Append(ttPoint, e);
    {
        tLinkPointIterator selected(0, 0, 0);
        tSurfaceExchange exchange("", &selected, 0, 0, 0, 1);
        exchange.UseFiles(tString(points.c_str()), tString(breaks.c_str()));
        ASSERT_EQ(exchange.OpenFiles(), 1);
        ASSERT_EQ(exchange.WritePoints(), 1);
        ASSERT_EQ(exchange.WriteBreakFile(), 1);
        ASSERT_EQ(exchange.CloseFiles(), 1);
    }
    EXPECT_EQ(Read(points).size(), 270u + 108u);
    const std::vector<std::string> appended = Decoded(points);
    ASSERT_EQ(appended.size(), 7u);
    EXPECT_EQ(appended[6], "P " + table + " " + std::to_string(e) + " 901.000 1901.000 41.000 2 Q2");
    EXPECT_EQ(Read(breaks), "Corvane Breakline and Boundary file\r\nVersion 1\r\n");
}

TEST_F(SurfaceExchange, TheHeaderCountsThePointRecordsThatFollow)
{
    // Lines, a text and a point without elevation beside three surface points.
    std::vector<long> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(Point("S" + std::to_string(i), std::to_string(1000 + i), "2000", "10"));
    const long flat = Point("F", "1100", "2100", "NULL");
    Selection().Append(ttLine, Line(ids[0], ids[1], 0));
    Selection().Append(ttText, project_->Execute("INSERT INTO Text (TextExpression, Easting, Northing) VALUES ('x', 1, 2)"));
    Selection().Append(ttPoint, flat);
    for (long id : ids)
        Selection().Append(ttPoint, id);
    const std::string points = dir_.path() + "/count.bin";
    tLinkPointIterator selected(0, 0, 0);
    EXPECT_EQ(selected.Count(), 6);
    tSurfaceExchange exchange("", &selected, 0, 0, 0, 0);
    exchange.UseFiles(tString(points.c_str()), tString((dir_.path() + "/b.txt").c_str()));
    ASSERT_EQ(exchange.OpenFiles(), 1);
    ASSERT_EQ(exchange.WritePoints(), 1);
    ASSERT_EQ(exchange.CloseFiles(), 1);
    const std::vector<std::string> records = Decoded(points);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].substr(0, 7), "H1 2 3 ");
}

TEST_F(SurfaceExchange, BreakLinesAndBoundariesAsTheirRecords)
{
    const long layer = Layer("Breaks");
    const long a = Point("A", "1000", "2000", "50");
    const long b = Point("B", "1010", "2000", "51");
    const long flat = Point("F", "1020", "2000", "NULL");
    Line(a, b, layer);
    EXPECT_EQ(BreakRecords(static_cast<std::int32_t>(-layer)),
              "BreakLine 2000.000 1000.000 50.000 2000.000 1010.000 51.000\r\n");
    EXPECT_EQ(BreakRecords(static_cast<std::int32_t>(-layer), true),
              "IncludeBoundaryLine 2000.000 1000.000 2000.000 1010.000\r\n");
    // An end without elevation: a boundary still, a break line no more.
    const long open = Line(b, flat, 0);
    const std::int32_t set = static_cast<std::int32_t>(Stored({{ttLine, open}}));
    EXPECT_EQ(BreakRecords(set), "");
    EXPECT_EQ(BreakRecords(set, true), "IncludeBoundaryLine 2000.000 1010.000 2000.000 1020.000\r\n");
    // No source, and a layer without line work.
    EXPECT_EQ(BreakRecords(0), "");
    EXPECT_EQ(BreakRecords(static_cast<std::int32_t>(-Layer("Empty"))), "");

    // A curve leaving east (direction 0) and arriving northwards (a quarter turn): its back point
    // 10 m behind the start, its ahead point 10 m on. The table keeps bearings in degrees from
    // north, which the record set turns into directions.
    const long curve = project_->Execute(
        "INSERT INTO Curve (StartPointID, EndPointID, StartBearing, EndBearing, Billow, LayerID, LineStyleID) "
        "VALUES (" + std::to_string(a) + ", " + std::to_string(b) + ", 90, 0, 0.3, 0, 0)");
    EXPECT_EQ(BreakRecords(static_cast<std::int32_t>(Stored({{ttCurve, curve}, {ttCurve, curve}}))),
              "BreakCurve 2000.000 1000.000 50.000 2000.000 1010.000 51.000 1990.000 1000.000 S 2000.000 1020.000 S\r\n"
                  "BreakCurve 2000.000 1000.000 50.000 2000.000 1010.000 51.000 1990.000 1000.000 S 2000.000 1020.000 S\r\n");
    const long nodirection = project_->Execute(
        "INSERT INTO Curve (StartPointID, EndPointID, StartBearing, EndBearing, Billow, LayerID, LineStyleID) "
        "VALUES (" + std::to_string(a) + ", " + std::to_string(b) + ", NULL, 0, 0.3, 0, 0)");
    EXPECT_EQ(BreakRecords(static_cast<std::int32_t>(Stored({{ttCurve, nodirection}}))), "");
}

TEST_F(SurfaceExchange, ArcsTakeTheirLetterFromTheSweepAndTheFlag)
{
    const long s = Point("S", "0", "10", "1");
    const long e = Point("E", "10", "0", "2");
    const long centre = Point("O", "0", "0", "NULL");
    const auto arc = [&](long centreID, double storedEast, double storedNorth, int flag) {
        const long id = project_->Execute(
            "INSERT INTO Arc (StartPointID, EndPointID, CentrePointID, Easting, Northing, fArcFlag, LayerID, LineStyleID) "
            "VALUES (" + std::to_string(s) + ", " + std::to_string(e) + ", " + std::to_string(centreID) + ", " +
            std::to_string(storedEast) + ", " + std::to_string(storedNorth) + ", " + std::to_string(flag) + ", 0, 0)");
        return BreakRecords(static_cast<std::int32_t>(Stored({{ttArc, id}})));
    };
    // A quarter turn anticlockwise from east to north.
    EXPECT_EQ(arc(centre, 5, 5, 0), "BreakArc 10.000 0.000 1.000 0.000 10.000 2.000 0.000 0.000 0.000 C\r\n");
    EXPECT_EQ(arc(centre, 5, 5, 1), "BreakArc 10.000 0.000 1.000 0.000 10.000 2.000 0.000 0.000 0.000 A\r\n");
    // Without its centre point the arc's stored centre serves.
    EXPECT_EQ(arc(999999, 1.5, -2.25, 0), "BreakArc 10.000 0.000 1.000 0.000 10.000 2.000 1.500 -2.250 0.000 C\r\n");

    // The sense rule itself: the sweep from start to end about the centre against half a turn.
    const struct {
        tNEE start, end;
        int flag;
        bool expected;
    } cases[] = {
        {tNEE(0, 10, 0), tNEE(10, 0, 0), 0, true},
        {tNEE(0, 10, 0), tNEE(10, 0, 0), 1, false},
        {tNEE(10, 0, 0), tNEE(0, 10, 0), 0, false},  // three quarters of a turn
        {tNEE(10, 0, 0), tNEE(0, 10, 0), 1, true},
        {tNEE(0, 10, 0), tNEE(0, -10, 0), 0, false},  // exactly half a turn
    };
    for (const auto& c : cases)
        EXPECT_EQ(tSurfaceExchange::ArcSense(c.start, c.end, tNEE(0, 0, 0), c.flag), c.expected)
            << c.start.East() << "," << c.start.North() << " " << c.flag;
}

TEST_F(SurfaceExchange, ASouthWestZoneWritesTheEnginesOrientatedCoordinates)
{
    KodrinMasterClient& master = project_->Master();
    tTolvarGeoParameters p = master.Projection(-1)->GeoParameters();
    tTolvarAziParameters azi = p.AziParameters();
    azi.IncreasesSouth(1);
    azi.IncreasesWest(1);
    p.AziParameters(azi);
    tTolvarWorldTransformer southWest;
    ASSERT_EQ(southWest.Create(p), 1);
    master.SetProjection(&southWest, 0, true);
    ASSERT_EQ(master.Projection(-1)->AziParameters().IncreasesWest(), 1);
    // The table holds grid values in the zone's axes; the engine reads them as plain grid.
    const long id = Point("A", "1000", "2000", "50");
    tZorPointRS rows;
    rows.OpenTable(3);
    ASSERT_NE(rows.SeekByHandle(id), 0);
    const tNEE grid(rows.RowData().Northing, rows.RowData().Easting, rows.RowData().Elevation);
    EXPECT_NEAR(grid.North(), -1000, 1e-6);
    tLinkPointIterator all(0, 1, 0);
    tLinkPoint point;
    tString name;
    ASSERT_EQ(all.NextSurfacePoint(point, name), 1);
    tTolvarWorldCoord coord(-1);
    coord.AsNEE(grid, kNullDouble);
    const tNEE oriented = coord.AsOrientatedNEE();
    EXPECT_NEAR(point.north, oriented.North(), 1e-6);
    EXPECT_NEAR(point.east, oriented.East(), 1e-6);
    EXPECT_NEAR(point.north, 1000, 1e-6);
    EXPECT_NEAR(point.east, 2000, 1e-6);
}

TEST_F(SurfaceExchange, AFullDiskMakesBothWritersAnswerNothingWithTheirTexts)
{
    std::vector<long> ids;
    for (int i = 0; i < 200; ++i)
        ids.push_back(Point("P" + std::to_string(i), std::to_string(1000 + i), "2000", "10"));
    const long layer = Layer("Breaks");
    for (int i = 0; i + 1 < 150; ++i)
        Line(ids[i], ids[i + 1], layer);
    tLinkPointIterator all(0, 1, 0);
    tSurfaceExchange exchange("", &all, static_cast<std::int32_t>(-layer), 0, 0, 0);
    exchange.UseFiles("/dev/full", "/dev/full");
    ASSERT_EQ(exchange.OpenFiles(), 1);
    EXPECT_EQ(exchange.WritePoints(), 0);
    EXPECT_NE(exchange.ErrorText().Find("/dev/full"), -1) << exchange.ErrorText().GetString();
    EXPECT_EQ(exchange.WriteBreakFile(), 0);
    EXPECT_NE(exchange.ErrorText().Find("/dev/full"), -1) << exchange.ErrorText().GetString();
    // A folder that does not exist cannot be opened.
    tSurfaceExchange nowhere("", &all, 0, 0, 0, 0);
    nowhere.UseFiles(tString((dir_.path() + "/no/p.bin").c_str()), "/tmp/b");
    EXPECT_EQ(nowhere.OpenFiles(), 0);
    EXPECT_NE(nowhere.ErrorText().Find("/no/p.bin"), -1);
}

} // namespace surface_exchange_test
