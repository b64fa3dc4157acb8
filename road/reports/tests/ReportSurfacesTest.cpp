// The natural surfaces and materials of the report columns: the surface to material map, the
// reference texts of a surface and the material codes.
#include "road/reports/ReportGen.h"

#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/tests/RoadUnitsTest.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace report_surfaces_test {

// Sets up road 4 with four natural surfaces and a library of three materials, both packed into
// binary files by a Python script. The tests then go from a surface number to its material's
// position in the library and on to a code.
class ReportSurfacesTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        // The seams are reset before ProjectFolder is set below; the other order would drop the
        // folder again.
        RoadDataSeams() = TRoadDataSeams{};
        ResetRoadContext();
        ResetDesignLibraries();
        ResetNatSurfaces();
        ClearSearchFolders();
        SetSearchFolder(1, dir.path() + "/");
        RoadDataSeams().ProjectFolder = [this] { return dir.path() + "/"; };
        SetRoadDataDir(dir.path());
        SetCurrentRoadIndex(4);
        // Surfaces 2 "Top soil" (material "Earth"), 5 "Rock" ("rock"), 1 "Clay" (no material known)
        // and 7 with a name of 40 characters; the library holds Topsoil, Rock and EARTH.
        Pack("NATSU", "NATSU004", R"([
         {"type": "header", "version": 5, "count": 4},
         {"type": "surface", "name": "Top soil", "number": 2, "place": 1, "material": "Earth", "definitions": 0},
         {"type": "surface", "name": "Rock", "number": 5, "place": 2, "material": "rock", "definitions": 0},
         {"type": "surface", "name": "Clay", "number": 1, "place": 3, "material": "Loam", "definitions": 0},
         {"type": "surface", "name": "A surface name of thirty-four chars", "number": 7, "place": 4,
          "definitions": 0}])");
        // The order of the items fixes their positions, counted from 1: Topsoil 1, Rock 2, EARTH
        // 3.
        Pack("MATLIB", "matlib01.dat", R"([{"type":"header","version":3},
             {"type":"item","name":"Topsoil"}, {"type":"item","name":"Rock"}, {"type":"item","name":"EARTH"}])");
    }
    void TearDown() override
    {
        ResetNatSurfaces();
        ResetDesignLibraries();
        ClearSearchFolders();
        ResetRoadContext();
        // The ProjectFolder function refers to this fixture, so it is removed before the fixture
        // is destroyed.
        RoadDataSeams() = TRoadDataSeams{};
        RoadUnitsTest::TearDown();
    }
    // The script's path is relative, so the tests must run from a directory where it resolves. A
    // failed assertion leaves only this helper, but as it happens within SetUp the test body is
    // not run.
    void Pack(const std::string& kind, const std::string& file, const std::string& records)
    {
        const std::string in = dir.write("records.json", records);
        const std::string command = "/usr/bin/python3 ../roaddata/tests/tools/roadfiles.py pack " + kind + " '" +
                                    dir.file(file) + "' < '" + in + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    suite_testing::TempDir dir;
};

TEST_F(ReportSurfacesTest, SurfacesMapToTheirMaterialsByName)
{
    TSurfaceMaterialMap map;
    // Starts with a value that is no expected result: surfaces without a known material must be
    // set to 0, not left as they were.
    map.fill(9);
    MapSurfacesToMaterials(map);
    TSurfaceMaterialMap expected{};
    expected[2] = 3;  // "Earth" is the library's third, compared upper-cased
    expected[5] = 2;
    EXPECT_EQ(map, expected);

    TMaterialCodeTable codes{};
    codes[2] = 40;
    codes[3] = 41;
    struct Case {
        int surface, code;
    } cases[] = {{2, 41}, {5, 40}, {1, 0}, {7, 0}, {0, 0}, {21, 0}, {-1, 0}};
    // Surface 2 maps to material 3 and so to code 41. Surfaces 1 and 7 have no material in the
    // map, and 0, 21 and -1 must give 0 as well.
    for (const Case& c : cases)
        EXPECT_EQ(SurfaceMaterialCode(c.surface, map, codes), c.code) << c.surface;
    // A position beyond the code table gives no code.
    map[1] = 200;
    EXPECT_EQ(SurfaceMaterialCode(1, map, codes), 0);
}

// Kind 0 asks for the name, 1 for the number and 2 for the material as the surface spells it,
// "Earth" and not the library's "EARTH". An unknown surface gives an empty text, even for its
// number.
TEST_F(ReportSurfacesTest, ReferenceTextsOfASurface)
{
    struct Case {
        int value, kind;
        const char* text;
    } cases[] = {{2, 0, "Top soil"}, {2, 1, "2"}, {2, 2, "Earth"}, {7, 0, "A surface name of thirty-four chars"},
                 {7, 2, ""}, {3, 0, ""}, {3, 1, ""}, {0, 1, ""}, {25, 0, ""}};
    // Names are cut to 34 characters: surface 7 has 35, so its text ends in "char".
    for (const Case& c : cases)
        EXPECT_EQ(SurfaceRefText(c.value, c.kind), std::string(c.text).substr(0, 34)) << c.value << " " << c.kind;

    // Two bytes more than are cleared, to show that the call stops after byte 23.
    std::uint8_t record[26];
    std::fill(std::begin(record), std::end(record), 0xAB);
    ClearTwentyFourBytes(record);
    EXPECT_EQ(std::count(std::begin(record), std::end(record), 0), 24);
    EXPECT_EQ(record[24], 0xAB);
}

}  // namespace report_surfaces_test
