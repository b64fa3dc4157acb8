// The long section of a string drawn from the natural sections of a road (packed by
// tests/tools/roadfiles.py) into a long section model that keeps what it is given, and the
// string-level upkeep: recompute marks, dependants and the reference question.
#include "road/display/StartUp.h"
#include "road/roaddata/LongSectionDrawing.h"
#include "road/roaddata/LongSectionUpkeep.h"
#include "road/roaddata/RoadUpkeep.h"

#include "road/roaddata/NatSurf.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadPlanDrawing.h"
#include "road/roaddata/tests/RoadGeometryFixture.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/LangText.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sys/wait.h>

namespace {

using namespace road_geometry_test;
using TEntity = TRoadDataSeams::TPlanDrawEntity;

// Draws string long sections from packed natural section and surface files into a model held in
// maps and vectors, and checks the marks that say which strings need redrawing or recomputing.
// Drawing first makes a layer current and then adds points and lines through the seams; each point
// remembers the layer current at that moment, which is how the tests tell the ground, other
// surface and design profiles apart. The marks, string entries and road flags are global, so the
// fixture resets state around each test.
struct TDrawn {
    std::uint32_t key;
    double chainage, level;
    int layer;
};

class LongSectionUpkeepTest : public RoadAlignmentTest {
protected:
    suite_testing::TempDir dir;
    std::map<std::int32_t, TDrawn> points;
    std::vector<TEntity> lines;
    std::vector<std::string> errors;
    std::int32_t nextId = -1;
    // The layer stays -1 until drawing makes one current. A refuseAt of 0 refuses nothing;
    // otherwise the point at exactly that chainage is turned down.
    int layer = -1, redraws = 0, refuseAt = 0;

