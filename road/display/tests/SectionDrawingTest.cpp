// The cross-section model as the section computation draws into it: the natural surfaces and the
// design section of a station, each on its layer, each drawing replacing the one before.
#include "road/display/tests/DisplayTest.h"

#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/display/PropertyDisplay.h"
#include "road/display/SectionDrawing.h"
#include "road/display/StartUp.h"
#include "road/display/StyleTables.h"
#include "road/display/TextDisplayer.h"
#include "road/shell/units/CurStyles.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/DesignSection.h"
#include "road/shell/units/NetFind.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/NatXSDatabase.h"
#include "road/roaddata/RVal.h"
#include "road/roaddata/RoadContext.h"
#include "road/shell/units/RoadTypes.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/SectionCompute.h"
#include "testing/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <sys/wait.h>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

// Checks what drawing a cross section leaves in a model by reading the entities back from its
// stores. A test puts a natural section, and often a design section or road value strings, into
// the road data's global stores, then calls a draw function for a station and compares points,
// lines, texts and styles with worked values. SetUp starts from cleared global state and a fresh
// "XS" model, and TearDown clears that state again, so no test sees another's sections. The tests
// that build a design section first insert a natural section at the same station.
class SectionDrawingTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ASSERT_NE(ModelManager().CreateModel("XS"), nullptr);
        // The pointer is borrowed from the model manager; TearDown hands it back through
        // FreeModel, so a test must not delete it.
        model = ModelManager().FindModel("XS")->Model();
        // The seams go back to defaults before the two hooks below are set; assigning them later
        // would wipe the hooks.
        RoadDataSeams() = TRoadDataSeams{};
        ResetRoadContext();
        ResetNatXSDatabase();
        ResetNatSurfaces();
        ResetDesignSectionBuilder();
        RoadDataSeams().ProjectFolder = [this] { return dir.path(); };
        // Each surface ranks by its own number, so a test needs no surface table to have surface 1
        // come before surface 2.
        RoadDataSeams().NatSurfaceRank = [](int surface) { return surface; };
        SetRoadDataDir(dir.path());
        SetCurrentRoadIndex(1);
        // The data folder and road index are set before this load. The temporary folder is still
        // empty, so the sections a test works with are the ones it inserts itself.
        ASSERT_TRUE(EnsureNatXSLoaded());
        ASSERT_TRUE(InitDesXSStore());
    }
    void TearDown() override
    {
        ReleaseNatXS();
        ReleaseRValStore();
        ResetNatXSDatabase();
        ResetNatSurfaces();
        ResetDesignSectionBuilder();
        ResetRoadContext();
        // The ProjectFolder hook captures this fixture, so it has to be dropped before the fixture
        // and its temporary folder are destroyed.
        RoadDataSeams() = TRoadDataSeams{};
        ModelManager().FreeModel(model);
        DisplayTest::TearDown();
    }
    // Inserts one section with limits -10 to 10 and one traced line for surface 1, plus one for
    // surface 2 unless its list is empty. The assertions return from this helper only: a failure
    // marks the test as failed, but the test's own body runs on.
    static void NaturalSection(double station, const std::vector<std::pair<double, double>>& one,
                               const std::vector<std::pair<double, double>>& two)
    {
        TNatXSSection s{};
        s.kind = 1;
        s.station = station;
        s.leftLimit = -10, s.rightLimit = 10;
        // The insert takes a raw record, so the section is copied to the front of a zeroed 84-byte
        // buffer and the bytes after it stay zero.
        std::uint8_t r[84] = {};
        std::memcpy(r, &s, sizeof s);
        ASSERT_TRUE(insert_section(r));
        // No station is passed here: the line belongs to the section inserted just before, so the
        // insert has to come first.
        ASSERT_TRUE(add_surface_line(1, SurfaceLineTraced, one));
        if (!two.empty()) ASSERT_TRUE(add_surface_line(2, SurfaceLineTraced, two));
    }
    // Two doubles side by side, in bytes 1 to 8 and 9 to 16. They are offset and level for points
    // and texts, while a section's beginning uses the first alone, as its station.
    static TDesXSElement At(double a, double b = 0)
    {
        TDesXSElement e;
        e.SetDoubleAt(1, a);
        e.SetDoubleAt(9, b);
        return e;
    }
    // The points of the layer as (offset, level, key) and its lines as pairs of point places.
    struct TDrawn {
        std::vector<std::vector<double>> points;
        // Runs parallel to the points: entry i is the station of point i.
        std::vector<double> stations;
        // Pairs of indexes into the points above, not entity numbers, so an expectation holds
        // whatever numbers the store gave out. The direction counts: {0, 1} and {1, 0} are
        // different lines.
        std::set<std::pair<std::size_t, std::size_t>> lines;
    };
    // Finds the layer by its language text, gathers the live points on it in store order, then
    // keeps the lines that join two of those points. Lines are placed by their ends alone; their
    // own layer is not looked at.
    TDrawn Drawn(unsigned layerText) const
    {
        TDrawn out;
        TEntityManager& store = *model->FEntityManager;
        TLayerManager& layers = *model->FLayerManager;
        const int layer = layers.IndexOfLayer(LoadLangString(layerText));
        std::vector<std::int32_t> ids;
        for (std::int32_t i = 1; i <= store.Count(ekPoint); ++i) {
            // Numbers run from 1 to the count, and some may belong to points already removed by a
            // later drawing.
            if (store.EntityExists(i) == 0) continue;
            TPointRecord p;
            store.GetPointRecord(i, p);
            const int set = p.H.Layer;
            // The number in a point's header names a layer set rather than a layer, so the point
            // counts as drawn here when its set contains the layer.
            const auto members = layers.SetMembers(set);
            if (std::find(members.begin(), members.end(), layer) == members.end()) continue;
            ids.push_back(i);
            out.stations.push_back(double{p.Coords[3]});
            // Coordinate 4 is the offset and coordinate 2 the level; coordinate 3, kept above, is
            // the station.
            out.points.push_back({p.Coords[4], p.Coords[2], static_cast<double>(p.H.OwnerTag)});
        }
        for (std::int32_t i = 1; i <= store.Count(ekLine); ++i) {
            TLineRecord l{};
            store.GetEntity(ekLine, i, &l);
            const std::int32_t p1 = l.Point1, p2 = l.Point2;
            const auto a = std::find(ids.begin(), ids.end(), p1);
            const auto b = std::find(ids.begin(), ids.end(), p2);
            // With kept point numbers 5, 7 and 8, a line from 7 to 8 becomes {1, 2}. A line with
            // an end outside the list belongs to another layer or to a removed drawing and is
            // passed over.
            if (a != ids.end() && b != ids.end() && p1 != 0)
                out.lines.insert({static_cast<std::size_t>(a - ids.begin()), static_cast<std::size_t>(b - ids.begin())});
        }
        return out;
    }
    suite_testing::TempDir dir;
    TDQM* model = nullptr;
};

