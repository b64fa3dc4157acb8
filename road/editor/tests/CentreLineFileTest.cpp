// The centre-line exchange file: units and header, the element lines and their number rules, the
// vertical blocks with a VIP built from three points (against numpy's tangent intersection), the
// template changes and superelevation rows, and writing: a second round gives the same bytes, the
// target is replaced only by a whole file.
#include "road/editor/CentreLineFile.h"

#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Pi to double precision, spelled out here because the standard headers do not promise an M_PI.
// The bearings read from a file are compared with fractions of it, so they are held in radians.
constexpr double ClPi = 3.14159265358979323846;

// Binary mode keeps each "\r\n" as it stands, which the edits of the fixture text and the
// comparisons with written output depend on. A file that cannot be opened gives an empty string,
// not an error.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives one VIP list per vertical block, in the order of f.vertical, which is the form the writing
// functions take beside the file itself. The message numbers gathered in texts are dropped here,
// so a test that cares about them has to call ClineBlockVIPs itself.
std::vector<std::vector<TClineVIP>> BlockVIPs(const TClineFile& f)
{
    std::vector<std::vector<TClineVIP>> all;
    std::vector<int> texts;
    for (const TClineVertBlock& b : f.vertical) all.push_back(ClineBlockVIPs(b, texts));
    return all;
}

TEST(CentreLineFileTest, AMetreFileGivesItsElementsNamesAndRows)
{
    TClineFile f;
    TClineReadReport report;
    // The fixture path is relative, so the tests have to run from the folder that holds
    // tests/data. ASSERT stops the test here because the checks below index into what was read.
    ASSERT_TRUE(ReadCentreLineFile("tests/data/metric.tdf", f, report));
    EXPECT_EQ(f.roadName, "A_B_C");
    EXPECT_EQ(f.masterName, "MAIN");
    EXPECT_DOUBLE_EQ(f.startStation, 1000);
    // A line the reader does not know is noted in the report and the reading still succeeds.
    EXPECT_EQ(report.unknownLines, std::vector<std::string>{"XX,unknown"});
    ASSERT_EQ(f.elements.size(), 6u);
    EXPECT_EQ(f.elements[0].type, 0);
    EXPECT_DOUBLE_EQ(f.elements[0].east, 5000);
    EXPECT_DOUBLE_EQ(f.elements[0].north, 2000);
    EXPECT_EQ(f.elements[1].type, 1);
    EXPECT_DOUBLE_EQ(f.elements[1].length, 100);
    EXPECT_EQ(f.elements[1].bearing, ClineNull);  // "<CALCUL>": solved from the neighbours
    EXPECT_EQ(f.elements[2].type, 3);
    EXPECT_DOUBLE_EQ(f.elements[2].length, 50);
    EXPECT_DOUBLE_EQ(f.elements[2].parameter, 70.710678);
    EXPECT_EQ(f.elements[4].type, 3);
    EXPECT_EQ(f.elements[4].length, ClineNull);  // "CL,," gives the parameter alone
    EXPECT_DOUBLE_EQ(f.elements[4].parameter, 70.710678);
    // An eighth of a turn in the file comes out as pi/4 radians.
    EXPECT_NEAR(f.elements[5].bearing, ClPi / 4, 1e-15);

    // An arc of 400 on a radius of 100 sweeps more than half a turn: two arcs of 200.
    const std::vector<TClineElement> split = SplitLongArcs(f.elements);
    // The arc is element 3 of six. It turns 400 / 100 = 4 radians, more than pi, so it becomes two
    // arcs at indices 3 and 4, and what followed it moves up by one to make seven.
    ASSERT_EQ(split.size(), 7u);
    for (int n : {3, 4}) {
        EXPECT_EQ(split[n].type, 2);
        EXPECT_DOUBLE_EQ(split[n].length, 200);
        EXPECT_DOUBLE_EQ(split[n].radius, 100);
    }
    TClineElement longArc;
    longArc.type = 2;
    longArc.length = 1000;
    // The negative radius shows that the count comes from the size of the angle, not its sign:
    // 1000 / 100 = 10 radians, 10 / pi is about 3.18, rounded up to 4, and 1000 / 4 gives arcs of
    // 250.
    longArc.radius = -100;  // 10 radians: three half turns and a bit, four arcs
    const std::vector<TClineElement> four = SplitLongArcs({longArc});
    ASSERT_EQ(four.size(), 4u);
    EXPECT_DOUBLE_EQ(four[0].length, 250);

    ASSERT_EQ(f.sections.size(), 2u);
    EXPECT_DOUBLE_EQ(f.sections[1].station, 1250);
    EXPECT_EQ(f.sections[1].first, "T2");
    EXPECT_EQ(f.sections[1].second, "T1");
    ASSERT_EQ(f.supers.size(), 1u);
    EXPECT_DOUBLE_EQ(f.supers[0].left, -2);  // fractions in the file, percent in the row
    EXPECT_DOUBLE_EQ(f.supers[0].wideningRight, 0.5);
    // Pivot 0 is the value that the writer puts out as "CROWN", as the superelevation row in the
    // round trip test shows.
    EXPECT_EQ(f.supers[0].pivot, 0);
}

