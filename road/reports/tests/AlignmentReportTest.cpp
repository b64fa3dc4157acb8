// The alignment report of a road defined by IPs and of one read as elements, and the station
// report of a displayed cross-section: their pages against golden files (a fixed clock), their
// order rules, hostile names, and the editors' report sections.
#include "road/reports/AlignmentReport.h"
#include "road/reports/HtmlReport.h"

#include "platform/win/DesktopOpen.h"
#include "road/editor/EditRoadForm.h"
#include "road/editor/EditRoadVerticalForm.h"
#include "road/editor/HorizIPFields.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/Superelevation.h"
#include "road/editor/TemplateAssignments.h"
#include "road/editor/VIPFields.h"
#include "road/reports/ValueFormat.h"
#include "road/roaddata/DesXS.h"
#include "road/roaddata/RoadStrings.h"
#include "road/roaddata/AlignmentProjection.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/Project.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/tests/ShellTest.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"
#include "testing/CommandOutput.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <regex>
#include <sstream>

namespace alignment_report_test {

// Seconds since the epoch, handed to the report clock in SetUp. The golden pages were written with
// this value, so a change here means writing them again.
constexpr std::time_t FixedClock = 1772629500;

// Gives an IP with only the fields the tests vary; the rest stay zero. In BuildRoad curve type 0
// is the plain circular curve, 1 the curve with spirals and the default 3 the angle point, for
// which radius and spiral keep their defaults. Entry and exit spiral always get the same length.
HorizIPRecord IP(double north, double east, int curve = 3, double radius = 1, double spiral = 0)
{
    HorizIPRecord r{};
    r.north = north;
    r.east = east;
    r.entryOuterRadius = r.exitOuterRadius = RoadNull;
    r.curveType = static_cast<std::uint8_t>(curve);
    r.radius = radius;
    r.entrySpiral = r.exitSpiral = spiral;
    return r;
}

// Fixture that swaps three process-wide things for the length of a test: the time zone, the report
// clock and the document opener. It also builds roads straight in the global road model. Whatever
// SetUp changes there, TearDown has to undo, because the next test runs in the same process.
class AlignmentReportTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The heads' dates are local time: the golden pages hold them in UTC.
        const char* tz = std::getenv("TZ");
        // The value is copied before setenv, since the pointer from getenv may no longer hold the
        // old text afterwards. An unset TZ is kept as nullopt, apart from one that is set but
        // empty.
        savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        setenv("TZ", "UTC", 1);
        // The C library takes up a changed TZ for certain only after tzset, so it follows the
        // change here and the restore in TearDown.
        tzset();
        WriteSysDatInteger(2930, 0);
        LoadUnitSettings();
        SetReportClock([] { return FixedClock; });
        // Reports are opened on the desktop when written. This opener only notes the path and
        // returns true, so no viewer starts and a test can check which files were opened and how
        // often.
        previous_ = win::setDocumentOpener([this](const std::string& path) {
            opened.push_back(path);
            return true;
        });
        ResetRoadEditState();
        if (RoadModel().alignmentTable == 0)
            ASSERT_TRUE(CreateRoadModelTables());
        ASSERT_TRUE(NewProject("Bridge"));
        RoadModel().roadName = "Main";
        // Entry 0 is the route itself; the template rows that BuildRoad assigns to entry 0 belong
        // to it.
        StringEntry(0).used = 1;
        FreeFormatDirectives();
    }
    void TearDown() override
    {
        FreeSectionDisplayList();
        // The tables are freed while the model still holds their handles. Resetting the model
        // first would lose the handles, and with them the means to free the tables.
        FreeRoadModelTables();
        RoadModel() = TRoadModel{};
        ResetRoadEditState();
        // The installed opener captures this fixture, so it must be gone before the fixture is
        // destroyed.
        win::setDocumentOpener(previous_);
        SetReportClock(nullptr);
        FreeFormatDirectives();
        if (savedTz_)
            setenv("TZ", savedTz_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        ShellTest::TearDown();
    }

    // The master alignment from its IPs, every curve fitted.
    void BuildMaster(std::vector<HorizIPRecord> ips, double start)
    {
        // The start station is set before the stations are computed, and the end station is read
        // from the model only after that.
        RoadModel().masterStart = start;
        std::vector<int> numbers;
        int prev = 0;
        for (HorizIPRecord& r : ips) {
            const int n = AllocAlignmentRecord();
            // Each record is inserted after the one before it; 0 as the previous number makes the
            // first IP the head of the chain.
            InsertIPAfter(0, n, prev, r);
            numbers.push_back(n);
            prev = n;
        }
        const int count = static_cast<int>(numbers.size());
        // The working copies are read back after the last insert, so that writing them back below
        // keeps whatever the inserts stored in the records.
        std::vector<HorizIPRecord> recs(numbers.size());
        for (int i = 0; i < count; ++i)
            ReadIPRecord(RoadModel().alignmentTable, numbers[i], recs[i]);
        for (int i = 0; i < count; ++i) {
            // The first IP has no previous neighbour and the last no next one, which the null
            // pointers say. When record i is worked on, the one before it is finished and the one
            // after it is still as read from the table.
            ComputeIPTangents(i > 0 ? &recs[i - 1] : nullptr, recs[i], i + 1 < count ? &recs[i + 1] : nullptr, false);
            // Only inner IPs carry a curve: with the five IPs of BuildRoad these are indices 1, 2
            // and 3. A road of two IPs skips this branch altogether.
            if (i > 0 && i + 1 < count) {
                double value;
                int error;
                EXPECT_TRUE(ComputeIPCurve(recs[i - 1], recs[i], recs[i + 1], count, value, error, true)) << error;
            } else {
                // An end IP has no curve, so its four curve points all fall on the IP itself and
                // the tangent starts or ends exactly there.
                recs[i].ts = recs[i].st = recs[i].sc = recs[i].cs = {recs[i].north, recs[i].east};
            }
            WriteIPRecord(RoadModel().alignmentTable, numbers[i], recs[i]);
        }
        ASSERT_EQ(ComputeIPStations(0), TChainResult::Found);
        // The range of the road is copied from the master alignment only now, because masterEnd is
        // not known before the stations have been computed.
        RoadModel().startStation = RoadModel().masterStart;
        RoadModel().endStation = RoadModel().masterEnd;
    }
    // The vertical IPs of the master, linked in order: station, level, grades in and out, curve
    // kind, curve start and end, and the turning point.
    struct TVip {
        double station, level, in, out;
        int kind;
        double bvc, evc, turning;
    };
    void BuildVertical(const std::vector<TVip>& vips)
    {
        TRoadModel& m = RoadModel();
        std::vector<int> numbers;
        // All record numbers are allocated before any record is filled, since each record stores
        // the number of its successor as well as that of its predecessor.
        for (size_t i = 0; i < vips.size(); ++i)
            numbers.push_back(AllocAlignmentRecord());
        for (size_t i = 0; i < vips.size(); ++i) {
            const TVip& p = vips[i];
            VertIPRecord v{};
            v.chainage = p.station;
            v.level = p.level;
            v.gradeIn = p.in;
            v.gradeOut = p.out;
            v.curveType = static_cast<std::uint8_t>(p.kind);
            v.bvcChainage = p.bvc;
            v.evcChainage = p.evc;
            // The curve's end levels follow from the grades. For the VIP at 400 with level 56,
            // grades 0.02 and -0.01 and a curve from 340 to 460, the start is 56 - 0.02 * 60 =
            // 54.8 and the end 56 - 0.01 * 60 = 55.4.
            v.bvcLevel = p.level - p.in * (p.station - p.bvc);
            v.evcLevel = p.level + p.out * (p.evc - p.station);
            v.radius = 2000;
            v.length1 = p.station - p.bvc;
            v.length2 = p.evc - p.station;
            VIPSet<double>(v, vipfield::TurningStation, p.turning);
            // A fixed drop below the VIP's level, not worked out from the curve: 55.75 for the VIP
            // at 56. It is set even where the turning station is RoadNull.
            VIPSet<double>(v, vipfield::TurningLevel, p.level - 0.25);
            // The profile editor leaves a VIP's list place unset: the report counts them itself.
            VIPSet<std::int16_t>(v, 26, 0);
            // A link of 0 ends the list in either direction, so the first VIP has previous 0 and
            // the last has next 0.
            VIPSet<std::int16_t>(v, vipfield::Next, static_cast<std::int16_t>(i + 1 < vips.size() ? numbers[i + 1] : 0));
            VIPSet<std::int16_t>(v, vipfield::Previous, static_cast<std::int16_t>(i > 0 ? numbers[i - 1] : 0));
            TableRecordPut(m.alignmentTable, numbers[i], &v);
        }
        // Chain 0 is the master's profile. The list must hold at least one VIP, because front and
        // back of an empty vector are undefined.
        m.verticalChains[0].first = static_cast<std::int16_t>(numbers.front());
        m.verticalChains[0].last = static_cast<std::int16_t>(numbers.back());
        m.verticalChains[0].count = static_cast<std::int16_t>(numbers.size());
    }
    void Assign(int entry, double station, const std::string& left, const std::string& right)
    {
        // Adds one template change to an entry's list. The name "*" stands for a transition,
        // printed as "Interpolated", and an empty name for a side without a template, printed as
        // "No template".
        TemplateChangeRecord rec{};
        rec.station = station;
        SetAssignmentTemplate(rec, LeftSide, left);
        SetAssignmentTemplate(rec, RightSide, right);
        InsertAssignment(entry, rec);
    }
    // The road of the golden files: a circular curve, a spiral-arc-spiral curve and an angle
    // point; three vertical IPs; templates on the route and a second alignment; superelevation.
    void BuildRoad()
    {
        // The legs run 300 north, 300 east, then north-east and east again, so the route turns 90
        // degrees right, 45 left and 45 right. The curves leave straight pieces on all four legs,
        // which the element report test counts as its four "Line" rows.
        BuildMaster({IP(1000, 1000), IP(1300, 1000, 0, 100), IP(1300, 1300, 1, 150, 30), IP(1500, 1500),
                     IP(1500, 1800)},
                    100);
        // The curves shorten the route against the sum of its legs, so the last VIP takes its
        // station from the computed end instead of a written number.
        const double end = RoadModel().masterEnd;
        // The turning point of the middle curve is where the grade reaches zero: 340 + 120 * 0.02
        // / 0.03 = 420. The two end VIPs have curves of no length, with start and end on the VIP,
        // and therefore no turning point.
        BuildVertical({{100, 50, 0, 0.02, 4, 100, 100, RoadNull},
                       {400, 56, 0.02, -0.01, 0, 340, 460, 420},
                       {end, 50, -0.01, 0, 4, end, end, RoadNull}});
        Assign(0, 100, "Urban", "Urban");
        Assign(0, 300, "*", "*");
        Assign(0, 500, "Rural", "");
        StringEntry(1).used = 1;
        // The second alignment has a single change, at a station where the route has its
        // transition, so one listed station carries rows of both.
        Assign(1, 300, "Verge", "Verge");
        TSuperTable rows;
        const double stations[] = {250, 300, 350};
        const std::uint8_t pivots[] = {0, 3, 4};
        // Each row differs in pivot, crossfall and widening, so that swapped rows or sides show in
        // the page. Left runs -2.5, -1.5, -0.5 and right -2.5, -3.5, -4.5, while only the left
        // side widens, by 0, 0.5 and 1.
        for (int i = 0; i < 3; ++i) {
            SuperelevationRecord r = EmptySuperRow(pivots[i]);
            r.station = stations[i];
            r.superLeft = -2.5 + i;
            r.superRight = -2.5 - i;
            r.wideningLeft = 0.5 * i;
            r.wideningRight = 0;
            r.pivotValue = 1.75;
            rows.push_back(r);
        }
        ASSERT_TRUE(StoreSuperTable(rows));
    }
    // The report against its golden file; SUITE_UPDATE_GOLDEN writes the golden file instead.
    void ExpectGolden(const std::string& path, const std::string& golden)
    {
        const std::string text = ReadText(path);
        const std::string file = std::string(SUITE_TEST_DATA) + "/" + golden;
        // In update mode the comparison below reads back the text just written, so such a run
        // renews the file and proves nothing about the page.
        if (std::getenv("SUITE_UPDATE_GOLDEN"))
            WriteText(file, text);
        EXPECT_EQ(text, ReadText(file)) << "written: " << path;
    }
    // Every "</xmp" of the page is a line of its own that closes a block, and xmllint reads it.
    static void ExpectSoundPage(const std::string& path)
    {
        std::istringstream in(ReadText(path));
        int open = 0;
        for (std::string l; std::getline(in, l);) {
            // The pages end their lines with CR LF and getline removes only the LF. A line without
            // CR stays whole, because substr accepts npos as a length.
            l = l.substr(0, l.find('\r'));
            if (l == "<xmp>") {
                ++open;
                continue;
            }
            if (l == "</xmp>") {
                --open;
                continue;
            }
            // The tag lines have been passed over by now, so any closing tag left here stands
            // inside other text, where it would end the block early. Lower case makes "</XMP"
            // count as well.
            EXPECT_EQ(LowerStr(l).find("</xmp"), std::string::npos) << l;
        }
        EXPECT_EQ(open, 0);
        // The shell adds the exit code to the output, since only text comes back from the command.
        // The parser's messages are merged in so that a failure shows them.
        const std::string out = suite_testing::CommandOutput("xmllint --html --noout '" + path + "' 2>&1; echo rc=$?");
        EXPECT_NE(out.find("rc=0"), std::string::npos) << out;
    }
    // Returns the text from the start mark, included, up to the end mark, left out. Without an end
    // mark it runs to the end of the text. A missing start mark gives an empty string, in which
    // any "not found" check passes, so pair such checks with one that must find something.
    static std::string Between(const std::string& text, const std::string& from, const std::string& to)
    {
        const size_t a = text.find(from);
        if (a == std::string::npos)
            return std::string();
        const size_t b = text.find(to, a + from.size());
        return text.substr(a, b == std::string::npos ? std::string::npos : b - a);
    }
    void DisplaySection(double station, const std::vector<std::pair<double, const char*>>& points)
    {
        ASSERT_TRUE(CreateSectionDisplayList());
        // A test may display several sections in turn; clearing keeps the points of the one before
        // out of the next report.
        ClearSectionDisplayList();
        SetSectionDisplayStation(station);
        for (const auto& p : points) {
            // The level is made from the offset, 20 plus a tenth of it, so that each offset has
            // its own level: -7.5 gives 19.25. The name goes to the entry added last and so must
            // be set before the next point is added.
            ASSERT_TRUE(AddSectionDisplayEntry(TSectionPoint{p.first, 20 + p.first / 10}, false, -0.02));
            ASSERT_TRUE(SetLastSectionDisplayName(p.second));
        }
    }

    std::vector<std::string> opened;

private:
    win::DocumentOpener previous_;
    std::optional<std::string> savedTz_;
};