TEST_F(SectionDrawingTest, TheNaturalSurfacesOfAStationReplaceThoseOfTheStationBefore)
{
    NaturalSection(100, {{-10, 5}, {0, 4}, {10, 5}}, {{-10, 3}, {10, 3}});
    NaturalSection(120, {{-10, 6}, {10, 6}}, {});
    ASSERT_TRUE(DrawNaturalSectionAt(model, 100));
    TDrawn d = Drawn(NaturalLayerText);
    const double one = MakeRecordKey(1, 1), two = MakeRecordKey(1, 2);
    EXPECT_EQ(d.points, (std::vector<std::vector<double>>{
                            {-10, 5, one}, {0, 4, one}, {10, 5, one}, {-10, 3, two}, {10, 3, two}}));
    // Surface one takes places 0 to 2 and surface two places 3 and 4. There is no {2, 3}, because
    // the lines of different surfaces are not joined.
    EXPECT_EQ(d.lines, (std::set<std::pair<std::size_t, std::size_t>>{{0, 1}, {1, 2}, {3, 4}}));
    EXPECT_EQ(d.stations, std::vector<double>(5, 100.0));

    // Half a millimetre off 120 still finds that section, so the station is matched within a
    // tolerance. The five points of station 100 must be gone afterwards.
    ASSERT_TRUE(DrawNaturalSectionAt(model, 120.0005));
    d = Drawn(NaturalLayerText);
    EXPECT_EQ(d.points, (std::vector<std::vector<double>>{{-10, 6, one}, {10, 6, one}}));
    EXPECT_EQ(d.lines.size(), 1u);
    // No section there: the layer is left empty.
    EXPECT_FALSE(DrawNaturalSectionAt(model, 110));
    EXPECT_TRUE(Drawn(NaturalLayerText).points.empty());
}

