// The survey library's requester extension inside the desktop application: grid positions from
// geodetic input against PROJ, stake-out deltas and positions, a-priori standard errors from
// packets and settings, observation time spans and design element names.
#include "survey/shell/tests/SurveyTestSupport.h"

#include "framework/app/PointObsTimeSpan.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tRequester.h"
#include "survey/shell/tSurveyRequester.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace survey_requester_test {

using survey_test::Sqlite;

// Null is an ordinary double with a reserved value, so the tests compare it with == and never
// within a tolerance.
constexpr double kNull = kNullDouble;
// Radians in one degree: the requester takes latitudes and longitudes in radians, while the PROJ
// commands used here take degrees.
constexpr double kDeg = 0.017453292519943295;

tSurveyFieldTypes Sft(int type) { return static_cast<tSurveyFieldTypes>(type); }

// Runs a command with the text as its standard input and answers the numbers it printed.
std::vector<double> RunNumbers(const std::string& command, const std::string& input)
{
    // The input becomes printf's format string inside single quotes, so it must contain neither a
    // percent sign nor a quote. Error output is dropped; a failing command shows up as too few
    // numbers, which is why callers check the size first.
    const std::string line = "printf '" + input + "\\n' | " + command + " 2>/dev/null";
    std::vector<double> numbers;
    if (FILE* pipe = popen(line.c_str(), "r")) {
        char buffer[512];
        std::string out;
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
        std::istringstream in(out);
        double v;
        // Reading stops at the first token that is not a number, and what follows it is ignored.
        while (in >> v)
            numbers.push_back(v);
    }
    return numbers;
}

// The survey application with a project whose rows the statements insert before it opens.
class RequesterProject {
public:
    // The order matters: the application starts, the project is made, the rows go in, and only
    // then is the document opened. A statement that prints anything is reported as a failure, but
    // the opening still goes on.
    bool Open(const std::vector<std::string>& statements)
    {
        if (!s.Start())
            return false;
        s.project = s.shell.dir.file("Stakeout");
        shell_test::MakeProject(s.project);
        for (const std::string& sql : statements) {
            const std::string out = Sqlite(s.Database(), sql);
            EXPECT_EQ(out, "") << sql;
        }
        const bool opened = s.shell.app->OpenDocumentFile(s.project.c_str()) != nullptr;
        s.shell.Pump();
        return opened && tSurveySubSystem::Client() != nullptr;
    }

    survey_test::SurveyShell s;
};

double Real(tRequester& r, int type)
{
    double v = -1;
    if (!r.GetInfo(Sft(type), v, 1))
        return -1;
    return v;
}

// A packet of its own definition: reals of survey field type 68 and longs of type 9.
class Packet {
public:
    explicit Packet(const std::vector<std::pair<const char*, double>>& fields)
    {
        // The first pass defines the fields and the second fills them by index, so both must walk
        // the list in the same order, with the packet generated in between.
        for (const auto& [name, value] : fields)
            defn_.AddField(tString(name), Sft(IsTurns(name) ? 9 : 68), 0);
        packet_.reset(defn_.Generate());
        int i = 0;
        for (const auto& [name, value] : fields) {
            // The setter is chosen by argument type, so a field defined as type 9 must be given a
            // 32-bit integer and one of type 68 a double.
            if (IsTurns(name))
                packet_->SetField(i++, static_cast<std::int32_t>(value));
            else
                packet_->SetField(i++, value);
        }
    }
    const tSurveyPacket* Get() const { return packet_.get(); }

private:
    // Leaving out the first letter lets one test match both "NumberOfTurns" and "Number Of Turns".
    static bool IsTurns(const char* name) { return std::string(name).find("urns") != std::string::npos; }
    // Declared before the packet, so the definition is destroyed after the packet generated from
    // it.
    tSurveyPacketDefn defn_;
    std::unique_ptr<tSurveyPacket> packet_;
};

