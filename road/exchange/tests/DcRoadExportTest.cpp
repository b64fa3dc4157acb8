// The road export to data collector files: the records by version, the ranges, the interpolated
// templates and superelevation at the range ends, and the failure paths.
#include "road/exchange/dc/tests/DcTest.h"

#include "road/exchange/DcRoadExport.h"
#include "road/shell/units/SysDat.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace dcw;

namespace {

TDcTemplateElement El(int kind, int mode = 0, double v1 = 0, double v2 = 0, const char* name = "")
{
    TDcTemplateElement e;
    e.kind = kind;
    e.mode = mode;
    e.value1 = v1;
    e.value2 = v2;
    e.name = name;
    if (kind == 6) {
        e.firstSlopeDefined = true;
        e.firstSlope = v1;
        e.secondSlope = v2;
        e.code = name;
    }
    return e;
}

TDcTemplate Tpl(const std::string& name, std::vector<TDcTemplateElement> subs)
{
    TDcTemplate t;
    t.name = name;
    t.topCount = 1;
    t.elements.push_back(El(2));
    t.elements.insert(t.elements.end(), subs.begin(), subs.end());
    return t;
}

TDcHorizIP Ip(double ts, double st, double tsN, double tsE, double stN, double stE, double bearing, int kind,
              double radius, double turn, double es, double arc, double xs)
{
    TDcHorizIP ip;
    ip.tsStation = ts;
    ip.stStation = st;
    ip.tsNorth = tsN;
    ip.tsEast = tsE;
    ip.stNorth = stN;
    ip.stEast = stE;
    ip.leavingBearing = bearing;
    ip.kind = kind;
    ip.radius = radius;
    ip.turn = turn;
    ip.entrySpiral = es;
    ip.arcLength = arc;
    ip.exitSpiral = xs;
    return ip;
}

TDcVerticalIP Vip(double station, double elevation, int kind, double length, double l1, double l2, double radius,
                  double bvc, double bvcElevation, double evc, double evcElevation)
{
    TDcVerticalIP v;
    v.station = station;
    v.elevation = elevation;
    v.curveKind = kind;
    v.length = length;
    v.length1 = l1;
    v.length2 = l2;
    v.radius = radius;
    v.startStation = bvc;
    v.startElevation = bvcElevation;
    v.endStation = evc;
    v.endElevation = evcElevation;
    return v;
}

TDcSuperelevation Super(double station, int kind, double a, double b, double c, double d)
{
    TDcSuperelevation s;
    s.station = station;
    s.kind = kind;
    s.values[0] = a;
    s.values[1] = b;
    s.values[2] = c;
    s.values[3] = d;
    return s;
}

// The road of the tests: IPs with spirals, a plain arc, an angle point and a spiral-spiral
// curve; vertical IPs of every curve kind with an asymmetric parabola; superelevation from before
// the export's start to after its end; two templates assigned off the start and end stations.
TDcRoad FixtureRoad()
{
    TDcRoad r;
    r.name = "MAIN";
    r.startStation = 20;
    r.endStation = 500;
    r.stationInterval = 10;
    r.ips = {
        Ip(0, 0, 1000, 2000, 1000, 2000, 0.0, 0, 0, 1, 0, 0, 0),
        Ip(100, 190, 1100, 2000, 1180, 2030, 0.4, 1, 200, 1, 20, 50, 20),
        Ip(250, 300, 1235, 2055, 1280, 2070, 0.2, 0, 300, -1, 0, 50, 0),
        Ip(350, 350, 1330, 2080, 1330, 2080, 0.3, 0, 0, 1, 0, 0, 0),
        Ip(400, 460, 1378, 2095, 1430, 2120, 0.5, 2, 150, 1, 30, 0, 30),
        Ip(520, 520, 1480, 2150, 1480, 2150, 0.5, 0, 0, 1, 0, 0, 0),
    };
    r.vips = {
        Vip(0, 100, 3, 0, 0, 0, 0, 0, 100, 0, 100),
        Vip(150, 105, 0, 80, 0, 0, 0, 110, 103.6, 190, 104.2),
        Vip(300, 101, 1, 100, 40, 60, 0, 260, 101.8, 360, 101.5),
        Vip(400, 103, 2, 50, 0, 0, 2000, 375, 102.5, 425, 103.3),
        Vip(450, 104, 3, 0, 0, 0, 0, 450, 104, 450, 104),
        Vip(520, 106, 3, 0, 0, 0, 0, 520, 106, 520, 106),
    };
    r.superelevation = {Super(0, 0, -0.02, -0.02, 0, 0), Super(150, 1, 0.04, -0.04, 0.5, 0.5),
                        Super(300, 2, 0.06, -0.06, 1, 1), Super(510, 0, -0.02, -0.02, 0, 0)};
    r.assignments = {{0, "A", "B"}, {200, "B", "A"}, {600, "A", "A"}};
    return r;
}

std::vector<std::string> FileLines(const std::string& path)
{
    std::istringstream in(suite_testing::readFile(path));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        EXPECT_FALSE(line.empty() || line.back() != '\r') << "every line ends in CR LF";
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
    }
    return out;
}

