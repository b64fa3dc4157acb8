// A small project of three sessions and six stations, one of its vectors rejected by the user,
// exported to B and G files that were written by hand from the record layouts; and the same files
// whatever index the database answers the baseline queries with.
#include "ngs-export/database/NestrowDatabase.h"
#include "ngs-export/writer/BlueBookWriter.h"

#include "engine/schema/tTemplateDatabase.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Prompter.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace bluebookgolden_test {

using namespace nestrow;

// 2005-04-02 00:00:30 GPS time; every time below is on a whole UTC minute plus less than a minute.
constexpr long kDay1 = 1316L * 604800 + 518400 + 30;
constexpr long kDay2 = kDay1 + 86400;
constexpr long kMinute = 60, kHour = 3600;

struct tStation {
    const char* name;
    double lat, lon, ellipsoidHeight, elevation;
};
const tStation kStations[] = {
    {"ALPHA", 40.0011, -83.0011, 250.123, 283.456},   // seconds below ten
    {"BRAVO", 40.5, -83.5, 260.5, 294.0},
    {"CHARLIE", 40.25, -82.75, 270.25, 303.75},
    {"DELTA", 39.75, -82.25, 280.0, 313.25},
    {"ECHO", 40.125, -82.125, 290.75, 324.0},
    {"FOXTROT", 40.0125, -83.0125, 300.5, 334.125},
};

// Pair ids are not in time order (the first pair is of the second day) nor in the order of their
// second occupations; the baselines join their sessions in id order, the order the rows are stored.
struct tPair {
    int id, from, to;   // station indexes
    long start, stop;
    double dx, dy, dz;
};
const tPair kPairs[] = {
    {1, 4, 5, kDay2 + 9 * kHour, kDay2 + 11 * kHour, 4321.0, 1234.0, -4321.0},
    {4, 0, 2, kDay1 + 14 * kHour + 5 * kMinute, kDay1 + 16 * kHour, 2000.0001, 100.5, -50.25},
    {6, 3, 4, kDay1 + 18 * kHour + 10 * kMinute, kDay1 + 20 * kHour, 999.9999, -999.9999, 0.0001},
    {2, 0, 1, kDay1 + 14 * kHour, kDay1 + 16 * kHour, 1234.5678, -234.5678, 345.6789},
    {5, 1, 2, kDay1 + 14 * kHour + 10 * kMinute, kDay1 + 15 * kHour + 50 * kMinute, 765.4321, 0, 0},   // rejected
    {3, 2, 3, kDay1 + 18 * kHour, kDay1 + 20 * kHour, -1500.125, 2500.5, 10.0},
};
constexpr int kRejected = 5;

std::string CoordinateLine(const tStation& s)
{
    char h[40], buf[400];
    std::snprintf(h, sizeof h, "%.4fm", s.ellipsoidHeight);
    std::snprintf(buf, sizeof buf, "%-32s%-32.11f%-32.11f%-32.11f%-32.11f%32s %32s %-32s%-32s", s.name, s.lat, s.lon,
                  s.lat, s.lon, h, h, "GEOID99", "WGS 84");
    return buf;
}

