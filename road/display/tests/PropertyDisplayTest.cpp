// The property rows of a pressed entity.
#include "DisplayTest.h"
#include "road/display/DQM.h"
#include "road/display/DQMCTMPlugin.h"
#include "road/display/DQMPlugins.h"
#include "road/display/EntityManager.h"
#include "road/display/HatchingDisplayer.h"
#include "road/display/LayerManager.h"
#include "road/display/PropertyDisplay.h"
#include "road/display/QuadTree.h"
#include "road/display/Selection.h"
#include "road/display/SlopeLotManager.h"
#include "road/display/TagManager.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/SysDat.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// Collects the property rows in a list by standing in for the row hooks, over a model of its own
// that needs no window.
class PropertyDisplayTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ResetSelectionState();
        ResetPropertyDisplay();
        model = std::make_unique<TDQM>(nullptr, nullptr);
        // Entities take the layer that is current when they are added, and several tests expect
        // this name in the Layer row.
        model->FLayerManager->SetCurrentLayer(DefaultLayerName(), true);
        // The hook's third argument is ignored; the tests look only at names and values.
        PropertyDisplay().AddRow = [this](const std::string& n, const std::string& v, bool) { rows.push_back({n, v}); };
        PropertyDisplay().ClearRows = [this] { rows.clear(); };
    }
    void TearDown() override
    {
        // The hooks hold a pointer to this fixture, so they are removed before anything they use
        // goes away.
        ResetPropertyDisplay();
        model.reset();
        ResetSelectionState();
        DisplayTest::TearDown();
    }
    // Stores a point and returns its id. The code is kept in the point's record, while the point's
    // name is kept apart, in the model's name manager.
    std::int32_t AddPoint(double x, double y, double h, const std::string& code = "")
    {
        TPointRecord p;
        TEntityManager::InitEntityRecord(p);
        p.Coords[0] = x, p.Coords[1] = y, p.Coords[2] = h;
        SetPointName(p, code);
        std::int32_t out = 0;
        EXPECT_EQ(model->FEntityManager->AddEntity(ekPoint, &p, out), arStored);
        return p.Id;
    }
    // The value of the first row of the name; "-" when none.
    std::string Value(const std::string& name) const
    {
        // Names can repeat, as with the two handles of a curve, so this finds only the first. The
        // answer "-" tells a row that is absent from one whose value is empty.
        for (const auto& [n, v] : rows)
            if (n == name)
                return v;
        return "-";
    }
    std::unique_ptr<TDQM> model;
    Rows rows;
};

TEST_F(PropertyDisplayTest, APointListsWhatItIsItsNameCoordinatesCodeAndLayer)
{
    const std::int32_t p = AddPoint(100, 200, 5, "KERB");
    model->FPointNameManager->SetPointName(p, "P7");
    ShowEntityProperties(*model, ekPoint, p);
    EXPECT_EQ(Value("Type"), "Point");
    EXPECT_EQ(Value("Name"), "P7");
    EXPECT_EQ(Value("Easting"), FormatValueOrNull(100));
    EXPECT_EQ(Value("Northing"), FormatValueOrNull(200));
    EXPECT_EQ(Value("Height"), FormatValueOrNull(5));
    EXPECT_EQ(Value("Code"), "KERB");
    EXPECT_EQ(Value("Layer"), DefaultLayerName());
    // Pressing again on it lists nothing new; another entity and back lists again.
    const std::size_t listed = rows.size();
    // The added row acts as a marker: if the second press cleared and listed again, it would be
    // gone and the count would not be one higher.
    rows.emplace_back("kept", "");
    ShowEntityProperties(*model, ekPoint, p);
    EXPECT_EQ(rows.size(), listed + 1);
    // A point with the null height still has a Height row, but with a text from the language
    // library instead of a number.
    const std::int32_t q = AddPoint(0, 0, NullValue);
    ShowEntityProperties(*model, ekPoint, q);
    EXPECT_EQ(Value("Height"), LoadLangString(3808));
    ShowEntityProperties(*model, ekPoint, p);
    EXPECT_EQ(Value("Code"), "KERB");
    // Without the hook nothing is listed and nothing fails.
    PropertyDisplay().AddRow = nullptr;
    rows.clear();
    ShowEntityProperties(*model, ekPoint, q);
    EXPECT_TRUE(rows.empty());
}