    void SetUp() override
    {
        // The base fixture goes first; the folder and road index follow the context reset, which
        // would otherwise undo them.
        RoadAlignmentTest::SetUp();
        ResetRoadContext();
        ResetStringLongSections();
        SetRoadDataDir(dir.path());
        SetCurrentRoadIndex(1);
        // Sections at 100, 120 and 140, each with surface 1 (Ground, place 1) and surface 2 (Rock,
        // place 2); the section at 120 flagged 8 (not used by the other strings).
        Pack("NATXS", "NATXS001", R"([
 {"kind": 0, "version": 4, "lowest": 1.0, "highest": 22.0},
 {"kind": 1, "station": 100.0, "sequence": 1, "left": -10.0, "right": 10.0},
 {"kind": 2, "surface": 1},
 {"kind": 3, "offset": -5.0, "height": 10.0},
 {"kind": 3, "offset": 0.0, "height": 12.0},
 {"kind": 3, "offset": 5.0, "height": 11.0},
 {"kind": 2, "surface": 2},
 {"kind": 3, "offset": -5.0, "height": 1.0},
 {"kind": 3, "offset": 5.0, "height": 3.0},
 {"kind": 1, "station": 120.0, "sequence": 2, "flags": 8, "left": -10.0, "right": 10.0},
 {"kind": 2, "surface": 1},
 {"kind": 3, "offset": -5.0, "height": 20.0},
 {"kind": 3, "offset": 5.0, "height": 22.0},
 {"kind": 2, "surface": 2},
 {"kind": 3, "offset": 0.0, "height": 4.0},
 {"kind": 1, "station": 140.0, "sequence": 3, "left": -10.0, "right": 10.0},
 {"kind": 2, "surface": 1},
 {"kind": 3, "offset": 0.0, "height": 15.0},
 {"kind": 2, "surface": 2},
 {"kind": 3, "offset": 0.0, "height": 5.0}
])");
        // The places given here tie the names to the sections above, and a surface's place is also
        // the element in the keys of its lines.
        Pack("NATSU", "NATSU001", R"([{"type": "header", "version": 5, "count": 2},
 {"type": "surface", "name": "Ground", "number": 1, "place": 1, "definitions": 0},
 {"type": "surface", "name": "Rock", "number": 2, "place": 2, "definitions": 0}])");
        TRoadDataSeams& s = RoadDataSeams();
        s.ShowError = [this](const std::string& t) { errors.push_back(t); };
        s.AddSectionCadPoint = [this](std::uint32_t key, double chainage, double level, std::int32_t& id) {
            // Refused before an id is taken, so a failed point leaves no trace in the model.
            if (refuseAt != 0 && chainage == refuseAt) return 5;
            id = nextId--;
            points[id] = {key, chainage, level, layer};
            return 0;
        };
        s.AddSectionEntity = [this](const TEntity& e) {
            // A line may only join points already in the model, so points have to be drawn before
            // their lines.
            EXPECT_TRUE(points.count(e.startId) && points.count(e.endId));
            lines.push_back(e);
            return 0;
        };
        s.SectionCadPoints = [this] {
            std::vector<std::pair<std::int32_t, std::uint32_t>> all;
            for (const auto& [id, p] : points) all.emplace_back(id, p.key);
            return all;
        };
        s.DeleteSectionCadPoint = [this](std::int32_t id) {
            points.erase(id);
            // A deleted point takes its lines along, which is why removing a long section point by
            // point also empties the lines.
            std::erase_if(lines, [id](const TEntity& e) { return e.startId == id || e.endId == id; });
        };
        // The display offset of 100 is taken off again in OnLayer, so expected levels can be
        // written as they stand in the files.
        s.AddVerticalOffset = [](int, double level) { return level + 100; };
        s.MakeProfileLayerCurrent = [this](int l) { layer = l; };
        s.MakeVerticalLayerCurrent = [this] { layer = 9; };
        s.RedrawLongSectionView = [this] { ++redraws; };
        // Gives 10 at 100 and 12 at 120, and no level at 140, so the design profile has a gap to
        // deal with.
        s.VerticalElevationAtStation = [](int, double station) { return station == 140 ? RoadNull : station / 10; };
        StringEntry(0).used = 1;
    }
    void TearDown() override
    {
        // Removal deletes points through the seams, so it has to run while they and this fixture's
        // maps still exist.
        for (int s = 0; s < AlignmentCount; ++s) RemoveLongSection(s);
        ResetStringLongSections();
        ReleaseNatXS();
        FreeNatSurfaces();
        ResetRoadContext();
        RoadAlignmentTest::TearDown();
    }
    void Pack(const std::string& kind, const std::string& file, const std::string& records)
    {
        // The records go to the packing script on its standard input. The script's path is
        // relative, so the tests have to be run from the folder that holds tests/tools.
        const std::string in = dir.write("tool-input.json", records);
        const int status = std::system(
            ("/usr/bin/python3 tests/tools/roadfiles.py pack " + kind + " '" + dir.file(file) + "' < '" + in + "'").c_str());
        // Removed before the check, so the input is gone even when packing failed.
        std::filesystem::remove(in);
        // A failed assertion here leaves Pack but not the test that called it, which then goes on
        // without the file.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << kind;
    }
    // The points on a layer by chainage: (chainage, level without the display offset).
    std::vector<std::pair<double, double>> OnLayer(int l)
    {
        std::vector<std::pair<double, double>> out;
        for (const auto& [id, p] : points)
            if (p.layer == l) out.emplace_back(p.chainage, p.level - 100);
        std::sort(out.begin(), out.end());
        return out;
    }
    int LinesWithElement(int element)
    {
        // The element is the upper half of a line's key.
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const TEntity& e) {
            return e.key >> 16 == static_cast<std::uint32_t>(element);
        }));
    }
};

using Profile = std::vector<std::pair<double, double>>;

TEST_F(LongSectionUpkeepTest, TheMastersProfilesAreChainedAndRemovedFromTheirEnds)
{
    // Set beforehand, so that finding it cleared shows the drawing did it.
    StringLongSection(0).needsRedraw = true;
    ASSERT_TRUE(DrawLongSection(0));
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(StringLongSection(0).needsRedraw);
    // One view redraw for the whole call, though it draws three profiles.
    EXPECT_EQ(redraws, 1);
    // The top surface along the road at offset 0 (the line between -5 and 5 at 120).
    EXPECT_EQ(OnLayer(0), (Profile{{100, 12}, {120, 21}, {140, 15}}));
    // Surface 2, its lines keyed by its place.
    EXPECT_EQ(OnLayer(1), (Profile{{100, 2}, {120, 4}, {140, 5}}));
    // Three points make two lines. The level of 2 at station 100 lies halfway between 1 at offset
    // -5 and 3 at offset 5.
    EXPECT_EQ(LinesWithElement(2), 2);
    // The design profile at the usable sections; 140 has no level.
    EXPECT_EQ(OnLayer(2), (Profile{{100, 10}}));
    // Every point's key holds the id of the point before it in its chain.
    std::int32_t id = StringLongSection(0).chains[0];
    // Starts at the last point and follows the keys back until 0. The limit of 5 ends the walk if
    // the keys ever form a loop.
    int steps = 0;
    for (; id != 0 && steps < 5; ++steps) id = static_cast<std::int32_t>(points.at(id).key);
    EXPECT_EQ(steps, 3);

    // Drawn again: replaced, not doubled.
    ASSERT_TRUE(DrawLongSection(0));
    // Three ground points, three of surface 2 and one design point; a second set left behind would
    // give 14.
    EXPECT_EQ(points.size(), 7u);
    RemoveLongSection(0);
    EXPECT_TRUE(points.empty());
    EXPECT_TRUE(lines.empty());
}

