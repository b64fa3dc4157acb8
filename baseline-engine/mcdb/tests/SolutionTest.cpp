/*
 * Checks how solutions are stored, linked to the segments and stations they belong to, deleted,
 * collected, loaded and reported. The helpers build a small database: an observation file with one
 * segment and a station first, then solutions that name the files, since it is the write of a
 * solution that adds references to segments and solved positions to stations. Small readers then
 * give those results back as plain values. Two tests also compare with tools outside the engine, a
 * Python reader of the database file and a coordinate converter. Record sets are closed before
 * results are judged or the file is read from outside.
 */
#include "McdbFixture.h"

#include "baseline-engine/interface/ferrixrun.h"
#include "baseline-engine/interface/report.h"
#include "baseline-engine/mcdb/mcdbcdbp.h"
#include "baseline-engine/util/userutil.h"
#include "platform/win/Messages.h"
#include "baseline-engine/mcdb/mcdbiobf.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbsol.h"
#include "baseline-engine/mcdb/mcdbsolo.h"
#include "baseline-engine/mcdb/mcdbstn.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "testing/CommandOutput.h"

#include <cmath>
#include <sstream>
#include <vector>

namespace mcdb_test {

namespace {

GpsTime SolAt(double seconds, std::int16_t week = 2000)
{
    GpsTime t = GPS_TIME_ZERO;
    t.week = week;
    t.seconds = seconds;
    return t;
}

// An observation file with one segment from start to end on the station (made when named).
std::int32_t AddFileSegment(std::uint32_t file, double start, double end, const char* station)
{
    // EXPECT is used in the helpers that return a value, because a failing ASSERT returns without
    // one and compiles only in void functions.
    EXPECT_EQ(mccdbo_create(file, ("/data/f" + std::to_string(file) + ".dat").c_str()), file);
    McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(file), MCDB_WRITE);
    EXPECT_NE(set, nullptr);
    if (!set) return 0;
    const GpsTime s = SolAt(start), e = SolAt(end);
    McdbNode* node = mcdbseg_new(set, &s);
    mcdbseg_set_field(node, 8, &e);
    mcdbseg_set_field(node, 6, station);
    AntennaBlock antenna{};
    // Every segment made here has the same set-up, a vertical height of 1.5 m, which the tests on
    // ground marks count on.
    antenna.heightKind = ANTENNA_VERTICAL;
    antenna.measuredHeight = 1.5f;
    mcdbseg_set_field(node, 10, &antenna);
    EXPECT_EQ(mcdbseg_write(set, node), 0);
    std::int32_t id = 0;
    mcdbseg_get_field(node, 0, &id);
    mcdbseg_close(set);
    // An empty name leaves the segment without a station record.
    if (station[0]) {
        McdbRecordSet* stations = mcdbstn_open(-1, MCDB_WRITE);
        McdbRecordSet* check = stations;
        // Files on the same station share one record, which is made only by the first of them.
        if (!mcdbstn_find_by_name(stations, station)) mcdbstn_new(stations, station);
        mcdbstn_close(check);
    }
    return id;
}

// An entry with an antenna position in earth-centred metres. The covariance is a 3 by 3 matrix in
// a row, so 0, 4 and 8 are its diagonal, and their sum is 9e-4 square metres.
SolutionFileEntry Entry(std::int32_t file, std::int16_t qualityClass)
{
    SolutionFileEntry e{};
    e.fileId = file;
    e.qualityClass = qualityClass;
    e.x = -2694044.0;
    e.y = -4293642.0;
    e.z = 3857878.0;
    e.covariance[0] = 1e-4;
    e.covariance[4] = 4e-4;
    e.covariance[8] = 4e-4;  // sqrt(9e-4) = 30 mm
    return e;
}

// Stores a solution of the vector (made when new) from start with the file entries; its id.
std::int32_t Store(std::int32_t vector, double start, std::int16_t type, std::int32_t flags,
                   const std::vector<SolutionFileEntry>& entries)
{
    McdbRecordSet* set = vector == -1 ? mcdbsol_open(-1, MCDB_WRITE) : mcdbsol_open(vector, MCDB_WRITE);
    // The plain open gives null for a vector that is not known yet, and the call that makes one
    // refuses a vector that exists. Trying them in this order serves both cases.
    if (!set) set = mcdbsol_open_vector(vector, MCDB_WRITE);
    EXPECT_NE(set, nullptr);
    if (!set) return 0;
    const GpsTime t = SolAt(start);
    McdbNode* node = mcdbsol_new(set, &t);
    EXPECT_NE(node, nullptr);
    // The set is closed on this path too; left open, it would fail the later check for open sets.
    if (!node) {
        mcdbsol_close(set);
        return 0;
    }
    SolutionSummary summary{};
    // Read, changed and set back as a whole, so the start time given to the new node stays in the
    // summary.
    mcdbsol_get_field(node, 5, &summary);
    summary.end = SolAt(start + 3600);
    summary.type = type;
    summary.flags = flags;
    mcdbsol_set_field(node, 5, &summary);
    // The file entries have to be on the node before the write, which is what links the solution
    // to their segments.
    for (const SolutionFileEntry& e : entries) EXPECT_EQ(mcdbsol_set_field(node, 11, &e), 0);
    EXPECT_EQ(mcdbsol_write(set, node), 0);
    std::int32_t id = 0;
    mcdbsol_get_field(node, 1, &id);
    mcdbsol_close(set);
    return id;
}

std::vector<McdbSolutionRef> Refs(std::int32_t segment)
{
    std::vector<McdbSolutionRef> refs;
    McdbRecordSet* set = mcdbseg_open(-1, MCDB_READ);
    McdbNode* node = mcdbseg_find_by_key(set, segment);
    McdbSolutionRef ref{};
    // Field 30 gives the first reference and 31 each next one, until the call reports that there
    // are no more. An unknown segment has a null node and gives an empty result.
    for (int f = 30; node && mcdbseg_get_field(node, f, &ref) == 0; f = 31) refs.push_back(ref);
    mcdbseg_close(set);
    return refs;
}

// A vector that does not exist and one without solutions both give an empty result.
std::vector<std::int32_t> SolutionIds(std::int32_t vector)
{
    std::vector<std::int32_t> ids;
    McdbRecordSet* set = mcdbsol_open(vector, MCDB_READ);
    if (!set) return ids;
    for (McdbNode* n = mcdbsol_move(set, MCDB_FIRST); n; n = mcdbsol_move(set, MCDB_NEXT)) {
        std::int32_t id = 0;
        mcdbsol_get_field(n, 1, &id);
        ids.push_back(id);
    }
    mcdbsol_close(set);
    return ids;
}

// The defaults stand for a station that is not found: no flag is set, so it reads as not solved.
struct StationState {
    std::int16_t flags = 0;
    PositionRecord solved{};
};

StationState Station(const char* name)
{
    StationState st;
    McdbRecordSet* set = mcdbstn_open(-1, MCDB_READ);
    if (McdbNode* n = mcdbstn_find_by_name(set, name)) {
        mcdbstn_get_field(n, 3, &st.flags);
        mcdbstn_get_field(n, 6, &st.solved);
    }
    mcdbstn_close(set);
    return st;
}

}  // namespace