TEST_F(PropertyDisplayTest, ALevelLineShowsAGradeOfNoughtAsARatio)
{
    WriteSysDatInteger(2831, 2);  // grades as ratios
    // The settings are held in memory after loading, so a changed value counts only after a reset
    // and a new load.
    ResetUnitSettings();
    LoadUnitSettings();
    ASSERT_EQ(GetGradeFormat(), 1);
    // The ends are 30 and 40 apart, which makes the distance 50, and both heights are 10. A grade
    // of nought has no ratio, since 1 over 0 is undefined, so the row shows a plain "0".
    const std::int32_t a = AddPoint(0, 0, 10), b = AddPoint(30, 40, 10);
    TLineRecord l{};
    l.Point1 = a, l.Point2 = b;
    std::int32_t out = 0;
    ASSERT_EQ(model->FEntityManager->AddEntity(ekLine, &l, out), arStored);
    ShowEntityProperties(*model, ekLine, l.OwnId);
    EXPECT_EQ(Value("Type"), "Line");
    EXPECT_EQ(Value("Distance"), FormatValueOrNull(50));
    EXPECT_EQ(Value("Grade"), "0");
    // A point without a name is shown by its id.
    EXPECT_EQ(Value("Start"), std::to_string(a));
    EXPECT_EQ(Value("End"), std::to_string(b));
    // The ratio is one over the size of the grade with the sign put in front: 1 / 0.5 gives 2.00.
    EXPECT_EQ(GradeText(-0.5), "-1:2.00");
    WriteSysDatInteger(2831, 1);
    ResetUnitSettings();
    LoadUnitSettings();
    EXPECT_EQ(GradeText(0.025), "2.50%");
}

// A ray shows its point and its direction, a bearing in degrees, in the azimuth format.
TEST_F(PropertyDisplayTest, ARayShowsItsDirectionAsTheBearingItHolds)
{
    TRayRecord r{};
    r.Point = AddPoint(5, 5, 0);
    r.Direction = 135;
    std::int32_t out = 0;
    ASSERT_EQ(model->FEntityManager->AddEntity(ekRay, &r, out), arStored);
    // This is the only ray in the model, so the count is also its id.
    ShowEntityProperties(*model, ekRay, model->FEntityManager->Count(ekRay));
    const std::string bearing = LoadLangString(3684);
    // The stored 135 goes to the formatter unchanged; treating it as radians or as an angle from
    // the east axis would give another text.
    EXPECT_EQ(Value(bearing), FormatAzimuth(135)) << "rows: " << rows.size();
}

TEST_F(PropertyDisplayTest, AnArcListsItsRadiusLengthAndItsThreePoints)
{
    const std::int32_t s = AddPoint(10, 0, NullValue), e = AddPoint(0, 10, NullValue), c = AddPoint(0, 0, NullValue);
    TArcRecord arc{};
    // From (10, 0) to (0, 10) about the origin is a quarter turn, so the length is 10 times half
    // of pi, about 15.71. Taken the other way round it would be three quarters, about 47.12.
    arc.Point1 = s, arc.Point2 = e, arc.Centre = c, arc.Sense = 0;  // a quarter, counter-clockwise
    std::int32_t out = 0;
    ASSERT_EQ(model->FEntityManager->AddEntity(ekArc, &arc, out), arStored);
    ShowEntityProperties(*model, ekArc, arc.OwnId);
    EXPECT_EQ(Value("Type"), "Arc");
    EXPECT_EQ(Value("Radius"), FormatValueOrNull(10));
    EXPECT_EQ(Value("Arc length"), FormatValueOrNull(10 * M_PI / 2));
    EXPECT_EQ(Value("Centre"), std::to_string(c));
}

