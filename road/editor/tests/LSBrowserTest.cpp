// The road entity browser of the plan and the long section: a click on the road's arc lists its
// radius and length, a tangent its length and bearing, an entity of another layer the plan's own
// properties, and the long section's background its station and height.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/PropertyDisplay.h"
#include "road/display/QuadTree.h"
#include "road/display/Selection.h"
#include "road/display/TagManager.h"
#include "road/display/TextDisplayer.h"
#include "road/editor/HorizIPFields.h"
#include "road/editor/LSBrowser.h"
#include "road/editor/VIPFields.h"
#include "road/roaddata/RoadRecords.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace {

class LSBrowser : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        ASSERT_TRUE(RDEDInitialise());
        SetCurrentRoadIndex(1);
        RoadModel().roadName = "MAIN";
        // IP 8 turns through an arc of radius 100 about (east 100, north 100), 200 long, from
        // station 300 to 500; the tangent after it starts at its end of arc.
        std::uint8_t e[RoadDefIPSize] = {};
        InitAlignmentRecord(0, e, 0);
        HorizIPRecord r;
        std::memcpy(&r, e, sizeof r);
        r.curveFlag = 1;
        r.curveType = 0;
        r.radius = 100;
        r.arcLength = 200;
        r.middleStation = 400;
        r.exitBearing = 0.5;
        r.ts = r.sc = {100, 0};
        r.cs = r.st = {200, 100};
        r.centre = {100, 100};
        PagedArrayPut(RoadModel().alignmentTable, 8, &r);
        PropertyDisplay().AddRow = [this](const std::string& name, const std::string& value, bool) {
            rows.push_back({name, value});
        };
        PropertyDisplay().ClearRows = [this] { rows.clear(); };
    }
    void TearDown() override
    {
        // The press leaves its pick in the plan's selection and the kind under the cursor, both
        // of which outlive the entities.
        if (ProgramModels().Plan) Plan().FTagManager->FPickSelection.Clear();
        ResetSelectionState();
        ResetPropertyDisplay();
        EditorProjectTest::TearDown();
    }
    std::int32_t Point(TDQM& model, double east, double north, double station = NullValue, double height = NullValue)
    {
        TPointRecord p;
        TEntityManager::InitEntityRecord(p);
        p.Coords[0] = east, p.Coords[1] = north, p.Coords[2] = height, p.Coords[3] = station;
        std::int32_t id = 0;
        EXPECT_EQ(model.FEntityManager->AddEntity(ekPoint, &p, id), 0);
        return id;
    }
    // The value of the first row whose name starts with the text of the number.
    std::string Value(unsigned text) const
    {
        std::string name = LoadLangString(text);
        if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
        for (const auto& [n, v] : rows)
            if (n == name || n == " " + name) return v;
        return "<none>";
    }
    static std::string Station(double v)
    {
        std::string s = FormatStationDefault(v);
        return s.substr(s.find_first_not_of(' '));
    }
    std::vector<std::pair<std::string, std::string>> rows;
};

