// Planform files: the value grammars, numbered keys, wrapping into the page, fonts, and finding a
// planform for a project that names none.
#include "desktop/plot/tPlanformFile.h"
#include "engine/base/tOSDirectory.h"
#include "engine/settings/tAppConfig.h"
#include "base/graphics/tFontDescription.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

namespace planform_test {

// Gives each test its own temporary system folder and an empty registry store, so planforms and
// settings from one test cannot reach another. It also checks that reading planforms leaves the
// process's current folder alone.
class PlanformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::RegistryStore::erase();
        // The system folder is a sibling of the path given here, which is why system() adds
        // "/System" to the temporary folder itself.
        tOSDirectory::Initialise(tString((dir.path() + "/brannock").c_str()));
        std::filesystem::create_directories(system());
        startFolder = std::filesystem::current_path();
    }
    void TearDown() override
    {
        EXPECT_EQ(std::filesystem::current_path(), startFolder) << "the current folder must not change";
        tOSDirectory::Reset();
        win::RegistryStore::erase();
    }
    std::string system() const { return dir.path() + "/System"; }
    std::string Write(const std::string& name, const std::string& body, const std::string& folder = "")
    {
        const std::string path = (folder.empty() ? system() : folder) + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // Binary mode keeps the line ends as written; the tests use both "\r\n" and "\n".
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(body.data(), 1, body.size(), f);
        std::fclose(f);
        return path;
    }
    // Writes a planform with a single entry of interest and opens it by its bare name. The Name
    // key is needed because a planform without one is refused.
    tPlanformFile Open(const std::string& section, const std::string& key, const std::string& value)
    {
        const std::string entry = key + "=" + value + "\r\n";
        // An entry for the Planform section joins the section already there, so the file does not
        // hold two sections of the same name.
        Write("case.frm", section == "Planform" ? "[Planform]\r\nName=Case\r\n" + entry
                                                : "[Planform]\r\nName=Case\r\n[" + section + "]\r\n" + entry);
        tPlanformFile file;
        EXPECT_TRUE(file.Open("case.frm"));
        return file;
    }

    suite_testing::TempDir dir;
    std::filesystem::path startFolder;
};

// Plain pairs can be compared and printed by EXPECT_EQ.
std::vector<std::pair<double, double>> Pairs(const std::vector<t2DCoord>& points)
{
    std::vector<std::pair<double, double>> out;
    for (const t2DCoord& p : points) out.emplace_back(p.X(), p.Y());
    return out;
}