TEST(CentreLineFileTest, VerticalBlocksGiveVIPsWithTheirCurves)
{
    TClineFile f;
    TClineReadReport report;
    ASSERT_TRUE(ReadCentreLineFile("tests/data/metric.tdf", f, report));
    ASSERT_EQ(f.vertical.size(), 1u);
    std::vector<int> texts;
    const std::vector<TClineVIP> v = ClineBlockVIPs(f.vertical[0], texts);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_TRUE(texts.empty());
    // The first and last VIPs have curve type 3. The inner ones carry the curves: 0 with the same
    // length on both sides, 1 with two lengths of its own, here 40 and 60.
    EXPECT_EQ(v[0].curveType, 3);
    EXPECT_EQ(v[3].curveType, 3);
    // ",,1100,50,,,,30,": a symmetric parabola of 30 each side.
    EXPECT_DOUBLE_EQ(v[1].station, 1100);
    EXPECT_DOUBLE_EQ(v[1].elevation, 50);
    EXPECT_EQ(v[1].curveType, 0);
    EXPECT_DOUBLE_EQ(v[1].lengthIn, 30);
    EXPECT_DOUBLE_EQ(v[1].lengthOut, 30);
    EXPECT_EQ(v[2].curveType, 1);
    EXPECT_DOUBLE_EQ(v[2].lengthIn, 40);
    EXPECT_DOUBLE_EQ(v[2].lengthOut, 60);

    // A block named otherwise than the master alignment stops the vertical reading.
    std::string text = Slurp("tests/data/metric.tdf");
    // Both strings are 12 characters long, so only the block's name changes and the rest of the
    // file stays where it was. The fixture's master name is MAIN, which SIDE no longer matches.
    text.replace(text.find("VERT\r\nN,MAIN"), 12, "VERT\r\nN,SIDE");
    // A vertical section that is passed over does not make the reading fail. As f still holds the
    // block of the earlier reading, the empty list below also shows that a new reading clears the
    // old contents.
    ASSERT_TRUE(ReadCentreLineText(text, f, report));
    EXPECT_TRUE(f.vertical.empty());

    // A second block follows the master's when it is named.
    text = Slurp("tests/data/metric.tdf");
    // Adding 4 steps over the two line ends, so the new block goes in after the blank line that
    // closes the master's block and just before TEMPLATE. It brings its own blank line to close it
    // in turn.
    text.insert(text.find("\r\n\r\nTEMPLATE") + 4, "N,Kerb\r\n,,1000,19.5,,,\r\n,,1500,44.5,,,\r\n\r\n");
    ASSERT_TRUE(ReadCentreLineText(text, f, report));
    ASSERT_EQ(f.vertical.size(), 2u);
    EXPECT_EQ(f.vertical[1].name, "Kerb");
    EXPECT_EQ(f.vertical[1].lines.size(), 2u);
}

