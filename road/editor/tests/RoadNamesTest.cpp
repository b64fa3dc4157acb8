// New road names, free road numbers and the names of imported roads.
#include "road/editor/RoadNames.h"
#include "road/roaddata/RoadDataSeams.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks three naming rules for roads: whether a typed name is acceptable, which road number is
// free in the project folder, and how an imported name is made unique. The name check edits its
// argument in place, so its result and the changed text are tested together. The number search
// reads the folder through a global seam, which is pointed at a temporary directory for the length
// of that test.
TEST(RoadNamesTest, NewRoadNameChecks)
{
    const std::vector<std::string> names = {"Main Street", "Bypass"};
    struct Case {
        std::string name;
        TRoadNameCheck check;
        std::string after;
    };
    // Blanks at the ends are trimmed before the length is measured: 16 letters and a blank pass,
    // while 17 letters are TooLong and come back cut to 16. The comparison with existing names
    // also follows the trim and ignores case.
    const Case cases[] = {
        {"North Link", TRoadNameCheck::Ok, "North Link"},
        {"  North Link ", TRoadNameCheck::Ok, "North Link"},
        {"ABCDEFGHIJKLMNOPQ", TRoadNameCheck::TooLong, "ABCDEFGHIJKLMNOP"},
        {"ABCDEFGHIJKLMNOP ", TRoadNameCheck::Ok, "ABCDEFGHIJKLMNOP"},
        {"MAIN STREET", TRoadNameCheck::Exists, "MAIN STREET"},
        {"Bypass ", TRoadNameCheck::Exists, "Bypass"},
        {"   ", TRoadNameCheck::Empty, ""},
        {"A/B", TRoadNameCheck::Forbidden, "A/B"},
        {"a\"b", TRoadNameCheck::Forbidden, "a\"b"},
        {"x|y", TRoadNameCheck::Forbidden, "x|y"},
        {"what?", TRoadNameCheck::Forbidden, "what?"},
    };
    for (const Case& c : cases) {
        // Works on a copy, because the check writes the trimmed or cut name back and the message
        // on failure needs the original.
        std::string name = c.name;
        EXPECT_EQ(CheckNewRoadName(name, names), c.check) << c.name;
        EXPECT_EQ(name, c.after) << c.name;
    }
    // A name cut to 16 passes on the second OK.
    std::string name = "ABCDEFGHIJKLMNOPQ";
    EXPECT_EQ(RoadNameCheckText(CheckNewRoadName(name, names)), 20120);
    EXPECT_EQ(CheckNewRoadName(name, names), TRoadNameCheck::Ok);
    EXPECT_EQ(RoadNameCheckText(TRoadNameCheck::Exists), 20324);
    EXPECT_EQ(RoadNameCheckText(TRoadNameCheck::Forbidden), 22046);
}

TEST(RoadNamesTest, FreeRoadNumbers)
{
    suite_testing::TempDir dir;
    // The callback holds a reference to the local directory, so it has to be cleared before the
    // test returns.
    RoadDataSeams().ProjectFolder = [&dir] { return dir.path(); };
    int n = 0;
    ASSERT_TRUE(FindFreeRoadNumber(n));
    EXPECT_EQ(n, 1);
    dir.write("RDEF001", "x");
    // Files of different kinds count alike. With 1 and 3 taken, the lowest gap is 2.
    dir.write("NATXS003", "x");
    ASSERT_TRUE(FindFreeRoadNumber(n));
    EXPECT_EQ(n, 2);
    // A number without leading zeros counts too: this takes 2, and as 3 is already in use the next
    // free number is 4.
    dir.write("RDCL2", "x");
    ASSERT_TRUE(FindFreeRoadNumber(n));
    EXPECT_EQ(n, 4);
    // Fills 1 to 255, after which the search reports failure instead of going on to 256.
    for (int r = 1; r <= 255; ++r) {
        char stem[16];
        std::snprintf(stem, sizeof stem, "RVAL%03d", r);
        dir.write(stem, "x");
    }
    EXPECT_FALSE(FindFreeRoadNumber(n));
    RoadDataSeams().ProjectFolder = nullptr;
}

TEST(RoadNamesTest, ImportedNamesAreMadeUnique)
{
    EXPECT_EQ(UniqueImportedRoadName("A", {"A", "A-1"}), "A-2");
    EXPECT_EQ(UniqueImportedRoadName("B", {"A", "A-1"}), "B");
    // The clash is found regardless of case, but the result keeps the case of the imported name.
    EXPECT_EQ(UniqueImportedRoadName("a", {"A"}), "a-1");
    EXPECT_EQ(UniqueImportedRoadName("ABCDEFGHIJKLMNOPQRS", {}), "ABCDEFGHIJKLMNOP");
    // A 16-character name: the counter is cut off, so every counter gives the same name; after 50
    // the base is cut to 13.
    const std::string base = "ABCDEFGHIJKLMNOP";
    // Thirteen characters and "-1" make 15, so the counter now survives the limit of 16.
    EXPECT_EQ(UniqueImportedRoadName(base, {base}), "ABCDEFGHIJKLM-1");
}

}  // namespace
