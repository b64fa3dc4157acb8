// The cross-section model's initialiser and its browser: the layers and the origin mark made at
// project open, and the property rows of a clicked entity for each source it comes from.
#include "road/editor/tests/EditorProjectTest.h"

#include "platform/vcl/Registry.h"
#include "road/display/AnnotDisplayer.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/display/PropertyDisplay.h"
#include "road/editor/DesignProfiles.h"
#include "road/editor/TemplateElements.h"
#include "road/editor/XSBrowser.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/units/SysDat.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::string>;

// Replaces the property display with recorders, so a test compares the rows of a click as plain
// strings. The seams, the display and both libraries outlive a single test, which is why SetUp and
// TearDown each reset them.
class XSBrowserTest : public EditorProjectTest {
protected:
    void SetUp() override
    {
        // The base fixture runs first because XS() dereferences the cross-section model without a
        // check.
        EditorProjectTest::SetUp();
        // Libraries missing from the project are made in a folder of the test's own.
        TRegistry machine;
        machine.SetRootKey(HKEY_LOCAL_MACHINE);
        // A failed assertion here leaves SetUp at once; GoogleTest then skips the test body but
        // still runs TearDown.
        ASSERT_TRUE(machine.OpenKey(VesqorProductKey, true));
        machine.WriteString("LibraryDir", library.path());
        ResetTemplateLibrary();
        // Design libraries another test of the process loaded are forgotten: this one's come
        // from its own library folder.
        ResetDesignLibraries();
        XSBrowserSeams() = TXSBrowserSeams{};
        ResetPropertyDisplay();
        // A row is kept as "name value", or as the name alone when the value is empty: "Name:"
        // with "L01" gives "Name: L01", while an empty code gives "Code:" with no trailing space.
        // The third argument is ignored.
        PropertyDisplay().AddRow = [this](const std::string& n, const std::string& v, bool) {
            rows.push_back(v.empty() ? n : n + " " + v);
        };
        // Clears are counted as well, so a test can tell that a click with no rows still emptied
        // the display.
        PropertyDisplay().ClearRows = [this] {
            rows.clear();
            ++clears;
        };
        XS().FLayerManager->AddLayer("Test");
        // The records below are stored raw with a layer number of their own, so the number of this
        // layer is kept in set for them.
        XS().FLayerManager->SetCurrentLayer("Test", true);
        set = static_cast<std::int16_t>(XS().FLayerManager->CurrentLayerSet());
        TDQMModelConfiguration& c = *XS().Configuration();
        // The two kinds match the coordinates that Point fills: the offset in Coords[4] and the
        // height in Coords[2].
        c.XKind = 4;
        c.YKind = 2;
    }
    void TearDown() override
    {
        // The row recorders capture this fixture, so they have to be dropped before it is
        // destroyed.
        ResetPropertyDisplay();
        XSBrowserSeams() = TXSBrowserSeams{};
        ResetDesignLibraries();
        ResetTemplateLibrary();
        EditorProjectTest::TearDown();
    }
    static TDQM& XS() { return *ProgramModels().CrossSection; }
    // A point of the cross-section model at an offset and height.
    std::int32_t Point(double offset, double height, std::int32_t tag = 0)
    {
        TPointRecord p;
        TEntityManager::InitEntityRecord(p);
        p.H.Layer = set;
        p.H.OwnerTag = tag;
        // Coordinates left at NullValue are shown as an asterisk, hence the "North: *" and "East:
        // *" rows expected below.
        p.Coords[0] = p.Coords[1] = p.Coords[3] = NullValue;
        p.Coords[2] = height;
        p.Coords[4] = offset;
        std::int32_t id = 0;
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions need a function that
        // returns void.
        EXPECT_EQ(XS().FEntityManager->AddEntityRaw(ekPoint, &p, id), arStored);
        return id;
    }
    std::int32_t Line(double o1, double h1, double o2, double h2, std::int32_t tag)
    {
        TLineRecord l{};
        l.H.Layer = set;
        l.H.OwnerTag = tag;
        // The ends are stored first because the line refers to them by id. They keep tag 0, so the
        // source is carried by the line alone.
        l.Point1 = Point(o1, h1);
        l.Point2 = Point(o2, h2);
        std::int32_t id = 0;
        EXPECT_EQ(XS().FEntityManager->AddEntityRaw(ekLine, &l, id), arStored);
        // The id comes from the record itself, which starts zeroed, so this relies on AddEntityRaw
        // writing OwnId back.
        return l.OwnId;
    }
    Rows Browse(int kind, std::int32_t id)
    {
        // The position is fixed at (1.5, 2.5); it matters only to the natural section case, which
        // checks that it is passed on.
        EXPECT_TRUE(XSBrowse(XS(), kind, 0, id, 1.5, 2.5));
        return rows;
    }
    // The source goes in the top byte and the record number in the lower 24 bits: Tag(6, 3) is
    // 0x06000003. A record number of 2^24 or more would spill into the source.
    static std::int32_t Tag(int kind, std::int32_t record) { return kind << 24 | record; }
    // The geometry rows of a line from (-2, 100) to (3, 101): the grade, then both ends.
    static Rows LineGeometry()
    {
        // Point leaves PointClass as InitEntityRecord set it, so a fresh record gives the kind
        // name to expect for both ends.
        TPointRecord p;
        TEntityManager::InitEntityRecord(p);
        const std::string kind = "Point kind: " + TAnnotDisplayer::PointTypeName(p.PointClass);
        const auto end = [&](const char* label, const char* elevation, const char* offset) {
            return Rows{label, "Point", "North: *", "East: *", elevation, "Code:", kind, offset};
        };
        // The grade is rise over run: (101 - 100) / (3 - (-2)) = 0.2. It goes through the
        // program's own formatter, so the test does not fix the text format of a grade.
        return Join(Join({"Grade: " + FormatSideSlopeGrade(0.2)}, end("Left end:", "Elevation: 100.000 m", "Offset: -2.000 m")),
                    end("Right end:", "Elevation: 101.000 m", "Offset: 3.000 m"));
    }
    static Rows Join(Rows a, const Rows& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    suite_testing::TempDir library;
    Rows rows;
    int clears = 0;
    // Replaced in SetUp by the number of the "Test" layer.
    std::int16_t set = 1;
};

}  // namespace