TEST_F(AlignmentReportTest, IPRoadAsTheGoldenPage)
{
    BuildRoad();
    // This flag picks the form of the horizontal section: true lists the IPs, false the elements,
    // as the next test has it for the same road.
    RoadEditState().ipPageFlag = true;
    ASSERT_TRUE(WriteAlignmentReport());
    const std::string path = AlignmentReportFileName();
    // Comparing the whole list also proves that the page was opened exactly once.
    ASSERT_EQ(opened, std::vector<std::string>{path});
    EXPECT_EQ(path.substr(path.size() - 19), "/Main-Alignment.htm");
    ExpectGolden(path, "alignment-ips.htm");
    ExpectSoundPage(path);
    const std::string text = ReadText(path);
    // The templates: the road's start, the "*" transition, the last change with one side empty;
    // the second alignment's rows at every listed station.
    const std::string templates = Between(text, "Templates</b>", "Superelevation</b>");
    EXPECT_NE(templates.find("Interpolated"), std::string::npos);
    EXPECT_NE(templates.find("Rural               No template"), std::string::npos);
    // The transition mark is an internal name and must not reach the page.
    EXPECT_EQ(templates.find("*"), std::string::npos);
    // No folder of the working directory is used, and nothing but the page is left in the folder.
    int files = 0;
    // Pictures the report places beside the page are left out of the count.
    for (const auto& e : std::filesystem::directory_iterator(FolderOfPath(path)))
        files += e.path().extension() != ".gif";
    EXPECT_EQ(files, 1);
}