TEST_F(LongSectionUpkeepTest, TheOtherSurfacesAreDrawnInTheirOwnLineStyles)
{
    ASSERT_TRUE(CreateStyleTables());
    // A local object frees the tables, so they also go when an assertion ends the test early.
    struct TFree {
        ~TFree() { FreeStyleTables(); }
    } freeTables;
    // Drops any surfaces already loaded, so that the file packed next is the one read.
    FreeNatSurfaces();
    Pack("NATSU", "NATSU001", R"([{"type": "header", "version": 5, "count": 2},
 {"type": "surface", "name": "Ground", "number": 1, "place": 1, "definitions": 0},
 {"type": "surface", "name": "Rock", "number": 2, "place": 2, "line0": 1, "line1": 1, "lineStyle": 9, "definitions": 0}])");
    const int before = GetCurrentLineStyle();
    std::map<int, std::set<int>> styles;  // by the lines' element (the surface's place)
    // Notes the style current at the moment each line arrives, since the line itself does not
    // carry it.
    RoadDataSeams().AddSectionEntity = [&](const TEntity& e) {
        lines.push_back(e);
        styles[static_cast<int>(e.key >> 16)].insert(GetCurrentLineStyle());
        return 0;
    };
    ASSERT_TRUE(DrawLongSection(0));
    // Rock's lines (element 2, its place) in Rock's own style, not the one current before.
    const int rock = NatSurfaceLineStyle(2);
    // If both styles were equal, the check below would pass without any switch of style.
    EXPECT_NE(rock, before);
    // A set of exactly one style: a single line drawn before the switch would add a second.
    EXPECT_EQ(styles[2], std::set<int>{rock});
}

TEST_F(LongSectionUpkeepTest, AFailedStepKeepsTheRedrawMarkAndIsReportedOnce)
{
    // A second string, so that the drawing of all strings meets the refusal twice.
    StringEntry(3).used = 1;
    RoadModel().masterStart = 100;
    refuseAt = 100;
    EXPECT_FALSE(DrawLongSection(0));
    EXPECT_TRUE(StringLongSection(0).needsRedraw);
    // The natural profile stopped the drawing: no other surfaces, no design.
    EXPECT_TRUE(OnLayer(1).empty());
    // Clears what the single drawing reported, so the count below covers the drawing of all
    // strings alone.
    errors.clear();
    EXPECT_FALSE(DrawAllLongSections());
    // Both strings meet the refused point (the master's ground, the other's design); road
    // condition 18 is reported for the first only.
    const std::string condition = RoadConditionMessage(18, 100);
    // Counts this one message, not the list's length, because other errors may be reported beside
    // it.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), condition), 1);
    refuseAt = 0;
    // With the refusal lifted, the same call succeeds and clears both marks.
    EXPECT_TRUE(DrawAllLongSections());
    EXPECT_FALSE(StringLongSection(0).needsRedraw || StringLongSection(3).needsRedraw);
}

TEST_F(LongSectionUpkeepTest, DefaultExtentsFromTheSectionsHeightRange)
{
    std::vector<std::vector<double>> set;
    bool already = false;
    std::vector<int> views;
    TRoadDataSeams& s = RoadDataSeams();
    s.LongSectionExtentsSet = [&] { return already; };
    s.SetLongSectionExtents = [&](double a, double b, double c, double d) { set.push_back({a, b, c, d}); };
    s.SwitchEditView = [&](int v) { views.push_back(v); };
    // The master's start and end give the horizontal extents, the sections' lowest and highest
    // heights the vertical ones.
    RoadModel().masterStart = 100;
    RoadModel().masterEnd = 140;
    // True sets the extents and switches the view but draws nothing.
    SetLongSectionExtents(true);
    ASSERT_EQ(set.size(), 1u);
    // In the order start, bottom, end, top; 1 and 22 are the heights in the file's header record.
    EXPECT_EQ(set[0], (std::vector<double>{100, 1, 140, 22}));
    EXPECT_EQ(views, std::vector<int>{1});
    EXPECT_TRUE(points.empty());
    // Not suppressed: every string drawn.
    SetLongSectionExtents(false);
    EXPECT_FALSE(points.empty());
    // Set already: nothing changes.
    already = true;
    SetLongSectionExtents(false);
    // Still two, from the first two calls: extents already set are not set again.
    EXPECT_EQ(set.size(), 2u);

    // Without sections, 0 to 10; a flat range is widened to 10 above its bottom.
    already = false;
    // The sections read earlier have to be released, or the new file would not be looked at.
    ReleaseNatXS();
    Pack("NATXS", "NATXS001", R"([{"kind": 0, "version": 4, "lowest": 7.0, "highest": 7.0005}])");
    SetLongSectionExtents(true);
    // 7 to 7.0005 counts as flat, so the top becomes 7 + 10 = 17.
    EXPECT_EQ(set.back(), (std::vector<double>{100, 7, 140, 17}));
    ReleaseNatXS();
    // Taken away after the release, so neither memory nor folder has sections left.
    std::filesystem::remove(dir.file("NATXS001"));
    SetLongSectionExtents(true);
    EXPECT_EQ(set.back(), (std::vector<double>{100, 0, 140, 10}));
}

