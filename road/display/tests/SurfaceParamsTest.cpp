// Surface parameter files: the ini reals, the cache, the surfaces of a folder and new suffixes.
#include "DisplayTest.h"
#include "platform/mfc/Prompter.h"
#include "road/display/SurfaceParams.h"
#include "testing/TempDir.h"
#include "testing/TestLocales.h"

#include <clocale>
#include <cstring>
#include <fstream>
#include <map>

namespace {

// Writes small SPARM and COORD files into a temporary folder and checks what the surface parameter
// code reads back from them. The Surface helper builds the files, which the tests then reach by
// folder and three-digit suffix or through the project directory. Loaded parameters stay in a
// cache that outlives a test, so set-up and tear-down both forget it. The remaining tests cover
// reals in an ini file, the listing and name search of a folder, and the choice of the next
// suffix.
class SurfaceParams : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ForgetSurfaceParams();
        folder = dir.path() + "/";
        // NewSurfaceSuffix takes no folder argument, so the project directory has to point at the
        // temporary folder.
        SetProjectDirs(dir.path(), "", "", "", "");
    }
    void TearDown() override
    {
        ForgetSurfaceParams();
        SetProjectDirs("", "", "", "", "");
        DisplayTest::TearDown();
    }
    // With points below 0 no COORD file is written, which differs from a COORD file that holds a
    // count of 0.
    void Surface(const std::string& suffix, const std::string& name, const std::string& parameters = "",
                 int points = -1)
    {
        dir.write("SPARM" + suffix, "[Header]\nVersion=2\nSurfaceName=" + name + "\n[Parameters]\n" + parameters);
        if (points >= 0) {
            std::string record(33, '\0');
            // The count goes low byte first into bytes 31 and 32: 1234 is 0x04D2, stored as D2 04.
            // Just one filler record follows whatever the count, so the expected number can come
            // only from this header.
            record[31] = static_cast<char>(points & 0xFF);
            record[32] = static_cast<char>(points >> 8);
            // The terrain model link writes COORD; a file copied in lower case counts the same.
            dir.write((lowerCaseCoord ? "coord" : "COORD") + suffix, record + std::string(33, 'x'));
        }
    }
    suite_testing::TempDir dir;
    std::string folder;
    bool lowerCaseCoord = false;
};

TEST_F(SurfaceParams, ParametersWithTheirDefaultsAndTheCache)
{
    // The reads are counted for the whole process (the tests before this one read surfaces too).
    const int before = SurfaceParamsReads();
    Surface("001", "Ground", "ShowTriangles=0\nTrianglePenColour=70000\nMajorInterval=?\nMinorInterval=0.25\n"
                             "MinorLineStyle=3\nBillowRate=x\nMaxContourLevel=\n");
    // Only the first three characters of the suffix count: the header read of "001" below is
    // served by this same load.
    ASSERT_TRUE(LoadSurfaceParams(folder, "001extra"));
    TSurfaceParamsRec p{};
    GetSurfaceParams(p);
    EXPECT_EQ(0, p.ShowTriangles);
    // 70000 - 65536 leaves 4464. The unary plus passes a copy of the value, so the macro binds no
    // reference to a field that may be unaligned.
    EXPECT_EQ(static_cast<std::int16_t>(70000), +p.TrianglePenColour);  // kept in 16 bits
    EXPECT_EQ(SurfaceNullReal, +p.MajorInterval);
    EXPECT_EQ(0.25, +p.MinorInterval);
    EXPECT_EQ(3, p.MinorLineStyle);
    EXPECT_EQ(0.7, +p.BillowRate);
    EXPECT_EQ(SurfaceNullReal, +p.MaxContourLevel);
    EXPECT_EQ(SurfaceNullReal, +p.MinContourLevel);
    EXPECT_EQ(1, p.ShowContours);
    EXPECT_EQ(9, +p.MajorPosPenColour);
    EXPECT_EQ(12, +p.MinorNegPenColour);
    EXPECT_EQ(0, p.Reserved0[0] | p.Reserved59[3]);
    TSurfaceHeaderRec h{};
    ASSERT_TRUE(GetSurfaceHeader(folder, "001", h));
    EXPECT_EQ(2, +h.Version);
    // The name is length-prefixed: byte 0 holds 6 and the characters start at byte 1, with no
    // reliance on a terminator.
    EXPECT_EQ(6, h.SurfaceName[0]);
    EXPECT_EQ(0, std::memcmp(h.SurfaceName + 1, "Ground", 6));
    EXPECT_EQ(before + 1, SurfaceParamsReads());  // the second load came from the cache

    // A missing file keeps the cache; a changed file is read again once forgotten.
    EXPECT_FALSE(LoadSurfaceParams(folder, "002"));
    EXPECT_FALSE(GetSurfaceHeader(folder, "002", h));
    GetSurfaceParams(p);
    EXPECT_EQ(0.25, +p.MinorInterval);
    Surface("001", "Ground", "");
    // This succeeds without looking at the rewritten file, so the old 0.25 is still returned.
    ASSERT_TRUE(LoadSurfaceParams(folder, "001"));
    GetSurfaceParams(p);
    EXPECT_EQ(0.25, +p.MinorInterval);
    ForgetSurfaceParams();
    ASSERT_TRUE(LoadSurfaceParams(folder, "001"));
    GetSurfaceParams(p);
    // An absent interval key gives -1.0, while the "?" in the first version of the file gave
    // SurfaceNullReal.
    EXPECT_EQ(-1.0, +p.MajorInterval);
    EXPECT_EQ(-1.0, +p.MinorInterval);
    EXPECT_EQ(1, p.ShowTriangles);
    EXPECT_EQ(before + 2, SurfaceParamsReads());
}