// The VIP of a block line given by its first and third points and a radius, in a US-feet file,
// against numpy: the meeting point of the tangents of that circle at the two points.
TEST(CentreLineFileTest, AVIPFromThreePointsMeetsTheCirclesTangents)
{
    TClineFile f;
    TClineReadReport report;
    ASSERT_TRUE(ReadCentreLineFile("tests/data/usfeet.tdf", f, report));
    // The US survey foot in metres, a little longer than the international foot of 0.3048 used by
    // the tests with FEET files.
    const double ft = 0.304800609601;
    EXPECT_NEAR(f.startStation, 304.800609601, 1e-12);
    ASSERT_EQ(f.elements.size(), 3u);
    EXPECT_NEAR(f.elements[1].length, 100, 1e-6);
    EXPECT_NEAR(f.elements[1].bearing, ClPi / 2, 1e-15);  // 100 gons
    // The sign of the radius gives the side of the turn and has to survive the conversion to
    // metres.
    EXPECT_NEAR(f.elements[2].radius, -500 * ft, 1e-9);
    ASSERT_EQ(f.vertical.size(), 1u);

    std::ostringstream script;
    // With the default six digits ft would reach the script as 0.304801. Over 300 feet that moves
    // a station by about 0.0001, a hundred times the tolerance of 1e-6 used below.
    script.precision(17);
    // The centre lies on the perpendicular through the middle of the chord, at a height h found by
    // Pythagoras: above the chord for a positive R, a sag, and below it for a negative one, a
    // crest. Each tangent is the radius to its point turned by a right angle, and the 2 by 2
    // system finds where the two lines cross. For R = 40 and a chord of about 50, h is the root of
    // 1600 - 625, about 31.2.
    script << "import numpy as np\n"
           << "def vip(p1, p3, R):\n"
              "    p1, p3 = np.array(p1), np.array(p3)\n"
              "    u = (p3 - p1) / np.linalg.norm(p3 - p1)\n"
              "    n = np.array([-u[1], u[0]])\n"
              "    h = np.sqrt(R * R - (np.linalg.norm(p3 - p1) / 2) ** 2)\n"
              "    c = (p1 + p3) / 2 + (n * h if R >= 0 else -n * h)\n"
              "    t1 = np.array([-(p1 - c)[1], (p1 - c)[0]])\n"
              "    t3 = np.array([-(p3 - c)[1], (p3 - c)[0]])\n"
              "    a = np.linalg.solve(np.column_stack([t1, -t3]), p3 - p1)\n"
              "    return p1 + a[0] * t1\n"
           << "ft = " << ft << "\n"
           << "for p1, p3, R in [((0, 100 * ft), (300 * ft, 110 * ft), 2000 * ft), ((0, 50), (120, 42), -800),"
              " ((10, 5), (60, 5.5), 40)]:\n"
              "    print('%.12f %.12f' % tuple(vip(p1, p3, R)))\n";
    suite_testing::TempDir dir;
    std::istringstream oracle(suite_testing::CommandOutput("/usr/bin/python3 " + dir.write("vip.py", script.str())));

    // The blocks must stand in the same order as the cases in the script's loop, since the answers
    // are read back one per block. The first comes from the fixture, the other two are filled in
    // by hand.
    std::vector<TClineVertBlock> blocks = {f.vertical[0], {}, {}};
    blocks[1].lines.resize(1);
    double* l = blocks[1].lines[0].f;
    // Fields 0 and 1 are the station and elevation of the first point, 4 and 5 those of the third,
    // and 6 the signed radius. Fields 2 and 3, the place of a VIP given directly, keep their
    // defaults so that it has to be worked out.
    l[0] = 0, l[1] = 50, l[4] = 120, l[5] = 42, l[6] = -800;  // a crest
    blocks[2] = blocks[1];
    // The pointer is taken again after the copy, because the old one still points into blocks[1].
    // The five values set next overwrite all that was set for the crest.
    l = blocks[2].lines[0].f;
    l[0] = 10, l[1] = 5, l[4] = 60, l[5] = 5.5, l[6] = 40;
    for (const TClineVertBlock& b : blocks) {
        std::vector<int> texts;
        const std::vector<TClineVIP> v = ClineBlockVIPs(b, texts);
        // One line of this kind gives three VIPs: its first point, the computed meeting point and
        // its third point.
        ASSERT_EQ(v.size(), 3u);
        EXPECT_TRUE(texts.empty());
        double s = 0, e = 0;
        // If the script prints too little, the test fails with this message instead of passing
        // without a comparison.
        ASSERT_TRUE(oracle >> s >> e) << "numpy gave no answer";
        EXPECT_NEAR(v[1].station, s, 1e-6);
        EXPECT_NEAR(v[1].elevation, e, 1e-6);
        EXPECT_EQ(v[1].curveType, 2);
        EXPECT_DOUBLE_EQ(v[1].station > v[0].station ? 1 : 0, 1);
    }
    // A radius too small for its points (text 1950), a point missing (1949).
    std::vector<int> texts;
    TClineVertBlock small = blocks[1];
    // The points are 120 apart in station and 8 in elevation, so half the chord is about 60.1. No
    // circle of radius 50 reaches both, and two VIPs are left instead of three.
    small.lines[0].f[6] = 50;
    EXPECT_EQ(ClineBlockVIPs(small, texts).size(), 2u);
    TClineVertBlock missing = blocks[1];
    missing.lines[0].f[5] = ClineNull;
    EXPECT_EQ(ClineBlockVIPs(missing, texts).size(), 1u);
    // ClineBlockVIPs adds to the list it is given and does not clear it, so the numbers of both
    // calls are here in call order.
    EXPECT_EQ(texts, (std::vector<int>{1950, 1949}));
}