TEST_F(PropertyDisplayTest, ATextShowsSixLinesAndALayerItsNameAfterATab)
{
    // The full name with its tab identifies the layer in the layer manager, but the Layer row
    // shows only "Kerbs".
    const int layer = model->FLayerManager->AddLayer("ROAD\tKerbs");
    ASSERT_GE(layer, 0);
    model->FLayerManager->SetCurrentLayer("ROAD\tKerbs", true);
    TTextRecord t{};
    std::string text;
    for (int i = 1; i <= 8; ++i)
        text += (i > 1 ? "\r\n" : "") + std::string("line ") + std::to_string(i);
    SetRecordText(t, text);
    t.Position[0] = 1, t.Position[1] = 2;
    // The field packs three choices: the low two bits hold the horizontal place, the bits from 2
    // up the vertical one, and those from 7 up how the text is drawn. Here that is 2 + 4 + 256 =
    // 262.
    t.Justification = 2 | (1 << 2) | (2 << 7);  // centred on its base line, always drawn as text
    std::int32_t out = 0;
    ASSERT_EQ(model->FEntityManager->AddEntity(ekText, &t, out), arStored);
    ShowEntityProperties(*model, ekText, t.OwnId);
    std::vector<std::string> lines;
    bool inText = false;
    // Only the first line of the text has the name "Text"; the lines after it have an empty name,
    // and the next named row ends the text. The check on "line" passes over other rows of that
    // name.
    for (const auto& [n, v] : rows) {
        if (n == "Text" && v.rfind("line", 0) == 0)
            inText = true;
        else if (!n.empty())
            inText = false;
        if (inText)
            lines.push_back(v);
    }
    // Eight lines go in; the first six are listed and "..." stands for the rest.
    EXPECT_EQ(lines, (std::vector<std::string>{"line 1", "line 2", "line 3", "line 4", "line 5", "line 6", "..."}));
    EXPECT_EQ(Value("Size"), SizeText(t.HeightUnit, t.HeightValue));
    EXPECT_EQ(Value("Layer"), "Kerbs");
    EXPECT_EQ(Value("Justification:"), "Full text");
    EXPECT_EQ(Value("Alignment"), "Centre, Baseline");
    // Code 13 is 1 with 3 in the vertical bits, and code 11 is 3 with 2 there. Both 2 and 3 in the
    // low bits read as "Centre" horizontally.
    for (const auto& [code, alignment] : std::vector<std::pair<int, std::string>>{
             {0, "Left, Top"}, {1 | (3 << 2), "Right, Descender"}, {3 | (2 << 2), "Centre, Centre"}}) {
        t.Justification = static_cast<std::int16_t>(code | (1 << 7));
        ASSERT_EQ(model->FEntityManager->AddEntity(ekText, &t, out), arStored);
        // Showing no entity in between makes the panel forget the last one; otherwise a press on
        // the same id could count as a repeat and leave the old rows.
        ShowEntityProperties(*model, ekNone, 0);
        ShowEntityProperties(*model, ekText, t.OwnId);
        EXPECT_EQ(Value("Alignment"), alignment) << code;
        EXPECT_EQ(Value("Justification:"), "Outline") << code;
    }
}

