// The DXF reader against ezdxf's reading of the same drawings, and its file-level rules.
#include "road/exchange/dxf/tests/DxfTest.h"

#include "testing/CommandOutput.h"

#include <cmath>
#include <fstream>
#include <sstream>

using namespace dxftest;

namespace {

// The sections of a small structured drawing around the given entity groups.
std::string Drawing(const std::string& layers, const std::string& entities, const std::string& blocks = std::string())
{
    // The count in group 70 stays 1 however many entries the layers argument holds. The BLOCKS
    // section is left out altogether when no blocks are passed, so most callers test a drawing
    // without one.
    return Groups({{0, "SECTION"}, {2, "HEADER"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"},
                   {2, "LAYER"}, {70, "1"}}) +
           layers + Groups({{0, "ENDTAB"}, {0, "ENDSEC"}}) +
           (blocks.empty() ? std::string() : Groups({{0, "SECTION"}, {2, "BLOCKS"}}) + blocks + Groups({{0, "ENDSEC"}})) +
           Groups({{0, "SECTION"}, {2, "ENTITIES"}}) + entities + Groups({{0, "ENDSEC"}, {0, "EOF"}});
}

// What the recorder holds, as the oracle's lines: lines, arcs made counter-clockwise, circles,
// points that are no line, arc or circle end or centre, and texts.
std::vector<std::string> Plan(const TRecordingTarget& t, std::vector<std::vector<double>>& values)
{
    // Entry i of kinds and entry i of values describe the same element, which is why add is the
    // one place that fills them. The caller must pass values in empty, or the two lists would be
    // out of step.
    std::vector<std::string> kinds;
    // One flag per recorded point. Lines and arcs set the flags of the points they refer to, and
    // what is still unset after both loops was drawn as a point in its own right. The point loop
    // therefore has to come last.
    std::vector<char> used(t.points.size(), 0);
    const auto add = [&](const std::string& k, std::vector<double> v) {
        kinds.push_back(k);
        values.push_back(std::move(v));
    };
    for (const TRecLine& l : t.lines) {
        const TRecPoint &a = t.points[static_cast<std::size_t>(l.a)], &b = t.points[static_cast<std::size_t>(l.b)];
        used[static_cast<std::size_t>(l.a)] = used[static_cast<std::size_t>(l.b)] = 1;
        add("L " + t.LayerOf(l.layer), {a.x, a.y, b.x, b.y});
    }
    for (const TRecArc& a : t.arcs) {
        const TRecPoint &p = t.points[static_cast<std::size_t>(a.a)], &q = t.points[static_cast<std::size_t>(a.b)],
                     &c = t.points[static_cast<std::size_t>(a.c)];
        used[static_cast<std::size_t>(a.a)] = used[static_cast<std::size_t>(a.b)] = used[static_cast<std::size_t>(a.c)] = 1;
        // A circle is an arc whose two ends are the same point index, not just equal coordinates.
        // Its values are the centre and the radius, the latter measured from the end point, so it
        // has three numbers where an arc has six.
        if (a.a == a.b)
            add("C " + t.LayerOf(a.layer), {c.x, c.y, std::hypot(p.x - c.x, p.y - c.y)});
        else if (a.cw)
            add("A " + t.LayerOf(a.layer), {q.x, q.y, p.x, p.y, c.x, c.y});
        else
            add("A " + t.LayerOf(a.layer), {p.x, p.y, q.x, q.y, c.x, c.y});
    }
    // Only points that no line or arc refers to become P lines; without the used flags each line
    // end would show up as an element the oracle does not have.
    for (std::size_t i = 0; i < t.points.size(); ++i)
        if (!used[i])
            add("P " + t.LayerOf(t.points[i].layer), {t.points[i].x, t.points[i].y});
    std::map<std::pair<double, double>, std::string> paragraphs;
    // A text carries no numbers, only its layer and wording in the kind string. The empty list
    // still goes into values to keep both lists the same length.
    for (const TRecText& x : t.texts)
        add("T " + t.LayerOf(x.layer) + " " + x.text, {});
    return kinds;
}

// Matches the oracle's lines one to one with the recorder's elements.
void ExpectSamePlan(const std::string& oracle, const TRecordingTarget& t, double tolerance, const std::string& what)
{
    // Matching is greedy and ignores order: each oracle line takes the first free element that
    // fits. What is left on either side is a failure, so both missing and surplus elements show
    // up.
    std::vector<std::vector<double>> values;
    std::vector<std::string> kinds = Plan(t, values);
    // Paragraph lines join up as the oracle writes them.
    std::istringstream in(oracle);
    std::string line;
    // Marks elements already claimed, so that two equal lines in the oracle need two equal
    // elements from the reader.
    std::vector<char> taken(kinds.size(), 0);
    std::size_t expected = 0;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        ++expected;
        std::istringstream f(line);
        std::string kind, layer;
        f >> kind >> layer;
        std::vector<double> v;
        std::string rest;
        // For a text the rest of the line is kept whole, including the blank after the layer,
        // because the wording may hold blanks itself. For other kinds the rest is numbers, read
        // until one fails to parse.
        if (kind == "T")
            std::getline(f, rest);
        else
            for (double d; f >> d;)
                v.push_back(d);
        bool matched = false;
        for (std::size_t i = 0; i < kinds.size() && !matched; ++i) {
            if (taken[i])
                continue;
            if (kind == "T") {
                // A paragraph's lines are consecutive texts of the recorder.
                std::string joined;
                std::size_t j = i;
                // No blank is added before rest because it still starts with its own. From "T ROAD
                // one|two" the layer is "ROAD" and rest is " one|two", which puts the original
                // line together again.
                const std::string want = "T " + layer + rest;
                // Starting at element i, texts are added one at a time until the joined string
                // equals the oracle's line. With "T ROAD one" and "T ROAD two" recorded, the first
                // pass gives "T ROAD one" and the second "T ROAD one|two". The run ends at the
                // first element that is not a text.
                while (j < kinds.size() && kinds[j].rfind("T ", 0) == 0) {
                    // Later lines give only their wording: the search for a blank starts at
                    // position 2, past "T ", so it finds the one after the layer name, and the
                    // text begins just behind it.
                    joined += (j == i ? kinds[j] : "|" + kinds[j].substr(kinds[j].find(' ', 2) + 1));
                    if (joined == want) {
                        // The whole run is claimed at once, so none of the paragraph's lines is
                        // reported as surplus later.
                        for (std::size_t k = i; k <= j; ++k)
                            taken[k] = 1;
                        matched = true;
                        break;
                    }
                    ++j;
                }
                continue;
            }
            // The number of values must agree before they are compared, since the loop below
            // indexes both lists by the length of v.
            if (kinds[i] != kind + " " + layer || values[i].size() != v.size())
                continue;
            bool same = true;
            // The tolerance is absolute and applies to each coordinate by itself, not to the
            // distance between two points.
            for (std::size_t k = 0; k < v.size(); ++k)
                same = same && std::fabs(values[i][k] - v[k]) <= tolerance;
            if (same) {
                taken[i] = 1;
                matched = true;
            }
        }
        EXPECT_TRUE(matched) << what << ": nothing read for " << line;
    }
    std::size_t extra = 0;
    // The other direction of the check: an element no oracle line claimed is something the reader
    // added that the drawing does not have.
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (!taken[i]) {
            ++extra;
            ADD_FAILURE() << what << ": read but not in the drawing: " << kinds[i];
        }
    EXPECT_EQ(extra, 0u);
    // Guards against an empty oracle, with which an empty plan would otherwise match and pass.
    EXPECT_GT(expected, 0u);
}

} // namespace