TEST_F(SectionDrawingTest, TheDesignSectionGivesItsLinesAndPointsOnTheDesignLayer)
{
    NaturalSection(100, {{-10, 5}, {10, 5}}, {});
    ASSERT_TRUE(BeginDesignSection(At(100)));
    ASSERT_TRUE(AddDesignSurface(At(0, 100)));
    TDesXSElement a = At(0, 100), b = At(3.5, 99.93), c = At(-3.5, 99.93);
    ASSERT_TRUE(AddDesignLinePoint("TOP", a, 0));
    // Adding a point leaves its number in the element at byte 17, and the next point passes it as
    // its predecessor. The element must therefore be a variable, and it must be added before its
    // number is read. A predecessor of 0 starts a new line.
    ASSERT_TRUE(AddDesignLinePoint("TOP", b, a.Int32At(17)));
    // A line of a single point: it gives a point on the layer but no segment, so {0, 1} stays the
    // only line expected below.
    ASSERT_TRUE(AddDesignLinePoint("LEFT", c, 0));
    ASSERT_TRUE(AddDesignPoint(At(2, 99.96)));
    TDesXSElement label = At(1, 101);
    // The offsets at bytes 68 and 76 shift the text from its position: 1 + 0.5 = 1.5 across and
    // 101 - 0.25 = 100.75 up. Byte 17 holds the angle here, not a point number.
    label.SetDoubleAt(68, 0.5);
    label.SetDoubleAt(76, -0.25);
    label.SetDoubleAt(17, 0.3);
    // Strings in an element are a length byte followed by the characters, with no terminator.
    label.content[85] = 4;
    std::memcpy(label.content + 86, "KERB", 4);
    // The element's font and look: "Mono" italic, height 2.5, colour 12.
    label.content[25] = 4;
    std::memcpy(label.content + 26, "Mono", 4);
    label.content[57] = 2;
    const float height = 2.5f;
    std::memcpy(label.content + 58, &height, 4);
    label.content[67] = 12;
    ASSERT_TRUE(AddDesignText(label));
    // Drawn first so that the end of the test can show that design drawing clears its own layer
    // only.
    ASSERT_TRUE(DrawNaturalSectionAt(model, 100));
    ASSERT_TRUE(DrawDesignSectionAt(model, 100));
    ASSERT_TRUE(DrawDesignSectionAt(model, 100));
    {
        // One text (drawn again, not twice), at its position moved by its offsets.
        TEntityManager& store = *model->FEntityManager;
        int texts = 0;
        for (std::int32_t i = 1; i <= store.Count(ekText); ++i) {
            // The count can include the text of the first drawing, which the second one removed,
            // so only live entries are counted.
            if (!store.IsLive(ekText, i)) continue;
            TTextRecord t{};
            store.GetEntity(ekText, i, &t);
            ++texts;
            EXPECT_DOUBLE_EQ(double{t.Position[0]}, 1.5);
            EXPECT_DOUBLE_EQ(double{t.Position[1]}, 100.75);
            EXPECT_DOUBLE_EQ(double{t.Angle}, 0.3);
            // The stored length bounds the text; the buffer is not read as a terminated string.
            EXPECT_EQ(std::string(t.Text, t.TextLength), "KERB");
            EXPECT_EQ(double{t.HeightValue}, 2.5);
            EXPECT_EQ(int{t.Colour}, 12);
            // A text record holds only a font number; name and style are looked up in the font
            // table.
            const TFontEntry* font = FontEntry(t.Font);
            ASSERT_NE(font, nullptr);
            EXPECT_EQ(font->Name, "Mono");
            EXPECT_EQ(int{font->Style}, 2);
        }
        EXPECT_EQ(texts, 1);
    }
    const TDrawn d = Drawn(DesignLayerText);
    // Neither the surface nor the point has a name the libraries hold: both are numbered 0.
    const double line = MakeRecordKey(3, 0), point = MakeRecordKey(4, 0);
    EXPECT_EQ(d.points, (std::vector<std::vector<double>>{
                            {0, 100, line}, {3.5, 99.93, line}, {-3.5, 99.93, line}, {2, 99.96, point}}));
    EXPECT_EQ(d.lines, (std::set<std::pair<std::size_t, std::size_t>>{{0, 1}}));
    // The natural layer kept its drawing.
    EXPECT_EQ(Drawn(NaturalLayerText).points.size(), 2u);
    EXPECT_FALSE(DrawDesignSectionAt(model, 101));
}