TEST_F(AlignmentReportTest, ElementRoadAsTheGoldenPage)
{
    BuildRoad();
    RoadEditState().ipPageFlag = false;
    ASSERT_TRUE(WriteAlignmentReport());
    const std::string path = AlignmentReportFileName();
    ExpectGolden(path, "alignment-elements.htm");
    ExpectSoundPage(path);
    const std::string horizontal = Between(ReadText(path), "Horizontal alignment</b>", "Vertical alignment</b>");
    // One start row, then each element's end point and end station: the straights before both
    // curves, two spirals and two arcs, the straight to the angle point and the one to the end;
    // each station is the one before it and the element's length.
    auto count = [&](const std::string& word) {
        int n = 0;
        std::istringstream in(horizontal);
        // rfind with position 0 can match only at the start of the line, so words further along a
        // row are not counted.
        for (std::string l; std::getline(in, l);)
            n += l.rfind(word, 0) == 0;
        return n;
    };
    EXPECT_EQ(count("Point "), 1);
    EXPECT_EQ(count("Spiral "), 2);
    EXPECT_EQ(count("Arc "), 2);
    EXPECT_EQ(count("Line "), 4);
    EXPECT_NE(horizontal.find("Deflection"), std::string::npos);
    std::istringstream rows(horizontal);
    double last = -1;
    int checked = 0;
    // Group 1 is the element kind, groups 3 and 4 the station in kilometres and metres:
    // "1+250.000" is read as 1 * 1000 + 250. The deflection column is optional, and the closing
    // blanks also take up the CR.
    const std::regex row(R"(^(Point|Line|Arc|Spiral)\s.*?\s(\d+\.\d{3})?\s+(?:-?\d+°\S*\s+)?(\d+)\+(\d+\.\d{3})\s*$)");
    for (std::string l; std::getline(rows, l);) {
        std::smatch m;
        if (!std::regex_match(l, m, row)) continue;
        const double station = std::stod(m[3].str()) * 1000 + std::stod(m[4].str());
        if (m[1] != "Point") {
            // The length is the column before the deflection (or the station).
            std::istringstream words(l);
            std::vector<std::string> w;
            for (std::string x; words >> x;) w.push_back(x);
            // An arc row ends with length, deflection and station, so its length is the third word
            // from the end; the other kinds have no deflection and it is the second.
            const std::string length = m[1] == "Arc" ? w[w.size() - 3] : w[w.size() - 2];
            // Two stations and a length, each rounded to three decimals, can be off by 0.0005
            // apiece, together 0.0015.
            EXPECT_NEAR(station - last, std::stod(length), 0.0015) << l;
            ++checked;
        }
        last = station;
    }
    // Four lines, two spirals and two arcs. Rows that do not match the expression are skipped
    // silently above, so without this count a changed column layout would pass unchecked.
    EXPECT_EQ(checked, 8);
}