// Makes the project; selected: selection set 0 holds every pair but the rejected one (the host
// saves the user's selection there), otherwise it is empty and every pair is exported.
void MakeProject(const std::string& db, bool selected, const std::vector<std::string>& extraSql)
{
    CreateTemplateDatabase(db);
    auto raw = ado::Connection::Create();
    raw->Open(db);
    struct tExec {
        ado::ConnectionPtr c;
        void Execute(const std::string& sql)
        {
            try {
                c->Execute(sql);
            } catch (const _com_error& e) {
                ADD_FAILURE() << sql << ": " << e.Description().str();
            }
        }
        void Close() { c->Close(); }
    } exec{raw}, *c = &exec;
    char sql[512];
    c->Execute("INSERT INTO [Processing Run] (ProcessingRunID, TimeOfRun) VALUES (1, " +
               std::to_string(kDay1 + 2 * 86400) + ")");
    c->Execute("INSERT INTO Solution (SolutionID, SolutionType, SolutionFrequency) VALUES (1, 3, 6)");
    c->Execute("INSERT INTO [Antenna Setup] (AntennaSetupID, AntennaINIMethodID, [Antenna Type], [Antenna Height]) "
               "VALUES (1, -1, 0, 1.5), (2, -1, 0, 1.25)");
    // Latitudes and longitudes in degrees, as the project database keeps them.
    for (int i = 0; i < 6; ++i) {
        const tStation& s = kStations[i];
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO Point (PointID, Name, Latitude, Longitude, EllipsoidHeight, Elevation) VALUES "
                      "(%d, '%s', %.17g, %.17g, %.4f, %.4f)",
                      i + 1, s.name, s.lat, s.lon, s.ellipsoidHeight, s.elevation);
        c->Execute(sql);
    }
    for (const tPair& p : kPairs) {
        // The second occupations' ids run against the pair ids.
        const int obs1 = 10 * p.id, obs2 = 1000 - 10 * p.id;
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO Segment (SegmentID, EditStartTime, EditStopTime) VALUES (%d, %ld, %ld), (%d, %ld, %ld)",
                      obs1, p.start, p.stop, obs2, p.start, p.stop);
        c->Execute(sql);
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO [Point Obs] (PointObservationID, PointID, [AntennaSetup ID], [CDB ID], [Segment ID]) "
                      "VALUES (%d, %d, 1, 0, %d), (%d, %d, 2, 0, %d)",
                      obs1, p.from + 1, obs1, obs2, p.to + 1, obs2);
        c->Execute(sql);
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO Vector (VectorID, ProcessingRunID, SolutionID, StartTime, StopTime, ProcessorType, "
                      "DeltaX, DeltaY, DeltaZ) VALUES (%d, 1, 1, %ld, %ld, 0, %.10g, %.10g, %.10g)",
                      p.id, p.start, p.stop, p.dx, p.dy, p.dz);
        c->Execute(sql);
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO [Vector Quality] (VectorID, CovarianceXX, CovarianceXY, CovarianceXZ, CovarianceYY, "
                      "CovarianceYZ, CovarianceZZ) VALUES (%d, 1e-6, 1e-6, -7.5e-7, 4e-6, 0, 9e-6)",
                      p.id);
        c->Execute(sql);
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2, VectorID) VALUES (%d, %d, %d, %d)",
                      p.id, obs1, obs2, p.id);
        c->Execute(sql);
        if (selected && p.id != kRejected) {
            std::snprintf(sql, sizeof sql,
                          "INSERT INTO [Selection set data] ([Selection set data ID], [Table name], [Record ID], "
                          "[Selection set name ID]) VALUES (%d, 'Point Obs Pair', %d, 0)",
                          p.id, p.id);
            c->Execute(sql);
        }
    }
    // DELTA has no elevation (the engine's null real); ECHO's ellipsoid height was derived from its
    // elevation through the geoid, which changes none of its codes.
    c->Execute("UPDATE Point SET Elevation = 1e308 WHERE Name = 'DELTA'");
    c->Execute("UPDATE Point SET GeoidDerived = 1 WHERE Name = 'ECHO'");
    for (const auto& s : extraSql) c->Execute(s);
    c->Close();
}

// What the property pages hold for the project.
tExportValues PageValues()
{
    tExportValues v;
    tProjectValues& p = v.project;
    p.title = "GOLDEN TEST PROJECT";
    p.organisationName = "NORTH COUNTY SURVEY";
    p.abbreviation = "NCS";
    p.jobCode = "GT";
    p.start = {2005, 4, 2};
    p.end = {2005, 4, 3};
    p.chiefSurname = "Smith";
    p.chiefInitials = "j. q.";
    p.chief2Surname = "JONES";
    p.chief2Initials = "AB";
    p.stateCodeText = "OH";
    p.surveyOrderText = "B";
    p.surveyOrderIndex = 2;
    const char* ids[] = {"ALPH", "BRAV", "CHAR", "DELT", "ECHO", "FOXT"};
    for (int i = 0; i < 6; ++i)
        v.stations.push_back({kStations[i].name, ids[i], std::to_string(11 + i), "OH", "B", "P"});
    v.occupations.resize(8);
    v.occupations[0].initials = "abc";
    v.preWeather.resize(8);
    v.postWeather.resize(8);
    v.preWeather[0] = {"25.0C", "20.5C", "65", "1013.25MB", "12345", ""};
    v.misc = {"NCS", "IGS", 0, 1, 2};
    return v;
}

