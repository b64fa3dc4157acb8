// The M5 format tables, the line cutter, the line loading and parsing, and the shape tests.
#include "M5TestSupport.h"

#include "survey/m5/tZeissM5Format.h"

#include <gtest/gtest.h>

namespace m5format_test {

using namespace m5format;
using m5test::Block;
using m5test::Line;

// These tests call the format tables and free functions directly, without a project or a file.
// They follow a line through the reader's steps: DecodeHeader cuts the address and the information
// field, DecodeValues cuts the three value blocks and turns their identifiers into type numbers,
// and the shape tests classify a line by those three numbers. MatchTextKind does the same for text
// lines, by looking up the text in a range of the table.
TEST(M5Format, IdentifiersAreExactAndUnitWordsAreNot)
{
    struct Case {
        const char* id;
        int type;
    } cases[] = {{"  ", 0}, {"", 0}, {"X ", vtX}, {"x", vtx}, {" Z", vtZ}, {"Hz", vtHz}, {"hz", -1}, {"QQ", -1},
                 {"01", vt01}, {"57", vt57}, {"T_", vtT_}, {"E", vtE}, {"e", vte}};
    // Type 0 is a blank identifier and -1 an unknown one, and the two must stay apart. Case
    // counts, as X and x or Hz and hz show, but a blank on either side does not.
    for (const Case& c : cases) EXPECT_EQ(FindValueType(c.id), c.type) << '"' << c.id << '"';
    EXPECT_EQ(kValueTypes[vtV4].category, 3);
    EXPECT_EQ(kValueTypes[vtP].category, 5);
    EXPECT_EQ(kValueTypes[vt55].category, 1);
    EXPECT_EQ(kValueTypes[vt55].setting, 1);
    EXPECT_EQ(kValueTypes[vtER].setting, 1);
    EXPECT_EQ(kValueTypes[vtOm].setting, 0);
    for (const char* u : {"M", " m", "m  ", "m"}) EXPECT_EQ(UnitWord(u), "m");
    EXPECT_EQ(UnitWord(" GON"), "gon");
}

TEST(M5Format, TextKindsMatchByPrefixInTheirRange)
{
    EXPECT_EQ(MatchTextKind("MEASURE", 19, 79), 19);
    // The table entry has to be the beginning of the text, so a longer text still matches.
    EXPECT_EQ(MatchTextKind("MEASUREMENT", 19, 79), 19);
    // The two entries differ by the colon alone; the text that has it must give 21 and not fall to
    // the shorter entry 22.
    EXPECT_EQ(MatchTextKind("STAT. KNWN. PNT.:", 19, 79), 21);
    EXPECT_EQ(MatchTextKind("STAT. KNWN. PNT.", 19, 79), 22);
    EXPECT_EQ(MatchTextKind("FREIE STATIONIERUNG", 19, 79), 20);
    // START stands in both ranges of the table, so the range asked for decides between 18 and 63.
    EXPECT_EQ(MatchTextKind("START", 0, 18), 18);
    EXPECT_EQ(MatchTextKind("START", 19, 79), 63);
    EXPECT_EQ(MatchTextKind("MEASURE", 0, 18), -1);
    EXPECT_EQ(std::string(kTextKinds[70].german), std::string(27, '-'));
    // Flags: "INPUT" starts no program, "Definition Intersect" starts an ignored one.
    EXPECT_EQ(kTextKinds[0].startsProgram, 0);
    EXPECT_EQ(kTextKinds[48].startsProgram, 1);
    EXPECT_EQ(kTextKinds[48].ignored, 1);
    int ignored = 0, notStarting = 0;
    for (const tTextKindInfo& k : kTextKinds) {
        ignored += k.ignored;
        notStarting += k.startsProgram == 0;
    }
    // The totals run over the whole table, so a flag changed in a row not checked above shows up
    // here.
    EXPECT_EQ(ignored, 3);
    EXPECT_EQ(notStarting, 37);
}

TEST(M5Format, TheCutterReadsTheColumns)
{
    const std::string line = Line(42, "PI", "4711          CODE1", Block("E_", "1000.000", "m"), Block("N_", "2000.000", "m"),
                                  Block("", "", ""));
    // The first block starts at 49 and takes 2 + 1 + 14 + 1 + 4 = 22 characters, which puts its
    // closing bar at 71.
    ASSERT_EQ(line.find('|', 49), 71u);
    tM5Line l;
    DecodeHeader(line, l, true);
    DecodeValues(line, l);
    EXPECT_EQ(l.address, 42);
    EXPECT_TRUE(l.point);
    EXPECT_EQ(l.info.size(), 27u);
    EXPECT_EQ(l.types[0], vtE_);
    EXPECT_EQ(l.types[1], vtN_);
    EXPECT_EQ(l.types[2], vtEmpty);
    // A value text holds the number in its first 14 characters, then a blank, then the unit from
    // 15.
    EXPECT_EQ(Strip(l.values[0].substr(0, 14)), "1000.000");
    EXPECT_EQ(Strip(l.values[0].substr(15)), "m");
    // A blank information type is a text line; a short line gives short texts.
    tM5Line t;
    // This line ends before the information field, so the value columns do not exist; they must
    // come out as blank types.
    DecodeHeader("For M5|Adr 00007|   ", t, true);
    DecodeValues("For M5|Adr 00007|   ", t);
    EXPECT_FALSE(t.point);
    EXPECT_EQ(t.info, "");
    EXPECT_EQ(t.types[0], 0);
}

TEST(M5Format, ShapesOfTheThreeValueTypes)
{
    // The array is returned by value. Calling data() on it is good only until the end of the
    // statement, so the triples used more than once are kept in named variables.
    auto t = [](int a, int b, int c) { return std::array<int, 3>{a, b, c}; };
    const auto polar = t(vtHz, vtV1, vtEmpty);
    EXPECT_TRUE(IsPolarLine(polar.data()));
    EXPECT_TRUE(IsPolarLine(t(vtSD, vtHz, vtV2).data()));
    // Angles without a distance are a polar line and an angles-only line at once.
    EXPECT_TRUE(IsAnglesOnlyLine(polar.data()));
    EXPECT_FALSE(IsAnglesOnlyLine(t(vtSD, vtHz, vtV2).data()));
    const auto local = t(vtx, vty, vtz);
    EXPECT_TRUE(IsCoordinateTriple(local.data(), false));
    EXPECT_FALSE(IsCoordinateTriple(local.data(), true));
    EXPECT_TRUE(IsCoordinateLine(t(vtE_, vtN_, vtEl).data()));
    EXPECT_TRUE(IsCoordinateLine(t(vtY, vtX, vtEmpty).data()));
    // One angle among the coordinates is enough to refuse the line, while a blank third value is
    // accepted.
    EXPECT_FALSE(IsCoordinateLine(t(vtE_, vtHz, vtEl).data()));
    EXPECT_TRUE(IsIgnoredShape(t(vtEmpty, vtHz, vtEmpty).data()));
    EXPECT_TRUE(IsIgnoredShape(t(vtHD, vtHD, vtHD).data()));
    EXPECT_TRUE(IsLocatedLine(t(vtHz, vtHD, vth).data(), false));
    EXPECT_TRUE(IsReducedLine(t(vtSD, vtHD, vth).data()));
    EXPECT_TRUE(IsDifferenceLine(t(vtde, vtdn, vtdz).data()));
    // One difference alone makes a difference line, whereas the line offset below needs all three
    // of its values.
    EXPECT_TRUE(IsDifferenceLine(t(vtdz, vtEmpty, vtEmpty).data()));
    EXPECT_TRUE(IsLineOffsetShape(t(vtdl, vtdq, vtda).data()));
    EXPECT_FALSE(IsLineOffsetShape(t(vtdl, vtdq, vtEmpty).data()));
}

} // namespace m5format_test