TEST_F(LSBrowser, AClickOnTheRoadsArcShowsItsRadiusAndLength)
{
    ASSERT_TRUE(Plan().FOnBrowse) << "the road editor gives the plan its browser";
    Plan().FLayerManager->SetCurrentLayer(RoadEditState().layerNames[0], true);
    const std::int32_t start = Point(Plan(), 0, 100), end = Point(Plan(), 100, 200), centre = Point(Plan(), 100, 100);
    TArcRecord arc{};
    arc.H.OwnerTag = 8;
    arc.Point1 = start, arc.Point2 = end, arc.Centre = centre;
    std::int32_t out = 0;
    ASSERT_EQ(Plan().FEntityManager->AddEntity(ekArc, &arc, out), 0);
    EXPECT_TRUE(Plan().FOnBrowse(Plan(), ekArc, 1, arc.OwnId, 29.3, 170.7));
    EXPECT_EQ(Value(20290), "Arc");
    EXPECT_EQ(Value(2944), "MAIN");
    EXPECT_EQ(Value(2551), FormatValueOrNull(100));
    EXPECT_EQ(Value(4500), FormatValueOrNull(200));
    EXPECT_EQ(Value(23128), FormatRadians(2.0)) << "the deflection, length over radius";
    // Its ends with their stations on the master alignment.
    EXPECT_NE(Value(3449), "<none>");
    EXPECT_EQ(Value(973), Station(300)) << ::testing::PrintToString(rows);

    // A press on the arc in the plan reaches the same listing.
    rows.clear();
    Plan().Rebuild();
    Plan().Configuration()->PickTolerance = 2;
    Plan().MapMouseDown(nullptr, 0, 100 + 70.71, 100 - 70.71, 0);
    EXPECT_EQ(Value(2551), FormatValueOrNull(100)) << ::testing::PrintToString(rows);

    // The tangent after it: its length and the IP's bearing out.
    const std::int32_t far = Point(Plan(), 100, 300);
    TLineRecord line{};
    line.H.OwnerTag = 8;
    line.Point1 = end, line.Point2 = far;
    ASSERT_EQ(Plan().FEntityManager->AddEntity(ekLine, &line, out), 0);
    EXPECT_TRUE(Plan().FOnBrowse(Plan(), ekLine, 1, line.OwnId, 100, 250));
    EXPECT_EQ(Value(20290), "Line");
    EXPECT_EQ(Value(4500), FormatValueOrNull(100));
    EXPECT_NE(Value(3684), "<none>");
}

// An alignment that follows another (kind 1) whose heights its IPs carry (kind code -3): its arc
// of curve kind 4 is named as such, and its IP shows the height it carries.
TEST_F(LSBrowser, ADependentAlignmentsArcAndCarriedHeight)
{
    StringEntry(2).used = 1;
    StringEntry(2).type = 1;
    StringEntry(2).verticalRef = -3;
    std::uint8_t e[RoadDefIPSize] = {};
    InitAlignmentRecord(0, e, 2);
    HorizIPRecord r;
    std::memcpy(&r, e, sizeof r);
    r.curveType = 4;
    HIPSet<double>(r, hipfield::CarriedValue, 12.5);
    PagedArrayPut(RoadModel().alignmentTable, 9, &r);
    Plan().FLayerManager->SetCurrentLayer(RoadEditState().layerNames[0], true);
    const std::int32_t start = Point(Plan(), 0, 100), end = Point(Plan(), 100, 200), centre = Point(Plan(), 100, 100);
    TArcRecord arc{};
    arc.H.OwnerTag = 9;
    arc.Point1 = start, arc.Point2 = end, arc.Centre = centre;
    std::int32_t out = 0;
    ASSERT_EQ(Plan().FEntityManager->AddEntity(ekArc, &arc, out), 0);
    EXPECT_TRUE(Plan().FOnBrowse(Plan(), ekArc, 1, arc.OwnId, 29.3, 170.7));
    EXPECT_EQ(Value(20290), "Offset arc") << ::testing::PrintToString(rows);

    TPointRecord ipPoint;
    TEntityManager::InitEntityRecord(ipPoint);
    ipPoint.Coords[0] = 50, ipPoint.Coords[1] = 150;
    ipPoint.H.OwnerTag = 9;
    ASSERT_EQ(Plan().FEntityManager->AddEntity(ekPoint, &ipPoint, out), 0);
    EXPECT_TRUE(Plan().FOnBrowse(Plan(), ekPoint, 1, ipPoint.Id, 50, 150));
    const std::string name = LoadLangString(5701) + " " + LoadLangString(4380);
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.first == name; });
    ASSERT_NE(row, rows.end()) << ::testing::PrintToString(rows);
    EXPECT_EQ(row->second, FormatValueOrNull(12.5));

    // An alignment whose heights come from elsewhere shows no carried height.
    StringEntry(2).verticalRef = -1;
    EXPECT_TRUE(Plan().FOnBrowse(Plan(), ekPoint, 1, ipPoint.Id, 50, 150));
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [&](const auto& r) { return r.first == name; }), 0);
}