TEST_F(LongSectionUpkeepTest, DependantsAreMarkedDepthFirstAndTheReferenceQuestionAsked)
{
    // 2 depends on 1, 4 on 2; 5 stands alone.
    for (int s : {1, 2, 4, 5}) StringEntry(s).used = 1;
    // -1 means no reference; 0 would make the string a dependant of the master.
    StringEntry(1).horizontalRef = -1;
    StringEntry(2).horizontalRef = 1;
    StringEntry(4).horizontalRef = 2;
    StringEntry(5).horizontalRef = -1;
    StringEntry(0).horizontalRef = -1;
    // With false the call only answers whether there are dependants and marks none.
    EXPECT_TRUE(MarkDependants(1, false));
    EXPECT_FALSE(StringLongSection(2).needsRecompute);
    EXPECT_FALSE(MarkDependants(5, true));
    EXPECT_TRUE(MarkDependants(1, true));
    // String 4 refers to 2, not to 1, and is reached through 2.
    EXPECT_TRUE(StringLongSection(2).needsRecompute && StringLongSection(4).needsRecompute);
    // The string asked about is not marked itself, only those below it.
    EXPECT_FALSE(StringLongSection(1).needsRecompute || StringLongSection(5).needsRecompute);

    std::vector<std::string> asked;
    bool answer = false;
    RoadDataSeams().ConfirmOkCancel = [&](const std::string& t) {
        asked.push_back(t);
        return answer;
    };
    EXPECT_TRUE(ConfirmReferenceUse(5));
    // Nothing refers to string 5, so the use is allowed without a question.
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(ConfirmReferenceUse(2));
    answer = true;
    EXPECT_TRUE(ConfirmReferenceUse(1));
    // Strings 2 and 1 both have dependants; each was asked about once and the answer was handed
    // back as the result.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], LoadLangString(TextReferenceInUse));

    // A string change marks the current string's long section and its dependants.
    ResetStringLongSections();
    RoadModel().currentString = 2;
    AfterStringChange(false);
    // The changed string needs drawing again, while string 4, which refers to it, needs
    // recomputing.
    EXPECT_TRUE(StringLongSection(2).needsRedraw);
    EXPECT_TRUE(StringLongSection(4).needsRecompute);
    EXPECT_TRUE(RoadFlags().modified);
    MarkAllForRecompute();
    for (int s : {0, 1, 2, 4, 5}) EXPECT_TRUE(StringLongSection(s).needsRecompute) << s;
    // String 3 is not in use, so marking all passes it over.
    EXPECT_FALSE(StringLongSection(3).needsRecompute);
    // The flags are global; the modified flag set above would otherwise carry over into the next
    // test.
    RoadFlags() = TRoadFlags{};
}