TEST(SurveyRequester, GridPositionFromGeodeticInputAgreesWithProj)
{
    RequesterProject p;
    ASSERT_TRUE(p.Open({}));
    struct Place {
        double lat, lon, h;
    } a{48.1, 9.3, 310.0}, b{47.2, 8.1, 420.0};
    // PROJ's grid positions of the two places on UTM zone 32.
    const auto utm = [](const Place& q) {
        // EPSG:4326 takes latitude first, and the UTM answer comes back as easting, northing,
        // height.
        char in[128];
        std::snprintf(in, sizeof in, "%.10f %.10f %.3f", q.lat, q.lon, q.h);
        return RunNumbers("cs2cs -f %.6f EPSG:4326 EPSG:32632", in);
    };
    const std::vector<double> gridA = utm(a), gridB = utm(b);
    ASSERT_EQ(gridA.size(), 3u);
    ASSERT_EQ(gridB.size(), 3u);

    // ECEF input of place a: the earth-centred values PROJ gives, and back through cct.
    char in[128];
    // cct wants longitude first, the reverse of the order used for cs2cs above.
    std::snprintf(in, sizeof in, "%.10f %.10f %.3f", a.lon, a.lat, a.h);
    const std::vector<double> xyz = RunNumbers("cct -d 6 +proj=cart +ellps=WGS84", in);
    // cct may print a time value after the three coordinates, so at least three numbers are asked
    // for.
    ASSERT_GE(xyz.size(), 3u);
    std::snprintf(in, sizeof in, "%.6f %.6f %.6f", xyz[0], xyz[1], xyz[2]);
    const std::vector<double> back = RunNumbers("cct -d 10 +proj=cart +ellps=WGS84 +inv", in);
    ASSERT_GE(back.size(), 3u);
    // The way back guards the reference itself: swapped axes or a wrong ellipsoid would show here
    // before the requester is tested.
    EXPECT_NEAR(back[0], a.lon, 1e-9);
    EXPECT_NEAR(back[1], a.lat, 1e-9);

    // Each kind of position occupies three consecutive types: ECEF from 139, WGS-84 from 118 and
    // local from 121, the last two as latitude, longitude, height.
    const auto setTriple = [](tRequester& r, int first, double x, double y, double z) {
        r.SetInfo(Sft(first), x);
        r.SetInfo(Sft(first + 1), y);
        r.SetInfo(Sft(first + 2), z);
    };
    struct Case {
        const char* what;
        // Local input is place b and the others are place a, more than a degree away, so the
        // resulting grid position tells which input was used.
        bool ecef, wgs, local;  // which inputs are held: ECEF and WGS-84 of a, local of b
        const std::vector<double>* expected;
    } cases[] = {
        {"ECEF alone", true, false, false, &gridA},
        {"ECEF beats WGS-84 and local", true, true, true, &gridA},
        {"WGS-84 beats local", false, true, true, &gridA},
        {"local alone", false, false, true, &gridB},
    };
    for (const Case& c : cases) {
        // A new requester for each case keeps values set or answered earlier from deciding the
        // result.
        tRequester r;
        if (c.ecef)
            setTriple(r, 139, xyz[0], xyz[1], xyz[2]);
        if (c.wgs)
            setTriple(r, 118, a.lat * kDeg, a.lon * kDeg, a.h);
        if (c.local)
            setTriple(r, 121, b.lat * kDeg, b.lon * kDeg, b.h);
        double north = kNull, east = kNull;
        // The last argument 1 lets the requester ask its extensions. With 0 it may answer only
        // from what it already holds.
        ASSERT_EQ(r.GetInfo(Sft(70), north, 1), 1) << c.what;
        // Both were supplied at once: the east is there without asking anyone.
        ASSERT_EQ(r.GetInfo(Sft(69), east, 0), 1) << c.what;
        // Element 0 of the PROJ result is the easting and element 1 the northing. The tolerance is
        // one millimetre.
        EXPECT_NEAR(east, (*c.expected)[0], 0.001) << c.what;
        EXPECT_NEAR(north, (*c.expected)[1], 0.001) << c.what;
    }

    // Two of three values, or none, supply nothing.
    tRequester partial;
    // Latitude and longitude are set but the height is missing, so the request answers 0 and
    // leaves the caller's variable at 7.
    partial.SetInfo(Sft(118), a.lat * kDeg);
    partial.SetInfo(Sft(119), a.lon * kDeg);
    double east = 7;
    EXPECT_EQ(partial.GetInfo(Sft(69), east, 1), 0);
    EXPECT_EQ(east, 7);
}