TEST_F(AlignmentReportTest, TwoIPRoadWithoutProfileOrSuperelevation)
{
    // With no inner IP there is no curve to report, and with no VIPs or superelevation rows stored
    // those sections must say so.
    BuildMaster({IP(0, 0), IP(0, 250)}, 0);
    RoadEditState().ipPageFlag = true;
    ASSERT_TRUE(WriteAlignmentReport());
    const std::string text = ReadText(AlignmentReportFileName());
    const std::string horizontal = Between(text, "Horizontal alignment</b>", "Vertical alignment</b>");
    EXPECT_NE(horizontal.find("Start of alignment"), std::string::npos);
    EXPECT_NE(horizontal.find("End of alignment"), std::string::npos);
    for (const char* none : {"Curve type", "Arc start", "Radius", "Spiral"})
        EXPECT_EQ(horizontal.find(none), std::string::npos) << none;
    // The tangent between them: 250 m due east.
    EXPECT_NE(horizontal.find("  Bearing"), std::string::npos);
    EXPECT_NE(horizontal.find("250.000"), std::string::npos);
    EXPECT_NE(Between(text, "Vertical alignment</b>", "Templates</b>").find("No records"), std::string::npos);
    EXPECT_NE(Between(text, "Superelevation</b>", "</body>").find("No records"), std::string::npos);
}