TEST_F(LongSectionUpkeepTest, RecomputingEverythingMarksTheRoadAndResetsTheDependantsCurvesThatNoLongerFit)
{
    // String 3 depends on the master with three VIPs, the middle one on a curve.
    StringEntry(3).used = 1;
    StringEntry(3).type = 1;
    StringEntry(3).horizontalRef = 0;
    // A second dependant without VIPs, to be told from string 3 by its superelevation.
    StringEntry(6).used = 1;
    StringEntry(6).type = 1;
    StringEntry(6).horizontalRef = 0;
    std::vector<int> n;
    // All numbers are allocated before any record is filled, because each record names the one
    // after it.
    for (int i = 0; i < 3; ++i) n.push_back(AllocAlignmentRecord());
    for (int i = 0; i < 3; ++i) {
        VertIPRecord v{};
        v.chainage = 100.0 * i;
        v.level = i == 1 ? 12 : 10;
        v.curveType = i == 1 ? 0 : 3;
        auto* b = reinterpret_cast<std::uint8_t*>(&v);
        const std::int16_t next = i < 2 ? static_cast<std::int16_t>(n[i + 1]) : 0;
        const std::int16_t prev = i > 0 ? static_cast<std::int16_t>(n[i - 1]) : 0;
        std::memcpy(b + vipdraw::Next, &next, 2);
        std::memcpy(b + vipdraw::Previous, &prev, 2);
        // The first VIP has no grade line in and the last none out.
        b[vipdraw::GradeIn] = i > 0;
        b[vipdraw::GradeOut] = i < 2;
        PagedArrayPut(RoadModel().alignmentTable, n[i], &v);
    }
    RoadModel().verticalChains[3].first = static_cast<std::int16_t>(n[0]);
    RoadModel().verticalChains[3].last = static_cast<std::int16_t>(n[2]);
    RoadModel().verticalChains[3].count = 3;
    // Refuses every curve, so the middle VIP has to lose its own.
    RoadDataSeams().ComputeVIPCurve = [](const VertIPRecord&, VertIPRecord&, const VertIPRecord&) { return false; };

    // Only the superelevated dependant is marked by its own call.
    StringLongSection(6).superelevated = true;
    MarkSuperelevatedDependants();
    EXPECT_TRUE(StringLongSection(6).needsRecompute);
    // String 3 refers to the master too but is not superelevated, so it stays unmarked, as does
    // the master.
    EXPECT_FALSE(StringLongSection(3).needsRecompute || StringLongSection(0).needsRecompute);

    // Cleared first, so the true below can only come from the recompute.
    RoadModel().naturalSectionsStale = false;
    RecomputeEverything();
    EXPECT_TRUE(RoadModel().naturalSectionsStale);
    for (int s : {0, 3, 6}) EXPECT_TRUE(StringLongSection(s).needsRecompute) << s;
    VertIPRecord middle{};
    PagedArrayGet(RoadModel().alignmentTable, n[1], &middle);
    // 3 stands for no curve. The grades then follow from the neighbours: (12 - 10) / 100 = 0.02 in
    // and (10 - 12) / 100 = -0.02 out.
    EXPECT_EQ(int{middle.curveType}, 3);
    EXPECT_NEAR(double{middle.gradeIn}, 0.02, 1e-12);
    EXPECT_NEAR(double{middle.gradeOut}, -0.02, 1e-12);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), LoadLangString(TextRecordsBeyondMasterEnd)), 0)
        << "nothing beyond the master's end had to go";
}

TEST_F(LongSectionUpkeepTest, AVIPsRemovalLeavesProfilePointsWhoseKeysLookLikeItsNumber)
{
    // A profile point's key is the id of the point before it: with ids running down from
    // -65536 + 5, the low half of a key can equal VIP number 5.
    nextId = -65536 + 5;
    ASSERT_TRUE(DrawLongSection(0));
    bool lookalike = false;
    // The first point gets id -65531, which is FFFF0005 in hex; the second point's key holds that
    // id, and its low half is 5.
    for (const auto& [id, p] : points) lookalike = lookalike || (p.key & 0xFFFF) == 5;
    // Without such a key the removal below would prove nothing.
    ASSERT_TRUE(lookalike);
    const std::size_t before = points.size();
    // Going by the low half of the key alone would delete that profile point and break its chain.
    RemoveVIPEntities(5);
    EXPECT_EQ(points.size(), before);
}

}  // namespace

TEST_F(LongSectionUpkeepTest, ADeletedStringTakesItsLongSectionWithIt)
{
    // String 3 runs on the route; both long sections drawn, then string 3 deleted.
    StringEntry(3).used = 1;
    StringEntry(3).type = 1;
    StringEntry(3).horizontalRef = 0;
    // The master and string 3.
    RoadModel().stringCount = 2;
    ASSERT_TRUE(DrawLongSection(0));
    const std::size_t route = points.size();
    ASSERT_TRUE(DrawLongSection(3));
    // Otherwise the count after the deletion would match even if nothing had been removed.
    ASSERT_GT(points.size(), route) << "string 3 drew profile points of its own";

    DeleteString(3);
    EXPECT_EQ(StringEntry(3).used, 0);
    EXPECT_EQ(points.size(), route) << "only the route's profiles are left";
    // The remaining lines must still have both their end points in the model.
    for (const TEntity& e : lines) EXPECT_TRUE(points.count(e.startId) && points.count(e.endId));
    // The chain ends go back to 0, so a later removal does not start from points that are gone.
    for (int chain = 0; chain < 3; ++chain) EXPECT_EQ(StringLongSection(3).chains[chain], 0) << chain;
}