// Points: 1 with its own grid coordinate (coordinate source 1), 2 whose grid coordinate is a row
// of NECoordinate, 3 without any grid coordinate, 4 the staked point. The database keeps the
// azimuth column as bearings in degrees, clockwise from north; rows read it as the angle from grid
// east in radians. Rows 1 to 7: bearings 0, 90, 30, 180, 30 degrees, none, and no length.
const std::vector<std::string> kStakeoutRows = {
    "INSERT INTO Point (PointID, Name, Northing, Easting, PointClass) VALUES (1, 'D1', 5000100, 500100, 1)",
    "INSERT INTO Point (PointID, Name, PointClass) VALUES (2, 'D2', 3)",
    "INSERT INTO NECoordinate (PointID, Northing, Easting, HorizontalQuality) VALUES (2, 5000200, 500200, 1)",
    "INSERT INTO Point (PointID, Name, PointClass) VALUES (3, 'D3', 3)",
    "INSERT INTO Point (PointID, Name, Northing, Easting, PointClass) VALUES (4, 'S4', 5000300, 500300, 1)",
    "INSERT INTO [StakeOut Point] (StakeOutPointID, ZorPointID, PolarDeltaAzimuth, PolarDeltaLength, LinkType, LinkID)"
    " VALUES (1, 4, 0, 2, 0, 1), (2, 4, 90, 3, 0, 2), (3, 4, 30, 1, 0, 3),"
    " (4, 4, 180, 1, 1, 0), (5, 4, 30, 1, 7, 0), (6, 4, NULL, 1, 0, 1), (7, 4, 0, NULL, 1, 0)",
};

TEST(SurveyRequester, StakeoutDeltasAndPositions)
{
    RequesterProject p;
    ASSERT_TRUE(p.Open(kStakeoutRows));
    // Sine and cosine of 30 degrees, the east and north parts of a delta of length 1 on that
    // bearing.
    const double s = 0.5, c = std::sqrt(3.0) / 2;
    // The second east values are those of the system whose east axis runs west: rows read their
    // eastings negated there, and only the reported east delta changes sign besides.
    struct Case {
        const char* what;
        long row;
        // Design equals staked plus delta. With link type 0 the design point is known: row 1 gives
        // 5000100 - 2 = 5000098 for the staked north. With link type 1 the staked point is known:
        // row 4 gives 5000300 - 1 = 5000299 for the design north. Without a usable link the deltas
        // remain but the positions are null; without azimuth or length all six are null.
        double dN, dE, stakedN, stakedE, designN, designE, westStakedE, westDesignE;
    } cases[] = {
        {"azimuth 0 to a design point with its own coordinate", 1, 2, 0, 5000098, 500100, 5000100, 500100, -500100, -500100},
        {"azimuth 90 degrees to a design point of NECoordinate", 2, 0, 3, 5000200, 500197, 5000200, 500200, -500203, -500200},
        {"design point without grid coordinate", 3, c, s, kNull, kNull, kNull, kNull, kNull, kNull},
        {"line stake-out from the staked point", 4, -1, 0, 5000300, 500300, 5000299, 500300, -500300, -500300},
        {"link type 7", 5, c, s, kNull, kNull, kNull, kNull, kNull, kNull},
        {"no azimuth", 6, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull},
        {"no length", 7, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull},
    };
    // Null must match exactly. A null expectation met by a real number fails, and so does the
    // reverse.
    const auto near = [](double expected, double actual) {
        return expected == kNull ? actual == kNull : std::fabs(expected - actual) < 1e-6;
    };
    const auto check = [&](const Case& k, bool west) {
        tRequester r;
        r.SetContext(tRecordHandle(ttStakeOutPoint, k.row));
        // The order follows types 157 to 162: delta north and east, staked north and east, design
        // north and east. A null east delta keeps its sign, since a negated null would no longer
        // compare equal to null. In row 2 the west case computes -500200 - 3 = -500203 with the
        // unflipped delta and reports the delta as -3.
        const double want[6] = {k.dN, k.dE == kNull || !west ? k.dE : -k.dE, k.stakedN,
                                west ? k.westStakedE : k.stakedE, k.designN, west ? k.westDesignE : k.designE};
        // One question supplies all six.
        double first = -1;
        // The answer is 1 even where the value is null: a stake-out row whose result cannot be
        // computed still counts as supplied.
        ASSERT_EQ(r.GetInfo(Sft(157), first, 1), 1) << k.what;
        for (int i = 0; i < 6; ++i) {
            double v = -1;
            ASSERT_EQ(r.GetInfo(Sft(157 + i), v, 0), 1) << k.what << " " << 157 + i;
            EXPECT_TRUE(near(want[i], v)) << k.what << " " << 157 + i << ": " << v;
        }
    };
    for (const Case& k : cases)
        check(k, false);

    // A system whose east axis runs west.
    KodrinClient* client = tSurveySubSystem::Client();
    tTolvarGeoParameters parameters = client->TheProjection()->GeoParameters();
    // The axis settings are changed in a local variable, so they must be put back into the
    // parameters before the transformer is created from them.
    tTolvarAziParameters axes = parameters.AziParameters();
    axes.IncreasesWest(1);
    parameters.AziParameters(axes);
    tTolvarWorldTransformer westward;
    ASSERT_EQ(westward.Create(parameters), 1);
    client->SetProjection(&westward, -1, false);
    // Confirms that the client now uses the west axis; otherwise the second round could fail for a
    // reason unrelated to the deltas.
    ASSERT_EQ(client->TheProjection()->AziParameters().IncreasesWest(), 1);
    for (const Case& k : cases)
        check(k, true);

    // A context without the stake-out fields supplies none of them.
    Packet other({{"ZorPointID", 4}, {"PolarDeltaAzimuth", 0}, {"PolarDeltaLength", 2}, {"LinkType", 0}});
    tRequester r;
    r.SetContext(other.Get());
    double v = 9;
    // The packet has no LinkID, and the answer is 0. This differs from row 6, whose null azimuth
    // is answered with 1 and a null value.
    EXPECT_EQ(r.GetInfo(Sft(157), v, 1), 0);
}