TEST_F(SurfaceParams, RealsAreWrittenWithAPointInADecimalCommaLocale)
{
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const bool comma = suite_testing::SetBuiltLocale(LC_NUMERIC, "de_DE.UTF-8");
    TMyIniFile ini(dir.file("test.ini"));
    ini.WriteFloat("S", "a", 1234.5);
    ini.WriteFloat("S", "null", SurfaceNullReal);
    ini.WriteFloat("S", "small", -0.000125);
    // Text and value are both fetched while the comma locale is set; the locale is restored before
    // anything is checked.
    const std::string a = ini.ReadString("S", "a", "");
    const double back = ini.ReadFloat("S", "a", 0);
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_TRUE(comma) << "the build's decimal-comma locale is missing";
    EXPECT_EQ("1234.5", a);
    EXPECT_EQ(1234.5, back);
    EXPECT_EQ("?", ini.ReadString("S", "null", ""));
    EXPECT_EQ(SurfaceNullReal, ini.ReadFloat("S", "null", 0));
    EXPECT_EQ(-0.000125, ini.ReadFloat("S", "small", 0));
    EXPECT_EQ(5.0, ini.ReadFloat("S", "missing", 5.0));
    ini.WriteString("S", "comma", "1,5");
    // A comma is not accepted as a decimal sign, and "1,5" is not cut to 1 either: the default
    // comes back.
    EXPECT_EQ(5.0, ini.ReadFloat("S", "comma", 5.0));
}

TEST_F(SurfaceParams, SurfacesOfAFolderByName)
{
    Surface("001", "GROUND", "", 1234);
    Surface("007", "Design top", "", -1);
    lowerCaseCoord = true;
    Surface("003", "Copied", "", 77);
    dir.write("SPARM001.bak", "[Header]\nSurfaceName=Old\n");
    // Bytes 31 and 32 are both 5 here and would read as 1285 points if the first byte were
    // ignored. With no SPARM002 beside it, the surface is not listed either.
    dir.write("coord002", std::string("\x01") + std::string(40, '\x05'));
    std::map<std::string, std::pair<std::string, int>> found;
    TSurfaceSearch search;
    bool first = true;
    std::string suffix, name;
    int points = -1;
    while (NextSurface(folder, suffix, name, search, first, points)) found[suffix] = {name, points};
    EXPECT_FALSE(first);
    EXPECT_EQ((std::map<std::string, std::pair<std::string, int>>{{"001", {"GROUND", 1234}}, {"003", {"Copied", 77}}, {"007", {"Design top", 0}}}),
              found);
    EXPECT_EQ(0, SurfacePointCount(folder, "002"));  // the header's first byte is not 0
    EXPECT_EQ(0, SurfacePointCount(folder, "009"));

    ASSERT_TRUE(FindSurfaceByName(folder, "Ground", suffix));
    EXPECT_EQ("001", suffix);
    TSurfaceHeaderRec h{};
    GetSurfaceHeader(folder, "001", h);
    EXPECT_EQ(6, h.SurfaceName[0]);
    EXPECT_TRUE(FindSurfaceByName(folder, "DESIGN TOP", suffix));
    EXPECT_EQ("007", suffix);
    EXPECT_FALSE(FindSurfaceByName(folder, "Nothing", suffix));
}

TEST_F(SurfaceParams, NewSuffixes)
{
    std::string suffix;
    ASSERT_TRUE(NewSurfaceSuffix(suffix));
    EXPECT_EQ("001", suffix);
    dir.write("coord001", "x");
    dir.write("SPARM007", "x");
    dir.write("SPARMabc", "x");
    dir.write("COORD012.bak", "x");
    // The highest valid suffix is 007, so 008 follows. SPARM and COORD names both count; "abc" and
    // the .bak file do not, or the answer would be 013.
    ASSERT_TRUE(NewSurfaceSuffix(suffix));
    EXPECT_EQ("008", suffix);
    // With 999 taken, the lowest free suffix; with none free, a message and no suffix.
    dir.write("SPARM999", "x");
    ASSERT_TRUE(NewSurfaceSuffix(suffix));
    EXPECT_EQ("002", suffix);
    // Adding 1000 and dropping the first digit pads with zeros: 1007 becomes "007".
    for (int i = 1; i <= 999; ++i) dir.write("coord" + std::to_string(1000 + i).substr(1), "x");
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    suffix = "unchanged";
    EXPECT_FALSE(NewSurfaceSuffix(suffix));
    EXPECT_EQ("unchanged", suffix);
    EXPECT_EQ(LoadLangString(56630), prompter.LastText());
}

}  // namespace