std::string Codes(const std::vector<std::string>& lines)
{
    std::string codes;
    for (const std::string& l : lines)
        codes += (codes.empty() ? "" : " ") + l.substr(0, 2);
    return codes;
}

} // namespace

class RoadExportTest : public DcTest {
protected:
    void SetUp() override
    {
        DcTest::SetUp();
        SetDcLineSink(nullptr);
        SetDcJobName("MAIN");
        exp.road = FixtureRoad();
        library["A"] = Tpl("A", {El(3, 0, -0.02, 3.5), El(5, 0, 0, 0, "EP"), El(4, 1, 1, -0.1), El(6, 0, 0.5, 0.5, "BAT")});
        library["B"] = Tpl("B", {El(3, 1, 3, -0.06), El(5, 0, 0, 0, "EP"), El(6, 0, 0.33, 0.25, "")});
        exp.library.Exists = [this](const std::string& n) { return library.count(n) > 0; };
        exp.library.Interpolate = [this](const std::string& a, const std::string&, const std::string& newName, double,
                                         double, double) {
            // As the library does, a transition that cannot be built gives the first template.
            if (!library.count(a))
                return a;
            TDcTemplate t = library[a];
            t.name = newName;
            library[newName] = t;
            interpolations.push_back(newName);
            return newName;
        };
        exp.library.Delete = [this](const std::string& n) { return library.erase(n) > 0; };
        exp.library.Export = [this](const std::string& n, double scale) { return ExportTemplateToDc(library.at(n), scale); };
        exp.tempDir = dir.path();
    }
    // Exports the fixture for a version code, answering every question with OK.
    bool Export(int code, const std::string& append = std::string())
    {
        for (int i = 0; i < 4; ++i)
            prompter.Answer(IDOK);
        return RoadToDCFile(exp, code, false, append, "MAIN");
    }
    bool NoGeneratedLeft() const
    {
        for (const auto& [name, t] : library)
            if (name.rfind("$_$", 0) == 0)
                return false;
        return true;
    }
    TDcRoadExport exp;
    std::map<std::string, TDcTemplate> library;
    std::vector<std::string> interpolations;
};