TEST_F(AlignmentReportTest, StationReportOrderAsTheGoldenPage)
{
    DisplaySection(240, {{-7.5, "DITCH"}, {-3.5, "EP"}, {-0.5, "CL-L"}, {0, "CL"}, {3.5, "EP"}, {7.25, "TOE"}});
    ASSERT_TRUE(WriteStationReport());
    const std::string path = StationReportFileName();
    EXPECT_EQ(path.substr(path.size() - 17), "/Main-Station.htm");
    ExpectGolden(path, "station.htm");
    ExpectSoundPage(path);
    const std::string text = ReadText(path);
    std::vector<std::string> codes;
    // The expected order is the left side from the centre line outward (-0.5, -3.5, -7.5), then
    // the rest from 0 outward. The leading blank and the CR keep " CL" from matching inside
    // "CL-L". The second EP is left to the golden file.
    for (const char* c : {" CL-L\r", " EP\r", " DITCH\r", " CL\r", " TOE\r"})
        codes.push_back(c);
    size_t at = 0;
    // Each search begins at the previous hit, so a code that stands earlier in the page is not
    // found and the order is proved.
    for (const std::string& c : codes) {
        const size_t next = text.find(c, at);
        ASSERT_NE(next, std::string::npos) << c;
        at = next;
    }

    // All offsets right of the centre line: ascending, whatever the list's order.
    DisplaySection(10, {{4, "B"}, {0, "A"}, {9, "C"}});
    ASSERT_TRUE(WriteStationReport());
    const std::string right = ReadText(path);
    EXPECT_LT(right.find(" A\r"), right.find(" B\r"));
    EXPECT_LT(right.find(" B\r"), right.find(" C\r"));
}