// A segment that reaches a line point marked as a batter's is keyed with group 8, the other
// segments and every point with group 3.
TEST_F(SectionDrawingTest, BatterSegmentsAreKeyedApartFromTheOtherDesignSegments)
{
    NaturalSection(100, {{-10, 5}, {10, 5}}, {});
    ASSERT_TRUE(BeginDesignSection(At(100)));
    ASSERT_TRUE(AddDesignSurface(At(0, 100)));
    TDesXSElement a = At(0, 100), b = At(3.5, 99.93), c = At(7, 98.2);
    // The mark sits on the outer end, so it is the segment from 3.5 to 7 that becomes a batter,
    // while the one from 0 to 3.5 stays ordinary.
    c.content[DesignVertexBatterMark] = 1;
    ASSERT_TRUE(AddDesignLinePoint("TOP", a, 0));
    ASSERT_TRUE(AddDesignLinePoint("TOP", b, a.Int32At(17)));
    ASSERT_TRUE(AddDesignLinePoint("TOP", c, b.Int32At(17)));
    ASSERT_TRUE(DrawDesignSectionAt(model, 100));
    TEntityManager& store = *model->FEntityManager;
    // Segments are told apart by the offset of their second point. Both offsets, 3.5 and 7, are
    // exact in binary, so they can serve as map keys.
    std::map<double, std::int32_t> keyOfSegmentEndingAt;
    for (std::int32_t i = 1; i <= store.Count(ekLine); ++i) {
        if (!store.IsLive(ekLine, i)) continue;
        TLineRecord l{};
        store.GetEntity(ekLine, i, &l);
        TPointRecord end;
        store.GetPointRecord(l.Point2, end);
        keyOfSegmentEndingAt[double{end.Coords[4]}] = l.H.OwnerTag;
    }
    EXPECT_EQ(keyOfSegmentEndingAt, (std::map<double, std::int32_t>{{3.5, MakeRecordKey(3, 0)}, {7, MakeRecordKey(8, 0)}}));
    const TDrawn d = Drawn(DesignLayerText);
    for (const auto& p : d.points) EXPECT_EQ(p[2], double(MakeRecordKey(3, 0)));
}