TEST_F(RoadExportTest, RecordsByVersion)
{
    // Version code, writer index, and the record codes of the file (the projection records are
    // absent: the test has no project).
    struct Case {
        int code;
        std::string codes;
    };
    // The templates follow the positions in the order they are named: the two generated at the
    // start, B, A, the two generated at the end (B and A again here).
    const std::string h = " 31 32 31 33 32 33 31 32 31 32 31 33 32 33 31";
    const std::string super = " 45 44 44 44 44";
    const Case cases[] = {
        // 12: no superelevation, grade and offset records 41 and 40, side slopes 42
        {3304, "00 28 13 06 29" + h + " 38 38 38" + " 39 41 40 42 39 40 42 39 40 42 39 41 40 42 39 40 42 39 41 40 42"},
        // 13: superelevation, records 46 and 47; the asymmetric curve left out after asking
        {3343, "00 28 13 06 29" + h + super + " 38 38 38" + " 39 46 46 47 39 46 47 39 46 47 39 46 46 47 39 46 47 39 46 46 47"},
        // 16: job record and projection, no superelevation, no name or element records
        {10400, "00 10 57 28 06 29" + h + " 38 38 38 42 42 42 42 42 42"},
        // 18: record 84, side slopes 83; names cut to 8 characters in the file, every template
        // written all the same
        {10650, "00 10 57 28 84" + h + super + " 38 38 38" + " 39 46 46 83 39 46 83 39 46 83 39 46 46 83 39 46 83 39 46 46 83"},
        // 19: side slopes 97
        {10700, "00 10 57 28 84" + h + super + " 38 38 38" + " 39 46 46 97 39 46 97 39 46 97 39 46 46 97 39 46 97 39 46 46 97"},
        // 20 and 23: the vertical alignment with B8 and 37; template positions B9
        {10750, "00 10 57 28 84" + h + super + " 34 36 B8 35 37 37 B9 B9 B9" + " 39 46 46 97 39 46 97 39 46 97 39 46 46 97 39 46 97 39 46 46 97"},
        {11070, "00 10 57 28 84" + h + super + " 34 36 B8 35 37 37 B9 B9 B9" + " 39 46 46 97 39 46 97 39 46 97 39 46 46 97 39 46 97 39 46 46 97"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Export(c.code)) << c.code;
        const std::vector<std::string> out = FileLines(DcFileName());
        EXPECT_EQ(Codes(out), c.codes) << c.code;
        EXPECT_TRUE(NoGeneratedLeft()) << c.code;
        for (const std::string& l : out)
            EXPECT_LE(l.size(), 104u) << l;
    }
}

TEST_F(RoadExportTest, AlignmentValuesOfTheLongForm)
{
    ASSERT_TRUE(Export(10750));
    const std::vector<std::string> out = FileLines(DcFileName());
    ASSERT_GT(out.size(), 10u);
    EXPECT_EQ(out[0].substr(4, 16), "OV       V07-50 ");
    EXPECT_EQ(out[3], "28KI" + Real("MAIN", 16) + "1");
    // The start record: the first IP's ST, north before east, and the station interval.
    EXPECT_EQ(out[4], "84NM" + Real("0.000000", 16) + Real("0.00000000000000", 16) + Real("1000.000000", 16) +
                          Real("2000.000000", 16) + Real("10.000000", 16));
    // The first IP has no curve: a zero straight and a zero arc, then its tangent.
    EXPECT_EQ(out[5], "31NM" + Real("0.00000000000000", 16) + Real("0.000000", 16));
    EXPECT_EQ(out[6], "32NM" + Real("0.000000", 16) + Real("0.000000", 16));
    EXPECT_EQ(out[7], "31NM" + Real("0.00000000000000", 16) + Real("100.000000", 16));
    // Spirals and arc; the left-turning arc has a negative radius; the spiral-spiral curve gets a
    // zero arc between its spirals.
    EXPECT_EQ(out[8], "33NM" + Real("20.000000", 16) + Real("200.000000", 16));
    EXPECT_EQ(out[12], "32NM" + Real("50.000000", 16) + Real("-300.000000", 16));
    EXPECT_EQ(out[16], "33NM" + Real("30.000000", 16) + Real("150.000000", 16));
    EXPECT_EQ(out[17], "32NM" + Real("0.000000", 16) + Real("150.000000", 16));
    EXPECT_EQ(out[18], "33NM" + Real("30.000000", 16) + Real("150.000000", 16));
    // The vertical alignment from the first VIP's end of curve to the last one's start.
    const auto at = [&](const std::string& code) {
        for (const std::string& l : out)
            if (l.compare(0, 2, code) == 0)
                return l;
        return std::string();
    };
    EXPECT_EQ(at("34"), "34NM" + Real("0.000000", 16) + Real("100.000000", 16));
    EXPECT_EQ(at("B8"), "B8NM" + Real("300.000000", 16) + Real("101.000000", 16) + Real("40.000000", 16) +
                            Real("60.000000", 16));
    EXPECT_EQ(at("35"), "35NM" + Real("400.000000", 16) + Real("103.000000", 16) + Real("2000.000000", 16));
    std::string lastPoint;
    for (const std::string& l : out)
        if (l.compare(0, 2, "37") == 0)
            lastPoint = l;
    EXPECT_EQ(lastPoint, "37NM" + Real("520.000000", 16) + Real("106.000000", 16));
}