// A standard error is looked up in a fixed order: the packet's own field, the active style, the
// general settings, then the built-in default. The stages below add and remove settings to expose
// each level in turn.
TEST(SurveyRequester, StandardErrorsFromPacketStyleGeneralAndDefault)
{
    RequesterProject p;
    ASSERT_TRUE(p.Open({}));
    // Expected angles are given in seconds of arc and turned into radians with the requester's own
    // constant, so that constant is checked against a literal before the first run.
    const double sec = tSurveyRequester::kRadiansPerSecond;
    using Fields = std::vector<std::pair<const char*, double>>;
    struct Case {
        const char* what;
        Fields fields;
        int type;
        // A value that comes from the packet is the same in all three columns, since no setting
        // may override it.
        double none, general, style;  // the answer with no settings, general ones, a style too
    };
    // Distance errors combine a constant and a proportional part as a root of squares: at 1000 m
    // the defaults give 3 mm and 2 mm, about 3.6 mm together. Level runs give the staff precision
    // times the root of twice the turns: 1.0 mm over 8 turns is 4 mm. Zero or absent turns give
    // null. Without a distance the answer is 0.005, even when the packet holds a distance error.
    const Case cases[] = {
        {"horizontal angle", {{"Distance", 10}}, 163, 5 * sec, 3 * sec, 1 * sec},
        {"horizontal angle in the packet", {{"HorizontalAngleStdError", 1e-5}}, 163, 1e-5, 1e-5, 1e-5},
        {"vertical angle", {}, 164, 10 * sec, 6 * sec, 2 * sec},
        {"azimuth", {}, 167, 0.01 * sec, 0.5 * sec, 0.25 * sec},
        {"azimuth under its second name", {{"Azimuth Standard Error", 2e-6}}, 167, 2e-6, 2e-6, 2e-6},
        {"azimuth under both names", {{"AzimuthStandardError", 3e-6}, {"Azimuth Standard Error", 2e-6}}, 167, 3e-6, 3e-6, 3e-6},
        {"distance 1000 m", {{"Distance", 1000}}, 165, std::sqrt(0.003 * 0.003 + 0.002 * 0.002),
         std::sqrt(0.002 * 0.002 + 0.001 * 0.001), std::sqrt(0.001 * 0.001 + 0.0005 * 0.0005)},
        {"raw slope distance", {{"Raw Slope Dist", 2000}}, 165, std::sqrt(0.003 * 0.003 + 0.004 * 0.004),
         std::sqrt(0.002 * 0.002 + 0.002 * 0.002), std::sqrt(0.001 * 0.001 + 0.001 * 0.001)},
        {"no distance", {{"DistanceStdError", 0.001}}, 165, 0.005, 0.005, 0.005},
        {"distance error in the packet", {{"Distance", 1000}, {"DistanceStdError", 0.004}}, 165, 0.004, 0.004, 0.004},
        {"level run of 8 turns", {{"NumberOfTurns", 8}}, 166, 0.006, 0.004, 0.002},
        {"level run of 2 turns, second name", {{"Number Of Turns", 2}}, 166, 0.003, 0.002, 0.001},
        {"level run of 0 turns", {{"NumberOfTurns", 0}}, 166, kNull, kNull, kNull},
        {"level run without turns", {}, 166, kNull, kNull, kNull},
        {"level run error in the packet", {{"DeltaHeightStdError", 0.002}, {"NumberOfTurns", 8}}, 166, 0.002, 0.002, 0.002},
        {"level run error, second name", {{"Delta Elevation Error", 0.0025}}, 166, 0.0025, 0.0025, 0.0025},
    };
    const auto run = [&](int column, const char* stage) {
        for (const Case& c : cases) {
            // The packet must outlive the requester that has it as context, so it is declared
            // first and destroyed last.
            Packet packet(c.fields);
            tRequester r;
            r.SetContext(packet.Get());
            const double want = column == 0 ? c.none : column == 1 ? c.general : c.style;
            double v = -1;
            ASSERT_EQ(r.GetInfo(Sft(c.type), v, 1), 1) << stage << ": " << c.what;
            // Null is compared exactly. Other values get a relative tolerance, since the expected
            // numbers range from about 1e-8 to 6e-3.
            if (want == kNull)
                EXPECT_EQ(v, kNull) << stage << ": " << c.what;
            else
                EXPECT_NEAR(v, want, std::fabs(want) * 1e-9) << stage << ": " << c.what;
        }
    };
    // The built-in defaults.
    EXPECT_NEAR(5 * sec, 2.42406840554768e-5, 1e-18);
    run(0, "defaults");

    // General values (millimetres for the lengths).
    const tString general("General");
    // Angles are stored here in seconds of arc, while the results are in radians. At 1000 m the
    // EDM values 2.0 and 1.0 give 2 mm and 1 mm.
    ASSERT_TRUE(tAppConfig::Put(general, "Terrestrial Horizontal Standard Error", 3.0));
    ASSERT_TRUE(tAppConfig::Put(general, "Terrestrial Vertical Standard Error", 6.0));
    ASSERT_TRUE(tAppConfig::Put(general, "Azimuth Precision", 0.5));
    ASSERT_TRUE(tAppConfig::Put(general, "Terrestrial EDM Precision", 2.0));
    ASSERT_TRUE(tAppConfig::Put(general, "Terrestrial EDM PPM Precision", 1.0));
    ASSERT_TRUE(tAppConfig::Put(general, "Level Run Staff Precision", 1.0));
    run(1, "general");

    // An active style without its own values still gives the general ones.
    ASSERT_TRUE(tProjCfg::Put("Adjustment", "Active Style", "Fine"));
    // Naming a style is not enough: each value missing from it falls back to the general one, so
    // the expected column stays the same.
    run(1, "style without values");

    // The style's values (metres for the lengths) beat the general ones.
    const tString style("Style Library\\Adjustment\\Fine");
    // The last part of the key is the name stored as the active style; that name links the project
    // setting to these values.
    ASSERT_TRUE(tAppConfig::Put(style, "DefaultAngles", 1.0));
    ASSERT_TRUE(tAppConfig::Put(style, "DefaultOneWayAngles", 2.0));
    ASSERT_TRUE(tAppConfig::Put(style, "DefaultAzimuths", 0.25));
    ASSERT_TRUE(tAppConfig::Put(style, "DefaultEDMDistances", 0.001));
    // Still parts per million although the constant part is in metres: 0.5 over 1000 m adds 0.0005
    // m.
    ASSERT_TRUE(tAppConfig::Put(style, "ProportionalEDMDistances", 0.5));
    // Over 8 turns this gives 0.0005 times 4, the 0.002 of the style column.
    ASSERT_TRUE(tAppConfig::Put(style, "DefaultLevelRun", 0.0005));
    run(2, "style");

    // Another style's values are not read.
    ASSERT_TRUE(tProjCfg::Put("Adjustment", "Active Style", "Coarse"));
    // The values under "Fine" are still stored at this point, so going back to the general column
    // proves that the lookup follows the active name.
    run(1, "other style");

    // These settings are kept apart from the project, so the test removes what it stored. The run
    // that follows proves that the defaults are back, although the project still names "Coarse" as
    // its style.
    tAppConfig::DeleteKey(tString("Style Library\\Adjustment"), "Fine");
    for (const char* name : {"Terrestrial Horizontal Standard Error", "Terrestrial Vertical Standard Error", "Azimuth Precision",
                             "Terrestrial EDM Precision", "Terrestrial EDM PPM Precision", "Level Run Staff Precision"})
        tAppConfig::DeleteValue(general, name);
    run(0, "settings removed");

    // Without a packet there is nothing to look up.
    tRequester bare;
    double v = -1;
    // Unlike the level run without turns, which answers 1 with null, a requester without any
    // context gets 0.
    EXPECT_EQ(bare.GetInfo(Sft(163), v, 1), 0);
}