class McdbSolutions : public McdbTest {};

TEST_F(McdbSolutions, IdsStartAtOneAndSolutionsOfNoVectorBelongToTheSystemSetOnly)
{
    OpenNew();
    EXPECT_EQ(Store(7, 100, 3, 0, {}), 1);
    EXPECT_EQ(Store(7, 200, 3, 0, {}), 2);
    // Ids are counted over the whole database and not by vector, so this solution gets 3 although
    // its set is another one.
    EXPECT_EQ(Store(-1, 300, 3, 0, {}), 3);
    EXPECT_EQ(SolutionIds(7), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(SolutionIds(-1), (std::vector<std::int32_t>{1, 2, 3}));
    // A vector that exists is refused by the open that makes one; an unknown one by the open.
    EXPECT_EQ(mcdbsol_open_vector(7, MCDB_WRITE), nullptr);
    EXPECT_EQ(mcdbsol_open(8, MCDB_READ), nullptr);
    // Fields out of range do nothing and succeed; 1 and 3 cannot be set.
    McdbRecordSet* set = mcdbsol_open(-1, MCDB_READ);
    McdbNode* node = mcdbsol_find_by_key(set, 3);
    ASSERT_NE(node, nullptr);
    // 99 serves twice: the attempt to set the id to it must leave the id at 3, and reading a field
    // out of range must leave it in the variable.
    std::int32_t v = 99, id = 0, vector = 0;
    EXPECT_EQ(mcdbsol_set_field(node, 1, &v), 0);
    EXPECT_EQ(mcdbsol_get_field(node, 34, &v), 0);
    EXPECT_EQ(mcdbsol_get_field(node, 1, &id), 0);
    EXPECT_EQ(mcdbsol_get_field(node, 2, &vector), 0);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(vector, -1);
    EXPECT_EQ(v, 99);
    mcdbsol_close(set);
    EXPECT_EQ(mcdbiobf_first_set(), nullptr);
}

TEST_F(McdbSolutions, LinkingAddsReferencesAndSolvedPositionsByTypeAndClass)
{
    OpenNew();
    const std::int32_t a = AddFileSegment(1, 0, 7200, "A");
    const std::int32_t b = AddFileSegment(2, 0, 7200, "B");
    const std::int32_t c = AddFileSegment(3, 0, 7200, "C");
    // Class 180 positions its station; class 200 does not; a type 7 solution is not linked.
    const std::int32_t s1 = Store(1, 100, 3, SOLUTION_POSITIONS, {Entry(1, 180), Entry(2, 200)});
    const std::int32_t s2 = Store(2, 100, SOLUTION_TYPE_UNLINKED, SOLUTION_POSITIONS, {Entry(3, 180)});
    ASSERT_EQ(Refs(a).size(), 1u);
    EXPECT_EQ(Refs(a)[0].solutionId, s1);
    // The root of 9e-4 square metres is 0.03 m, hence 30 mm.
    EXPECT_EQ(Refs(a)[0].precisionMm, 30);
    EXPECT_EQ(Refs(a)[0].kind, 3);
    EXPECT_EQ(Refs(b).size(), 1u);
    EXPECT_TRUE(Refs(c).empty());
    // The unlinked solution is stored and has an id; it just adds no reference to segment c.
    EXPECT_NE(s2, 0);

    const StationState sa = Station("A");
    EXPECT_EQ(sa.flags & STATION_SOLVED, STATION_SOLVED);
    EXPECT_EQ(sa.solved.qualityClass, 180);
    // The station's sigma is the sum of the covariance diagonal, not its root: 1e-4 + 4e-4 + 4e-4.
    EXPECT_DOUBLE_EQ(sa.solved.sigma, 9e-4);
    // The ground mark: the entry's antenna position minus the set-up's offset (1.5 m vertical).
    AntennaBlock antenna{};
    antenna.heightKind = ANTENNA_VERTICAL;
    antenna.measuredHeight = 1.5f;
    const SolutionFileEntry e = Entry(1, 180);
    antenna_height_to_offset(e.x, e.y, e.z, &antenna);
    EXPECT_NEAR(sa.solved.x, e.x - antenna.offset[0], 1e-9);
    EXPECT_NEAR(sa.solved.z, e.z - antenna.offset[2], 1e-9);
    // This does not rely on the engine's offset: whatever its direction, the mark has to lie 1.5 m
    // from the antenna.
    const double lifted = std::hypot(std::hypot(e.x - sa.solved.x, e.y - sa.solved.y), e.z - sa.solved.z);
    EXPECT_NEAR(lifted, 1.5, 1e-5);
    // B has its reference, as class 200 is linked, but no solved position.
    EXPECT_EQ(Station("B").flags & STATION_SOLVED, 0);
    EXPECT_EQ(Station("C").flags & STATION_SOLVED, 0);
    EXPECT_EQ(mcdbiobf_first_set(), nullptr);
}

TEST_F(McdbSolutions, DeletingOneVectorKeepsTheReferencesOfOthersAndDeletingAllClearsEverything)
{
    OpenNew();
    const std::int32_t a = AddFileSegment(1, 0, 7200, "A");
    const std::int32_t s1 = Store(1, 100, 3, SOLUTION_POSITIONS, {Entry(1, 180)});
    const std::int32_t s2 = Store(2, 200, 4, 0, {Entry(1, 180)});
    ASSERT_EQ(Refs(a).size(), 2u);
    // The segment is shared by both vectors, so the delete has to pick out the references to its
    // own solutions and leave the one to s2.
    ASSERT_EQ(mcdbsol_delete(1), 0);
    ASSERT_EQ(Refs(a).size(), 1u);
    EXPECT_EQ(Refs(a)[0].solutionId, s2);
    EXPECT_TRUE(SolutionIds(1).empty());
    EXPECT_EQ(SolutionIds(2), (std::vector<std::int32_t>{s2}));
    EXPECT_NE(s1, s2);
    // The next solution never reuses the deleted vector's record set: vector 1 stays and is empty.
    EXPECT_EQ(mcdbsol_delete(-1), 0);
    EXPECT_TRUE(Refs(a).empty());
    EXPECT_TRUE(SolutionIds(-1).empty());
    // With all solutions gone, the station also loses the mark that it was solved.
    EXPECT_EQ(Station("A").flags & STATION_SOLVED, 0);
    EXPECT_EQ(mcdbiobf_first_set(), nullptr);
}

TEST_F(McdbSolutions, CollectCopiesMatchingRecordsUpToTheCountedRoom)
{
    OpenNew();
    McdbRecordSet* set = mcdbsol_open_vector(5, MCDB_WRITE);
    const GpsTime t = SolAt(10);
    McdbNode* node = mcdbsol_new(set, &t);
    ASSERT_NE(node, nullptr);
    // Firsts 1, 257 (1 as 8 bits), 2, 1; seconds 10, 10, 10, 20.
    const std::int16_t firsts[] = {1, 257, 2, 1};
    const std::int32_t seconds[] = {10, 10, 10, 20};
    for (int k = 0; k < 4; ++k) {
        SolutionMatrixValues m{};
        m.first = firsts[k];
        m.second = seconds[k];
        // The third value numbers the record, so the results below show which ones were copied.
        m.third = k;
        m.values[3] = k + 0.5;
        // Every call with field 29 adds another record to the node, as does field 35 for the
        // parameters.
        ASSERT_EQ(mcdbsol_set_field(node, 29, &m), 0);
        SolutionParameter p{};
        p.first = firsts[k];
        p.second = seconds[k];
        p.values[2] = -k;
        ASSERT_EQ(mcdbsol_set_field(node, 35, &p), 0);
    }
    SolutionSummary summary{};
    mcdbsol_get_field(node, 5, &summary);
    summary.type = SOLUTION_TYPE_UNLINKED;
    // The counts in the summary set how much a collect may copy, apart from how many records are
    // attached. Four matrix records may all be copied, but only three of the four parameters.
    summary.matrixValuesCount = 4;
    summary.parameterCount = 3;
    mcdbsol_set_field(node, 5, &summary);
    ASSERT_EQ(mcdbsol_write(set, node), 0);

    struct Case {
        std::int32_t first, second;
        std::vector<std::int32_t> thirds;
    };
    // A filter of 0 lets everything pass. The first value is compared in 8 bits here: 257 is 256 +
    // 1, so a filter of 1 takes records 0, 1 and 3. With 10 as the second value record 3 drops
    // out, because it has 20.
    for (const Case& c : {Case{0, 0, {0, 1, 2, 3}}, Case{1, 0, {0, 1, 3}}, Case{1, 10, {0, 1}}, Case{0, 20, {3}},
                          Case{3, 0, {}}}) {
        // The caller supplies the room, which has to be as large as the count in the summary.
        SolutionMatrixValues out[4]{};
        std::int16_t n = -1;
        ASSERT_EQ(mcsol_collect_10009(node, c.first, c.second, 0, &n, out), 0);
        std::vector<std::int32_t> thirds;
        for (int k = 0; k < n; ++k) thirds.push_back(out[k].third);
        EXPECT_EQ(thirds, c.thirds) << c.first << "/" << c.second;
    }
    // The third filter, and the room of the 10010 kind (3 of the 4 stored).
    SolutionMatrixValues one[4]{};
    std::int16_t n = 0;
    // A third filter of 2 leaves only record 2, whose value is 2 + 0.5.
    ASSERT_EQ(mcsol_collect_10009(node, 0, 0, 2, &n, one), 0);
    ASSERT_EQ(n, 1);
    EXPECT_DOUBLE_EQ(one[0].values[3], 2.5);
    SolutionParameter params[3]{};
    ASSERT_EQ(mcsol_collect_10010(node, 0, 0, &n, params), 0);
    EXPECT_EQ(n, 3);
    EXPECT_DOUBLE_EQ(params[2].values[2], -2);
    ASSERT_EQ(mcsol_collect_10010(node, 1, 0, &n, params), 0);
    EXPECT_EQ(n, 2);  // the first and the fourth: 257 is no match at 32 bits
    // The fourth record is found although the count is 3: the count limits how many records are
    // copied, not how many are looked at.
    EXPECT_DOUBLE_EQ(params[1].values[2], -3);
    mcdbsol_close(set);
}

TEST_F(McdbSolutions, TheStoredImageReadsBackIndependently)
{
    OpenNew();
    McdbRecordSet* set = mcdbsol_open_vector(9, MCDB_WRITE);
    // The file keeps milliseconds: 12062.5 is rounded up to 12063, which both the read-back and
    // the script's output must show.
    const GpsTime t = SolAt(12.0625);
    McdbNode* node = mcdbsol_new(set, &t);
    ASSERT_NE(node, nullptr);
    SolutionSummary s{};
    mcdbsol_get_field(node, 5, &s);
    s.end = SolAt(99.5, 2001);
    // In decimal this is 257, as the script prints it. Its lowest bit comes back as the accepted
    // field.
    s.flags = 0x101;
    s.type = SOLUTION_TYPE_UNLINKED;
    s.interval = 15.0f;
    for (int i = 0; i < 5; ++i) s.options[i] = static_cast<std::int16_t>(i + 1);
    // These six values and the variance factor form one row of seven in the script's output, 0.5
    // to 3.0 and then 1.25. All of them are exact in binary, so they print without rounding.
    for (int i = 0; i < 6; ++i) s.tests[i] = 0.5f * (i + 1);
    s.varianceFactor = 1.25f;
    s.varianceTestPassed = 1;
    s.ratio = 7.5f;
    s.spareF = -4;
    s.fixed = 1;
    s.precisionFigure = 0.125f;
    s.statisticsCount = 6;
    // Only the first and the last of the six rows are filled and looked for, which would show a
    // wrong row size.
    s.statistics[0] = {{11, 0}, 100, 200, 0.5f};
    s.statistics[5] = {{16, 1}, 600, 700, 2.0f};
    s.stationCount = 2;
    s.referenceFileId = 77;
    s.solutionCode = 8;
    s.satelliteCount = 3;
    s.referenceSatellite = 12;
    s.satellites[0] = 3;
    s.satellites[1] = 12;
    s.satellites[2] = 31;
    // The three counts are stored as given, although no vector, matrix or parameter record is
    // added to this solution; the script reports them as 1/2/5.
    s.vectorCount = 1;
    s.matrixValuesCount = 2;
    s.parameterCount = 5;
    mcdbsol_set_field(node, 5, &s);
    const std::int32_t four = 44;
    mcdbsol_set_field(node, 4, &four);
    SolutionFileEntry e = Entry(3, 90);
    ASSERT_EQ(mcdbsol_set_field(node, 11, &e), 0);
    ASSERT_EQ(mcdbsol_write(set, node), 0);
    // Read back through the set: the accepted flag is bit 0 of the flag word; times to the ms.
    McdbNode* again = mcdbsol_find_by_key(set, 1);
    ASSERT_NE(again, nullptr);
    SolutionSummary r{};
    mcdbsol_get_field(again, 5, &r);
    EXPECT_EQ(r.accepted, 1);
    EXPECT_EQ(r.flags, 0x101);
    EXPECT_DOUBLE_EQ(r.start.seconds, 12.063);
    EXPECT_DOUBLE_EQ(r.end.seconds, 99.5);
    EXPECT_EQ(r.statistics[5].code[1], 1);
    EXPECT_EQ(r.satellites[2], 31);
    mcdbsol_close(set);
    // The script reads the file on disk, so the session has to be closed, and with it written,
    // before that.
    ASSERT_EQ(mcdb_close(), 0);

    const std::string script = std::string(SUITE_SOURCE_DIR) + "/baseline-engine/mcdb/tests/data/read_solutions.py";
    const std::string out = suite_testing::CommandOutput("/usr/bin/python3 " + script + " " + Path("run.d01"));
    EXPECT_NE(out.find("vector 9 0"), std::string::npos) << out;
    EXPECT_NE(out.find("solution id=1 vector=9 f3=0 f4=44 start=2000/12063 end=2001/99500 flags=257 type=7 "
                       "A=15.0 B=1,2,3,4,5 C=0.5,1.0,1.5,2.0,2.5,3.0,1.25 D=1 E=7.5 F=-4 G=1 H=0.125 n=6 "
                       "e0=11/0/100/200/0.5 e5=16/1/600/700/2.0 I=2 J=77 K=8 L=12 sats=3,12,31 counts=1/2/5"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("fileentry 3 90 -2694044.0,-4293642.0,3857878.0 0.0001,0.0,0.0,0.0,0.0004,"),
              std::string::npos)
        << out;
}

TEST_F(McdbSolutions, ALoadedSolutionGivesBothGroundMarksAgainstAnIndependentConversion)
{
    OpenNew();
    AddFileSegment(1, 0, 7200, "BASE");
    AddFileSegment(2, 0, 7200, "ROVER");
    McdbRecordSet* set = mcdbsol_open_vector(3, MCDB_WRITE);
    const GpsTime t = SolAt(100);
    McdbNode* node = mcdbsol_new(set, &t);
    ASSERT_NE(node, nullptr);
    SolutionFileEntry first = Entry(1, 200), second = Entry(2, 200);
    // The second antenna is moved by the same amounts as the vector entry below, so the two
    // descriptions of the baseline agree.
    second.x += 1234.5;
    second.y -= 321.25;
    second.z += 77.125;
    mcdbsol_set_field(node, 11, &first);
    mcdbsol_set_field(node, 11, &second);
    // The vector goes from file 1 to file 2, in metres, with a covariance that has only its
    // diagonal filled.
    SolutionVectorEntry v{1, 2, 1234.5, -321.25, 77.125, {1e-6, 0, 0, 0, 2e-6, 0, 0, 0, 3e-6}};
    mcdbsol_set_field(node, 17, &v);
    SolutionMatrixValues mv{};
    mv.first = 5;
    mcdbsol_set_field(node, 29, &mv);
    SolutionSummary summary{};
    mcdbsol_get_field(node, 5, &summary);
    summary.type = 4;
    // The counts have to match the records added above. No parameters are counted, and the loaded
    // solution then has a null pointer for them.
    summary.vectorCount = 1;
    summary.matrixValuesCount = 1;
    mcdbsol_set_field(node, 5, &summary);
    ASSERT_EQ(mcdbsol_write(set, node), 0);
    std::int32_t id = 0;
    mcdbsol_get_field(node, 1, &id);
    mcdbsol_close(set);

    // Neither 0 nor an id that was never given out loads anything, and the failed attempts leave
    // no record set open.
    EXPECT_EQ(mcdbsolo_load(0), nullptr);
    EXPECT_EQ(mcdbsolo_load(id + 1), nullptr);
    EXPECT_EQ(mcdbiobf_first_set(), nullptr);
    LoadedSolution* loaded = mcdbsolo_load(id);
    ASSERT_NE(loaded, nullptr);
    // The loader has closed its sets by now, so the result stands by itself and is released with
    // mcdbsolo_free.
    EXPECT_EQ(mcdbiobf_first_set(), nullptr);
    EXPECT_EQ(loaded->summary.type, 4);
    ASSERT_NE(loaded->matrixValues, nullptr);
    EXPECT_EQ(loaded->matrixValues[0].first, 5);
    EXPECT_EQ(loaded->parameters, nullptr);
    const LoadedVector& lv = loaded->vectors[0];
    EXPECT_STREQ(lv.firstName, "BASE");
    EXPECT_STREQ(lv.secondName, "ROVER");
    EXPECT_DOUBLE_EQ(lv.covariance[8], 3e-6);
    // Ground marks: 1.5 m below the antenna positions; the offset of each set-up is its own.
    const double secondMark[3] = {lv.firstXyz[0] + lv.deltaXyz[0], lv.firstXyz[1] + lv.deltaXyz[1],
                                  lv.firstXyz[2] + lv.deltaXyz[2]};
    EXPECT_NEAR(std::hypot(std::hypot(first.x - lv.firstXyz[0], first.y - lv.firstXyz[1]), first.z - lv.firstXyz[2]),
                1.5, 1e-5);
    EXPECT_NEAR(lv.length, std::sqrt(lv.deltaXyz[0] * lv.deltaXyz[0] + lv.deltaXyz[1] * lv.deltaXyz[1] +
                                     lv.deltaXyz[2] * lv.deltaXyz[2]), 1e-9);
    // The length between the marks is not quite that between the antennas. Over 1278 m the two
    // verticals differ by about 0.0002 radians, which at a height of 1.5 m comes to 0.3 mm, well
    // within the centimetre allowed.
    EXPECT_NEAR(lv.length, std::sqrt(1234.5 * 1234.5 + 321.25 * 321.25 + 77.125 * 77.125), 0.01);
    char command[256];
    // CartConvert with -r turns earth-centred coordinates into latitude, longitude and height, the
    // angles in degrees. The doubled percent sign leaves a plain %s for the shell's printf.
    std::snprintf(command, sizeof command, "printf '%%s\\n' '%.6f %.6f %.6f' '%.6f %.6f %.6f' | CartConvert -r -p 12",
                  lv.firstXyz[0], lv.firstXyz[1], lv.firstXyz[2], secondMark[0], secondMark[1], secondMark[2]);
    std::istringstream oracle(suite_testing::CommandOutput(command));
    double lat1 = 0, lon1 = 0, h1 = 0, lat2 = 0, lon2 = 0, h2 = 0;
    // The reading fails when the converter is missing or prints anything but six numbers, so the
    // comparisons below do not fail without a reason being shown.
    EXPECT_TRUE(oracle >> lat1 >> lon1 >> h1 >> lat2 >> lon2 >> h2) << command;
    const double deg = 180.0 / M_PI;
    // The positions were printed to a micrometre: compare to what that allows.
    EXPECT_NEAR(lv.firstLlh[0] * deg, lat1, 1e-9);
    // The engine's longitudes run from 0 to 360 degrees.
    EXPECT_NEAR(lv.firstLlh[1] * deg - 360.0, lon1, 1e-9);
    EXPECT_NEAR(lv.firstLlh[2], h1, 1e-4);
    // The angle differences are in radians as well and are added before the conversion to degrees.
    EXPECT_NEAR((lv.firstLlh[0] + lv.deltaLlh[0]) * deg, lat2, 1e-9);
    EXPECT_NEAR((lv.firstLlh[1] + lv.deltaLlh[1]) * deg - 360.0, lon2, 1e-9);
    EXPECT_NEAR(lv.firstLlh[2] + lv.deltaLlh[2], h2, 1e-4);
    mcdbsolo_free(loaded);
}

TEST_F(McdbSolutions, ReportHooksPostToTheEngineWindowOnlyForLoadableSolutions)
{
    OpenNew();
    const std::int32_t id = Store(4, 10, SOLUTION_TYPE_UNLINKED, 0, {});
    EXPECT_EQ(report_solution(id, REPORT_STORED_SOLUTION), -1);  // no window
    EXPECT_EQ(report_event(), -1);
    std::vector<std::pair<UINT, WPARAM>> seen;
    win::FunctionHandler handler([&](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
        // Creating and destroying a window brings messages of its own, so only these three are
        // kept. The last of them is not in the expected list, so its arrival would fail the test.
        if (m == ENGINE_SOLUTION_MESSAGE || m == ENGINE_KINEMATIC_MESSAGE || m == WM_USER + 7) seen.push_back({m, w});
        return 0;
    });
    HWND window = win::createWindow(&handler, "engine");
    ASSERT_NE(window, nullptr);
    set_engine_window(window);
    EXPECT_EQ(report_solution(id, REPORT_KINEMATIC_SOLUTION), 0);
    // A solution that cannot be loaded is refused even with a window present, and nothing is
    // posted for it.
    EXPECT_EQ(report_solution(id + 1, REPORT_STORED_SOLUTION), -1);
    EXPECT_EQ(report_event(), 0);
    // Posted messages wait in the thread's queue, so the handler sees them only when this loop
    // passes them on.
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    // The engine's window is taken back before it is destroyed, so that no later report goes to a
    // dead handle.
    set_engine_window(nullptr);
    DestroyWindow(window);
    EXPECT_EQ(seen, (std::vector<std::pair<UINT, WPARAM>>{{ENGINE_SOLUTION_MESSAGE, static_cast<WPARAM>(id)},
                                                          {ENGINE_KINEMATIC_MESSAGE, 0}}));
    // The report window calls answer at once; the default formatter prints the value.
    EXPECT_EQ(report_lines_left(), 0);
    EXPECT_EQ(blrprt_add_solution_rows(1, 1, 2, 1), 0);
    const double v = 1.23456;
    EXPECT_STREQ(value_text(&v, 3, 2), "1.23");
    // A negative number of decimals means three: 1.23456 is rounded to 1.235. Zero is a real
    // choice and gives 1 at the end of this test.
    EXPECT_STREQ(value_text(&v, 3, -1), "1.235");
    EXPECT_STREQ(value_text("as is", VALUE_KIND_TEXT, 2), "as is");
    value_text_install([](const void*, int, int, char* buffer) { std::snprintf(buffer, VALUE_TEXT_CHARS, "x"); });
    EXPECT_STREQ(value_text(&v, 3, 2), "x");
    // The formatter is a global setting, and null brings the default back for this test's last
    // check and for the tests after it.
    value_text_install(nullptr);
    EXPECT_STREQ(value_text(&v, 3, 0), "1");
}

}  // namespace mcdb_test