TEST_F(AlignmentReportTest, HostileNamesStayInsideTheirBlocksAndTheFolder)
{
    BuildMaster({IP(0, 0), IP(0, 250)}, 0);
    // The road name goes into both the file name and the page, so it carries path parts as well as
    // a closing tag.
    RoadModel().roadName = "../R</xmp>&<";
    Assign(0, 0, "T</XMP><b>", "A&B\"%n");
    ASSERT_TRUE(WriteAlignmentReport());
    const std::string path = AlignmentReportFileName();
    EXPECT_EQ(FolderOfPath(path).find(".."), std::string::npos);
    EXPECT_EQ(path.find("</"), std::string::npos);
    ExpectSoundPage(path);
    const std::string text = ReadText(path);
    // A blank after the "<" breaks the closing tag while the name stays readable in its own case.
    // The "&" in the other name is left as it is, since an xmp block shows its content as plain
    // text.
    EXPECT_NE(text.find("< /XMP><b>"), std::string::npos);
    EXPECT_NE(text.find("A&B\"%n"), std::string::npos);  // the formatter took the name as text

    DisplaySection(0, {{-1, "</xmp><script>"}, {1, "%s\\n"}});
    ASSERT_TRUE(WriteStationReport());
    ExpectSoundPage(StationReportFileName());
    EXPECT_NE(ReadText(StationReportFileName()).find("%s\\n"), std::string::npos);
}