// The design surfaces and design points are drawn in the styles of their libraries and keyed by
// their numbers there; the current styles are what they were before.
TEST_F(SectionDrawingTest, DesignSurfacesAndPointsTakeTheirLibraryStylesAndNumbers)
{
    ASSERT_TRUE(CreateStyleTables());
    // Frees the style tables on every way out of the test, including a failed assertion that
    // returns early.
    struct TFree {
        ~TFree() { FreeStyleTables(); }
    } freeTables;
    suite_testing::TempDir search;
    ClearSearchFolders();
    SetSearchFolder(1, search.path() + "/");
    // Reset after the search folder changes, so the libraries are looked up anew in the temporary
    // folder.
    ResetDesignLibraries();
    // Writes the records as JSON and has the Python tool pack them into a library file, returning
    // the command's status, where 0 is success. The tool's path is relative, so the test has to
    // run from a folder beside roaddata.
    auto pack = [&](const std::string& kind, const std::string& file, const std::string& records) {
        const std::string in = search.write("records.json", records);
        return std::system(("/usr/bin/python3 ../roaddata/tests/tools/roadfiles.py pack " + kind + " '" +
                            search.file(file) + "' < '" + in + "'").c_str());
    };
    // An item's number is its place in the file: "Base" is 1 and "Top" is 2, which gives the key
    // MakeRecordKey(3, 2) below. "EP" is likewise second in its own library.
    ASSERT_EQ(pack("DESURF", "DESURF01.DAT",
                   R"([{"type":"header","kind":2,"count":2},{"type":"item","name":"Base","style":4},
                       {"type":"item","name":"Top","style":6,"f42":3}])"), 0);
    ASSERT_EQ(pack("DEPNTS", "DEPNTS01.DAT",
                   R"([{"type":"header","kind":3,"count":2},{"type":"item","name":"CL","style":2,"symbol":5},
                       {"type":"item","name":"EP","style":1,"symbol":7}])"), 0);
    // Works on a copy and writes the name as a length byte and characters at the given byte: 17
    // for a design surface, 21 for a design point.
    auto named = [](TDesXSElement e, int at, const std::string& name) {
        e.content[at] = static_cast<std::uint8_t>(name.size());
        std::memcpy(e.content + at + 1, name.data(), name.size());
        return e;
    };
    NaturalSection(100, {{-10, 5}, {10, 5}}, {});
    ASSERT_TRUE(BeginDesignSection(At(100)));
    ASSERT_TRUE(AddDesignSurface(named(At(0, 100), 17, "Top")));
    TDesXSElement a = At(0, 100), b = At(3.5, 99.93);
    ASSERT_TRUE(AddDesignLinePoint("TOP", a, 0));
    ASSERT_TRUE(AddDesignLinePoint("TOP", b, a.Int32At(17)));
    ASSERT_TRUE(AddDesignPoint(named(At(3.5, 99.93), 21, "EP")));
    const int lineBefore = GetCurrentLineStyle(), pointBefore = GetCurrentPointStyle();
    const int topStyle = DesignSurfaceLineStyle("Top"), epStyle = DesignPointStyle("EP");
    // If either style equalled the default, the checks after drawing could pass even when the
    // libraries were ignored.
    ASSERT_NE(topStyle, GetDefaultLineStyle());
    ASSERT_NE(epStyle, GetDefaultPointStyle());
    // The two style lookups may change the current styles, so both are put back before the drawing
    // whose effect on them is checked.
    SetCurrentLineStyle(lineBefore);
    SetCurrentPointStyle(pointBefore);

    ASSERT_TRUE(DrawDesignSectionAt(model, 100));
    EXPECT_EQ(GetCurrentLineStyle(), lineBefore);
    EXPECT_EQ(GetCurrentPointStyle(), pointBefore);
    const TDrawn d = Drawn(DesignLayerText);
    const double top = MakeRecordKey(3, 2), ep = MakeRecordKey(4, 2);
    // The last two points share a position but stay separate entities, one ending the surface's
    // line and one for the design point, each with its own key.
    EXPECT_EQ(d.points, (std::vector<std::vector<double>>{{0, 100, top}, {3.5, 99.93, top}, {3.5, 99.93, ep}}));
    TEntityManager& store = *model->FEntityManager;
    int lines = 0, points = 0;
    for (std::int32_t i = 1; i <= store.Count(ekLine); ++i) {
        if (!store.IsLive(ekLine, i)) continue;
        TLineRecord l{};
        store.GetEntity(ekLine, i, &l);
        if (static_cast<double>(l.H.OwnerTag) != top) continue;
        ++lines;
        EXPECT_EQ(int{l.H.Style}, topStyle);
    }
    for (std::int32_t i = 1; i <= store.Count(ekPoint); ++i) {
        if (!store.IsLive(ekPoint, i)) continue;
        TPointRecord p;
        store.GetPointRecord(i, p);
        if (static_cast<double>(p.H.OwnerTag) == ep) {
            ++points;
            EXPECT_EQ(int{p.H.Style}, epStyle);
        } else if (static_cast<double>(p.H.OwnerTag) == top) {
            // The surface's library style applies to its lines; the points along them keep the
            // current point style.
            EXPECT_EQ(int{p.H.Style}, pointBefore);
        }
    }
    // The style checks sit inside loops that would pass without finding anything, so the counts
    // prove that one line and one point were really checked.
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(points, 1);
    ResetDesignLibraries();
    ClearSearchFolders();
}