TEST_F(LSBrowser, AnotherLayersEntityShowsThePlansOwnListAndTheBackgroundItsStation)
{
    Plan().FLayerManager->SetCurrentLayer(DefaultLayerName(), true);
    const std::int32_t a = Point(Plan(), 0, 0), b = Point(Plan(), 30, 40);
    TLineRecord line{};
    line.Point1 = a, line.Point2 = b;
    std::int32_t out = 0;
    ASSERT_EQ(Plan().FEntityManager->AddEntity(ekLine, &line, out), 0);
    EXPECT_TRUE(Plan().FOnBrowse(Plan(), ekLine, 1, line.OwnId, 15, 20));
    EXPECT_FALSE(rows.empty()) << "the plan's own property list";
    EXPECT_EQ(Value(2944), "<none>") << "no road line";

    // Nothing under the cursor in the long section: its station and height there.
    ASSERT_TRUE(LongSection().FOnBrowse);
    RoadEditState().stationOffsets[0] = 20;
    EXPECT_TRUE(LongSection().FOnBrowse(LongSection(), ekCoord, 1, 0, 120, 35.5));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].first, "At the pick");
    EXPECT_EQ(Value(973), Station(100));
    EXPECT_EQ(Value(1173), FormatValueOrNull(35.5));
    // Nothing at all: nothing shown, not handled.
    EXPECT_FALSE(LongSection().FOnBrowse(LongSection(), ekNone, 1, 0, 0, 0));
}

}  // namespace

namespace {

std::string Cap(std::string s)
{
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

// The vertical alignment in the long section: a VIP point is named as such, a part of its curve
// shows the curve's type, length and ends, and a grade line the VIP's grade out and its ends.
TEST_F(LSBrowser, TheVerticalAlignmentsVIPCurveAndGradeLines)
{
    // VIP 5 at station 200, elevation 50, a symmetric parabola of 40 from 180 to 220.
    std::uint8_t bytes[RoadDefIPSize] = {};
    InitAlignmentRecord(1, bytes, 0);
    VertIPRecord v;
    std::memcpy(&v, bytes, sizeof v);
    v.chainage = 200, v.level = 50;
    v.gradeIn = 0.02, v.gradeOut = -0.01;
    v.curveType = 0;
    v.length1 = v.length2 = 20;
    v.bvcChainage = 180, v.bvcLevel = 49.6;
    v.evcChainage = 220, v.evcLevel = 49.8;
    VIPSet<std::uint8_t>(v, vipfield::HasPrevious, 1);
    VIPSet<std::uint8_t>(v, vipfield::HasNext, 1);
    VIPSet<double>(v, vipfield::TurningStation, NullValue);
    PagedArrayPut(RoadModel().alignmentTable, 5, &v);
    RoadEditState().stationOffsets[0] = 0;
    LongSection().FLayerManager->SetCurrentLayer(RoadEditState().layerNames[3], true);
    const auto keyed = [](int element) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(element) << 16 | 5u); };
    const auto add = [&](int kind, void* record, std::int32_t key) {
        reinterpret_cast<TEntityHeader*>(record)->OwnerTag = key;
        std::int32_t id = 0;
        EXPECT_EQ(LongSection().FEntityManager->AddEntity(kind, record, id), 0);
        return id;
    };
    TPointRecord vipPoint;
    TEntityManager::InitEntityRecord(vipPoint);
    vipPoint.Coords[0] = vipPoint.Coords[3] = 200, vipPoint.Coords[1] = vipPoint.Coords[2] = 50;
    const std::int32_t vipId = add(ekPoint, &vipPoint, keyed(0));
    EXPECT_TRUE(LongSection().FOnBrowse(LongSection(), ekPoint, 1, vipId, 200, 50));
    std::string upper = LoadLangString(8693);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(Value(20290), upper);
    EXPECT_EQ(Value(973), Station(200));