// An export that starts on the curve of an IP begins at the previous IP's ST: that IP's own curve
// lies before the start and is not written; the straight leaving it is the first element.
TEST_F(RoadExportTest, AStartPastTheFirstCurveBeginsWithTheStraightOfTheIPBefore)
{
    exp.road.startStation = 250;
    ASSERT_TRUE(Export(10750));
    const std::vector<std::string> out = FileLines(DcFileName());
    std::size_t i = 0;
    while (i < out.size() && out[i].compare(0, 2, "84") != 0)
        ++i;
    ASSERT_LT(i + 3, out.size());
    EXPECT_EQ(out[i].substr(4, 16), Real("190.000000", 16));
    EXPECT_EQ(out[i + 1].substr(0, 2), "31");
    EXPECT_EQ(out[i + 1].substr(20, 16), Real("60.415230", 16)) << "from IP 2's ST to IP 3's TS";
    EXPECT_EQ(out[i + 2], "32NM" + Real("50.000000", 16) + Real("-300.000000", 16));
    EXPECT_EQ(out[i + 3].substr(0, 2), "31");
}

TEST_F(RoadExportTest, SuperelevationIsInterpolatedAtTheRangeEnds)
{
    ASSERT_TRUE(Export(11070));
    std::vector<std::string> supers;
    for (const std::string& l : FileLines(DcFileName()))
        if (l.compare(0, 2, "44") == 0 || l.compare(0, 2, "45") == 0)
            supers.push_back(l);
    ASSERT_EQ(supers.size(), 5u);
    EXPECT_EQ(supers[0], "45NM" + Real("20.000000", 16) + Real("500.000000", 16));
    // At 20 between 0 and 150 (kind 0, digit 2): -0.02 + 0.06 * 20 / 150 = -0.012.
    EXPECT_EQ(supers[1], "44NM" + Real("20.000000", 16) + "3-0.0120000000000" + "3-0.0226666666666" + Real("0.066667", 16) + Real("0.066667", 16) + "2");
    EXPECT_EQ(supers[2].substr(supers[2].size() - 1), "1");
    EXPECT_EQ(supers[3].substr(supers[3].size() - 1), "3");
    // At 500 between 300 and 510.
    EXPECT_EQ(supers[4].substr(4, 16), Real("500.000000", 16));

    TDcSuperelevation out;
    EXPECT_FALSE(InterpolateSuperelevation(Super(0, 0, 1, 1, 1, 1), Super(10, 0, 2, 2, 2, 2), 10.00005, 1, out));
    EXPECT_TRUE(InterpolateSuperelevation(Super(0, 0, 1, 1, 1, 1), Super(10, 0, 2, 2, 2, 2), 5, 2, out));
    // The cross slopes have no unit; the widenings are lengths and take the scale.
    EXPECT_DOUBLE_EQ(out.values[0], 1.5);
    EXPECT_DOUBLE_EQ(out.values[1], 1.5);
    EXPECT_DOUBLE_EQ(out.values[2], 3);
    EXPECT_DOUBLE_EQ(out.values[3], 3);
}

// In a file of feet the stations and widenings are converted and the cross slopes are not, in the
// records of the road as in the ones interpolated at the range ends.
TEST_F(RoadExportTest, SuperelevationInFeetKeepsItsSlopes)
{
    WriteSysDatInteger(430, 1);  // feet
    LoadUnitSettings();
    ASSERT_TRUE(Export(11070));
    std::vector<std::string> supers;
    for (const std::string& l : FileLines(DcFileName()))
        if (l.compare(0, 2, "44") == 0)
            supers.push_back(l);
    ASSERT_EQ(supers.size(), 4u);
    // At 20 between 0 and 150: the slopes as in metres, the widening 0.066667 m in feet.
    EXPECT_EQ(supers[0].substr(4, 16), Real("65.616798", 16));
    EXPECT_EQ(supers[0].substr(20, 34), "3-0.0120000000000" "3-0.0226666666666");
    EXPECT_EQ(supers[0].substr(54, 16), Real("0.218723", 16));
    // The record of the road at 150.
    EXPECT_EQ(supers[1].substr(4, 16), Real("492.125984", 16));
    EXPECT_EQ(supers[1].substr(54, 16), Real("1.640420", 16));
}