// Checks the state that RDXSInitialise leaves in the model: hidden, unlisted layers, one point
// with four rays, and the browse and pick hooks.
TEST_F(XSBrowserTest, TheInitialiserMakesTheLayersAndTheOriginMark)
{
    TLayerManager& layers = *XS().FLayerManager;
    ASSERT_TRUE(RDXSInitialise());
    const std::vector<std::string> names = CrossSectionLayerNames();
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names[6], "Design");
    for (const std::string& n : names) {
        const int l = layers.IndexOfLayer(n);
        // Fatal, so that the index of a layer that was not found is never passed to the two
        // queries below.
        ASSERT_GT(l, 0) << n;
        EXPECT_FALSE(layers.IsLayerVisible(l)) << n;
        EXPECT_TRUE(layers.IsLayerUnlisted(l)) << n;
    }
    // The first cross-section layer is now the sole current one; the "Test" layer made current in
    // SetUp no longer is.
    EXPECT_EQ(layers.CurrentLayers(), std::vector<std::int16_t>{static_cast<std::int16_t>(layers.IndexOfLayer(names[0]))});
    TEntityManager& store = *XS().FEntityManager;
    EXPECT_EQ(store.Count(ekPoint), 1);
    EXPECT_EQ(store.Count(ekRay), 4);
    TRayRecord r{};
    // Entities are fetched by number counted from 1. With quarter turns starting at 0, ray n
    // points to (n - 1) * 90, so ray 2 gives 90 and ray 4 gives 270.
    store.GetEntity(ekRay, 2, &r);
    // Directions are bearings in degrees, as the displayer and the pick read them: the four quarters.
    const double second = r.Direction;
    EXPECT_EQ(second, 90.0);
    store.GetEntity(ekRay, 4, &r);
    const double fourth = r.Direction;
    EXPECT_EQ(fourth, 270.0);
    EXPECT_TRUE(static_cast<bool>(XS().FOnBrowse));
    ASSERT_TRUE(XS().FQuadTree);
    EXPECT_TRUE(static_cast<bool>(XS().FQuadTree->FPickTieBreak));
    EXPECT_TRUE(RDXSFinalise());
}