TEST_F(SectionDrawingTest, TheRoadValueStringsOfAStationArePointsWithRaysWhereTheyHaveNoOffsetOrLevel)
{
    NaturalSection(100, {{-10, 5}, {10, 5}}, {});
    // The three strings cover the three cases: 0 has offset and level, 3 has an offset but the
    // null level 1e308, and 5 has a level but no offset.
    const std::string records = R"([
 {"kind": 1, "version": 13, "road": 1, "equations": 0, "strings": 1},
 {"kind": 2, "count1": 1},
 {"kind": 4}, {"kind": 5},
 {"kind": 6, "slot": 0, "name": "Route", "verticalReference": -1},
 {"kind": 7},
 {"kind": 10, "string": 0, "start": 0.0, "part": 3},
 {"kind": 18, "sequence": 1, "station": 100.0},
 {"kind": 19, "string": 0, "offset": 0.0, "level": 5.5},
 {"kind": 19, "string": 3, "offset": 4.0, "level": 1e308},
 {"kind": 20, "string": 5, "level": 7.5}
])";
    const std::string in = dir.write("tool-input.json", records);
    const std::string cmd = "/usr/bin/python3 ../roaddata/tests/tools/roadfiles.py pack RVAL '" + dir.file("RVAL001") +
                            "' < '" + in + "'";
    const int status = std::system(cmd.c_str());
    // The exit status means something only when the command ended normally, so that is tested
    // first.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(CreateStyleTables());
    struct TFree {
        ~TFree() { FreeStyleTables(); }
    } freeTables;
    // A current line style of colour 6 gives the points their colour; the current point style
    // stays.
    TLineStyleRec blue{};
    GetLineStyle(GetCurrentLineStyle(), blue);
    blue.Colour = 6;
    SetCurrentLineAttributes(StyleBytes(blue));
    ASSERT_TRUE(FindOrAddLineStyle());
    const int currentPoint = GetCurrentPointStyle();
    ASSERT_TRUE(DrawRoadValuePointsAt(model, 100));
    EXPECT_EQ(GetCurrentPointStyle(), currentPoint);
    {
        TEntityManager& store = *model->FEntityManager;
        // The natural section was stored but never drawn, so every point in the model comes from
        // the road values and can be checked without a layer filter. The minimum keeps the loop
        // from passing on an empty store.
        ASSERT_GE(store.Count(ekPoint), 3);
        for (std::int32_t i = 1; i <= store.Count(ekPoint); ++i) {
            TPointRecord p{};
            store.GetEntity(ekPoint, i, &p);
            TPointStyleRec style{};
            GetPointStyle(p.H.Style, style);
            EXPECT_EQ(int{style.Symbol}, 2);
            const double size = style.SymbolSize.Value;
            EXPECT_EQ(size, 10.0);
            EXPECT_EQ(int{style.Colour}, 6);
        }
    }
    const TDrawn d = Drawn(StringLayerText);
    std::vector<std::vector<double>> points = d.points;
    // Sorted by offset, so the order in which the strings are drawn is not part of the
    // expectation.
    std::sort(points.begin(), points.end());
    // String 5, without an offset, is placed at -10, the left edge of the section; string 3,
    // without a level, is placed at -999999.999.
    EXPECT_EQ(points, (std::vector<std::vector<double>>{{-10, 7.5, double(MakeRecordKey(7, 5))},
                                                        {0, 5.5, double(MakeRecordKey(7, 0))},
                                                        {4, -999999.999, double(MakeRecordKey(7, 3))}}));
    // Two rays (directions in degrees): 90 from the string carried at the surface, 0 from the one
    // without a level.
    std::vector<double> directions;
    TEntityManager& store = *model->FEntityManager;
    for (std::int32_t i = 1; i <= store.Count(ekRay); ++i) {
        TRayRecord r{};
        store.GetEntity(ekRay, i, &r);
        directions.push_back(double{r.Direction});
    }
    std::sort(directions.begin(), directions.end());
    EXPECT_EQ(directions, (std::vector<double>{0.0, 90.0}));
    ReleaseRValStore();
    EXPECT_FALSE(DrawRoadValuePointsAt(model, 110));
}