TEST_F(DxfTest, DrawingsReadAsEzdxfReadsThem)
{
    struct Case {
        const char* version;
        const char* format;
        int units;
        double factor;
    };
    // Each row pairs a unit code for the reader with the factor the oracle is scaled by. Code 0
    // must give 0.3048 and code 7 must give 1200/3937, about 0.30480061, so the two kinds of foot
    // differ only from the seventh decimal on.
    const Case cases[] = {
        {"R12", "text", 1, 1},          {"R2000", "text", 1, 1},     {"R2000", "bin", 1, 1},
        {"R12", "bin", 1, 1},           {"R12", "text", 0, 0.3048},  {"R2000", "text", 7, 1200.0 / 3937.0},
    };
    for (const Case& c : cases) {
        suite_testing::TempDir dir;
        std::ostringstream cmd;
        // The factor reaches the script as text. With the stream's default of six digits,
        // 1200/3937 would arrive as 0.304801, which is 1.2e-4 off at a coordinate of 300, while
        // the tolerance for that case is about 9.2e-6.
        cmd.precision(17);
        cmd << "/usr/bin/python3 " << SUITE_SOURCE_DIR << "/road/exchange/dxf/tests/tools/ezdxf_fixture.py " << dir.path()
            << " " << c.version << " " << c.format << " " << c.factor << " && echo done";
        // The shell prints "done" only if the script exits with success, so finding it shows that
        // both the drawing and the oracle were written.
        ASSERT_NE(suite_testing::CommandOutput(cmd.str()).find("done"), std::string::npos);
        const std::string what = std::string(c.version) + " " + c.format + " units " + std::to_string(c.units);
        TLoad load;
        ASSERT_TRUE(load.File(dir.file("fixture.dxf"), c.units)) << what;
        // The message after the check is evaluated only when the check fails, that is when errors
        // has an entry, so front() is not called on an empty list.
        EXPECT_TRUE(load.target.errors.empty()) << what << ": " << load.target.errors.front();
        EXPECT_TRUE(load.target.confirms.empty()) << what;
        EXPECT_TRUE(load.reader.Structured()) << what;
        // The arcs' bearings use the reader's nine-digit constants.
        ExpectSamePlan(suite_testing::readFile(dir.file("oracle.txt")), load.target, 1e-7 * (1 + 300 * c.factor), what);
        // The layer that is off has no layer in the plan; the others have theirs.
        EXPECT_TRUE(load.target.HasLayer("ROAD") && load.target.HasLayer("KERB")) << what;
        EXPECT_FALSE(load.target.HasLayer("HIDDEN")) << what;
        // The two polylines of the drawing (one in R12) are grouped.
        EXPECT_EQ(load.target.polylines, std::string(c.version) == "R12" ? 1 : 2) << what;
        // Colours: the KERB line is colour 15 (palette 10); ROAD lines take layer colour 1 (palette 3).
        for (const TRecLine& l : load.target.lines) {
            // Lines are picked out by their start point and not by their position in the list, so
            // the order in which the reader adds them is left open. The expected styles are the
            // recorder's 100 plus the palette colour: 110 for palette 10, 103 for palette 3.
            const TRecPoint& a = load.target.points[static_cast<std::size_t>(l.a)];
            // The start point is scaled by the factor of the case, because the recorder holds
            // coordinates after conversion. At 0.3048 the drawing's 10.0002 is looked for at
            // 3.04806096.
            if (std::fabs(a.x - 10.0002 * c.factor) < 1e-9 && std::fabs(a.y - 5.0001 * c.factor) < 1e-9)
                EXPECT_EQ(l.style, 110) << what;
            if (std::fabs(a.x) < 1e-12 && std::fabs(a.y) < 1e-12 && load.target.LayerOf(l.layer) == "ROAD")
                EXPECT_EQ(l.style, 103) << what;
        }
    }
}