TEST(SurveyRequester, TimeSpansOfPointsAndPairs)
{
    // The running span over a point's observations, null times included.
    const struct {
        const char* what;
        // The first list runs like this: 10 and 20 are taken, 5 moves the start while its null end
        // leaves 20 alone, and 30 moves the end past the null start. The result is 5 to 30.
        std::vector<std::pair<double, double>> spans;
        double first, last;
    } folds[] = {
        {"three spans, a null end kept from the others", {{10, 20}, {5, kNull}, {kNull, 30}}, 5, 30},
        {"a first null span is taken, then replaced", {{kNull, kNull}, {7, 9}}, 7, 9},
        {"no observations", {}, kNull, kNull},
    };
    for (const auto& f : folds) {
        double first = kNull, last = kNull;
        // Start and end are folded independently, and the running values begin as null, so the
        // first real time on either side is taken as it is.
        for (auto [s, e] : f.spans)
            tSurveyRequester::FoldTimeSpan(first, last, s, e);
        EXPECT_EQ(first, f.first) << f.what;
        EXPECT_EQ(last, f.last) << f.what;
    }

    RequesterProject p;
    ASSERT_TRUE(p.Open({
        "INSERT INTO Point (PointID, Name) VALUES (1, 'P1'), (2, 'P2'), (3, 'P3')",
        "INSERT INTO [Point Obs] (PointObservationID, PointID) VALUES (11, 1), (12, 1), (13, 1), (21, 2), (31, 3)",
        "INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2) VALUES (1, 11, 21), (2, 11, 31)",
    }));
    // Observation 31 is left out on purpose: point 3 and pair 2 depend on it to show the result
    // when a span is unknown.
    const std::map<long, std::pair<double, double>> spans = {{11, {100, 200}}, {12, {50, 120}}, {13, {150, 300}}, {21, {120, 400}}};
    // The source is shared by the whole program and this function refers to a local map, so the
    // previous source is kept and put back before the test ends.
    const tPointObsSpanSource before = SetPointObsSpanSource([&](long id, double& s, double& e) {
        auto it = spans.find(id);
        // Answering 0 means no span, and the two times are left untouched.
        if (it == spans.end())
            return 0;
        s = it->second.first;
        e = it->second.second;
        return 1;
    });
    const struct {
        const char* what;
        tRecordHandle context;
        // A point covers all its observations: the earliest of 100, 50 and 150 is 50, the latest
        // of 200, 120 and 300 is 300. A pair keeps only the common time: from the later start,
        // 120, to the earlier end, 200. One unknown span makes the whole pair null.
        double start, end;
    } cases[] = {
        {"point of three observations", tRecordHandle(ttPoint, 1), 50, 300},
        {"point whose observation has no span", tRecordHandle(ttPoint, 3), kNull, kNull},
        {"pair", tRecordHandle(ttPointObsPair, 1), 120, 200},
        {"pair with an observation without span", tRecordHandle(ttPointObsPair, 2), kNull, kNull},
    };
    for (const auto& c : cases) {
        tRequester r;
        r.SetContext(c.context);
        double start = -1, end = -1;
        // Asking for the end also supplies the start, which is then read without a further
        // request. Null spans count as supplied too.
        ASSERT_EQ(r.GetInfo(Sft(80), end, 1), 1) << c.what;
        ASSERT_EQ(r.GetInfo(Sft(79), start, 0), 1) << c.what;
        EXPECT_EQ(start, c.start) << c.what;
        EXPECT_EQ(end, c.end) << c.what;
    }
    // Other records give no span.
    tRequester r;
    r.SetContext(tRecordHandle(ttStakeOutPoint, 1));
    double v = -1;
    // A record that is neither point nor pair is not supplied at all, which differs from the null
    // answer for a point without spans.
    EXPECT_EQ(r.GetInfo(Sft(79), v, 1), 0);
    // Skipped when an assertion above ends the test early, so only a completed run reaches the
    // restoring call.
    SetPointObsSpanSource(before);
}