struct tExport {
    std::string bFile, gFile;
    std::vector<std::string> bLines, gLines;
    std::vector<int> pairOrder;
};

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Reads the project as the control does and writes its B and G files into the folder.
tExport Export(const suite_testing::TempDir& dir, const std::string& db, const std::string& savedSelection = {})
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    std::string coordinates;
    for (const auto& s : kStations) coordinates += CoordinateLine(s) + "\r\n";
    CNestrowDatabase d;
    d.databasePath = db;
    d.projectFolder = dir.path();
    if (!savedSelection.empty()) {
        dir.write("PointObsPairs.sav", savedSelection);
        d.restore = true;
    }
    tExport out;
    bool read = d.OpenDatabase() && d.ReadPointInfo(dir.write("coords.txt", coordinates)) && d.ReadProject() &&
                d.ReadEquipment();
    EXPECT_TRUE(read) << (prompter.Prompts().empty() ? "" : prompter.Prompts().back().text.str());
    if (!read) return out;
    std::vector<CPointData> stations = d.StationList();
    tExportData data;
    data.sessions = &d.sessions;
    data.stations = &stations;
    data.receivers = &d.receivers;
    data.antennas = &d.antennas;
    data.geoidModelName = d.GetGeoidModelName();
    data.databasePath = db;
    data.today = {2005, 4, 5};
    tExportValues values = PageValues();
    for (const auto& s : d.sessions)
        for (const auto& b : s.baselines) out.pairOrder.push_back(b.pairId);
    out.bFile = dir.file("golden.b");
    out.gFile = dir.file("golden.g");
    tWriteResult b = WriteBFile(out.bFile, data, values);
    EXPECT_TRUE(b.ok) << b.message;
    tWriteResult g = WriteGFile(out.gFile, data, values);
    EXPECT_TRUE(g.ok) << g.message;
    std::string error;
    BuildBFile(data, values, out.bLines, error);
    BuildGFile(data, values, out.gLines, error);
    d.CloseDatabase();
    return out;
}

// An 80-column record made of texts placed at their first columns (numbered from 1).
std::string Record(std::initializer_list<std::pair<int, std::string>> fields)
{
    std::string line(80, ' ');
    for (const auto& [column, text] : fields) line.replace(static_cast<size_t>(column - 1), text.size(), text);
    EXPECT_EQ(line.size(), 80u) << line;
    return line;
}

std::string Seq(int n)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%06d", n);
    return buf;
}

// The expected B file, record by record, from the column tables.
std::vector<std::string> GoldenB()
{
    std::vector<std::string> b;
    int seq = 0;
    auto add = [&](const char* code, std::initializer_list<std::pair<int, std::string>> fields) {
        seq += 10;
        std::string line = Record(fields);
        line.replace(0, 10, Seq(seq) + "*" + code + "*");
        b.push_back(line);
    };
    add("GT", {{11, "HZTLOBS "}, {19, "NCS"}, {25, "NORTH COUNTY SURVEY"}, {73, "2005"}, {77, "04"}, {79, "05"}});
    add("10", {{11, "GOLDEN TEST PROJECT"}});
    add("12", {{11, "2005"}, {15, "04"}, {17, "2005"}, {21, "04"}, {23, "JQ "}, {26, "Smith J Q"}, {44, "AB "},
               {47, "JONES A B"}, {76, "4"}, {77, "OH"}, {79, " B"}});
    // The positions are the coordinates file's WGS 84 values: semi-major axis 6378137 m and
    // semi-minor axis 6356752.3142 m in millimetres, columns 61-70 blank.
    add("13", {{11, "WGS84"}, {35, "WGS84"}, {51, "6378137000"}, {71, "6356752314"}});
    // Occupations: SSN, code (maker X: no receiver; day, year digit, session letter, 4-character ID),
    // the observer's initials as typed, receiver 000, antenna 000; then the two weather records at
    // start and stop, the antenna height in millimetres in columns 25-29 and 56-80 blank.
    struct tOcc {
        const char *ssn, *code, *initials, *date, *start, *stop, *height;
    };
    const tOcc occs[] = {
        {"  11", "X0925AALPH", "abc", "050402", "1400", "1600", " 1500"},
        {"  12", "X0925ABRAV", "", "050402", "1400", "1600", " 1250"},
        {"  13", "X0925ACHAR", "", "050402", "1405", "1600", " 1250"},
        {"  13", "X0925BCHAR", "", "050402", "1800", "2000", " 1500"},
        {"  14", "X0925BDELT", "", "050402", "1800", "2000", " 1250"},
        {"  15", "X0925BECHO", "", "050402", "1810", "2000", " 1250"},
        {"  15", "X0935AECHO", "", "050403", "0900", "1100", " 1500"},
        {"  16", "X0935AFOXT", "", "050403", "0900", "1100", " 1250"},
    };
    bool first = true;
    for (const auto& o : occs) {
        add("25", {{11, o.ssn}, {15, o.code}, {25, o.initials}, {28, "000"}, {33, "000"}});
        if (first)
            add("27", {{11, o.ssn}, {15, o.date}, {21, o.start}, {25, o.height}, {30, " 250C"}, {35, " 205C"},
                       {40, "650"}, {43, "101325MB"}, {51, "12345"}});
        else
            add("27", {{11, o.ssn}, {15, o.date}, {21, o.start}, {25, o.height}});
        add("27", {{11, o.ssn}, {15, o.date}, {21, o.stop}, {25, o.height}});
        first = false;
    }
    // Stations: position with blank-filled seconds, then orthometric, geoid (GEOID99: T) and
    // ellipsoid heights in millimetres, codes G, N and B. DELTA has no elevation: no orthometric or
    // geoid height and none of their codes.
    struct tSt {
        const char *ssn, *name, *lat, *lon, *ortho, *geoid, *ellipsoid;
    };
    const tSt sts[] = {
        {"  11", "ALPHA", "4000 396000N", "08300 396000W", " 283456", " -33333", " 250123"},
        {"  12", "BRAVO", "4030 000000N", "08330 000000W", " 294000", " -33500", " 260500"},
        {"  13", "CHARLIE", "4015 000000N", "08245 000000W", " 303750", " -33500", " 270250"},
        {"  14", "DELTA", "3945 000000N", "08215 000000W", nullptr, nullptr, " 280000"},
        {"  15", "ECHO", "40073000000N", "082073000000W", " 324000", " -33250", " 290750"},
        {"  16", "FOXTROT", "40004500000N", "083004500000W", " 334125", " -33625", " 300500"},
    };
    for (const auto& s : sts) {
        add("80", {{11, s.ssn}, {15, s.name}, {45, s.lat}, {57, s.lon}, {77, "OH"}, {79, "B"}, {80, "P"}});
        if (s.ortho)
            add("86", {{11, s.ssn}, {17, s.ortho}, {24, "G"}, {27, "N"}, {36, s.geoid}, {43, "T"},
                       {46, s.ellipsoid}, {53, "B"}});
        else
            add("86", {{11, s.ssn}, {46, s.ellipsoid}, {53, "B"}});
    }
    add("GT", {});
    return b;
}