// A hatched area lists its hatching, spacing and angle; a slope lot its two tick spacings, the
// short tick's length and its kept value; both then their layer and colour.
TEST_F(PropertyDisplayTest, HatchedAreasAndSlopeLotsListTheirFill)
{
    const std::int32_t a = AddPoint(0, 0, NullValue), b = AddPoint(10, 0, NullValue), c = AddPoint(0, 6, NullValue);
    std::int32_t out = 0;
    // Stores a line between two points and returns its id, which the lists below need for their
    // members.
    auto line = [&](std::int32_t p, std::int32_t q) {
        TLineRecord l{};
        l.Point1 = p, l.Point2 = q;
        EXPECT_EQ(model->FEntityManager->AddEntity(ekLine, &l, out), arStored);
        return l.OwnId;
    };
    const std::int32_t ab = line(a, b), bc = line(b, c), ca = line(c, a);
    const std::int32_t d = AddPoint(0, 10, NullValue), e = AddPoint(10, 10, NullValue), de = line(d, e);
    // All lists share one member table, so this index runs on from list to list: the hatched area
    // takes places 0 to 2 and the slope lot starts at 3.
    int nextMember = 0;
    // Builds a list entity from its members, lets the caller set the fields of its fill, and
    // stores it. The first member and the count are set before the members are written, and
    // members are numbered from 1 within their list.
    auto area = [&](std::uint8_t shape, const std::vector<TListMember>& members, auto&& fill) {
        TListRecord l{};
        l.FirstMember = nextMember;
        l.MemberCount = static_cast<std::int16_t>(members.size());
        l.ShapeCode = shape;
        for (std::size_t n = 0; n < members.size(); ++n, ++nextMember)
            PutVertex(model->FEntityManager->MemberTable(), l, static_cast<int>(n + 1), members[n]);
        fill(l);
        EXPECT_EQ(model->FEntityManager->AddEntity(ekList, &l, out), arStored);
        return l.OwnId;
    };
    // The angle is given in radians, and pi / 6 is the 30 degrees expected below. The last value
    // turns on the second set of hatch lines, shown as "Cross".
    const std::int32_t hatched = area(0, {{ekLine, ab, 0, 0}, {ekLine, bc, 0, 0}, {ekLine, ca, 0, 0}}, [](TListRecord& l) { SetHatchFields(l, {0, 2.5, M_PI / 6, true}); });
    ShowEntityProperties(*model, ekList, hatched);
    EXPECT_EQ(Value("Hatching"), "Cross");
    EXPECT_EQ(Value("Spacing"), SizeText(0, 2.5));
    // The angle takes two rows: a heading with no value, then a row whose name part holds the
    // formatted angle. That is why the test looks at the row after the one found.
    const auto angleRow = std::find(rows.begin(), rows.end(), std::pair<std::string, std::string>{"Hatch angle", ""});
    ASSERT_NE(angleRow, rows.end());
    ASSERT_NE(angleRow + 1, rows.end());
    EXPECT_EQ((angleRow + 1)->first, FormatAngle(0, GetAngleUnits(), false, 4, 30.0));
    EXPECT_EQ(Value("Layer"), DefaultLayerName());
    // Only the presence of the Colour row is checked, not its text.
    EXPECT_NE(Value("Colour"), "-");

    // Its upper and lower lines, each from its first point.
    const std::vector<TListMember> lines = {
        {ekPoint, a, 0, 0}, {ekLine, ab, 0, 0}, {ekPoint, d, 0, 0}, {ekLine, de, 0, 0}, {ekNone, 0, 0, 0}};
    // Shape code 3 makes the list a slope lot, where the hatched area used 0.
    const std::int32_t lot = area(3, lines, [](TListRecord& l) {
        TSlopeLotFields f;
        f.ShortSpacing = 1, f.LongSpacing = 5, f.ShortPercent = 40, f.Kept1 = 7;
        SetSlopeLotFields(l, f);
    });
    ShowEntityProperties(*model, ekList, lot);
    ASSERT_FALSE(rows.empty());
    // The lot opens with a heading row that has no value, in place of a Type row.
    EXPECT_EQ(rows[0], (std::pair<std::string, std::string>{"Slope lot", ""}));
    EXPECT_EQ(Value("Short tick spacing"), SizeText(0, 1));
    EXPECT_EQ(Value("Long tick spacing"), SizeText(0, 5));
    EXPECT_EQ(Value("Short tick length (%)"), "40");
    EXPECT_EQ(Value("Value"), "7");
    // A slope lot has no Hatching row at all, which Value reports as "-".
    EXPECT_EQ(Value("Hatching"), "-");
}