TEST(SurveyRequester, DesignElementNames)
{
    RequesterProject p;
    ASSERT_TRUE(p.Open({
        "INSERT INTO Point (PointID, Name) VALUES (1, 'L1'), (2, 'A2'), (3, 'R3'), (4, 'T4'), (5, 'N5')",
        "INSERT INTO [StakeOut Point] (StakeOutPointID, ZorPointID, LinkType) VALUES (1, 1, 1), (2, 2, 2), (3, 3, 3), (4, 4, 4)",
        "INSERT INTO [StakeOut Linear] (StakeOutPointID, LineName) VALUES (1, 'Kerb line'), (1, 'Second'), (2, 'Arc 7'),"
        " (3, 'Main alignment')",
        "INSERT INTO [StakeOut Road] (StakeOutPointID, RoadName) VALUES (3, 'High Street')",
        "INSERT INTO [StakeOut DTM] (StakeOutPointID, DTMName) VALUES (4, 'Ground 2024')",
    }));
    const struct {
        long point;
        // Each type belongs to one link type of the point's stake-out row: 182 to 1, 183 to 2, 180
        // and 184 to 3, 181 to 4. Point 1 has two line rows and the first, "Kerb line", is used.
        // Point 3 takes one name from the linear table and one from the road table. Point 5 has no
        // stake-out row and gets nothing.
        int type;
        const char* name;  // null: nothing supplied
    } cases[] = {
        {1, 182, "Kerb line"}, {1, 180, nullptr},          {1, 183, nullptr},     {2, 183, "Arc 7"},
        {3, 180, "Main alignment"}, {3, 184, "High Street"}, {3, 182, nullptr}, {4, 181, "Ground 2024"},
        {4, 184, nullptr},     {5, 182, nullptr},
    };
    for (const auto& c : cases) {
        tRequester r;
        r.SetContext(tRecordHandle(ttPoint, c.point));
        // The starting text differs from the expected names, so an answer of 1 that leaves the
        // string alone fails the comparison.
        tString name("unchanged");
        const int got = r.GetInfo(Sft(c.type), name);
        if (c.name) {
            ASSERT_EQ(got, 1) << c.point << " " << c.type;
            EXPECT_STREQ(name.GetString(), c.name) << c.point << " " << c.type;
        } else {
            EXPECT_EQ(got, 0) << c.point << " " << c.type << " " << name.GetString();
        }
    }
    // A stake-out row as context is not a point.
    tRequester r;
    r.SetContext(tRecordHandle(ttStakeOutPoint, 1));
    tString name;
    // This row belongs to point 1, which does have a name of this type, so the 0 comes from the
    // kind of context and not from absent data.
    EXPECT_EQ(r.GetInfo(Sft(182), name), 0);
}

} // namespace survey_requester_test