// The expected G file: the A record, then B, C and D for each exported vector in session order.
std::vector<std::string> GoldenG()
{
    std::vector<std::string> g;
    g.push_back(Record({{1, "A"}, {2, "GT"}, {4, "20050402"}, {12, "20050403"}, {20, "GOLDEN TEST PROJECT"}}));
    struct tVec {
        const char *start, *stop, *from, *to, *dx, *dy, *dz, *fromCode, *toCode;
    };
    const tVec vecs[] = {
        {"200504021400", "200504021600", "  11", "  12", "   12345678", "   -2345678", "    3456789", "X0925AALPH", "X0925ABRAV"},
        {"200504021405", "200504021600", "  11", "  13", "   20000001", "    1005000", "    -502500", "X0925AALPH", "X0925ACHAR"},
        {"200504021800", "200504022000", "  13", "  14", "  -15001250", "   25005000", "     100000", "X0925BCHAR", "X0925BDELT"},
        {"200504021810", "200504022000", "  14", "  15", "    9999999", "   -9999999", "          1", "X0925BDELT", "X0925BECHO"},
        {"200504030900", "200504031100", "  15", "  16", "   43210000", "   12340000", "  -43210000", "X0935AECHO", "X0935AFOXT"},
    };
    for (const auto& v : vecs) {
        g.push_back(Record({{1, "B"}, {2, v.start}, {14, v.stop}, {26, " 1"}, {28, "BB1.63QVX"}, {43, "  IGS"},
                            {48, "0030"}, {52, "01"}, {54, "02"}, {56, "03"}, {58, "02"}, {60, "6"}, {61, "NCS"},
                            {67, "20050404"}, {75, "IFDDFL"}}));
        g.push_back(Record({{1, "C"}, {2, v.from}, {6, v.to}, {10, v.dx}, {21, "   10"}, {26, v.dy}, {37, "   20"},
                            {42, v.dz}, {53, "   30"}, {59, v.fromCode}, {69, v.toCode}}));
        g.push_back(Record({{1, "D"}, {2, "  1  2"}, {8, "005000000"}, {17, "  1  3"}, {23, "-02500000"},
                            {32, "  2  3"}, {38, "000000000"}}));
    }
    return g;
}

void ExpectSameRecords(const std::vector<std::string>& got, const std::vector<std::string>& want, const char* file)
{
    ASSERT_EQ(got.size(), want.size()) << file;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].size(), 80u) << file << " record " << i + 1;
        for (size_t col = 0; col < 80 && col < got[i].size(); ++col)
            if (got[i][col] != want[i][col]) {
                ADD_FAILURE() << file << " record " << i + 1 << " column " << col + 1 << "\n got: " << got[i]
                              << "\nwant: " << want[i];
                break;
            }
    }
}