// A curve lists each end's handle after the end; stored coordinates are listed with it. A plug-in's
// entity lists the plug-in's own rows, then its layer.
TEST_F(PropertyDisplayTest, CurveEndsTellTheirHandlesAndAPlugInListsItsOwnRows)
{
    const std::int32_t a = AddPoint(0, 0, NullValue), b = AddPoint(10, 0, NullValue), h = AddPoint(3, 4, NullValue);
    TCurveRecord c{};
    c.Point1 = a, c.Point2 = b;
    // The tag says which part of a handle counts: 1 means the handle is an existing point, 2 means
    // it holds its own coordinates.
    c.Handle1.Tag = 1, c.Handle1.P.Point = h;
    c.Handle2.Tag = 2, c.Handle2.XY[0] = 12.5, c.Handle2.XY[1] = -2;
    c.Tension = 1;
    std::int32_t out = 0;
    ASSERT_EQ(model->FEntityManager->AddEntity(ekCurve, &c, out), arStored);
    ShowEntityProperties(*model, ekCurve, 1);
    std::vector<std::string> ends;
    // Gathers the handle rows of both ends. When a handle is of the stored kind, its two
    // coordinates stand in the next two rows and are joined into one text; the bound on the index
    // keeps that look ahead within the list.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].first == LoadLangString(1336)) {
            ends.push_back(rows[i].second);
            if (rows[i].second == LoadLangString(604) && i + 2 < rows.size())
                ends.push_back(rows[i + 1].second + " " + rows[i + 2].second);
        }
    // The first handle adds one entry and the second adds two, so a missing coordinate row or a
    // swap of the ends would show.
    EXPECT_EQ(ends, (std::vector<std::string>{LoadLangString(1350), LoadLangString(604),
                                              FormatValueOrNull(12.5) + " " + FormatValueOrNull(-2)}));

    RegisterPlanPlugins(*model);
    TDQMPlugin* plugin = model->FPluginManager->Plugin(0);
    ASSERT_NE(plugin, nullptr);
    TPluginRecord r{};
    // The plug-in owns the object, and the record holds only the handle that names it, so the
    // object is added before the record is stored.
    r.Object = plugin->AddEntityObject(plugin->NewEntity());
    ASSERT_EQ(model->FEntityManager->AddEntity(plugin->Kind(), &r, out), arStored);
    // After storing, the id of a plug-in entity is read from this header field.
    ShowEntityProperties(*model, plugin->Kind(), r.H.ListChain);
    EXPECT_EQ(Value("Type"), plugin->Caption);
    EXPECT_EQ(Value("Layer"), DefaultLayerName());
}

TEST(PropertyRowMakers, AxisLabelsSizeLabelsAndSuffixes)
{
    // This test has no fixture, so it loads the language library and the unit settings itself and
    // lets go of them at the end.
    FreeLanguageLibrary();
    LoadLanguageLibrary("vesqor");
    EXPECT_EQ(AxisLabel(0), "Easting");
    EXPECT_EQ(AxisLabel(3), "Station");
    // A number outside the known axes gives an empty label and not an error.
    EXPECT_EQ(AxisLabel(9), "");
    // The switch changes the label of the third axis to "Elevation"; the reset that follows turns
    // it off for later tests.
    PropertyDisplay().ElevationLabel = true;
    EXPECT_EQ(AxisLabel(2), "Elevation");
    ResetPropertyDisplay();
    EXPECT_EQ(SizeKindLabel(1), "World size");
    EXPECT_EQ(SizeKindLabel(4), "");
    ResetUnitSettings();
    WriteSysDatInteger(430, 2);  // metres
    LoadUnitSettings();
    // Kind 0 uses the large unit and the others a small one, so metres give "m" and "mm", and feet
    // give "ft" and "in".
    EXPECT_EQ(SizeUnitSuffix(0), "m");
    EXPECT_EQ(SizeUnitSuffix(2), "mm");
    ResetUnitSettings();
    WriteSysDatInteger(430, 1);  // feet
    LoadUnitSettings();
    EXPECT_EQ(SizeUnitSuffix(0), "ft");
    EXPECT_EQ(SizeUnitSuffix(1), "in");
    EXPECT_EQ(SizeUnitSuffix(3), "");
    // The size is held in millimetres and shown in the small unit of the current system: 25.4 /
    // 25.4 is 1.00 inch.
    EXPECT_EQ(SizeText(1, 25.4), "Drawing size 1.00 in");
    ResetUnitSettings();
    FreeLanguageLibrary();
}

} // namespace