TEST_F(RoadExportTest, TemplatesAtTheRangeEnds)
{
    // Off both ends: four generated templates, deleted afterwards.
    ASSERT_TRUE(Export(11070));
    EXPECT_EQ(interpolations, (std::vector<std::string>{"$_$START_LIT", "$_$START_RIT", "$_$END_LIT", "$_$END_RIT"}));
    EXPECT_TRUE(NoGeneratedLeft());
    // On the assignment stations: none; a generated name in the library takes "(2)".
    interpolations.clear();
    exp.road.startStation = 0;
    exp.road.endStation = 200;
    library["$_$START_LIT"] = library["A"];
    ASSERT_TRUE(Export(11070));
    EXPECT_TRUE(interpolations.empty());
    EXPECT_EQ(library.count("$_$START_LIT"), 1u) << "the user's own template stays";
    exp.road.startStation = 100;
    ASSERT_TRUE(Export(11070));
    EXPECT_EQ(interpolations.front(), "$_$START_LIT(2)");
    EXPECT_EQ(library.count("$_$START_LIT(2)"), 0u);
    library.erase("$_$START_LIT");

    // Starting before the first assignment: no templates at the start.
    exp.road.assignments = {{100, "A", "B"}};
    exp.road.startStation = 20;
    exp.road.endStation = 500;
    ASSERT_TRUE(Export(10750));
    std::vector<std::string> positions;
    for (const std::string& l : FileLines(DcFileName()))
        if (l.compare(0, 2, "B9") == 0)
            positions.push_back(l);
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_EQ(positions[0].substr(20, 1), "1");
    EXPECT_EQ(positions[0].substr(37, 1), "1");
    // Indexes 14 to 17 leave out the end position when the last assignment holds to the end.
    ASSERT_TRUE(Export(10400));
    int count = 0;
    for (const std::string& l : FileLines(DcFileName()))
        count += l.compare(0, 2, "38") == 0;
    EXPECT_EQ(count, 2);
}

TEST_F(RoadExportTest, InterpolatedAssignmentsStopOlderVersions)
{
    exp.road.assignments = {{0, "A", "*"}, {600, "A", "A"}};
    EXPECT_FALSE(Export(10700));
    EXPECT_EQ(prompter.LastText(), LoadLangString(23178));
    EXPECT_FALSE(std::filesystem::exists(DcFileName()));
    EXPECT_FALSE(Export(3343));
    EXPECT_EQ(prompter.LastText(), LoadLangString(23283));
    EXPECT_TRUE(NoGeneratedLeft());
    ASSERT_TRUE(Export(10750));
    bool star = false;
    for (const std::string& l : FileLines(DcFileName()))
        star = star || (l.compare(0, 2, "B9") == 0 && l[37] == '2');
    EXPECT_TRUE(star);
}

