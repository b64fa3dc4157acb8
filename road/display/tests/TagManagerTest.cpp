/*
 * Checks what the tag manager puts in its tag list, which flags and redraws follow, and how the
 * code patterns behind point filters match. The fixture tests fill the store, act through tags,
 * and read the outcome from the entries of FTags, the flag bits in the stored records and the
 * calls the displayer kept. A walk starts with FirstTag; after that NextTag makes the entity it
 * reaches the store's current one. The pattern tests need no store.
 */
#include "TagsFixture.h"
#include "testing/TestLocales.h"

#include <cctype>
#include <clocale>
#include <random>

namespace {

TEST_F(TagsTest, TagAllTakesTheClassesOfThePickFilter)
{
    const std::int32_t a = AddPoint(0, 0), b = AddPoint(10, 0);
    AddPoint(5, NullValue);  // not drawn in plan axes
    std::int32_t line = 0;
    ASSERT_EQ(AddLine(a, b, line), arStored);

    // Bit 2 lets points through and bit 4 lines. The value 3 sets neither, so TagAll adds nothing.
    config->PickFilter = 3;
    tags->TagAll();
    EXPECT_EQ(tags->FTags.Count(), 0);

    config->PickFilter = 1u << 4;
    tags->TagAll();
    EXPECT_EQ(tags->FTags.Count(), 1);
    EXPECT_EQ(FlagsOf(ekLine, line) & 4, 4);

    config->PickFilter = (1u << 2) | (1u << 4);
    tags->TagAll();  // the line is tagged already
    // The kept line plus points a and b make 3. A second entry for the line, or one for the point
    // without a second coordinate, would give 4.
    EXPECT_EQ(tags->FTags.Count(), 3);
    tags->ClearTags();
    // ClearTags has to reset the flag in the stored record too, or the line would still look
    // tagged.
    EXPECT_EQ(FlagsOf(ekLine, line) & 4, 0);
}

// A pattern must cover the code from end to end: "?" stands for exactly one character and "*" for
// a run of any length, even none. Commas part the patterns of a list, blanks around them are
// dropped and case is ignored.
TEST(CodePatterns, MatchWholeCodes)
{
    struct Case {
        const char* patterns;
        const char* code;
        bool match;
    };
    for (const Case& c : std::vector<Case>{{"TR?E*", "TREE", true},
                                           {"TR?E*", "TRUE12", true},
                                           {"TR?E*", "TRE", false},
                                           {"A*", "A", true},
                                           {"A*", "BA", false},
                                           {"*", "", true},
                                           {" x1 , tree ", "TREE", true},
                                           {"tr?e", "tree", true},
                                           {"K?B", "K\xC3\xA9" "B", true},
                                           {"K??B", "K\xC3\xA9" "B", false},
                                           {"*AB*AB", "XABYABAB", true},
                                           {"", "", true},
                                           {"", "A", false}}) {
        EXPECT_EQ(TCodePatterns(c.patterns).Matches(c.code), c.match) << c.patterns << " / " << c.code;
    }
}

// ASCII codes are matched on their bytes against the patterns cut at their stars: the same answers
// as the character match, over seeded random patterns of few letters, "?" and "*".
TEST(CodePatterns, TheByteMatchAgreesWithTheCharacterMatch)
{
    std::mt19937 rng(62104);
    const char letters[] = "AB?*";
    int matched = 0;
    for (int n = 0; n < 20000; ++n) {
        std::string patterns, code;
        for (int m = static_cast<int>(rng() % 9); m > 0; --m)
            code.push_back("ABab"[rng() % 4]);
        // Match is given both strings in capitals: the pattern letters are capitals already, and
        // the code is raised here. Matches gets the code as drawn and has to ignore case by
        // itself.
        std::wstring upperCode;
        for (char c : code)
            upperCode.push_back(static_cast<wchar_t>(std::toupper(static_cast<unsigned char>(c))));
        // One to three patterns: the code matches when any does.
        bool expected = false;
        // A pattern may have no characters, so lists such as ",A" occur, and their empty item must
        // answer as Match does for an empty pattern.
        for (int count = 1 + static_cast<int>(rng() % 3), k = 0; k < count; ++k) {
            std::string pattern;
            for (int m = static_cast<int>(rng() % 7); m > 0; --m)
                pattern.push_back(letters[rng() % 4]);
            patterns += (k ? "," : "") + pattern;
            expected = expected || TCodePatterns::Match(std::wstring(pattern.begin(), pattern.end()), upperCode);
        }
        ASSERT_EQ(TCodePatterns(patterns).Matches(code), expected) << patterns << " / " << code;
        matched += expected;
    }
    // Agreement would prove little if nearly all codes were refused, so more than 1000 of the
    // 20000 must match.
    EXPECT_GT(matched, 1000);
}

TEST(CodePatterns, CaseFollowsTheUsersLocale)
{
    // The string is copied because a later setlocale call may overwrite the storage the pointer
    // refers to.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    if (!suite_testing::SetBuiltLocale(LC_CTYPE, "de_DE.UTF-8"))
        GTEST_SKIP() << "the build made no de_DE.UTF-8 locale";
    EXPECT_TRUE(TCodePatterns("\xC3\xBC*").Matches("\xC3\x9C" "BER"));  // "ü*" against "ÜBER"
    // The locale belongs to the whole process, so later tests would otherwise run under the German
    // one.
    std::setlocale(LC_CTYPE, previous.c_str());
}

TEST_F(TagsTest, TaggingByFilterKeepsThePointsEachTestLetsThrough)
{
    const std::int32_t tree1 = AddNamedPoint(0, 0, "TREE", 5);
    const std::int32_t tree2 = AddNamedPoint(1, 1, "true12");
    const std::int32_t tre = AddNamedPoint(2, 2, "TRE", 7);
    const std::int32_t a = AddNamedPoint(3, 3, "A", 9);
    const std::int32_t far = AddNamedPoint(100, 3, "A");
    struct Case {
        const char* what;
        TPointFilter filter;
        std::vector<std::int32_t> tagged;
    };
    std::vector<Case> cases;
    TPointFilter f;
    f.CodesOn = true, f.Codes = "TR?E*, A*";
    cases.push_back({"codes", f, {tree1, tree2, a, far}});
    f = {};
    // A null minimum asks for the points that have no height.
    f.HeightOn = true, f.HeightMin = NullValue;
    cases.push_back({"no height", f, {tree2, far}});
    f = {};
    // The point at height 5 falls below, the one at 9 sits on the upper end, and points without a
    // height are outside the range.
    f.HeightOn = true, f.HeightMin = 6, f.HeightMax = 9;
    cases.push_back({"height range, ends included", f, {tre, a}});
    f = {};
    // Both ranges must hold: the point at (3, 3) fits the east range but exceeds the north maximum
    // of 2, and the one at (0, 0) is below the east minimum of 1.
    f.EastOn = true, f.EastMin = 1, f.EastMax = 3;
    f.NorthOn = true, f.NorthMin = 0, f.NorthMax = 2;
    cases.push_back({"east and north", f, {tree2, tre}});
    f = {};
    f.ClassOn = true, f.Class = 7;
    cases.push_back({"class", f, {}});
    f = {};
    f.RoadOn = true, f.Road = 0;
    cases.push_back({"road", f, {tree1, tree2, tre, a, far}});
    for (const Case& c : cases) {
        tags->ClearTags();
        tags->TagPointsByFilter(c.filter);
        std::vector<std::int32_t> got;
        tags->FirstTag();
        int kind = 0;
        while (tags->NextTag(kind)) {
            TPointRecord p;
            store->GetCurrentPointRecord(p);
            got.push_back(std::int32_t{p.Id});
        }
        // The vectors are compared in order, so the walk has to give the points in the order they
        // were added.
        EXPECT_EQ(got, c.tagged) << c.what;
    }
}

TEST_F(TagsTest, TheCurrentEntityIsTaggedOnMarkedLayersAndEmphasisRedrawsIt)
{
    const std::int32_t a = AddPoint(0, 0), b = AddPoint(10, 0);
    std::int32_t line = 0;
    ASSERT_EQ(AddLine(a, b, line), arStored);  // the store's current line
    config->PickFilter |= 1;                   // marked layers only: the default layer is not marked
    tags->TagCurrentEntity(ekLine);
    EXPECT_EQ(tags->FTags.Count(), 0);
    layers->MarkLayer(DefaultLayerName(), true);
    tags->TagCurrentEntity(ekLine);
    EXPECT_EQ(tags->FTags.LiveCount(), 1);
    tags->TagCurrentEntity(ekLine);  // tagged already: it stays once
    EXPECT_EQ(tags->FTags.LiveCount(), 1);

    displayer.calls.clear();
    TLineRecord l{};
    store->GetEntity(ekLine, line, &l);
    tags->SetEntityEmphasis(ekLine, &l, true);
    EXPECT_EQ(FlagsOf(ekLine, line) & 16, 16);
    // The erase has to come first: the other way round, it would wipe the line just drawn.
    ASSERT_EQ(displayer.calls.size(), 2u);
    EXPECT_TRUE(displayer.calls[0].Erase);
    EXPECT_FALSE(displayer.calls[1].Erase);
    tags->SetEntityEmphasis(ekLine, &l, true);  // already on: nothing drawn
    EXPECT_EQ(displayer.calls.size(), 2u);
    tags->SetEntityEmphasis(ekLine, &l, false);
    EXPECT_EQ(FlagsOf(ekLine, line) & 16, 0);
}

// The walk tells the store each item's end and has it load a line's or arc's points.
TEST_F(TagsTest, NextTagSkipsFreePositions)
{
    const std::int32_t a = AddPoint(0, 0), b = AddPoint(10, 0), c = AddPoint(5, 5);
    std::int32_t line = 0;
    ASSERT_EQ(AddLine(a, b, line), arStored);
    const std::int32_t arc = AddArc(b, a, c);
    // Entries are added by hand so that the last argument, the end, is known; the walk must hand
    // 1, 2 and 0 back through CurrentEnd.
    tags->FTags.Add(ekLine, line, 0, 0, NullValue, 1);
    // A free position: it carries a coordinate but no entity, so the walk goes from the line
    // straight to the arc.
    tags->FTags.Add(ekCoord, 0, 4, 4, 0, 0);
    tags->FTags.Add(ekArc, arc, 0, 0, NullValue, 2);
    tags->FTags.Add(ekPoint, a, 0, 0, NullValue, 0);
    tags->FirstTag();
    int kind = -1;
    ASSERT_TRUE(tags->NextTag(kind));
    EXPECT_EQ(kind, ekLine);
    EXPECT_EQ(store->CurrentEnd(), 1);
    TLineRecord l;
    store->GetCurrentSegmentRecord(l);
    EXPECT_EQ(std::int32_t{l.Point2}, b);
    ASSERT_EQ(store->CurrentPointCount(), 2);
    EXPECT_EQ(std::int32_t{store->CurrentEndPoint(1).Id}, a);
    EXPECT_EQ(double{store->CurrentEndPoint(2).Coords[0]}, 10);

    ASSERT_TRUE(tags->NextTag(kind));
    EXPECT_EQ(kind, ekArc);
    EXPECT_EQ(store->CurrentEnd(), 2);
    ASSERT_EQ(store->CurrentPointCount(), 3);
    EXPECT_EQ(std::int32_t{store->CurrentEndPoint(1).Id}, b);
    EXPECT_EQ(std::int32_t{store->CurrentEndPoint(2).Id}, a);
    EXPECT_EQ(double{store->CurrentEndPoint(3).Coords[1]}, 5);

    // A point loads no points; a line whose end is gone loads a cleared one and says so.
    ASSERT_TRUE(tags->NextTag(kind));
    EXPECT_EQ(kind, ekPoint);
    EXPECT_EQ(store->CurrentEnd(), 0);
    EXPECT_FALSE(tags->NextTag(kind));
    // No point has the number 999. The cleared point matters because b, loaded earlier, could be
    // taken for the line's end.
    l.Point2 = 999;
    store->SetCurrentSegmentRecord(l);
    EXPECT_FALSE(store->LoadCurrentPoints(ekLine));
    EXPECT_EQ(std::int32_t{store->CurrentEndPoint(2).Id}, 0);
    EXPECT_FALSE(store->LoadCurrentPoints(ekText));
    EXPECT_EQ(store->CurrentPointCount(), 0);
}

TEST_F(TagsTest, AMovedPointRedrawsExactlyItsLineWorkAndAreas)
{
    const std::int32_t a = AddPoint(0, 0), b = AddPoint(10, 0), c = AddPoint(10, 10), d = AddPoint(20, 20),
                       e = AddPoint(30, 20), f = AddPoint(-5, 5);
    std::int32_t ab = 0, bc = 0, ca = 0, de = 0;
    ASSERT_EQ(AddLine(a, b, ab), arStored);
    ASSERT_EQ(AddLine(b, c, bc), arStored);
    ASSERT_EQ(AddLine(c, a, ca), arStored);
    ASSERT_EQ(AddLine(d, e, de), arStored);  // not through the point
    const std::int32_t arc = AddArc(e, f, a);  // the point is the arc's centre
    const std::int32_t area = AddList({{ekLine, ab}, {ekLine, bc}, {ekLine, ca}});
    tree->Rebuild(-100, -100, 100, 100);
    displayer.calls.clear();

    TPointRecord moved;
    // The record read back carries the point's number, so AddEntity stores it over point a and
    // does not add another.
    store->GetPointRecord(a, moved);
    moved.Coords[0] = 1, moved.Coords[1] = -1;
    std::int32_t out = 0;
    ASSERT_EQ(store->AddEntity(ekPoint, &moved, out), arStored);

    // The line from b to c is absent although it bounds the area, since neither of its ends is the
    // moved point.
    const std::set<std::pair<int, std::int32_t>> expected{
        {ekPoint, a}, {ekLine, ab}, {ekLine, ca}, {ekArc, arc}, {ekList, area}};
    EXPECT_EQ(displayer.Touched(), expected);
    bool erasedAB = false, drawnAB = false;
    for (const auto& call : displayer.calls)
        if (call.Kind == ekLine && call.Id == ab)
            (call.Erase ? erasedAB : drawnAB) = true;
    EXPECT_TRUE(erasedAB && drawnAB);
    // Nothing stays marked, and the index agrees with the tables.
    for (const auto& [kind, id] : expected)
        EXPECT_EQ(FlagsOf(kind, id) & 34, 0) << kind << " " << id;
    EXPECT_EQ(CheckInvariants(), std::vector<std::string>{});
    TPointRecord now;
    store->GetPointRecord(a, now);
    EXPECT_EQ(double{now.Coords[0]}, 1);
}

} // namespace