// A colon separates polylines, and each is closed on reading, so the two points of the third case
// give a count of 3. One piece of text outside the grammar rejects the whole value, including the
// points before it.
TEST_F(PlanformTest, ClipPolylinesGrammar)
{
    struct Case {
        const char* value;
        bool ok;
        std::vector<int> counts;
        std::vector<std::pair<double, double>> points;
    };
    const Case cases[] = {
        // Two polylines, each closed by repeating its first point.
        {"(0,0)(100,0)(100,50):(10,10)(20,10)(20,20)", true, {4, 4},
         {{0, 0}, {100, 0}, {100, 50}, {0, 0}, {10, 10}, {20, 10}, {20, 20}, {10, 10}}},
        // Already closed: the first point is not repeated.
        {"(0,0)(100,0)(100,50)(0,0)", true, {4}, {{0, 0}, {100, 0}, {100, 50}, {0, 0}}},
        // Signs and exponents as %lf reads them.
        {"(-1.5e1,+2)(3,4)", true, {3}, {{-15, 2}, {3, 4}, {-15, 2}}},
        // A space between two points is not part of the grammar.
        {"(0,0) (100,0)", false, {}, {}},
        {"(0,0)(100)", false, {}, {}},
        {"(0,0)(50,0", false, {}, {}},
        {"x(0,0)", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        tPlanformFile file = Open("Plan Window", "Clip", c.value);
        tPolylineSet set;
        // A stale count shows that a failed read empties the set instead of leaving the old
        // contents.
        set.counts = {99};
        EXPECT_EQ(file.GetPolylines("Plan Window", "Clip", set), c.ok);
        EXPECT_EQ(set.counts, c.counts);
        EXPECT_EQ(Pairs(set.points), c.points);
    }
}

// Unlike clip outlines, point lists are not closed, and a space after a point ends the list
// without failing it. A parenthesis that opens but holds no complete point fails the list and
// empties it.
TEST_F(PlanformTest, PointListsAndSinglePoints)
{
    struct Case {
        const char* value;
        bool ok;
        std::vector<std::pair<double, double>> points;
    };
    const Case cases[] = {
        {"(0,0)(50,0)(50,20)", true, {{0, 0}, {50, 0}, {50, 20}}},
        // A frame line stops at the first text that is not a point: only (0,0).
        {"(0,0) (100,0)", true, {{0, 0}}},
        // Without the last closing parenthesis the list is empty.
        {"(0,0)(50,0", false, {}},
        {"(0,0)(7)", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        tPlanformFile file = Open("Frame", "Line 1", c.value);
        // The point (9,9) must be gone after each case, whether the read succeeds or fails.
        std::vector<t2DCoord> points{t2DCoord(9, 9)};
        EXPECT_EQ(file.GetPoints("Frame", "Line 1", points), c.ok);
        EXPECT_EQ(Pairs(points), c.points);
    }

    tPlanformFile file = Open("Plan Window", "Origin", "(-20,-30");
    t2DCoord origin;
    ASSERT_TRUE(file.GetPoint("Plan Window", "Origin", origin)) << "a missing closing parenthesis does not matter";
    EXPECT_EQ(origin.X(), -20);
    EXPECT_EQ(origin.Y(), -30);
    // The file holds only the Origin key, so this covers a key that is absent.
    EXPECT_FALSE(file.GetPoint("Plan Window", "Best Fit", origin));

    // The first corner is larger than the second on purpose: x1 stays 30 although x2 is 10, so
    // callers cannot rely on ordered corners.
    file = Open("Plan Window", "Best Fit", "(30,40,10,20)");
    CoreQuastel::CRectExtent rect(CoreQuastel::CRectExtent::Null);
    ASSERT_TRUE(file.GetRectangle("Plan Window", "Best Fit", rect));
    EXPECT_FALSE(rect.IsEmpty());
    EXPECT_EQ(rect.x1, 30);  // not reordered
    EXPECT_EQ(rect.y2, 20);
    file = Open("Plan Window", "Best Fit", "(30,40,10)");
    // Set back to null because the successful read above filled it; three numbers must leave it
    // empty.
    rect = CoreQuastel::CRectExtent(CoreQuastel::CRectExtent::Null);
    EXPECT_FALSE(file.GetRectangle("Plan Window", "Best Fit", rect));
    EXPECT_TRUE(rect.IsEmpty());
}

TEST_F(PlanformTest, LongValuesAreReadWhole)
{
    // A clip outline of 300 points is far longer than 1,023 characters.
    std::string value;
    for (int i = 0; i < 300; ++i) value += "(" + std::to_string(i) + ".125," + std::to_string(i * 2) + ".5)";
    ASSERT_GT(value.size(), 4000u);
    tPlanformFile file = Open("Plan Window", "Clip", value);
    tPolylineSet set;
    ASSERT_TRUE(file.GetPolylines("Plan Window", "Clip", set));
    // 301 for 300 points: the last point (299.125, 598.5) differs from the first (0.125, 0.5), so
    // the outline is closed with one more.
    ASSERT_EQ(set.counts, std::vector<int>{301});
    EXPECT_EQ(set.points[299].X(), 299.125);
    EXPECT_EQ(set.points[299].Y(), 598.5);
}

// Text 3 is missing, so Text 4 is not read and two labels remain. The key "text 2" is found
// despite its case, and label n sits at index n - 1.
TEST_F(PlanformTest, NumberedKeysEndAtTheFirstGap)
{
    Write("n.frm", "[Planform]\nName=N\n[Text Labels]\nText 1=(1,1),A\ntext 2=(2,2),B\nText 4=(4,4),D\n"
                   "[Include]\nInclude 1=\nInclude 2=(1,1),x.emf\n");
    tPlanformFile file;
    ASSERT_TRUE(file.Open("n.frm"));
    tArrayOfStrings labels;
    EXPECT_TRUE(file.GetNumbered("Text Labels", "Text", labels));
    ASSERT_EQ(labels.GetSize(), 2);
    EXPECT_EQ(std::string(labels[1].GetString()), "(2,2),B");
    tArrayOfStrings includes;
    // True with an empty list: having no entries is not a failure.
    EXPECT_TRUE(file.GetNumbered("Include", "Include", includes));
    EXPECT_EQ(includes.GetSize(), 0) << "an empty value is a gap";
}

// A frame of many lines is read in one pass of the file, with the same rules as one key at a
// time: the first of repeated keys, any case, up to the first gap.
TEST_F(PlanformTest, ManyNumberedKeys)
{
    std::string body = "[Planform]\nName=N\n[Frame]\n";
    // Odd numbers are written "Line" and even ones "LINE", so half of the keys differ in case from
    // the name asked for.
    for (int i = 1; i <= 3000; ++i) body += (i % 2 ? "Line " : "LINE ") + std::to_string(i) + "=(" + std::to_string(i) + ",0)\n";
    body += "Line 2=(repeated)\nLine 3002=(after the gap)\n";
    Write("many.frm", body);
    tPlanformFile file;
    ASSERT_TRUE(file.Open("many.frm"));
    tArrayOfStrings lines;
    EXPECT_TRUE(file.GetNumbered("Frame", "Line", lines));
    ASSERT_EQ(lines.GetSize(), 3000);
    EXPECT_EQ(std::string(lines[1].GetString()), "(2,0)");
    EXPECT_EQ(std::string(lines[2999].GetString()), "(3000,0)");
    tArrayOfStrings none;
    // A section that does not exist reads like an empty one.
    EXPECT_TRUE(file.GetNumbered("No Such Section", "Line", none));
    EXPECT_EQ(none.GetSize(), 0);
}

// Whole numbers as atoi reads them; one past an int is refused, not undefined.
TEST_F(PlanformTest, IntegersPastAnIntAreRefused)
{
    // An expected -1 marks a refused value, so -1 itself cannot be tested through this table. Text
    // without digits, such as "x", is accepted as 0; 2147483648 is one more than an int holds.
    const std::pair<const char*, int> cases[] = {{"200", 200}, {" -12mm", -12}, {"x", 0}, {"2147483647", 2147483647},
                                                 {"-2147483648", INT_MIN}, {"2147483648", -1}, {"-99999999999999999999", -1}};
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        tPlanformFile file = Open("Page", "Width", text);
        // The starting -7 must survive a refused read, so a caller's default stays in place.
        int value = -7;
        EXPECT_EQ(file.GetInteger("Page", "Width", value), expected != -1);
        EXPECT_EQ(value, expected == -1 ? -7 : expected);
    }
}

TEST_F(PlanformTest, WrapToPage)
{
    // The page is 200 wide: -15 + 200 = 185 and 230 - 200 = 30, while the far edge itself, 200,
    // becomes 0. A value more than a page below zero stays negative: -215 gives -15.
    const std::pair<double, double> cases[] = {{-15, 185}, {200, 0}, {230, 30}, {-215, -15}, {0, 0}, {12.5, 12.5}};
    for (const auto& [in, out] : cases) EXPECT_DOUBLE_EQ(tPlanformFile::WrapToPage(in, 200), out) << in;
}

TEST_F(PlanformTest, Fonts)
{
    struct Case {
        const char* value;
        bool ok;
        const char* face;
        int points;
        int weight;
    };
    // The third number selects the weight: 0 is light (300), 2 is bold (700), and 1 and 5 both
    // give normal (400). The long face name is cut to 31 characters, as lfFaceName has room for 32
    // with its terminator.
    const Case cases[] = {
        {"Arial,10,2", true, "Arial", 10, 700},
        {"Arial,10,0", true, "Arial", 10, 300},
        {"Courier New,8,5", true, "Courier New", 8, 400},
        {"Arial,10", false, "", 0, 0},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij,9,1", true, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde", 9, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        tPlanformFile file = Open("Planform", "Text Font", c.value);
        // A recognisable face name proves that a refused value leaves the caller's font as it was.
        CoreQuastel::tFontDescription font(0, "Untouched");
        ASSERT_EQ(file.GetFont("Planform", "Text Font", font), c.ok);
        if (!c.ok) {
            EXPECT_STREQ(font.Log().lfFaceName, "Untouched");
            continue;
        }
        EXPECT_STREQ(font.Log().lfFaceName, c.face);
        EXPECT_EQ(font.PointSize(), c.points);
        // The size is kept in points; no height in device units is set by reading the font.
        EXPECT_EQ(font.Log().lfHeight, 0);
        EXPECT_EQ(font.Log().lfWeight, c.weight);
    }
}

TEST_F(PlanformTest, OpenNeedsAName)
{
    // The frame line is there to show that other content does not make up for an empty Name.
    Write("noname.frm", "[Planform]\nName=\n[Frame]\nLine 1=(0,0)(1,1)\n");
    Write("named.frm", "[Planform]\nName=  Site plan  \n");
    const std::string elsewhere = Write("other.frm", "[Planform]\nName=Other\n", dir.path() + "/elsewhere");
    tPlanformFile file;
    EXPECT_FALSE(file.Open("noname.frm"));
    EXPECT_TRUE(file.Path().IsEmpty());
    EXPECT_FALSE(file.Open("missing.frm"));
    ASSERT_TRUE(file.Open("named.frm"));
    // The blanks around the name in the file are trimmed.
    EXPECT_EQ(std::string(file.PlanformName().GetString()), "Site plan");
    EXPECT_EQ(std::string(file.Path().GetString()), system() + "/named.frm");
    // A planform of the system folder is stored by its bare name; the one opened below lies
    // elsewhere and keeps its full path.
    EXPECT_EQ(std::string(tPlanformFile::StoredName(file.Path()).GetString()), "named.frm");
    ASSERT_TRUE(file.Open(elsewhere.c_str()));
    EXPECT_EQ(std::string(tPlanformFile::StoredName(file.Path()).GetString()), elsewhere);
}

// Files are added from the lowest priority to the highest, so each step also shows that the new
// one wins over those already present: first another *.frm, then "default.frm", then the recent
// planform.
TEST_F(PlanformTest, FindPlanformOrder)
{
    // The recent planform is read from the application settings, so they must be up before
    // FindPlanform; they are shut down again before TearDown erases the registry store.
    tAppConfig::Initialise();
    tPlanformFile file;
    EXPECT_FALSE(file.FindPlanform()) << "an empty system folder has none";

    // A "default.frm" without a name is not a planform; another *.frm is found instead.
    Write("default.frm", "[Planform]\nName=\n");
    Write("b.frm", "[Planform]\nName=B\n");
    ASSERT_TRUE(file.FindPlanform());
    EXPECT_EQ(std::string(file.PlanformName().GetString()), "B");

    Write("default.frm", "[Planform]\nName=Default\n");
    ASSERT_TRUE(file.FindPlanform());
    EXPECT_EQ(std::string(file.PlanformName().GetString()), "Default");

    Write("mru.frm", "[Planform]\nName=Recent\n");
    tAppConfig::Put("General", "MRU Planform", "mru.frm");
    ASSERT_TRUE(file.FindPlanform());
    EXPECT_EQ(std::string(file.PlanformName().GetString()), "Recent");

    // A recent planform that no longer opens falls back to "default.frm".
    tAppConfig::Put("General", "MRU Planform", "gone.frm");
    // The file object still holds "Recent" from the step before, so the name checked next shows
    // that the search opened another planform.
    ASSERT_TRUE(file.FindPlanform());
    EXPECT_EQ(std::string(file.PlanformName().GetString()), "Default");
    tAppConfig::Shutdown();
}

}  // namespace planform_test