TEST_F(AlignmentReportTest, NoProjectNoFolderNoReport)
{
    // Without a project there is no folder to write to: the file name is empty, both writers
    // return false and nothing is opened.
    ASSERT_TRUE(CloseCurrentProject());
    EXPECT_EQ(AlignmentReportFileName(), "");
    EXPECT_FALSE(WriteAlignmentReport());
    EXPECT_FALSE(WriteStationReport());
    EXPECT_TRUE(opened.empty());
}

// The horizontal report of an alignment defined from the master: the offset alignment table
// with its stations, offsets and grade values (start and end of each element) under the heading
// of its grade mode; an alignment without heights has no grade heading.
TEST_F(AlignmentReportTest, AnOffsetAlignmentGetsTheOffsetTable)
{
    BuildMaster({IP(0, 0), IP(0, 250)}, 1000);
    InstallReportSeams();
    // Builds a dependent alignment directly in a free string slot and returns the slot. Each
    // element is given as start and end station, start and end offset, then start and end grade
    // value.
    auto dependent = [](const std::string& name, int kind, int mode, const std::vector<std::array<double, 6>>& elements) {
        const int slot = AllocateStringSlot();
        InitStringRecord(slot);
        StringEntry(slot).type = 1;
        std::uint8_t* r = StringRecord(slot);
        // The name is stored with its length in the first byte and the characters after it, so it
        // can be at most 255 characters long.
        r[StringName] = static_cast<std::uint8_t>(name.size());
        std::memcpy(r + StringName + 1, name.data(), name.size());
        SetStringVerticalKind(slot, kind);
        r[StringGradeMode] = static_cast<std::uint8_t>(mode);
        TAlignmentEntry& chain = RoadModel().ipChains[slot];
        for (const auto& v : elements) {
            const int n = AllocAlignmentRecord();
            DependentElementRecord e{};
            e.start.station = v[0];
            e.end.station = v[1];
            e.startOffset = v[2];
            e.endOffset = v[3];
            e.startValue = v[4];
            e.endValue = v[5];
            e.transition = 3;
            // The chain is doubly linked. The new element points back to the present last one,
            // which is then read, given its next link and stored again. A last of 0 means the
            // chain is still empty, and the element becomes its first.
            e.prev = chain.last;
            PagedArrayPut(RoadModel().alignmentTable, n, &e);
            if (chain.last != 0) {
                DependentElementRecord before{};
                PagedArrayGet(RoadModel().alignmentTable, chain.last, &before);
                before.next = static_cast<std::int16_t>(n);
                PagedArrayPut(RoadModel().alignmentTable, chain.last, &before);
            } else {
                chain.first = static_cast<std::int16_t>(n);
            }
            chain.last = static_cast<std::int16_t>(n);
            ++chain.count;
        }
        return slot;
    };
    const int edge = dependent("EDGE", 0, 1, {{1000, 1100, -3.5, -3.5, 0.02, 0.02}, {1100, 1250, -3.5, -5, 0.02, 0.04}});
    const int wall = dependent("WALL", 5, 0, {{1000, 1250, 8, 8, RoadNull, RoadNull}});
    const std::string path = job + "offsets.htm";
    auto report = [&](int slot) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        // This check cannot be an ASSERT, which returns without a value and so does not fit a
        // lambda that returns the text.
        EXPECT_NE(f, nullptr);
        EditRoadHooks().WriteAlignmentReportBody(f, slot);
        // The file is closed before it is read back, so that buffered output is in it.
        std::fclose(f);
        return ReadText(path);
    };
    const std::string text = report(edge);
    EXPECT_NE(text.find("Offset alignment EDGE"), std::string::npos) << text;
    EXPECT_EQ(text.find("Horizontal alignment"), std::string::npos) << "no IP blocks of offset elements";
    std::istringstream lines(text);
    std::vector<std::string> rows;
    std::string heading;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("Station Start/end") != std::string::npos) heading = line;
        // Only element rows begin with two stations of this form, which keeps headings and titles
        // out of the list.
        if (std::regex_search(line, std::regex(R"(^\s+1\+[0-9]{3}\.000\s+1\+[0-9]{3}\.000)"))) rows.push_back(line);
    }
    // The heading at columns 5, 25, 43 and 65 (the rows' two stations of 11 characters run past
    // column 25, and what follows them after).
    ASSERT_FALSE(heading.empty()) << text;
    // find counts from 0, so 5 means five characters stand before the heading.
    EXPECT_EQ(heading.find("Station"), 5u) << heading;
    EXPECT_EQ(heading.find("Offset Start/end"), 25u) << heading;
    EXPECT_EQ(heading.find("Grade ratio Start/end"), 43u) << heading;
    EXPECT_EQ(heading.find("Name"), 65u) << heading;
    ASSERT_EQ(rows.size(), 2u) << text;
    auto numbers = [](const std::string& line) {
        std::vector<double> out;
        std::string plain = line;  // the stations as the station format writes them: 1+000.000
        // Without the plus sign "1+100.000" reads as 1100. Reading stops at the first word that is
        // not a number, so text after the values does no harm.
        plain.erase(std::remove(plain.begin(), plain.end(), '+'), plain.end());
        std::istringstream in(plain);
        for (double v; in >> v;) out.push_back(v);
        return out;
    };
    EXPECT_EQ(numbers(rows[0]), (std::vector<double>{1000, 1100, -3.5, -3.5, 0.02, 0.02}));
    EXPECT_EQ(numbers(rows[1]), (std::vector<double>{1100, 1250, -3.5, -5, 0.02, 0.04}));
    // A boundary limit: the name column follows the offsets.
    const std::string boundary = report(wall);
    EXPECT_NE(boundary.find("Offset alignment WALL"), std::string::npos);
    EXPECT_EQ(boundary.find("Grade"), std::string::npos) << boundary;
    // The hooks and the command table are global; left in place, they would still reach the
    // reports in later tests.
    EditRoadHooks().WriteAlignmentReportBody = nullptr;
    EditVerticalHooks().WriteAlignmentReportBody = nullptr;
    VesqorSeams().Commands.erase("ReportsRoad");
}