TEST_F(DxfTest, MapColourFollowsThePaletteTable)
{
    // The pairs sit on the edges where the result changes: 14 gives 3 and 15 gives 10, 249 gives
    // 14 and 250 gives 15, 252 gives 15 and 253 gives 8. Numbers outside 1 to 255, here 0, -3 and
    // 256, give palette colour 1.
    const std::pair<int, int> cases[] = {{0, 1},    {-3, 1},   {256, 1},  {1, 3},    {2, 4},   {3, 2},   {4, 6},
                                         {5, 5},    {6, 7},    {7, 1},    {8, 15},   {9, 8},   {253, 8}, {255, 8},
                                         {250, 15}, {252, 15}, {10, 3},   {14, 3},   {15, 10}, {19, 10}, {50, 4},
                                         {55, 11},  {130, 6},  {175, 12}, {210, 7},  {249, 14}};
    for (const auto& [dxf, palette] : cases)
        EXPECT_EQ(vdxf::MapColour(dxf), palette) << dxf;
}

TEST_F(DxfTest, GroupSourceReadsTextAndBothBinaryCodeWidths)
{
    // Text: CR LF and LF lines, blanks trimmed, numbers and integers by code.
    vdxf::TDXFGroupSource text;
    // Four groups of two lines each. The same group object is reused for all reads, so each read
    // also has to replace what the one before left in it.
    text.Assign("  0\r\n  SECTION \r\n 10\n1.5\n 62\n-7\n290\n1\n");
    vdxf::TDXFGroup g;
    ASSERT_TRUE(text.ReadGroup(g));
    EXPECT_EQ(g.Code, 0);
    EXPECT_EQ(g.Str, "SECTION");
    ASSERT_TRUE(text.ReadGroup(g));
    EXPECT_EQ(g.Real, 1.5);
    ASSERT_TRUE(text.ReadGroup(g));
    EXPECT_EQ(g.Int, -7);
    ASSERT_TRUE(text.ReadGroup(g));  // code 290: read and dropped in a text file
    // The read succeeds although the value is dropped, so callers see the group pass by with Kind
    // None. In the two-byte binary sample below the same code 290 does deliver its value, 1.
    EXPECT_EQ(g.Kind, vdxf::TGroupValue::None);
    EXPECT_FALSE(text.ReadGroup(g));
    // The counter counts lines, not groups: four groups make 8. The failed read at the end of the
    // file has not moved it.
    EXPECT_EQ(text.Counter(), 8);

    // A bad number fails the group, and every group after it.
    vdxf::TDXFGroupSource bad;
    bad.Assign("10\nabc\n0\nSECTION\n");
    EXPECT_FALSE(bad.ReadGroup(g));
    // The next group, 0 and SECTION, is well formed by itself. It has to fail all the same,
    // because a source that has failed once stays failed.
    EXPECT_FALSE(bad.ReadGroup(g));

    const std::string sentinel = vdxf::BinarySentinel();
    // Low byte first: 1071 is 0x042F and becomes 2F 04, and -5 becomes FB FF, which must be read
    // back with its sign.
    const auto le16 = [](int v) { return std::string{static_cast<char>(v & 255), static_cast<char>((v >> 8) & 255)}; };
    double real = 2.25;
    std::string realBytes(reinterpret_cast<const char*>(&real), 8);
    // 1-byte codes with the 255 escape for codes above 254.
    vdxf::TDXFGroupSource one;
    // The strings holding zero bytes are built with an explicit length, since construction from a
    // bare literal stops at the first zero. The 9 covers the code byte, the seven letters and the
    // closing zero. After it come code 10 with a double, the escape with code 1071 and a 32-bit
    // integer, and code 62 with a 16-bit one.
    one.Assign(sentinel + std::string("\0SECTION\0", 9) + "\x0a" + realBytes + "\xff" + le16(1071) +
               std::string("\x01\x02\x03\x84", 4) + "\x3e" + le16(-5));
    EXPECT_TRUE(one.Binary());
    EXPECT_FALSE(one.TwoByteCodes());
    ASSERT_TRUE(one.ReadGroup(g));
    EXPECT_EQ(g.Str, "SECTION");
    ASSERT_TRUE(one.ReadGroup(g));
    EXPECT_EQ(g.Real, 2.25);
    ASSERT_TRUE(one.ReadGroup(g));
    EXPECT_EQ(g.Code, 1071);
    // The top byte 0x84 has its high bit set, so the value is negative: -2080177663. A reader that
    // took the bytes in the wrong order or lost the sign would show it here.
    EXPECT_EQ(g.Int, static_cast<std::int32_t>(0x84030201u));
    ASSERT_TRUE(one.ReadGroup(g));
    EXPECT_EQ(g.Code, 62);
    EXPECT_EQ(g.Int, -5);
    EXPECT_FALSE(one.ReadGroup(g));

    // 2-byte codes; a binary chunk is skipped; an unknown code names itself and its offset.
    vdxf::TDXFGroupSource two;
    // The first two bytes after the sentinel are both zero here, where the one-byte sample has a
    // zero and then the letter S. The chunk for code 310 is a length byte, 3, and three bytes of
    // data.
    two.Assign(sentinel + le16(0) + std::string("SECTION\0", 8) + le16(310) + "\x03xyz" + le16(290) + "\x01" + le16(160) +
               "12345678");
    EXPECT_TRUE(two.TwoByteCodes());
    ASSERT_TRUE(two.ReadGroup(g));
    ASSERT_TRUE(two.ReadGroup(g));
    EXPECT_EQ(g.Code, 310);
    // The first read left SECTION in the group; the skipped chunk must not let that old text show
    // through.
    EXPECT_EQ(g.Str, "");
    ASSERT_TRUE(two.ReadGroup(g));
    EXPECT_EQ(g.Int, 1);
    EXPECT_FALSE(two.ReadGroup(g));
    // The offset is where the unknown code starts, counted from the beginning of the file: 22
    // bytes of sentinel, 10 for the SECTION group, 6 for the chunk and 3 for code 290 make 41.
    EXPECT_EQ(two.LastError(), "Unknown binary DXF record type: 160 at offset 41");

    // Truncated values fail.
    vdxf::TDXFGroupSource cut;
    // The text group is complete and reads. The double for code 10 has four of its eight bytes, so
    // that group has to fail.
    cut.Assign(sentinel + le16(0) + std::string("X\0", 2) + le16(10) + "1234");
    EXPECT_TRUE(cut.ReadGroup(g));
    EXPECT_FALSE(cut.ReadGroup(g));
}

