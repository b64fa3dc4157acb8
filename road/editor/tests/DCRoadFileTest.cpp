// Roads in data collector files: header versions and units, the roads a file offers, one road's
// horizontal elements with the joins the records leave out, its vertical IPs, its superelevation
// rows in every run, and the template regions of its assignment records.
#include "road/editor/DCRoadFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// For the expected angles: the reader answers radians, while the records hold degrees or other
// units.
constexpr double DcPi = 3.14159265358979323846;

// A record: code and derivation code, 16-character fields from column 5, then characters put at
// given columns.
std::string Rec(const std::string& code, std::vector<std::string> fields,
                std::vector<std::pair<std::size_t, std::string>> at = {})
{
    // The code and "KI" fill columns 1 to 4, so the fields start at columns 5, 21, 37 and 53.
    std::string line = code + "KI";
    // Padding first and cutting afterwards gives exactly 16 characters, so a longer text loses its
    // end instead of shifting the later fields.
    for (const std::string& f : fields) line += (f + std::string(16, ' ')).substr(0, 16);
    for (const auto& [column, text] : at) {
        // Columns count from 1. With two fields the line is 36 characters long, so a "1" at column
        // 37 first grows it to 37. Without the growth, replace would throw for a column well past
        // the end.
        if (line.size() < column - 1 + text.size()) line.resize(column - 1 + text.size(), ' ');
        line.replace(column - 1, text.size(), text);
    }
    return line;
}

// Builds a 46-character header: "00NM", the version padded or cut to 16 characters, then blanks.
// The three unit digits go to indexes 40, 41 and 44, which are columns 41, 42 and 45.
std::string Header(const std::string& version, char angle = '1', char distance = '1', char order = '1')
{
    std::string h = ("00NM" + version + std::string(16, ' ')).substr(0, 20) + std::string(26, ' ');
    h[40] = angle;
    h[41] = distance;
    h[44] = order;
    return h;
}

// Puts the records into a one-road file with the default header: degrees, distance factor 1 and
// the record's own coordinate order. Lengths and stations therefore come back as written in the
// tests, and angles come back in radians.
TDCRoad Read(const std::vector<std::string>& records, const std::string& name = "R")
{
    std::vector<std::string> lines = {Header("SDR33 V04-04"), Rec("28", {name})};
    lines.insert(lines.end(), records.begin(), records.end());
    TDCHeader h;
    EXPECT_TRUE(ReadDCHeader(lines[0], false, h));
    TDCRoad road;
    EXPECT_TRUE(ReadDCRoad(lines, h, name, false, road));
    return road;
}

