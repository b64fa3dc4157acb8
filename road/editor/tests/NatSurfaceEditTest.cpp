// The working natural surface definition and the terrain surfaces of the project folder.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/editor/NatSurfaceEdit.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/RoadGeometry.h"

#include <algorithm>
#include <cstring>

namespace {

class NatSurfaceEdit : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        ASSERT_TRUE(RDEDInitialise());
        SetCurrentRoadIndex(1);
        SetRoadDataDir(folder);
    }
    static void StoredSurface(const std::string& name, int place)
    {
        TNatSurfaceRecord r;
        std::memset(&r, 0, sizeof r);
        SetNatSurfaceRecordName(r, name);
        r.place = static_cast<std::uint8_t>(place);
        TNatSurfaceDefinition d;
        std::memset(&d, 0, sizeof d);
        d.kind = 3;
        ASSERT_TRUE(AddNatSurface(r, {d}));
    }
};

TEST_F(NatSurfaceEdit, ANewDefinitionAndItsChecks)
{
    ResetNaturalSurface();
    TWorkingNatSurface& w = WorkingNatSurface();
    EXPECT_EQ(w.number, 255);
    EXPECT_EQ(w.priority, 1);
    EXPECT_EQ(w.state, 7);
    ASSERT_EQ(w.parts.size(), 1u);
    EXPECT_EQ(w.parts[0].kind, 0);

    StoredSurface("Ground", 1);
    StoredSurface("Rock", 2);
    std::vector<std::string> reported;
    RoadDataSeams().ShowError = [&](const std::string& text) { reported.push_back(text); };
    struct Case {
        const char* what;
        std::string name, surface;
        int priority;
        std::vector<TNatSurfacePart> parts;
        bool result;
        int error;  // 0: none
    } cases[] = {
        {"no name", "", "DTM", 1, {{}}, true, 18},
        {"no surface", "Top", "", 1, {{}}, true, 15},
        {"priority 0", "Top", "DTM", 0, {{}}, true, 19},
        {"priority past the count", "Top", "DTM", 4, {{}}, true, 19},
        {"priority 1 with two parts", "Top", "DTM", 1, {{}, {}}, true, 107},
        {"surface file part without its values", "Top", "DTM", 2, {{2, "LIDAR", 1, 1e308, 0}}, false, 110},
        {"a part naming itself", "Top", "DTM", 2, {{1, "Top", 1e308, 1e308, 0}}, true, 28},
        {"a natural surface part at priority 1", "Top", "DTM", 1, {{1, "Rock", 1e308, 1e308, 0}}, false, 116},
        {"a good definition", "Top", "DTM", 2, {{2, "LIDAR", 1, 2, 0}}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reported.clear();
        w.name = c.name;
        w.surfaceName = c.surface;
        w.priority = c.priority;
        w.parts = c.parts;
        EXPECT_EQ(ValidateNaturalSurface(), c.result);
        EXPECT_EQ(reported.size(), c.error ? 1u : 0u);
    }
    // The offset of a part naming a stored definition takes its sign from the priorities.
    w.name = "Top";
    w.surfaceName = "DTM";
    w.priority = 2;
    w.parts = {{1, "Ground", 1e308, 1e308, 2.5}, {1, "Rock", 1e308, 1e308, -2.5}};
    EXPECT_TRUE(ValidateNaturalSurface());
    EXPECT_EQ(w.parts[0].offset, -2.5);  // Ground's priority 1 is smaller
    EXPECT_EQ(w.parts[1].offset, 2.5);   // Rock's priority 2 is equal
    // A name written with underscores for its blanks names the stored definition too.
    StoredSurface("Base course", 3);
    w.parts = {{1, "BASE_COURSE", 1e308, 1e308, -2.5}};
    EXPECT_TRUE(ValidateNaturalSurface());
    EXPECT_EQ(w.parts[0].offset, 2.5);  // Base course's priority 3 is larger
    // A part naming no stored definition keeps its offset as it is.
    w.parts = {{1, "Nowhere", 1e308, 1e308, -2.5}};
    EXPECT_TRUE(ValidateNaturalSurface());
    EXPECT_EQ(w.parts[0].offset, -2.5);
}

TEST_F(NatSurfaceEdit, TheWorkingDefinitionStored)
{
    StoredSurface("Ground", 1);
    std::vector<std::string> reported;
    RoadDataSeams().ShowError = [&](const std::string& text) { reported.push_back(text); };
    const auto count = [] {
        TNatSurfHeader h;
        return GetNatSurfHeader(h) ? +h.count : -1;
    };
    TWorkingNatSurface& w = WorkingNatSurface();
    SetSurfaceDefinitionChanged(false);

    // Without a name nothing is stored, and that is no failure.
    w = TWorkingNatSurface{};
    w.surfaceName = "DTM";
    w.parts.assign(1, TNatSurfacePart{});
    EXPECT_TRUE(StoreNaturalSurface(true));
    EXPECT_EQ(count(), 1);
    EXPECT_FALSE(SurfaceDefinitionChanged());

    // A refused part stores nothing.
    w.name = "Sub";
    w.priority = 2;
    w.parts = {{2, "LIDAR", 1, 1e308, 0}};
    EXPECT_FALSE(StoreNaturalSurface(true));
    EXPECT_EQ(count(), 1);
    EXPECT_FALSE(SurfaceDefinitionChanged());

    // A new definition on another surface: its offset signed by the priorities.
    w.parts = {{1, "Ground", 1e308, 1e308, 2.5}};
    ASSERT_TRUE(StoreNaturalSurface(true));
    EXPECT_TRUE(SurfaceDefinitionChanged());
    ASSERT_EQ(count(), 2);
    const int sub = NatSurfaceNumber("Sub");
    ASSERT_GE(sub, 1);
    ASSERT_LE(sub, NatSurfaceMax);
    EXPECT_EQ(NatSurfacePlace(sub), 2);
    std::vector<TNatSurfaceDefinition> defs = ReadNatSurfaceDefinitions(sub);
    ASSERT_EQ(defs.size(), 1u);
    const auto* b = reinterpret_cast<const std::uint8_t*>(&defs[0]);
    EXPECT_EQ(+defs[0].kind, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 10), b[9]), "Ground");
    double offset;
    std::memcpy(&offset, b + 44, sizeof offset);
    EXPECT_EQ(offset, -2.5);

    // The existing definition stored again keeps its stored name; the working copy keeps its own.
    TNatSurfaceRecord r;
    ASSERT_TRUE(ReadNatSurface(sub, r));
    w.number = r.number;
    w.name = "Renamed";
    w.parts = {{2, "LIDAR", 0.002, 0.003, 0}};
    SetSurfaceDefinitionChanged(false);
    ASSERT_TRUE(StoreNaturalSurface(false));
    EXPECT_TRUE(SurfaceDefinitionChanged());
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(NatSurfaceName(sub), "Sub");
    EXPECT_EQ(NatSurfaceNumber("Renamed"), NatSurfaceUnused);
    EXPECT_EQ(w.name, "Renamed");
    defs = ReadNatSurfaceDefinitions(sub);
    ASSERT_EQ(defs.size(), 1u);
    const double v1 = defs[0].value1, v2 = defs[0].value2;
    EXPECT_EQ(+defs[0].kind, 3);
    EXPECT_EQ(v1, 0.002);
    EXPECT_EQ(v2, 0.003);

    // An existing definition no longer stored: nothing to store.
    ASSERT_TRUE(DeleteNatSurface(sub));
    SetSurfaceDefinitionChanged(false);
    EXPECT_TRUE(StoreNaturalSurface(false));
    EXPECT_EQ(count(), 1);
    EXPECT_FALSE(SurfaceDefinitionChanged());
    EXPECT_TRUE(reported.size() == 1u) << reported.size();  // the refused part's error only
}