TEST_F(DxfTest, FileLevelRules)
{
    const std::string entities = Line("ROAD", 0, 0, 1, 1);
    struct Case {
        const char* what;
        std::string bytes;
        bool confirm, ok;
        std::size_t lines, errors, confirms;
        const char* layer;  // where the line lands
    };
    // A file with nothing but an ENTITIES section. The cases use it alone, where the reader has to
    // ask before it goes on, and behind other groups that must make the load fail.
    const std::string tail = Groups({{0, "SECTION"}, {2, "ENTITIES"}}) + entities + Groups({{0, "ENDSEC"}, {0, "EOF"}});
    // A layer that is off or missing is no error: the load succeeds with no line. A refused
    // question is a failure without an error message. The cut of 20 characters removes the 15 of
    // the closing ENDSEC and EOF groups and the 5 of the last group 21, so that file ends on a
    // group boundary in the middle of its LINE.
    const Case cases[] = {
        {"comments before the first section", Groups({{999, "made by hand"}, {999, "again"}}) + Drawing(Layer("ROAD", 1), entities),
         true, true, 1, 0, 0, "ROAD"},
        {"no SECTION first", Groups({{0, "LINE"}}) + tail, true, false, 0, 1, 0, nullptr},
        {"entities only: the single layer", tail, true, true, 1, 0, 1, "Autocad"},
        {"entities only, refused", tail, false, false, 0, 0, 1, nullptr},
        {"a layer that is off drops its entities", Drawing(Layer("ROAD", -5), entities), true, true, 0, 0, 0, nullptr},
        {"a layer missing from the table", Drawing(Layer("KERB", 3), entities), true, true, 0, 0, 0, nullptr},
        {"a layer table without entries", Groups({{0, "SECTION"}, {2, "HEADER"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {70, "0"},
                                                  {0, "ENDTAB"}, {0, "ENDSEC"}}) + tail,
         true, false, 0, 1, 0, nullptr},
        {"the file ends inside the entities", Drawing(Layer("ROAD", 1), entities).substr(0, Drawing(Layer("ROAD", 1), entities).size() - 20),
         true, false, 0, 1, 0, nullptr},
        {"empty", std::string(), true, false, 0, 1, 0, nullptr},
    };
    for (const Case& c : cases) {
        TLoad load;
        // Must be set before the load, because the question is answered while the reader runs.
        load.target.confirmAnswer = c.confirm;
        EXPECT_EQ(load.Bytes(c.bytes), c.ok) << c.what;
        EXPECT_EQ(load.target.lines.size(), c.lines) << c.what;
        EXPECT_EQ(load.target.errors.size(), c.errors) << c.what;
        EXPECT_EQ(load.target.confirms.size(), c.confirms) << c.what;
        // The second condition keeps a wrong line count, already reported above, from turning into
        // an access to an empty vector.
        if (c.layer && !load.target.lines.empty())
            EXPECT_EQ(load.target.LayerOf(load.target.lines[0].layer), c.layer) << c.what;
        if (!c.ok) {
            // What the failed load added is gone again.
            EXPECT_TRUE(load.target.abandoned || c.errors == 1) << c.what;
            EXPECT_EQ(load.target.layerNames.size(), 1u) << c.what;
            EXPECT_TRUE(load.target.points.empty()) << c.what;
        }
    }
}

TEST_F(DxfTest, ReadErrorsNameTheStepAndTheLine)
{
    TLoad load;
    const std::string d = Drawing(Layer("ROAD", 1), Line("ROAD", 0, 0, 1, 1) + Line("ROAD", 1, 1, 2, 0));
    // Cut inside the second line: the first line was read, then taken out again.
    EXPECT_FALSE(load.Bytes(d.substr(0, d.rfind("\n11\n") + 1)));
    ASSERT_EQ(load.target.errors.size(), 1u);
    EXPECT_NE(load.target.errors[0].find("reading the entities"), std::string::npos) << load.target.errors[0];
    EXPECT_TRUE(load.target.abandoned);
    EXPECT_TRUE(load.target.lines.empty());
    EXPECT_EQ(load.target.layerNames.size(), 1u);
    // A second attempt with the whole file adds the drawing once.
    EXPECT_TRUE(load.Bytes(d));
    // The same recorder and reader are used again on purpose. Two lines, not three, show that the
    // first line of the failed attempt is gone and that the failure left nothing in the reader to
    // stop a new load.
    EXPECT_EQ(load.target.lines.size(), 2u);

    TLoad header;
    EXPECT_FALSE(header.Bytes(Groups({{0, "SECTION"}, {2, "HEADER"}, {9, "$EXTMIN"}, {10, "1"}, {30, "2"}})));
    ASSERT_EQ(header.target.errors.size(), 1u);
    EXPECT_NE(header.target.errors[0].find("reading the header (line 10)"), std::string::npos) << header.target.errors[0];
}

TEST_F(DxfTest, HeaderExtentsAndLimits)
{
    const auto header = [](std::initializer_list<TGroupText> vars) {
        return Groups({{0, "SECTION"}, {2, "HEADER"}}) + Groups(vars) + Groups({{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "ENDSEC"}, {0, "EOF"}});
    };
    TLoad both;
    // The limits stand between the two extent corners, so a reader that took any corner point
    // after $EXTMIN would end up with -50. Unit code 0 scales by 0.3048: the corner 1, 2 becomes
    // 0.3048, 0.6096.
    ASSERT_TRUE(both.Bytes(header({{9, "$EXTMIN"}, {10, "1"}, {20, "2"}, {9, "$LIMMIN"}, {10, "-50"}, {20, "-50"},
                                    {9, "$EXTMAX"}, {10, "10"}, {20, "20"}}), 0));
    EXPECT_TRUE(both.target.extents);
    EXPECT_FALSE(both.target.zoomed);
    EXPECT_DOUBLE_EQ(both.target.box[0], 0.3048);
    EXPECT_DOUBLE_EQ(both.target.box[1], 0.6096);
    EXPECT_DOUBLE_EQ(both.target.box[3], 20 * 0.3048);
    TLoad half;
    // One corner does not make a box, so no extents are passed on and the reader zooms to
    // everything instead.
    ASSERT_TRUE(half.Bytes(header({{9, "$EXTMIN"}, {10, "1"}, {20, "2"}})));
    EXPECT_FALSE(half.target.extents);
    EXPECT_TRUE(half.target.zoomed);
}

TEST_F(DxfTest, LayerCountsAndNames)
{
    // The same name twice (case aside) counts once; a reserved name gets "-DXF"; the prefix
    // and a tab come first.
    {
        TLoad load;
        load.reader.SetLayerPrefix("site");
        ASSERT_TRUE(load.Bytes(Drawing(Layer("ROAD", 1) + Layer("road", 2) + Layer("Kerb", 3), Line("road", 0, 0, 1, 0))));
        // ROAD and road count as one layer towards the limit but both are added, and the line goes
        // to the one spelled exactly as in its own group 8.
        EXPECT_EQ(load.target.LayerOf(load.target.lines[0].layer), "site\troad");
        EXPECT_TRUE(load.target.HasLayer("site\tROAD"));
    }
    {
        TLoad load;
        ASSERT_TRUE(load.Bytes(Drawing(Layer("Road", 1), Line("Road", 0, 0, 1, 0))));
        EXPECT_EQ(load.target.LayerOf(load.target.lines[0].layer), "Road-DXF");
    }
    // The plan's layers and the drawing's new ones (a name twice, case aside, counts once) may
    // come to 1994.
    const auto many = [](int n) {
        // The first ten layers get a twin in lower case, L0 and l0 for instance, which must not
        // count towards the limit.
        std::string layers;
        for (int i = 0; i < n; ++i)
            layers += Layer("L" + std::to_string(i), 7) + (i < 10 ? Layer("l" + std::to_string(i), 7) : std::string());
        return layers;
    };
    {
        TLoad load;
        EXPECT_TRUE(load.Bytes(Drawing(many(1993), std::string())));
        // The default layer and 1993 new names come to exactly 1994, which is still allowed. The
        // ten twins are added as layers of their own without being counted.
        EXPECT_EQ(load.target.layerNames.size(), 1u + 1993u + 10u);
    }
    {
        TLoad load;
        // One name more makes 1 + 1994 = 1995, past the limit. The load must fail with nothing
        // added, so only the default layer remains.
        EXPECT_FALSE(load.Bytes(Drawing(many(1994), std::string())));
        ASSERT_EQ(load.target.errors.size(), 1u);
        EXPECT_EQ(load.target.errors[0], "There are too many layers in the plan to import this drawing.");
        EXPECT_EQ(load.target.layerNames.size(), 1u);
    }
    {
        std::string layers;
        // Colour -1 turns each of these layers off. They still count here, and the message differs
        // from the one about the plan's own limit.
        for (int i = 0; i < 2048; ++i)
            layers += Layer("L" + std::to_string(i), -1);
        TLoad load;
        EXPECT_FALSE(load.Bytes(Drawing(layers, std::string())));
        ASSERT_EQ(load.target.errors.size(), 1u);
        EXPECT_EQ(load.target.errors[0], "The drawing has more than 2048 layers.");
    }
}

TEST_F(DxfTest, UnsupportedEntitiesWarnTenTimesAtMost)
{
    std::string entities;
    // The eleven different names go beyond the limit of ten even if the repeats of THING0 count
    // for nothing. The supported line at the very end shows that reading goes on once the warnings
    // have stopped.
    for (int i = 0; i < 11; ++i)
        entities += Groups({{0, "THING" + std::to_string(i)}, {8, "ROAD"}}) + Groups({{0, "THING0"}, {8, "ROAD"}});
    entities += Groups({{0, "VIEWPORT"}, {8, "ROAD"}}) + Line("ROAD", 0, 0, 1, 1);
    TLoad load;
    ASSERT_TRUE(load.Bytes(Drawing(Layer("ROAD", 1), entities)));
    ASSERT_EQ(load.target.warnings.size(), 10u);
    EXPECT_EQ(load.target.warnings[0], "The drawing entity THING0 in test.dxf is not supported and is left out.");
    EXPECT_EQ(load.target.lines.size(), 1u);
}

TEST_F(DxfTest, FileNamesAreFoundWithoutRegardToCase)
{
    suite_testing::TempDir dir;
    dir.write("road.dxf", Drawing(Layer("ROAD", 1), Line("ROAD", 0, 0, 1, 1)));
    // There is one file on disk, in lower case. The names without an extension must lead to it as
    // well, so the reader has to try .dxf in addition to ignoring case.
    for (const std::string name : {"road.dxf", "ROAD.DXF", "Road", "road"}) {
        TLoad load;
        EXPECT_TRUE(load.File(dir.file(name))) << name;
        EXPECT_EQ(load.target.lines.size(), 1u) << name;
    }
    TLoad missing;
    EXPECT_FALSE(missing.File(dir.file("other.dxf")));
    ASSERT_EQ(missing.target.errors.size(), 1u);
    EXPECT_NE(missing.target.errors[0].find("does not exist"), std::string::npos);
}

TEST_F(DxfTest, TruncatedAndRandomFilesFailCleanly)
{
    suite_testing::TempDir dir;
    for (const char* format : {"text", "bin"}) {
        ASSERT_NE(suite_testing::CommandOutput("/usr/bin/python3 " + std::string(SUITE_SOURCE_DIR) +
                                               "/road/exchange/dxf/tests/tools/ezdxf_fixture.py " + dir.path() +
                                               " R2000 " + format + " 1 && echo done")
                      .find("done"),
                  std::string::npos);
        const std::string whole = suite_testing::readFile(dir.file("fixture.dxf"));
        ASSERT_GT(whole.size(), 1000u);
        // Cuts before the end of the entities (the objects that follow them are not read).
        const std::size_t end = whole.find("ENDSEC", whole.find("ENTITIES"));
        ASSERT_NE(end, std::string::npos);
        // The step of 211 puts the cuts at varying places within codes and values. The first cut,
        // at 0, is the empty file.
        for (std::size_t cut = 0; cut < end; cut += 211) {
            TLoad load;
            const bool ok = load.Bytes(whole.substr(0, cut));
            EXPECT_FALSE(ok) << format << " cut at " << cut;
            EXPECT_FALSE(load.target.errors.empty()) << format << " cut at " << cut;
            // Entities read before the cut have to be taken out again, however far the load had
            // got.
            EXPECT_TRUE(load.target.points.empty() && load.target.texts.empty()) << format << " cut at " << cut;
            EXPECT_EQ(load.target.layerNames.size(), 1u) << format << " cut at " << cut;
        }
    }
    // Files that end inside a table, the text style table just after a style's first group
    // among them: each load ends with its error.
    for (const char* cut : {"0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nSTYLE\n0\nSTYLE\n",
                            "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nSTYLE\n0\nSTYLE\n2\nS1\n0\nSTYLE\n",
                            "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n"}) {
        TLoad load;
        EXPECT_FALSE(load.Bytes(cut)) << cut;
        EXPECT_FALSE(load.target.errors.empty()) << cut;
    }
    // Random bytes after the binary sentinel, and random text lines.
    unsigned seed = 12345;
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 50; ++round) {
        // Odd rounds feed the binary reader, even rounds the text reader, which gets a valid first
        // group so that it goes beyond its opening check.
        std::string bytes = round % 2 ? vdxf::BinarySentinel() : std::string("0\nSECTION\n");
        for (int i = 0; i < 400; ++i)
            bytes += static_cast<char>(next() & 255);
        TLoad load;
        // Random bytes may happen to load, so success is accepted. A load that fails must say why
        // and leave no points.
        if (!load.Bytes(bytes)) {
            EXPECT_FALSE(load.target.errors.empty()) << round;
            EXPECT_TRUE(load.target.points.empty()) << round;
        }
    }
}