TEST_F(SectionDrawingTest, ThePropertiesOfADesignPointOrLineGiveTheirHeightAboveTheNaturalSurface)
{
    NaturalSection(100, {{-10, 5}, {0, 4}, {10, 5}}, {});
    std::vector<std::pair<std::string, std::string>> rows;
    // The hook refers to the local list of rows, so the display is reset before the test ends.
    PropertyDisplay().AddRow = [&](const std::string& n, const std::string& v, bool) { rows.emplace_back(n, v); };
    // Returns the first row with the label, with or without a leading space, or "missing". Because
    // the first match wins, the rows are cleared before each new call.
    auto value = [&](unsigned text) {
        for (const auto& [n, v] : rows)
            if (n == LoadLangString(text) || n == " " + LoadLangString(text)) return v;
        return std::string("missing");
    };
    TDesignEntityInfo point;
    point.surface = 1;
    point.stringName = "KERB";
    point.stringType = 1;
    // On the surface exactly: above by 0.000.
    point.offset = 5, point.level = 4.5;
    ShowDesignPointProperties(point, 100);
    EXPECT_EQ(rows.front(), std::make_pair(LoadLangString(20290), LoadLangString(1926)));
    EXPECT_EQ(value(8308), "0.000");
    EXPECT_EQ(value(1296), "5.000");
    EXPECT_EQ(rows[2], std::make_pair(LoadLangString(8309) + ":", std::string("KERB")));
    EXPECT_EQ(rows[3].first, LoadLangString(8311) + ":");
    rows.clear();
    // The surface at -2.5 is 4 + 0.25 = 4.25, so level 3.25 lies 1.000 below it. Only the "below"
    // row appears, never both.
    point.offset = -2.5, point.level = 3.25;
    ShowDesignPointProperties(point, 100);
    EXPECT_EQ(value(8307), "1.000");
    EXPECT_EQ(value(8308), "missing");

    // A line drawn right to left: its left end is the one of the smaller offset.
    rows.clear();
    TDesignEntityInfo line;
    line.line = true;
    line.surface = 1;
    // The slope is (6 - 4) / (4 - -4) = 0.25. The picked place, offset 0 and level 5, is 1.000
    // above the surface's 4.
    line.offset1 = 4, line.level1 = 6;
    line.offset2 = -4, line.level2 = 4;
    line.offset = 0, line.level = 5;
    ShowDesignPointProperties(line, 100);
    EXPECT_EQ(rows.front().second, LoadLangString(1769));
    std::vector<std::string> names;
    for (const auto& r : rows) names.push_back(r.first);
    const auto left = std::find(names.begin(), names.end(), LoadLangString(8318));
    ASSERT_NE(left, names.end());
    // The label of the left end is a heading; the row right after it holds that end's offset.
    EXPECT_EQ(rows[static_cast<std::size_t>(left - names.begin()) + 1].second, "-4.000");
    EXPECT_EQ(value(22827), FormatSideSlopeGrade(0.25));
    EXPECT_EQ(value(8308), "1.000");
    // A vertical line takes the steepness marker; skin mode lists no string rows.
    rows.clear();
    // Both ends now have offset 4, so there is no width to divide the rise by.
    line.offset2 = 4;
    RoadDataSeams().SkinMode = [] { return true; };
    ShowDesignPointProperties(line, 100);
    EXPECT_EQ(value(22827), FormatSideSlopeGrade(-99999999.999));
    EXPECT_EQ(value(8309), "missing");
    // Beyond the section's surface: no height row.
    rows.clear();
    // The section ends at 10, so there is no surface level at 20 to measure from.
    point.offset = 20;
    ShowDesignPointProperties(point, 100);
    EXPECT_EQ(value(8307), "missing");
    EXPECT_EQ(value(8308), "missing");
    ResetPropertyDisplay();
    EXPECT_EQ(FormatDistanceValue(2, RoadNull), "");
}

}  // namespace