// The current stored definition comes back with its parts, and stored again unchanged it passes
// its own checks.
TEST_F(NatSurfaceEdit, TheCurrentDefinitionIsReadWithItsParts)
{
    StoredSurface("Ground", 1);
    TWorkingNatSurface& w = WorkingNatSurface();
    w = TWorkingNatSurface{};
    w.name = "Sub";
    w.surfaceName = "DTM";
    w.priority = 2;
    w.parts = {{1, "Ground", 1e308, 1e308, -1.25}};
    ASSERT_TRUE(StoreNaturalSurface(true));

    ASSERT_TRUE(FindNatSurface("Sub"));
    ResetNaturalSurface();
    EXPECT_EQ(w.name, "Sub");
    EXPECT_EQ(w.surfaceName, "Sub");
    EXPECT_EQ(w.priority, 2);
    EXPECT_EQ(w.number, NatSurfaceNumber("Sub"));
    ASSERT_EQ(w.parts.size(), 1u);
    EXPECT_EQ(w.parts[0].kind, 1);
    EXPECT_EQ(w.parts[0].name, "Ground");
    EXPECT_EQ(w.parts[0].offset, -1.25);

    // A definition on the terrain model: a surface file part of its two values.
    ASSERT_TRUE(FindNatSurface("Ground"));
    ResetNaturalSurface();
    EXPECT_EQ(w.name, "Ground");
    EXPECT_EQ(w.priority, 1);
    ASSERT_EQ(w.parts.size(), 1u);
    EXPECT_EQ(w.parts[0].kind, 2);
    EXPECT_EQ(w.parts[0].value1, 0);
    EXPECT_EQ(w.parts[0].value2, 0);
    std::vector<std::string> reported;
    RoadDataSeams().ShowError = [&](const std::string& text) { reported.push_back(text); };
    EXPECT_TRUE(ValidateNaturalSurface());
    EXPECT_TRUE(reported.empty()) << reported.front();
    EXPECT_TRUE(StoreNaturalSurface(false));
    EXPECT_EQ(NatSurfaceName(w.number), "Ground");
}

TEST_F(NatSurfaceEdit, TheSurfaceListOfTheProjectFolder)
{
    dir.write("SPARM001", "[Header]\nSurfaceName=  Ground 2019 \n");
    dir.write("SPARM002", "[Header]\nSurfaceName=Lidar\n");
    std::vector<std::string> list;
    FillSurfaceList(list, true, false);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], LoadLangString(23187));
    std::sort(list.begin() + 1, list.end());
    EXPECT_EQ(list[1], "Ground 2019");
    EXPECT_EQ(list[2], "Lidar");
    FillSurfaceList(list, false, true);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_FALSE(SurfaceDefinitionChanged());
    // The New Road dialog offers them after its first item.
    TNewRoadForm form(nullptr);
    form.FormShow(nullptr);
    EXPECT_EQ(form.DTMSurfaceList->Items.Count(), 3);
}

}  // namespace