// Two points picked at the same distance: a road library point (source 4) takes the place of one
// that is not; between two library points, two other points, or a point and a line the first stays.
TEST_F(XSBrowserTest, APickTieTakesTheRoadLibraryPoint)
{
    ASSERT_TRUE(RDXSInitialise());
    // A reference to the hook inside the quad tree, not a copy, so it is used only before
    // RDXSFinalise.
    const auto& tie = XS().FQuadTree->FPickTieBreak;
    ASSERT_TRUE(static_cast<bool>(tie));
    // The hook is called directly with records that were never stored; they differ only in their
    // owner tag.
    const auto point = [](std::int32_t tag) {
        TPointRecord p;
        TEntityManager::InitEntityRecord(p);
        p.H.OwnerTag = tag;
        return p;
    };
    const TPointRecord plain = point(Tag(6, 3)), library = point(Tag(4, 1)), other = point(Tag(4, 2));
    TLineRecord line{};
    line.H.OwnerTag = Tag(4, 1);
    // The first pair is the pick held so far and the second the newcomer; true means that the
    // newcomer replaces it.
    EXPECT_TRUE(tie(ekPoint, &plain, ekPoint, &library));
    EXPECT_FALSE(tie(ekPoint, &library, ekPoint, &plain));
    EXPECT_FALSE(tie(ekPoint, &library, ekPoint, &other));
    EXPECT_FALSE(tie(ekPoint, &plain, ekPoint, &plain));
    // The line carries a source 4 tag too, so this shows that the entity kind counts and not the
    // tag alone.
    EXPECT_FALSE(tie(ekPoint, &plain, ekLine, &line));
    EXPECT_FALSE(tie(ekLine, &line, ekPoint, &library));
    EXPECT_TRUE(RDXSFinalise());
}