namespace {

// Each natural surface's lines are drawn in the line style its record gives.
TEST_F(SectionDrawingTest, EachNaturalSurfaceIsDrawnInItsOwnLineStyle)
{
    ASSERT_TRUE(CreateStyleTables());
    struct TFree {
        ~TFree() { FreeStyleTables(); }
    } freeTables;
    for (const auto& [name, colour] : {std::pair<const char*, int>{"ONE", 4}, {"TWO", 9}}) {
        TNatSurfaceRecord r{};
        SetNatSurfaceRecordName(r, name);
        // The record is marked unused and the number is given on adding; the assertions after the
        // loop confirm 1 and 2 in the order added.
        r.number = NatSurfaceUnused;
        // The block starts at byte 59 of the record, so byte 61, the colour, is index 2 within it.
        r.lineBlock[61 - 59] = static_cast<std::uint8_t>(colour);
        TNatSurfaceDefinition d{};
        d.kind = NatSurfNoDefinition;
        ASSERT_TRUE(AddNatSurface(r, {d}));
    }
    ASSERT_EQ(NatSurfaceNumber("ONE"), 1);
    ASSERT_EQ(NatSurfaceNumber("TWO"), 2);
    NaturalSection(100, {{-10, 5}, {0, 4}, {10, 5}}, {{-10, 3}, {10, 3}});
    const int current = GetCurrentLineStyle();
    ASSERT_TRUE(DrawNaturalSectionAt(model, 100));
    EXPECT_EQ(GetCurrentLineStyle(), current);
    std::map<std::int32_t, std::set<int>> colours;
    TEntityManager& store = *model->FEntityManager;
    for (std::int32_t i = 1; i <= store.Count(ekLine); ++i) {
        TLineRecord l{};
        store.GetEntity(ekLine, i, &l);
        // Entries without a first point are not drawn segments and would add a stray key to the
        // map.
        if (l.Point1 == 0) continue;
        const std::int32_t key = l.H.OwnerTag;
        const int number = l.H.Style;
        TLineStyleRec style{};
        GetLineStyle(number, style);
        // Collected as a set, so a single colour per key shows that all segments of a surface
        // agree: both segments of "ONE" give just {4}.
        colours[key].insert(style.Colour);
    }
    EXPECT_EQ(colours, (std::map<std::int32_t, std::set<int>>{{MakeRecordKey(1, 1), {4}}, {MakeRecordKey(1, 2), {9}}}));
    // A surface not in use: the current line style.
    EXPECT_EQ(NatSurfaceLineStyle(7), current);
}

}  // namespace