TEST_F(AlignmentReportTest, TheSeamsReachTheReports)
{
    BuildRoad();
    InstallReportSeams();
    // Looking up a missing command creates an empty one, which tests false, so the check fails
    // here instead of the call below throwing.
    ASSERT_TRUE(VesqorSeams().Commands["ReportsRoad"]);
    VesqorSeams().Commands["ReportsRoad"]();
    EXPECT_EQ(opened, std::vector<std::string>{AlignmentReportFileName()});

    // The editors' report bodies: one section each, columns counted for them.
    const std::string path = job + "section.htm";
    // Both hooks write to the same path in turn; opening with "wb" empties the file, so the second
    // text cannot contain the first section.
    for (bool horizontal : {true, false}) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        (horizontal ? EditRoadHooks().WriteAlignmentReportBody : EditVerticalHooks().WriteAlignmentReportBody)(f, 0);
        std::fclose(f);
        const std::string text = ReadText(path);
        EXPECT_NE(text.find(horizontal ? "Horizontal alignment" : "Vertical alignment"), std::string::npos);
        EXPECT_EQ(text.find(horizontal ? "Vertical alignment" : "Horizontal alignment"), std::string::npos);
    }
    EditRoadHooks().WriteAlignmentReportBody = nullptr;
    EditVerticalHooks().WriteAlignmentReportBody = nullptr;
    VesqorSeams().Commands.erase("ReportsRoad");
}

}  // namespace alignment_report_test