TEST_F(RoadExportTest, FailuresLeaveTheTargetAsItWas)
{
    const std::string target = dir.file("MAIN.DC");
    const std::string appendTarget = dir.file("OLD.DC");
    const std::string old = "00NMOV       V10-70 0000" + std::string(16, ' ') + "111111\r\n";
    std::ofstream(appendTarget, std::ios::binary) << old;

    // A line sink that fails after n lines.
    for (int n : {0, 3, 20}) {
        int written = 0;
        DcWriterState().fileWriteHook = [&written, n](const std::string&) {
            if (written++ >= n)
                throw EInOutError("disk full");
        };
        EXPECT_THROW(Export(11070), EInOutError) << n;
        EXPECT_FALSE(std::filesystem::exists(target)) << n;
        written = 0;
        EXPECT_THROW(Export(11070, appendTarget), EInOutError) << n;
        EXPECT_EQ(suite_testing::readFile(appendTarget), old) << n;
        EXPECT_TRUE(NoGeneratedLeft()) << n;
    }
    DcWriterState().fileWriteHook = nullptr;

    // A refused template.
    library["B"] = Tpl("B", {El(5, 0, 0, 0, "X")});
    EXPECT_FALSE(Export(11070));
    EXPECT_EQ(prompter.LastText(), "Template cannot be exported");
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_FALSE(Export(11070, appendTarget));
    EXPECT_EQ(suite_testing::readFile(appendTarget), old);
    EXPECT_TRUE(NoGeneratedLeft());

    // A folder that is a file: the output cannot be created, an I/O error for the export dialog
    // to report, whose message names the file; no box of the export's own.
    const std::string notAFolder = dir.write("plain", "x");
    exp.tempDir = notAFolder;
    const std::size_t boxes = prompter.Prompts().size();
    try {
        Export(11070);
        ADD_FAILURE() << "the export into a file's name answered";
    } catch (const EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find(notAFolder), std::string::npos) << e.what();
    }
    EXPECT_EQ(prompter.Prompts().size(), boxes);
    EXPECT_EQ(suite_testing::readFile(notAFolder), "x");
    EXPECT_TRUE(NoGeneratedLeft());
    exp.tempDir = dir.path();

    // A successful append keeps the old content first and writes no header.
    library["B"] = library["A"];
    ASSERT_TRUE(Export(11070, appendTarget));
    const std::string now = suite_testing::readFile(appendTarget);
    EXPECT_EQ(now.substr(0, old.size()), old);
    EXPECT_EQ(now.find("00NM", old.size()), std::string::npos);
    EXPECT_EQ(now.substr(old.size(), 2), "28");
}

TEST_F(RoadExportTest, CancelledAsymmetricCurveQuestionStopsTheExport)
{
    prompter.Answer(IDCANCEL);
    EXPECT_FALSE(RoadToDCFile(exp, 10700, false, std::string(), "MAIN"));
    // The question was the last box: a cancelled question needs no box of its own.
    EXPECT_EQ(prompter.LastText(), FormatLangMessageNoArgs(LoadLangString(23176)));
    EXPECT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(DcFileName()));
    EXPECT_TRUE(NoGeneratedLeft());
}

// A straight road of one template in SDR33, against the file written from the record layouts.
TEST_F(RoadExportTest, StraightRoadMatchesItsGoldenFile)
{
    TDcRoad& r = exp.road;
    r = TDcRoad{};
    r.name = "MAIN";
    r.startStation = 0;
    r.endStation = 100;
    r.stationInterval = 10;
    r.ips = {Ip(0, 0, 1000, 2000, 1000, 2000, 0, 0, 0, 1, 0, 0, 0),
             Ip(100, 100, 1100, 2000, 1100, 2000, 0, 0, 0, 1, 0, 0, 0)};
    r.vips = {Vip(0, 50, 3, 0, 0, 0, 0, 0, 50, 0, 50), Vip(100, 51, 3, 0, 0, 0, 0, 100, 51, 100, 51)};
    r.assignments = {{0, "T", "T"}};
    library.clear();
    library["T"] = Tpl("T", {El(3, 0, -0.02, 3.5)});
    ASSERT_TRUE(RoadToDCFile(exp, 3343, false, std::string(), "MAIN"));
    EXPECT_EQ(suite_testing::readFile(DcFileName()), suite_testing::readFile(SUITE_TEST_DATA "/straight_sdr33.dc"));
    EXPECT_TRUE(prompter.Prompts().empty());
}

// The fixture in every version against its golden file (tests/tools/fixture_golden.py composes
// them from the record layouts).
TEST_F(RoadExportTest, FixtureMatchesItsGoldenFiles)
{
    for (int code : {3304, 3343, 10400, 10650, 10700, 10750, 11070}) {
        interpolations.clear();
        ASSERT_TRUE(Export(code)) << code;
        const std::vector<std::string> got = FileLines(DcFileName());
        const std::vector<std::string> want = FileLines(SUITE_TEST_DATA "/fixture_" + std::to_string(code) + ".dc");
        ASSERT_FALSE(want.empty()) << code;
        EXPECT_EQ(got.size(), want.size()) << code;
        for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i)
            EXPECT_EQ(got[i], want[i]) << code << " line " << i + 1;
        EXPECT_EQ(suite_testing::readFile(DcFileName()),
                  suite_testing::readFile(SUITE_TEST_DATA "/fixture_" + std::to_string(code) + ".dc"))
            << code;
    }
}