// Builds one template holding an element of each kind, then clicks a line tagged with each element
// in turn.
TEST_F(XSBrowserTest, TemplateElementsOfEachKind)
{
    ASSERT_TRUE(TemplateCreate("ROAD"));
    TemplateElementRecord s = MakeTemplateElement(TemplateKind::Start, "S01");
    SetTemplateText(s, TemplateField::SurfaceName, "KERB");
    SetTemplateFieldValue(s, "StartOffset", 2);
    SetTemplateFieldValue(s, "StartHeight", -0.5);
    // Only this start element names a surface. The elements inserted after it are still expected
    // to show "Surface: KERB".
    ASSERT_TRUE(TemplateInsertElement(0, true, true, false, s));
    TTemplateLastValues last;
    const TTemplateTextStyle style;
    struct Case {
        // A function and not a finished record, so each element is made when the loop reaches it,
        // with the last values as the earlier elements left them.
        std::function<TemplateElementRecord()> make;
        Rows rows;  // after the element, surface and name rows
    };
    const auto kind = [&](const std::string& name, int k, const std::function<void(TemplateElementRecord&)>& fill) {
        // The name, kind and fill function are copied because they end with this call; last and
        // style are shared by reference and live as long as the test.
        return [=, &last, &style] {
            TemplateElementRecord r = NewTemplateElement(name);
            ChangeTemplateElementKind(r, k, last, style);
            fill(r);
            return r;
        };
    };
    const std::vector<Case> cases = {
        {kind("L01", 3, [](TemplateElementRecord& r) {
             // Numbers given here come back formatted: the offset 3.5 is expected as "3.500 m".
             // Widening is not set and is expected as "No".
             SetTemplateFieldValue(r, "GOGrade", -0.02);
             SetTemplateFieldValue(r, "GOOffset", 3.5);
             SetTemplateFieldValue(r, "GOApplySuper", 1);
         }),
         {"Element: design line", "Surface: KERB", "Name: L01", "Method: cross fall/Offset",
          "Cross fall: " + FormatSideSlopeGrade(-0.02), "Offset: 3.500 m", "Apply superelevation: Yes",
          "Apply widening: No"}},
        {kind("C01", 4, [&](TemplateElementRecord& r) { ChangeTemplateLineMethod(r, 8, last.line); }),
         {"Element: construction line", "Surface: KERB", "Name: C01", "Method: template intersection", "Grade: any",
          "Apply superelevation: No"}},
        {kind("P01", 5, [](TemplateElementRecord& r) { SetTemplateFieldText(r, "DPDesignPoint", "EDGE"); }),
         {"Element: Code", "Surface: KERB", "Name: P01", "Code: EDGE"}},
        {kind("B01", 6, [](TemplateElementRecord& r) {
             SetTemplateFieldValue(r, "CutGrade", 1.5);
             SetTemplateFieldValue(r, "FillGrade", 2);
             SetTemplateFieldText(r, "BatterStart", "TOP");
             SetTemplateFieldValue(r, "BatterDitchWidth", 0.5);
         }),
         {"Element: side slope", "Surface: KERB", "Name: B01", "Cut slope: " + FormatSideSlopeGrade(1.5),
          "Fill slope: " + FormatSideSlopeGrade(2), "Ditch width: 0.500 m", "Code: TOP"}},
        {kind("D01", 7, [](TemplateElementRecord& r) { SetTemplateFieldText(r, "TestValue", "OFFSET > 1"); }),
         {"Element: decision", "Surface: KERB", "Name: D01", "Test: OFFSET > 1"}},
        {kind("G01", 8, [](TemplateElementRecord& r) { SetTemplateFieldText(r, "GoToElement", "L01"); }),
         {"Element: go to", "Surface: KERB", "Name: G01", "Go to element: L01"}},
        {kind("H01", 9, [](TemplateElementRecord& r) { SetTemplateFieldText(r, "ChainTemplate", "RAMP"); }),
         {"Element: chain", "Surface: KERB", "Name: H01", "Chain template: RAMP"}},
        {kind("T01", 10, [](TemplateElementRecord& r) { SetTemplateFieldText(r, "TextValue", "CL"); }),
         {"Element: text", "Surface: KERB", "Name: T01", "Text: CL"}},
    };
    // Each element is inserted after the one before it, starting from the surface start, so the
    // template keeps the order of the table.
    std::int32_t after = s.number;
    for (const Case& c : cases) {
        TemplateElementRecord r = c.make();
        // Fatal, because the number in r is used next as the record part of the tag.
        ASSERT_TRUE(TemplateInsertElement(after, true, true, false, r));
        // A line of the template drawing tagged with the element.
        const std::int32_t line = Line(-2, 100, 3, 101, Tag(6, r.number));
        // The line is the same as in LineGeometry, yet no grade or end rows are expected: a
        // template element shows its own fields in place of the geometry.
        EXPECT_EQ(Browse(ekLine, line), c.rows) << TemplateRecordName(r);
        after = r.number;
    }
    // The start of the surface: by offset and height difference.
    const std::int32_t p = Point(2, -0.5, Tag(6, s.number));
    // The values equal StartOffset 2 and StartHeight -0.5 set above, and here the offset and
    // elevation rows do appear.
    EXPECT_EQ(Browse(ekPoint, p), (Rows{"Element: surface", "Surface: KERB", "Name: S01", "Start of the surface:",
                                        "Elevation: -0.500 m", "Offset: 2.000 m"}));
    // A record that cannot be read leaves its rows out.
    EXPECT_EQ(Browse(ekLine, Line(0, 0, 1, 1, Tag(6, 999))), Rows{});
}