TEST(BlueBookGolden, ThreeSessionsSixStationsOneRejectedVector)
{
    suite_testing::TempDir dir;
    const std::string db = dir.file("golden.mdb");
    MakeProject(db, true, {});
    tExport e = Export(dir, db);
    EXPECT_EQ(e.pairOrder, (std::vector<int>{2, 4, 3, 6, 1}));
    ExpectSameRecords(e.bLines, GoldenB(), "B file");
    ExpectSameRecords(e.gLines, GoldenG(), "G file");
    // On disk every record ends in CR LF.
    std::string want;
    for (const auto& l : GoldenB()) want += l + "\r\n";
    EXPECT_EQ(Bytes(e.bFile), want);
}

// The order in which the database answers a query without ORDER BY.
std::vector<int> UnorderedIds(const std::string& db, const std::string& sql, const char* column)
{
    auto c = ado::Connection::Create();
    c->Open(db);
    auto rs = ado::Recordset::Create();
    rs->Open(sql, c, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText);
    std::vector<int> ids;
    for (; !rs->EndOfFile(); rs->MoveNext())
        ids.push_back(static_cast<int>(static_cast<long long>(rs->GetField(column).Value())));
    rs->Close();
    c->Close();
    return ids;
}

TEST(BlueBookGolden, TheFilesDoNotDependOnTheIndexTheDatabaseUses)
{
    struct tCase {
        bool selected;
        std::vector<std::string> otherIndex;
        std::string unorderedSql;
        const char* column;
    } cases[] = {
        // Every pair: without its index on the second occupation the table answers in id order.
        {false, {"DROP INDEX TargetPoint ON [Point Obs Pair]"}, "SELECT [PointObsPairID] FROM [Point Obs Pair];",
         "PointObsPairID"},
        // Selection set 0: an index that answers the set's rows in descending id order.
        {true,
         {"CREATE INDEX SetDescending ON [Selection set data] ([Selection set name ID], [Table name], [Record ID] DESC)"},
         "SELECT [Selection set data].[Record ID] FROM [Selection set data] WHERE [Selection set data].[Table name]="
         "'Point Obs Pair' AND [Selection set data].[Selection set name ID]=0;",
         "Record ID"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.otherIndex.front());
        suite_testing::TempDir dir1, dir2;
        const std::string db1 = dir1.file("golden.mdb"), db2 = dir2.file("golden.mdb");
        MakeProject(db1, c.selected, {});
        MakeProject(db2, c.selected, c.otherIndex);
        // The copy does make the database answer in another order.
        EXPECT_NE(UnorderedIds(db1, c.unorderedSql, c.column), UnorderedIds(db2, c.unorderedSql, c.column));
        tExport e1 = Export(dir1, db1), e2 = Export(dir2, db2);
        EXPECT_EQ(e1.pairOrder, e2.pairOrder);
        EXPECT_EQ(Bytes(e1.bFile), Bytes(e2.bFile));
        EXPECT_EQ(Bytes(e1.gFile), Bytes(e2.gFile));
        EXPECT_FALSE(Bytes(e1.gFile).empty());
    }
}

// Saved work lists the pairs in the order it was saved in, and they join their sessions in that
// order: the same pairs saved in another order give the sessions' baselines in another order.
TEST(BlueBookGolden, ASavedSelectionKeepsItsOrder)
{
    suite_testing::TempDir dir1, dir2, dir3;
    const std::string db1 = dir1.file("golden.mdb"), db2 = dir2.file("golden.mdb"), db3 = dir3.file("golden.mdb");
    MakeProject(db1, true, {});
    MakeProject(db2, true, {});
    MakeProject(db3, true, {});
    tExport selected = Export(dir1, db1);
    tExport sameOrder = Export(dir2, db2, "1\r\n3\r\n6\r\n2\r\n4\r\n");
    EXPECT_EQ(sameOrder.pairOrder, (std::vector<int>{2, 4, 3, 6, 1}));
    EXPECT_EQ(Bytes(sameOrder.bFile), Bytes(selected.bFile));
    EXPECT_EQ(Bytes(sameOrder.gFile), Bytes(selected.gFile));
    tExport otherOrder = Export(dir3, db3, "1\r\n4\r\n6\r\n3\r\n2\r\n");
    EXPECT_EQ(otherOrder.pairOrder, (std::vector<int>{4, 2, 6, 3, 1}));
    EXPECT_NE(Bytes(otherOrder.bFile), Bytes(selected.bFile));
}

}  // namespace bluebookgolden_test