TEST(DCRoadFileTest, HeaderVersionsAndUnits)
{
    // Group 0 marks a header that must be refused; the other values of such a row are fillers.
    struct Case {
        std::string line;
        bool usFeetProject;
        int group;
        double distance, angle;
        bool recordOrder;
    };
    // Distance '2' is the US survey foot for an SDR33 file in a US feet project and the
    // international foot otherwise. The OV row with the flag set still expects 0.3048, and '3'
    // gives the survey foot even with the flag off. Order '2' turns recordOrder off. The refused
    // rows include incomplete and unknown versions, a header cut after its code, and an empty
    // line.
    const std::vector<Case> cases = {
        {Header("SDR33 V04-04", '1', '2'), true, 13, 0.304800609601, DcPi / 180, true},
        {Header("SDR33 V04-04", '1', '2'), false, 13, 0.3048, DcPi / 180, true},
        {Header("SDR33 V04-02", '2', '3', '2'), false, 12, 0.304800609601, DcPi / 200, false},
        {Header("SDR33  V04", '3', '1'), false, 12, 1, DcPi / 3200, true},
        {Header("OV V10-70", '1', '2'), true, 23, 0.3048, DcPi / 180, true},
        {Header("OV V06-50"), false, 18, 1, DcPi / 180, true},
        {Header("OV V11"), false, 0, 0, 0, false},
        {Header("OV V10-7"), false, 0, 0, 0, false},
        {Header("SDR33 V05"), false, 0, 0, 0, false},
        {Header("SDR20 V04-04"), false, 0, 0, 0, false},
        {"00NM", false, 0, 0, 0, false},
        {"", false, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TDCHeader h;
        ASSERT_EQ(ReadDCHeader(c.line, c.usFeetProject, h), c.group != 0);
        EXPECT_EQ(h.group, c.group);
        // A refused header has no factors to compare.
        if (c.group == 0) continue;
        EXPECT_DOUBLE_EQ(h.distanceFactor, c.distance);
        EXPECT_DOUBLE_EQ(h.angleFactor, c.angle);
        EXPECT_EQ(h.recordOrder, c.recordOrder);
    }
    // Two digits give their number; B and a digit give 110 plus the digit, in either case, so B3
    // is 113. Anything else gives 0, including a code of one character. What follows the first two
    // characters does not matter.
    EXPECT_EQ(DCRecordCode("B3KI"), 113);
    EXPECT_EQ(DCRecordCode("b9"), 119);
    EXPECT_EQ(DCRecordCode("84"), 84);
    EXPECT_EQ(DCRecordCode("G1"), 0);
    EXPECT_EQ(DCRecordCode("3X"), 0);
    EXPECT_EQ(DCRecordCode("3"), 0);
}

TEST(DCRoadFileTest, AFileOfTwoRoadsOffersBothAndReadsOnlyTheChosenOne)
{
    // Binary mode leaves the line ends as they are in the file, so splitting them is left to
    // DCLines. The path is relative, so the test must run from the folder that holds tests/data.
    std::ifstream in("tests/data/tworoads.sdr", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::vector<std::string> lines = DCLines(text.str());
    TDCHeader h;
    std::vector<std::string> names;
    // Starts at a value that is not expected, so the 0 below shows that the scan set it.
    int message = -1;
    ASSERT_TRUE(ScanDCRoads(lines, false, h, names, message));
    EXPECT_EQ(message, 0);
    // The names keep the file's order and spelling, slash included, because ReadDCRoad looks a
    // road up by this text.
    EXPECT_EQ(names, (std::vector<std::string>{"Zeta/Road", "Alpha"}));

    TDCRoad alpha;
    ASSERT_TRUE(ReadDCRoad(lines, h, "Alpha", false, alpha));
    // The start point and one line. The empty lists below show that nothing of the other road,
    // which has vertical and superelevation records, was taken in.
    ASSERT_EQ(alpha.elements.size(), 2u);
    EXPECT_DOUBLE_EQ(alpha.elements[1].length, 50);
    EXPECT_NEAR(alpha.elements[1].bearing, DcPi / 4, 1e-15);
    EXPECT_TRUE(alpha.vips.empty());
    EXPECT_TRUE(alpha.supers.empty());

    TDCRoad zeta;
    ASSERT_TRUE(ReadDCRoad(lines, h, "Zeta/Road", false, zeta));
    // The road is found by the name in the file but stored with the slash replaced by an
    // underscore.
    EXPECT_EQ(zeta.name, "Zeta_Road");
    EXPECT_DOUBLE_EQ(zeta.startStation, 0);
    EXPECT_DOUBLE_EQ(zeta.stationInterval, 20);
    ASSERT_EQ(zeta.elements.size(), 6u);
    EXPECT_DOUBLE_EQ(zeta.elements[0].north, 1000);  // column 45 '1': the record's order
    EXPECT_DOUBLE_EQ(zeta.elements[0].east, 5000);
    // Type 0 is the start point, 1 a line, 2 an arc and 3 a spiral, so this is a line, a curve
    // with a spiral on each side, and a line again.
    const std::vector<int> types = {0, 1, 3, 2, 3, 1};
    for (std::size_t n = 0; n < types.size(); ++n) EXPECT_EQ(zeta.elements[n].type, types[n]) << n;
    // ClineNull stands for a value the file does not give; a bearing of 0 would be a real
    // direction.
    EXPECT_EQ(zeta.elements[5].bearing, ClineNull);  // "?"
    ASSERT_EQ(zeta.vips.size(), 3u);
    EXPECT_EQ(zeta.vips[1].curveType, 0);
    EXPECT_DOUBLE_EQ(zeta.vips[1].lengthIn, 40);  // a parabola of 80, half on each side
    // Curve type 3 is a point without a curve.
    EXPECT_EQ(zeta.vips[2].curveType, 3);
    ASSERT_EQ(zeta.assignments.size(), 2u);
    EXPECT_EQ(zeta.assignments[1].left, "T2");
    ASSERT_EQ(zeta.supers.size(), 1u);
    EXPECT_DOUBLE_EQ(zeta.supers[0].left, -2);

    TDCRoad none;
    EXPECT_FALSE(ReadDCRoad(lines, h, "Gamma", false, none));
    // No road at all: text 23175; an unknown version: no text number.
    ASSERT_FALSE(ScanDCRoads({lines[0], Rec("31", {"90", "100"})}, false, h, names, message));
    EXPECT_EQ(message, 23175);
    ASSERT_FALSE(ScanDCRoads({Header("OV V11"), Rec("28", {"Alpha"})}, false, h, names, message));
    EXPECT_EQ(message, 0);
    // A record 13 "DU" sets the distance unit for the whole file; a deleted road is not offered.
    std::vector<std::string> du = {Header("SDR33 V04-04"), Rec("28", {"A"}), "13DU3", "28DLGone"};
    // The unit record comes after the road's own record and still changes the factor in h from 1
    // to the survey foot. The same h is what ReadDCRoad takes, so a file has to be scanned before
    // its roads are read.
    ASSERT_TRUE(ScanDCRoads(du, false, h, names, message));
    EXPECT_DOUBLE_EQ(h.distanceFactor, 0.304800609601);
    EXPECT_EQ(names, std::vector<std::string>{"A"});
}

TEST(DCRoadFileTest, HorizontalRecordsGiveTheElementsWithTheirJoins)
{
    // Start station, bearing in degrees and two coordinates. The start becomes element 0, so the
    // counts below are one more than the lines, arcs and spirals.
    const std::string start = Rec("84", {"0", "90", "0", "0"});
    // An arc of 400 on a radius of 100: two arcs of 200.
    TDCRoad r = Read({start, Rec("31", {"90", "10"}), Rec("32", {"400", "100"})});
    // 400 / 100 is a turn of 4 rad, more than half a circle, so the arc is halved into turns of 2
    // rad: start, line and two arcs.
    ASSERT_EQ(r.elements.size(), 4u);
    EXPECT_DOUBLE_EQ(r.elements[2].length, 200);
    EXPECT_DOUBLE_EQ(r.elements[3].length, 200);
    // Two spirals ending at one radius: a zero arc of that radius between them.
    r = Read({start, Rec("31", {"90", "10"}), Rec("33", {"40", "300"}), Rec("33", {"40", "300"})});
    ASSERT_EQ(r.elements.size(), 5u);
    // Start, line, spiral, the inserted arc, spiral: the join sits at index 3.
    EXPECT_EQ(r.elements[3].type, 2);
    EXPECT_DOUBLE_EQ(r.elements[3].length, 0);
    EXPECT_DOUBLE_EQ(r.elements[3].radius, 300);
    // An arc straight after the start: a zero line along the start bearing first.
    r = Read({start, Rec("32", {"50", "-150"})});
    ASSERT_EQ(r.elements.size(), 3u);
    EXPECT_EQ(r.elements[1].type, 1);
    EXPECT_DOUBLE_EQ(r.elements[1].length, 0);
    // The inserted line has no record of its own and takes its 90 degrees from the start record.
    EXPECT_NEAR(r.elements[1].bearing, DcPi / 2, 1e-15);
    EXPECT_DOUBLE_EQ(r.elements[2].radius, -150);
    // B3: a deflection of 0.5 rad over 100 with '1' after the fields: radius -200; B4 by radius.
    char half[32];
    // 0.5 rad is about 28.65 degrees. With 12 decimals the text has 15 characters and still fits a
    // 16-character field.
    std::snprintf(half, sizeof half, "%.12f", 0.5 * 180 / DcPi);
    r = Read({start, Rec("31", {"90", "10"}), Rec("B3", {half, "100"}, {{37, "1"}}), Rec("B4", {half, "300"})});
    ASSERT_EQ(r.elements.size(), 4u);
    // Radius is length over deflection, 100 / 0.5 = 200, and the '1' makes it negative. For B4 the
    // length is radius times deflection, 300 * 0.5 = 150. The tolerance covers the rounding of the
    // angle text.
    EXPECT_NEAR(r.elements[2].radius, -200, 1e-6);
    EXPECT_DOUBLE_EQ(r.elements[2].length, 100);
    EXPECT_NEAR(r.elements[3].length, 150, 1e-6);
    // A record whose fields do not read is skipped; the other order of the start coordinates.
    std::vector<std::string> lines = {Header("SDR33 V04-04", '1', '1', '2'), Rec("28", {"R"}),
                                      Rec("29", {"0", "0", "100", "200"}), Rec("31", {"abc", "10"}),
                                      Rec("31", {"0", "10"})};
    // Read is not used here because this case needs a header with order '2' and the south azimuth
    // flag set.
    TDCHeader h;
    ASSERT_TRUE(ReadDCHeader(lines[0], false, h));
    ASSERT_TRUE(ReadDCRoad(lines, h, "R", true, r));
    // The line with "abc" is counted and left out, and reading goes on: the start and the second
    // line remain.
    EXPECT_EQ(r.skippedRecords, 1);
    ASSERT_EQ(r.elements.size(), 2u);
    EXPECT_DOUBLE_EQ(r.elements[0].north, 200);
    EXPECT_DOUBLE_EQ(r.elements[0].east, 100);
    EXPECT_NEAR(r.elements[1].bearing, DcPi, 1e-15);  // zero azimuth south
    // No record here gives an interval, so it stays unset instead of becoming 0.
    EXPECT_EQ(r.stationInterval, ClineNull);
}

TEST(DCRoadFileTest, SuperelevationRowsOfEveryRunAreKept)
{
    auto row = [](const std::string& station, const std::string& left, const std::string& right, char side,
                  char leftSwitch = '3') {
        // The station is the first field. Column 21 holds the left switch with its value from 22,
        // column 38 the right switch with its value from 39, column 55 the left widening and
        // column 87 the pivot side. Switch '3' takes the written value.
        return Rec("44", {station}, {{21, std::string(1, leftSwitch)}, {22, left}, {38, "3"}, {39, right},
                                     {55, "0.5"}, {71, "0"}, {87, std::string(1, side)}});
    };
    const TDCRoad r = Read({Rec("84", {"0", "0", "0", "0"}), Rec("31", {"0", "500"}), row("0", "-2", "-2", '2'),
                            row("100", "4", "-4", '1'), Rec("38", {"0", "T", "T"}), row("200", "-3", "7", '3', '0'),
                            "44DL200", Rec("45", {}), row("300", "-2", "-2", 'x')});
    // The rows at 0, 100, 200 and 300. The assignment record and the 45 between them do not end
    // the list, and the deleted row 44DL adds nothing.
    ASSERT_EQ(r.supers.size(), 4u);
    EXPECT_DOUBLE_EQ(r.supers[1].station, 100);
    // Side '1' gives pivot 1 and '3' gives 2; an unknown letter such as 'x' gives 0, and its row
    // is still kept.
    EXPECT_EQ(r.supers[1].pivot, 1);
    EXPECT_DOUBLE_EQ(r.supers[2].left, 0);  // its switch '0'
    EXPECT_DOUBLE_EQ(r.supers[2].right, 7);
    EXPECT_EQ(r.supers[2].pivot, 2);
    EXPECT_EQ(r.supers[3].pivot, 0);
    EXPECT_DOUBLE_EQ(r.supers[3].wideningLeft, 0.5);
    EXPECT_EQ(r.assignments.size(), 1u);
}

TEST(DCRoadFileTest, AssignmentRecordsGiveTheTemplateRegions)
{
    using Texts = std::vector<std::pair<int, double>>;
    // The road runs from 0 to 500 in every case. A text is a message number with the station it is
    // about.
    struct Case {
        const char* what;
        std::vector<TDCAssignment> records;
        std::vector<TDCRegion> regions;
        Texts texts;
    };
    // A region runs to the next record, and the last one to the road's end. B would be 0.0003
    // long, so it is dropped and reported at 100. A first record at 50 leaves a nameless region in
    // front. A record at the end with the same names adds nothing. Of two stations past the end,
    // 600 is reported and 700 is not, and A runs on to 500. A station going back from 300 to 200
    // discards the whole list for one nameless region.
    const std::vector<Case> cases = {
        {"a region of no length",
         {{0, "A", "A"}, {100, "B", "B"}, {100.0003, "C", "C"}},
         {{0, 100, "A", "A"}, {100.0003, 500, "C", "C"}},
         {{23212, 100}}},
        {"late first record",
         {{50, "A", "A"}, {200, "B", "B"}},
         {{0, 50, "", ""}, {50, 200, "A", "A"}, {200, 500, "B", "B"}},
         {}},
        {"last record at the end with the same names",
         {{0, "A", "A"}, {500, "A", "A"}},
         {{0, 500, "A", "A"}},
         {}},
        {"station after the end",
         {{0, "A", "A"}, {600, "B", "B"}, {700, "C", "C"}},
         {{0, 500, "A", "A"}},
         {{20437, 600}}},
        {"out of order", {{0, "A", "A"}, {300, "B", "B"}, {200, "C", "C"}}, {{0, 500, "", ""}}, {{23213, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Texts texts;
        const std::vector<TDCRegion> regions = DCTemplateRegions(c.records, 0, 500, texts);
        EXPECT_EQ(texts, c.texts);
        // Must stop the test on a mismatch, since the loop indexes both lists with one counter.
        ASSERT_EQ(regions.size(), c.regions.size());
        for (std::size_t n = 0; n < regions.size(); ++n) {
            EXPECT_DOUBLE_EQ(regions[n].start, c.regions[n].start) << n;
            EXPECT_DOUBLE_EQ(regions[n].end, c.regions[n].end) << n;
            EXPECT_EQ(regions[n].left, c.regions[n].left) << n;
        }
    }
    // B9: switch '1' no template, '2' the continuing "*".
    const TDCRoad r = Read({Rec("84", {"0", "0", "0", "0"}), Rec("31", {"0", "500"}),
                            Rec("B9", {"0"}, {{21, "0L1"}, {38, "2"}}), Rec("B9", {"100"}, {{21, "1"}, {38, "0R2"}})});
    ASSERT_EQ(r.assignments.size(), 2u);
    // Here the switch comes directly before the name: "0L1" is switch '0' with the name L1. Column
    // 21 is for the left side and 38 for the right, and each side is decided by its own switch.
    EXPECT_EQ(r.assignments[0].left, "L1");
    EXPECT_EQ(r.assignments[0].right, "*");
    EXPECT_EQ(r.assignments[1].left, "");
    EXPECT_EQ(r.assignments[1].right, "R2");
}

}  // namespace

TEST(DCRoadFileTest, ASecondVerticalGroupContinuesTheVerticalIPs)
{
    // Two groups of vertical records: the first group's last VIP becomes an inner one and takes
    // the curve of its own record; the second group's inner VIP takes the curve of its record.
    const TDCRoad r = Read({Rec("84", {"0", "0", "0", "0"}), Rec("31", {"0", "900"}), Rec("34", {"0", "100"}),
                            Rec("36", {"200", "104", "80"}), Rec("34", {"400", "100"}),
                            Rec("35", {"600", "103", "1500"}), Rec("37", {"800", "101"})});
    // Each of the five vertical records gives one point, at 0, 200, 400, 600 and 800. The second
    // 34 adds to the list instead of starting it again.
    ASSERT_EQ(r.vips.size(), 5u);
    EXPECT_DOUBLE_EQ(r.vips[3].station, 600);
    EXPECT_EQ(r.vips[1].curveType, 0);
    // The parabola's length of 80 is stored as half on each side, as for a road with a single
    // group.
    EXPECT_DOUBLE_EQ(r.vips[1].lengthIn, 40);
    EXPECT_EQ(r.vips[2].curveType, 3) << "the record of the VIP at 400 gives no curve";
    // Type 2 is a circular curve, described by its radius instead of lengths.
    EXPECT_EQ(r.vips[3].curveType, 2);
    EXPECT_DOUBLE_EQ(r.vips[3].radius, 1500);
    EXPECT_EQ(r.vips[4].curveType, 3);
}