// Takes the remaining sources one by one: design surface (3), design profile (5), natural section
// (1) and string (7).
TEST_F(XSBrowserTest, SurfacesProfilesSectionsAndStrings)
{
    // A design surface: in skin mode its label alone, then the geometry.
    RoadDataSeams().SkinMode = [] { return true; };
    const std::int32_t line = Line(-2, 100, 3, 101, Tag(3, 1));
    EXPECT_EQ(Browse(ekLine, line), Join({"Type Design surface:"}, LineGeometry()));
    // Neither SetUp nor TearDown of this fixture touches this seam, so it is put back at once and
    // the cases below run without skin mode.
    RoadDataSeams().SkinMode = nullptr;

    // A design profile of the library.
    TDesignProfileRecord header{}, kerb{};
    const std::int16_t type = DesignProfileFileType, count = 1;
    // The header holds the file type in bytes 0 and 1 and the record count in bytes 2 and 3.
    std::memcpy(header.data(), &type, 2);
    std::memcpy(header.data() + 2, &count, 2);
    // The name is a length byte followed by its characters: 4, then "Kerb".
    kerb[0] = 4;
    std::memcpy(kerb.data() + 1, "Kerb", 4);
    // The header comes first, so the profile that follows it is record 1, the number used in
    // Tag(5, 1).
    dir.write("DEPROF01.DAT", std::string(reinterpret_cast<const char*>(header.data()), header.size()) +
                                  std::string(reinterpret_cast<const char*>(kerb.data()), kerb.size()));
    EXPECT_EQ(Browse(ekLine, Line(-2, 100, 3, 101, Tag(5, 1))), Join({"Design profile:", "Kerb"}, LineGeometry()));

    // A natural section: its own display, at the clicked position.
    std::vector<std::string> shown;
    XSBrowserSeams().ShowNatSection = [&](std::int32_t source, double x, double y) {
        shown.push_back(std::to_string(source) + " " + std::to_string(x) + " " + std::to_string(y));
    };
    EXPECT_EQ(Browse(ekLine, Line(-2, 100, 3, 101, Tag(1, 7))), Rows{});
    // The source is the record part of Tag(1, 7), without the top byte. std::to_string writes six
    // decimals, so 1.5 becomes "1.500000".
    EXPECT_EQ(shown, std::vector<std::string>{"7 1.500000 2.500000"});

    // A named string of the road.
    const char name[] = "Main";
    StringEntry(2).name[0] = 4;
    // Four characters are copied, without the terminator, since the length byte already gives the
    // end.
    std::memcpy(StringEntry(2).name + 1, name, 4);
    const std::int32_t p = Point(-2, 100, Tag(7, 2));
    TPointRecord r;
    // The stored point is read back so that the expected kind name comes from its actual class.
    XS().FEntityManager->GetPointRecord(p, r);
    EXPECT_EQ(Browse(ekPoint, p),
              (Rows{"Type Alignment:", "Alignment: Main", "Point", "North: *", "East: *", "Elevation: 100.000 m", "Code:",
                    "Point kind: " + TAnnotDisplayer::PointTypeName(r.PointClass), "Offset: -2.000 m"}));

    // Nothing pressed: the rows are cleared and none shown.
    const int before = clears;
    EXPECT_EQ(Browse(ekNone, 0), Rows{});
    // The count shows that the display was cleared exactly once by this click.
    EXPECT_EQ(clears, before + 1);
}

TEST_F(XSBrowserTest, AVerticalLineShowsTheVerticalGradeText)
{
    // Both ends share offset 2, so the run is 0 and no ratio exists. The order of the ends decides
    // the text: 100 to 103 rises, 103 to 100 falls.
    const std::int32_t up = Line(2, 100, 2, 103, Tag(3, 1));
    const std::int32_t down = Line(2, 103, 2, 100, Tag(3, 1));
    // Without skin mode the grade is the first row. at() throws on an empty list, where an index
    // would be undefined.
    EXPECT_EQ(Browse(ekLine, up).at(0), "Grade: vertical (rise)");
    EXPECT_EQ(Browse(ekLine, down).at(0), "Grade: vertical (fall)");
}