TEST(CentreLineFileTest, HeaderUnitsAndNumberRules)
{
    // One header with the result expected from it. For a text that must be refused, start and
    // length are fillers that are never compared.
    struct Case {
        const char* text;
        bool ok;
        double start;
        double length;  // of the one straight
    };
    // The accepted texts show that case, outer blanks and the kind of line end do not matter, and
    // that an unknown unit such as YARDS does not stop the reading. A start chainage that is no
    // number becomes 0, while a bad length becomes ClineNull. Another version, a header cut short
    // or a missing HORIZ is refused.
    const std::vector<Case> cases = {
        {"CLINE FILE V1.00\nFEET\nDEGREES\nSTART CHAINAGE,100\nHORIZ\nR.,10,0,\n", true, 30.48, 3.048},
        {"cline file v1.00\r\n  usfeet \r\nMILS\r\nSTART CHAINAGE,  1000 ,\r\nHORIZ\r\nR., 1 ,0,\r\n", true, 304.800609601,
         0.304800609601},
        {"CLINE FILE V1.00\nYARDS\nDEGREES\nSTART CHAINAGE,x\nHORIZ\nR.,5abc,0,\n", true, 0, ClineNull},
        {"CLINE FILE V1.01\nMETRES\nDEGREES\nSTART CHAINAGE,0\nHORIZ\n", false, 0, 0},
        {"CLINE FILE V1.00\nMETRES\nDEGREES\nSTART CHAINAGE,0\n", false, 0, 0},
        {"CLINE FILE V1.00\nMETRES\n", false, 0, 0},
        {"", false, 0, 0},
        {"\xff\xfe\x01garbage\n\n\n\nHORIZ\n", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TClineFile f;
        TClineReadReport report;
        ASSERT_EQ(ReadCentreLineText(c.text, f, report), c.ok);
        // After a refused reading the contents of f are not looked at.
        if (!c.ok) continue;
        EXPECT_NEAR(f.startStation, c.start, 1e-9);
        ASSERT_EQ(f.elements.size(), 1u);
        if (c.length == ClineNull)
            EXPECT_EQ(f.elements[0].length, ClineNull);
        else
            EXPECT_NEAR(f.elements[0].length, c.length, 1e-12);
    }
    // A line, the value expected from it and the position where reading must stop.
    struct Number {
        const char* line;
        double value;
        std::size_t pos;
    };
    // Reading starts on the comma after "PT" and passes over empty fields: in "PT,,,-0.25 ," the
    // number begins at 5 and the position ends at 10, on the blank behind it. A malformed field
    // gives ClineNull but is still consumed, so "PT,1.2.3," ends at 8, on its closing comma, and a
    // next field could be read from there.
    for (const Number& n : std::vector<Number>{{"PT,12.5,3", 12.5, 7},
                                               {"PT,,,-0.25 ,", -0.25, 10},
                                               {"PT,abc", ClineNull, 6},
                                               {"PT,1,2,3e2,", 1, 4},
                                               {"PT,--1,", ClineNull, 6},
                                               {"PT,1.2.3,", ClineNull, 8}}) {
        SCOPED_TRACE(n.line);
        std::size_t pos = 2;
        const double v = ClineReadNumber(n.line, pos);
        if (n.value == ClineNull)
            EXPECT_EQ(v, ClineNull);
        else
            EXPECT_DOUBLE_EQ(v, n.value);
        EXPECT_EQ(pos, n.pos);
    }
    // Names: 16 characters, the characters a file name cannot hold made "_".
    EXPECT_EQ(ClineRoadName("A/B:C"), "A_B_C");
    // The cut comes after 16 characters, and the last one kept is the "[", which turns into the
    // final "_".
    EXPECT_EQ(ClineRoadName("a\"b(c)d*e<f>g?h[i\\j]k{l|m}n"), "a_b_c_d_e_f_g_h_");
    // Bytes outside ASCII are left alone. The literal is split because the "e" would otherwise be
    // taken as a further digit of the hex escape.
    EXPECT_EQ(ClineRoadName("Stra\xc3\x9f" "e 1"), "Stra\xc3\x9f" "e 1");
}

// SUBS blocks in feet: the header's kinds and grade modes, "S" and "E" stations, a "P" line's end
// offset from its start, an "A" line's two distances; a broken header ends the section, and the
// simplified program's reading passes the section over.
TEST(CentreLineFileTest, SubsidiaryAlignmentBlocksAndTheirEnds)
{
    const std::string head = "CLINE FILE V1.00\nFEET\nDEGREES\nSTART CHAINAGE,0\nHORIZ\nPT,0,0,\nR.,1000,0,\nSUBS\n";
    // LEFT is closed by a blank line and RIGHT by the next N line. THIRD has a Q line where its R
    // line belongs. Keywords come in both cases, as in "graderatio" and "no", to show that case
    // does not count.
    const std::string subs = "N,LEFT\nM,TOP SURF TRACE\nR,2.5,graderatio\nS,YES\nW,NO\n"
                             "P,S,100,-10,-99,0.5,\nA,100,E,-10,-20,1,2,300,-400,\n\n"
                             "N,RIGHT\nM,EXISTING ALIGNMENT\nR,LEFT,HEIGHTDIFF\nS,no\nW,yes\nG,S,E,5,5,\n"
                             "N,THIRD\nM,BOUNDARY LIMIT\nQ,broken\nS,NO\nW,NO\nC,S,E,1,1,\n"
                             "VERT\n,,0,10,,,\n";
    TClineFile f;
    TClineReadReport report;
    ASSERT_TRUE(ReadCentreLineText(head + subs, f, report));
    ASSERT_EQ(f.subs.size(), 2u) << "THIRD's header is broken: it goes, and the section ends";
    EXPECT_TRUE(report.subsHeaderBroken);
    const double ft = 0.3048;
    const TClineSubAlignment& a = f.subs[0];
    EXPECT_EQ(a.name, "LEFT");
    EXPECT_EQ(a.masterCode, -2);
    // The number of the R line is kept as written, not turned from feet into metres.
    EXPECT_DOUBLE_EQ(a.referenceValue, 2.5);
    EXPECT_EQ(a.gradeMode, 1);
    EXPECT_TRUE(a.firstFlag);
    EXPECT_FALSE(a.secondFlag);
    ASSERT_EQ(a.elements.size(), 2u);
    EXPECT_EQ(a.elements[0].code, 1);
    // "S" in place of a station sets a flag, and "E" does the same for the end. A number there is
    // a length and is converted: 100 feet become 30.48 metres.
    EXPECT_TRUE(a.elements[0].atStart);
    EXPECT_DOUBLE_EQ(a.elements[0].end, 100 * ft);
    // The line gives -10 and then -99. The -99 is passed over for a P line, whereas the A line
    // below does use its second offset, -20.
    EXPECT_DOUBLE_EQ(a.elements[0].firstEnd, -10 * ft) << "a P line keeps its start offset";
    EXPECT_DOUBLE_EQ(a.elements[0].secondStart, 0.5) << "the second quantity is not converted";
    EXPECT_EQ(a.elements[1].code, 4);
    EXPECT_TRUE(a.elements[1].atEnd);
    EXPECT_DOUBLE_EQ(a.elements[1].firstEnd, -20 * ft);
    EXPECT_DOUBLE_EQ(a.elements[1].extra1, 300 * ft);
    EXPECT_DOUBLE_EQ(a.elements[1].extra2, -400 * ft);
    const TClineSubAlignment& b = f.subs[1];
    EXPECT_EQ(b.masterCode, 0);
    // Here the R line holds a name, that of the block before, where LEFT's own R line held a
    // number.
    EXPECT_EQ(b.reference, "LEFT");
    EXPECT_EQ(b.gradeMode, 2);
    EXPECT_FALSE(b.firstFlag);
    EXPECT_TRUE(b.secondFlag);
    ASSERT_EQ(b.elements.size(), 1u) << "the next N line starts the next block";
    EXPECT_EQ(b.elements[0].code, 5);
    // The broken header ends the SUBS section and not the file: the VERT section behind it is
    // still read, and its block needs no N line.
    EXPECT_EQ(f.vertical.size(), 1u);

    // A file cut inside a header, and the simplified reading.
    ASSERT_TRUE(ReadCentreLineText(head + "N,CUT\nM,USER DEFINITION\n", f, report));
    EXPECT_TRUE(f.subs.empty());
    EXPECT_TRUE(report.subsHeaderBroken);
    // The last argument turns off the reading of SUBS; the one before it is the zero azimuth
    // setting. The flag checked below was true after the previous reading, so each reading starts
    // with a fresh report.
    ASSERT_TRUE(ReadCentreLineText(head + subs, f, report, false, false));
    EXPECT_TRUE(f.subs.empty());
    EXPECT_FALSE(report.subsHeaderBroken);
}

TEST(CentreLineFileTest, TemplatesWithTheirLinesCodesAndConstructionMarks)
{
    TClineFile f;
    TClineReadReport report;
    ASSERT_TRUE(ReadCentreLineFile("tests/data/metric.tdf", f, report));
    ASSERT_EQ(f.templates.size(), 2u);
    const TClineTemplate& t1 = f.templates[0];
    EXPECT_EQ(t1.name, "T1");
    ASSERT_EQ(t1.lines.size(), 3u);
    EXPECT_EQ(t1.lines[0].letter, 'D');
    EXPECT_DOUBLE_EQ(t1.lines[0].value1, 3.5);
    EXPECT_DOUBLE_EQ(t1.lines[0].value2, -0.07);
    EXPECT_TRUE(t1.lines[0].super);
    EXPECT_FALSE(t1.lines[0].widen);
    EXPECT_EQ(t1.lines[0].code, "EDGE");
    // -1 stands for a line without a construction mark. "CY" is read as 1 and "CN" as 0.
    EXPECT_EQ(t1.lines[0].construction, -1);
    EXPECT_EQ(t1.lines[1].letter, 'G');
    EXPECT_TRUE(t1.lines[1].super);  // "y"
    EXPECT_TRUE(t1.lines[1].widen);
    EXPECT_EQ(t1.lines[1].code, "SHOULDER");
    EXPECT_EQ(t1.lines[1].construction, 1);
    EXPECT_EQ(t1.lines[2].letter, 'B');
    EXPECT_DOUBLE_EQ(t1.lines[2].value2, 1.5);
    EXPECT_DOUBLE_EQ(t1.lines[2].distance, 10);
    EXPECT_EQ(t1.lines[2].code, "BAT.TER");
    // The line after the name is the origin whatever its letter; a hair below 0 is 0; an unknown
    // letter adds nothing.
    const TClineTemplate& t2 = f.templates[1];
    EXPECT_DOUBLE_EQ(t2.originOffset, 1.5);
    EXPECT_DOUBLE_EQ(t2.originHeight, 0.25);
    ASSERT_EQ(t2.lines.size(), 1u);
    EXPECT_EQ(t2.lines[0].value1, 0);
    EXPECT_TRUE(report.negativeOffsets.empty());

    // With construction lines enabled the marks are written; a second round reads the same.
    const std::string text = WriteCentreLineText(f, {}, TClineWriteOptions{false, true});
    EXPECT_NE(text.find("N,T1\r\nO,0.000,0.000\r\nD,3.500,-0.070,Y,N,EDGE,CN\r\nG,1.000,-0.04000,Y,Y,SHOULDER,CY\r\n"
                        "B,2.00000,1.50000,10.000,BAT.TER\r\n\r\n"),
              std::string::npos);
    TClineFile again;
    ASSERT_TRUE(ReadCentreLineText(text, again, report));
    ASSERT_EQ(again.templates.size(), 2u);
    // The mark was -1 before writing. It went out as "CN" and so comes back as 0, the one value
    // here that changes in the round.
    EXPECT_EQ(again.templates[0].lines[0].construction, 0);
    EXPECT_EQ(again.templates[0].lines[2].code, "BAT.TER");

    // An offset of -0.001 or less is kept and reported once for its template; the export then
    // fails before anything is written, and the file there stays as it was.
    std::string bad = Slurp("tests/data/metric.tdf");
    // This alters the first match, the D line of T1, so T1 is the name expected in the report.
    bad.replace(bad.find("D,3.5"), 5, "D,-3.5");
    ASSERT_TRUE(ReadCentreLineText(bad, f, report));
    EXPECT_DOUBLE_EQ(f.templates[0].lines[0].value1, -3.5);
    EXPECT_EQ(report.negativeOffsets, std::vector<std::string>{"T1"});
    suite_testing::TempDir dir;
    const std::string target = dir.write("road.tdf", "old contents");
    // 22048 is the code for refused template offsets. It differs from -1, returned when the file
    // cannot be written, and from 0 for success.
    EXPECT_EQ(WriteCentreLineFile(target, f, BlockVIPs(f)), 22048);
    EXPECT_EQ(Slurp(target), "old contents");
    EXPECT_FALSE(std::ifstream(target + ".tmp").good());
}

TEST(CentreLineFileTest, TheZeroAzimuthSettingTurnsBearingsHalfATurn)
{
    const std::string text = "CLINE FILE V1.00\nMETRES\nDEGREES\nSTART CHAINAGE,0\nHORIZ\nR.,10,45,\nR.,10,270,\nR.,10,180,\n";
    TClineFile f;
    TClineReadReport report;
    ASSERT_TRUE(ReadCentreLineText(text, f, report, true));
    ASSERT_EQ(f.elements.size(), 3u);
    // Half a turn is added and the sum brought back below a full turn: 45 gives 225, 270 gives 450
    // and so 90, and 180 gives 360 and so 0.
    EXPECT_NEAR(f.elements[0].bearing, 225 * ClPi / 180, 1e-12);
    EXPECT_NEAR(f.elements[1].bearing, 90 * ClPi / 180, 1e-12);
    EXPECT_NEAR(f.elements[2].bearing, 0, 1e-12);
    // Written back with the same setting, the file's bearings come back.
    const std::string out = WriteCentreLineText(f, {}, TClineWriteOptions{true, false});
    EXPECT_NE(out.find("R.,10.000000,45.00000000,\r\n"), std::string::npos);
    EXPECT_NE(out.find("R.,10.000000,270.00000000,\r\n"), std::string::npos);
    EXPECT_NE(out.find("R.,10.000000,180.00000000,\r\n"), std::string::npos);
}

TEST(CentreLineFileTest, WrittenAndReadAgainTheFileIsTheSame)
{
    for (const char* fixture : {"tests/data/metric.tdf", "tests/data/usfeet.tdf"}) {
        SCOPED_TRACE(fixture);
        TClineFile first, second;
        TClineReadReport report;
        ASSERT_TRUE(ReadCentreLineFile(fixture, first, report));
        // The first output is not compared with the fixture, whose layout and number formats may
        // differ. It is compared with a second output made from reading it back, so any rounding
        // to the written decimals has to settle in one round.
        const std::string a = WriteCentreLineText(first, BlockVIPs(first));
        ASSERT_TRUE(ReadCentreLineText(a, second, report));
        // The metric fixture has an unknown line, which the writer does not carry over.
        EXPECT_TRUE(report.unknownLines.empty());
        const std::string b = WriteCentreLineText(second, BlockVIPs(second));
        EXPECT_EQ(a, b);
        EXPECT_EQ(second.roadName, first.roadName);
        ASSERT_EQ(second.elements.size(), first.elements.size());
        for (std::size_t n = 0; n < first.elements.size(); ++n) {
            EXPECT_EQ(second.elements[n].type, first.elements[n].type);
            // ClineNull marks a value that was left out, so it must come back exactly as
            // ClineNull. Only real values get a tolerance for the decimals lost in writing.
            for (auto field : {&TClineElement::length, &TClineElement::bearing, &TClineElement::radius,
                               &TClineElement::parameter, &TClineElement::east})
                if (first.elements[n].*field == ClineNull)
                    EXPECT_EQ(second.elements[n].*field, ClineNull);
                else
                    EXPECT_NEAR(second.elements[n].*field, first.elements[n].*field, 1e-6);
        }
        // The VIPs are worked out again from the lines read back, not copied, which is why they
        // are compared with a wider tolerance than the elements.
        const auto v1 = BlockVIPs(first), v2 = BlockVIPs(second);
        ASSERT_EQ(v1.size(), v2.size());
        for (std::size_t b2 = 0; b2 < v1.size(); ++b2) {
            ASSERT_EQ(v1[b2].size(), v2[b2].size());
            for (std::size_t n = 0; n < v1[b2].size(); ++n) {
                EXPECT_NEAR(v2[b2][n].station, v1[b2][n].station, 1e-4);
                EXPECT_EQ(v2[b2][n].curveType, v1[b2][n].curveType);
                EXPECT_NEAR(v2[b2][n].lengthIn, v1[b2][n].lengthIn, 1e-4);
                EXPECT_NEAR(v2[b2][n].radius, v1[b2][n].radius, 1e-4);
            }
        }
        EXPECT_EQ(second.supers.size(), first.supers.size());
        EXPECT_EQ(second.sections.size(), first.sections.size());
        EXPECT_EQ(second.templates.size(), first.templates.size());
    }
    // A table of one superelevation row goes out with its row; an empty table with none.
    TClineFile f;
    TClineReadReport report;
    ASSERT_TRUE(ReadCentreLineFile("tests/data/metric.tdf", f, report));
    const std::string text = WriteCentreLineText(f, {});
    // The row holds -2 percent and goes out as the fraction -0.02000, the reverse of the
    // conversion made in reading.
    EXPECT_NE(text.find("SUPER\r\n1100.000,-0.02000,-0.02000,0.000,0.500,CROWN\r\n\r\n"), std::string::npos);
    f.supers.clear();
    // The section's heading and its closing blank line are written even when there are no rows.
    EXPECT_NE(WriteCentreLineText(f, {}).find("SUPER\r\n\r\n"), std::string::npos);
}

TEST(CentreLineFileTest, TheTargetIsReplacedOnlyByAWholeFile)
{
    suite_testing::TempDir dir;
    TClineFile f;
    TClineReadReport report;
    ASSERT_TRUE(ReadCentreLineFile("tests/data/metric.tdf", f, report));
    const std::string target = dir.write("road.tdf", "old contents");
    ASSERT_EQ(WriteCentreLineFile(target, f, BlockVIPs(f)), 0);
    // The file on disk must match the text function byte for byte, so Slurp's binary reading
    // matters here too.
    EXPECT_EQ(Slurp(target), WriteCentreLineText(f, BlockVIPs(f)));
    EXPECT_FALSE(std::ifstream(target + ".tmp").good());
    // The temporary file cannot be made: false, and the file already there stays as it was.
    const std::string blocked = dir.write("blocked.tdf", "old contents");
    // A folder under the temporary file's name cannot be opened for writing, whoever runs the
    // test; taking away permissions would not stop a root user.
    ASSERT_EQ(::mkdir((blocked + ".tmp").c_str(), 0700), 0);
    EXPECT_EQ(WriteCentreLineFile(blocked, f, BlockVIPs(f)), -1);
    EXPECT_EQ(Slurp(blocked), "old contents");
    // Missing folders are not created; the call reports the failure with -1.
    EXPECT_EQ(WriteCentreLineFile(dir.path() + "/no/such/folder/road.tdf", f, BlockVIPs(f)), -1);
}

}  // namespace