    // A part of the curve: between two of its points.
    const std::int32_t a = Point(LongSection(), 190, 49.8, 190, 49.8), b = Point(LongSection(), 200, 49.9, 200, 49.9);
    TLineRecord part{};
    part.Point1 = a, part.Point2 = b;
    add(ekLine, &part, keyed(2));
    EXPECT_TRUE(LongSection().FOnBrowse(LongSection(), ekLine, 1, part.OwnId, 195, 49.85));
    EXPECT_EQ(Value(20290), "Symmetric parabola");
    EXPECT_EQ(Value(4500), FormatValueOrNull(40));
    const auto row = [&](const std::string& name, const std::string& value) {
        return std::find(rows.begin(), rows.end(), std::make_pair(name, value)) != rows.end();
    };
    EXPECT_TRUE(row("Start", "")) << "the curve's start";
    EXPECT_TRUE(row(" Station", Station(180)));
    EXPECT_TRUE(row("End", "")) << "the curve's end";
    EXPECT_TRUE(row(" Station", Station(220)));
    for (const auto& [name, value] : rows) EXPECT_EQ(value.find("Language error"), std::string::npos) << name;
    // The other two kinds of curve: their type and what sets their length.
    v.curveType = 1;
    v.length1 = 15, v.length2 = 25;
    PagedArrayPut(RoadModel().alignmentTable, 5, &v);
    EXPECT_TRUE(LongSection().FOnBrowse(LongSection(), ekLine, 1, part.OwnId, 195, 49.85));
    EXPECT_EQ(Value(20290), "Asymmetric parabola");
    EXPECT_TRUE(row("Length in", FormatValueOrNull(15)));
    EXPECT_TRUE(row("Length out", FormatValueOrNull(25)));
    v.curveType = 2;
    v.radius = 2000;
    PagedArrayPut(RoadModel().alignmentTable, 5, &v);
    EXPECT_TRUE(LongSection().FOnBrowse(LongSection(), ekLine, 1, part.OwnId, 195, 49.85));
    EXPECT_EQ(Value(20290), "Circular curve");
    EXPECT_TRUE(row("Radius", FormatValueOrNull(2000)));
    v.curveType = 0;
    v.length1 = v.length2 = 20;
    PagedArrayPut(RoadModel().alignmentTable, 5, &v);

    // The grade line leaving the VIP's curve: its grade out, not the line's own.
    const std::int32_t c = Point(LongSection(), 220, 49.8, 220, 49.8), d = Point(LongSection(), 300, 49.0, 300, 49.0);
    TLineRecord grade{};
    grade.Point1 = c, grade.Point2 = d;
    add(ekLine, &grade, keyed(0));
    EXPECT_TRUE(LongSection().FOnBrowse(LongSection(), ekLine, 1, grade.OwnId, 250, 49.5));
    EXPECT_EQ(Value(20290), Cap(LoadLangString(20287)));
    EXPECT_EQ(Value(22827), GradeText(-0.01));
    EXPECT_EQ(Value(4500), FormatValueOrNull(80));
}

// A text of the vertical alignment's layer lists its style number, its font and its size.
TEST_F(LSBrowser, AVerticalLayerTextShowsItsStyleFontAndSize)
{
    LongSection().FLayerManager->SetCurrentLayer(RoadEditState().layerNames[3], true);
    TTextRecord t{};
    t.Font = RegisterFont("Courier New", 0);
    t.HeightUnit = 1;
    t.HeightValue = 2.5;
    std::int32_t id = 0;
    ASSERT_EQ(LongSection().FEntityManager->AddEntity(ekText, &t, id), 0);
    id = LongSection().FEntityManager->Count(ekText);
    EXPECT_TRUE(LongSection().FOnBrowse(LongSection(), ekText, 1, id, 0, 0));
    EXPECT_EQ(Value(6680), "Courier New");
    EXPECT_EQ(Value(3307), SizeText(1, 2.5));
}

}  // namespace
