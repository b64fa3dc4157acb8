// The antenna catalogue: group listing, lookups, method records, height reductions against an
// independent computation, phase-centre values, the user's file and the files' faults.
#include "base/taldrun/Taldrun.h"
#include "platform/mfc/ResourceStrings.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace taldrun_test {

using suite_testing::TempDir;

constexpr double kNull = 1e308;

// A catalogue with the cases the callers meet: two antennas of one name, one without methods,
// one whose method numbers are not in list order, and a group that holds nothing.
const char* const kCatalogue = R"(# test catalogue
antenna 7
    name    "Twin"
    code    T1
    groups  Field
    rinex   "TWIN_A          NONE"
    method  5 "Notch" slant 0.1000 -0.0300
    method  2 "Mount" vertical 0.0250
    method  9 "Reference" reference
    default 2
    l1      0.001 -0.002 0.0650
    l2      0.000 0.001 0.0580
    pcv1    0   0.0 1.0 2.0
    pcv1    90  0.0 3.0 6.0
    pcv2    -   0.0 0.5 1.0
end
antenna 8
    name    "Twin"
    groups  Field
end
antenna 3
    name    "Bare"   # no methods at all
    groups  Field Other
end
)";

class Catalogue : public ::testing::Test {
protected:
    TempDir config;
    void Load(const std::string& text, const std::string& user = std::string())
    {
        config.write("antennas.cat", text);
        if (!user.empty()) config.write("antennas-user.cat", user);
        ASSERT_EQ(TaldrunLoadCatalogue(config.path().c_str()), 0);
    }
    void TearDown() override { TaldrunUnloadCatalogue(); }

    static std::vector<std::string> Group(const char* group)
    {
        std::vector<std::string> names;
        std::int16_t index = 0;
        tTaldrunAntennaRecord r;
        while (TaldrunNextAntenna(group, &index, &r) == 0) names.push_back(std::string(r.name) + "/" + std::to_string(r.typeNumber));
        return names;
    }
    static std::string MethodName(const char* group, int type, int method)
    {
        tTaldrunAntennaRecord r;
        r.typeNumber = type;
        tTaldrunMethodRecord m;
        if (TaldrunFindAntenna(group, kTaldrunByNumber, &r) != 0 || TaldrunMethod(&r, static_cast<std::int16_t>(method), &m) != 0)
            return "-";
        return m.name;
    }
};

TEST_F(Catalogue, GroupsListAndLookUpAntennasAsTheReviewListsNeedThem)
{
    Load(kCatalogue);
    // An empty group ends at the first call; a group lists in type number order, both antennas of
    // one name included; "RINEX" lists the antennas with a RINEX name under that name.
    EXPECT_EQ(Group("Nobody"), std::vector<std::string>{});
    EXPECT_EQ(Group("Field"), (std::vector<std::string>{"Bare/3", "Twin/7", "Twin/8"}));
    EXPECT_EQ(Group("Other"), (std::vector<std::string>{"Bare/3"}));
    EXPECT_EQ(Group("RINEX"), (std::vector<std::string>{"TWIN_A          NONE/7"}));

    // An antenna without methods: the list ends at once.
    tTaldrunAntennaRecord bare;
    bare.typeNumber = 3;
    ASSERT_EQ(TaldrunFindAntenna("Field", kTaldrunByNumber, &bare), 0);
    EXPECT_EQ(bare.methods[0], -1);
    EXPECT_EQ(bare.defaultMethod, -1);

    // Method numbers are the catalogue's own, whatever their place in the list.
    tTaldrunAntennaRecord twin;
    twin.typeNumber = 7;
    ASSERT_EQ(TaldrunFindAntenna("RINEX", kTaldrunByNumber, &twin), 0);
    EXPECT_STREQ(twin.name, "TWIN_A          NONE");
    EXPECT_EQ((std::vector<int>(twin.methods, twin.methods + 4)), (std::vector<int>{5, 2, 9, -1}));
    EXPECT_EQ(twin.defaultMethod, 2);
    struct { const char* group; int type; int method; const char* name; } names[] = {
        {"RINEX", 7, 5, "Notch"}, {"RINEX", 7, 2, "Mount"}, {"Field", 7, 9, "Reference"},
        {"Field", 7, 0, "-"},           // not a method of the antenna
        {"Other", 7, 5, "-"},           // the antenna is not in that group
        {"Field", 99, 5, "-"},          // no such antenna
    };
    for (const auto& c : names)
        EXPECT_EQ(MethodName(c.group, c.type, c.method), c.name) << c.group << " " << c.type << " " << c.method;

    // Lookups by name: in a group by its name there (the first of two of one name), in every
    // group by either name; by short code.
    tTaldrunAntennaRecord byName;
    std::snprintf(byName.name, sizeof byName.name, "Twin");
    ASSERT_EQ(TaldrunFindAntenna("Field", kTaldrunByName, &byName), 0);
    EXPECT_EQ(byName.typeNumber, 7);
    std::snprintf(byName.name, sizeof byName.name, "Twin");
    EXPECT_NE(TaldrunFindAntenna("RINEX", kTaldrunByName, &byName), 0);
    std::int16_t type = -1;
    EXPECT_EQ(TaldrunTypeOfName("TWIN_A          NONE", kTaldrunByNumber, &type), 0);
    EXPECT_EQ(type, 7);
    EXPECT_NE(TaldrunTypeOfName("Nobody", kTaldrunByNumber, &type), 0);
    EXPECT_EQ(TaldrunTypeOfCode("T1"), 7);
    EXPECT_EQ(TaldrunTypeOfCode("Bare"), 3);
    EXPECT_EQ(TaldrunTypeOfCode("ZZ"), kTaldrunUnknownCode);
    char name[44];
    ASSERT_EQ(TaldrunNameOfType(8, name), 0);
    EXPECT_STREQ(name, "Twin");
    EXPECT_NE(TaldrunNameOfType(99, name), 0);
    // The display name of an antenna looked up by its RINEX name; only kind 1 is a text.
    tTaldrunAntennaRecord rinex;
    std::snprintf(rinex.name, sizeof rinex.name, "TWIN_A          NONE");
    ASSERT_EQ(TaldrunFindAntenna("RINEX", kTaldrunByName, &rinex), 0);
    ASSERT_EQ(TaldrunAntennaText(&rinex, 1, name), 0);
    EXPECT_STREQ(name, "Twin");
    EXPECT_EQ(TaldrunAntennaText(&rinex, 2, name), kTaldrunBadArgument);
    rinex.typeNumber = 99;
    EXPECT_EQ(TaldrunAntennaText(&rinex, 1, name), kTaldrunUnknownAntenna);

    // The offsets of a method by antenna name; a method it does not have answers -6.
    double offsets[3] = {};
    EXPECT_EQ(TaldrunMethodOffsets("Twin", 5, offsets), 0);
    EXPECT_DOUBLE_EQ(offsets[0], 0.1);
    EXPECT_DOUBLE_EQ(offsets[1], -0.03);
    EXPECT_EQ(TaldrunMethodOffsets("Twin", 4, offsets), kTaldrunMethodDoesNotApply);
}

// The expected heights come from Python's math module, not from the code under test.
double PythonHeight(const std::string& expression)
{
    const std::string command = "/usr/bin/python3 -c 'import math; print(repr(" + expression + "))'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return std::nan("");
    char line[64] = {};
    if (!std::fgets(line, sizeof line, pipe.get())) return std::nan("");
    return std::strtod(line, nullptr);
}

TEST_F(Catalogue, HeightsAreReducedByTheMethodsKindAndFailuresNeverLookLikeHeights)
{
    Load(kCatalogue);
    struct Case {
        const char* what;
        int type, method;
        double measured;
        int result;
        const char* python;     // the expected vertical height, or null for the null value
    } cases[] = {
        {"vertical to a point below the reference", 7, 2, 1.5, 0, "1.5 + 0.025"},
        {"slant to an edge of radius 0.1", 7, 5, 1.6, 0, "math.sqrt(1.6**2 - 0.1**2) - 0.03"},
        {"slant equal to the radius", 7, 5, 0.1, 0, "0.0 - 0.03"},
        {"to the reference point", 7, 9, 1.234, 0, "1.234"},
        {"slant shorter than the radius", 7, 5, 0.05, kTaldrunCannotReduce, nullptr},
        {"null measured height", 7, 2, kNull, kTaldrunCannotReduce, nullptr},
        {"not a number", 7, 2, std::nan(""), kTaldrunCannotReduce, nullptr},
        {"unknown antenna", 99, 2, 1.5, kTaldrunUnknownAntenna, nullptr},
        {"unknown method", 7, 4, 1.5, kTaldrunUnknownMethod, nullptr},
        {"antenna without methods", 3, 0, 1.5, kTaldrunUnknownMethod, nullptr},
    };
    for (const Case& c : cases) {
        double vertical = -1.0;
        EXPECT_EQ(TaldrunVerticalHeight(c.measured, &vertical, static_cast<std::int16_t>(c.type),
                                        static_cast<std::int16_t>(c.method)), c.result) << c.what;
        if (c.python)
            EXPECT_NEAR(vertical, PythonHeight(c.python), 1e-12) << c.what;
        else
            EXPECT_EQ(vertical, kNull) << c.what;
    }
    // An antenna description's distances are not a rule the catalogue holds.
    const double distances[3] = {0.1, 0.2, 0.3};
    double result = 0.0;
    EXPECT_EQ(TaldrunHeightFromDescription(1.5, &result, distances), kTaldrunNotHeld);
    EXPECT_EQ(result, kNull);
}

TEST_F(Catalogue, PhaseCentreOffsetsAndVariationsInterpolate)
{
    Load(kCatalogue);
    double offset[3] = {};
    ASSERT_EQ(TaldrunPhaseCentreOffset(offset, 7, 1), 0);
    EXPECT_EQ((std::vector<double>(offset, offset + 3)), (std::vector<double>{0.001, -0.002, 0.065}));
    ASSERT_EQ(TaldrunPhaseCentreOffset(offset, 7, 2), 0);
    EXPECT_DOUBLE_EQ(offset[2], 0.058);
    EXPECT_EQ(TaldrunPhaseCentreOffset(offset, 7, 3), kTaldrunBadArgument);
    EXPECT_EQ(TaldrunPhaseCentreOffset(offset, 99, 1), kTaldrunUnknownAntenna);

    struct { double elevation, azimuth; int frequency; int type; double metres; } cases[] = {
        {90.0, 0.0, 1, 7, 0.0},            // zenith
        {85.0, 0.0, 1, 7, 0.001},          // azimuth row 0, zenith 5
        {85.0, 90.0, 1, 7, 0.003},         // azimuth row 90
        {82.5, 45.0, 1, 7, 0.003},         // half way in zenith and azimuth: (1.5 + 4.5) / 2 mm
        {85.0, 225.0, 1, 7, 0.002},        // between 90 and 360 (= 0): half way
        {0.0, 0.0, 1, 7, 0.002},           // beyond the table: its last value
        {80.0, 123.0, 2, 7, 0.001},        // one row for every direction
        {45.0, 0.0, 1, 3, 0.0},            // no table
    };
    for (const auto& c : cases) {
        double v = -1.0;
        ASSERT_EQ(TaldrunPhaseCentreVariation(&v, c.elevation, c.azimuth, static_cast<std::int16_t>(c.type), c.frequency), 0);
        EXPECT_NEAR(v, c.metres, 1e-12) << c.elevation << " " << c.azimuth;
    }
}

TEST_F(Catalogue, TheUsersFileAddsAndReplacesAndFaultyEntriesAreSkippedWithTheirLine)
{
    const std::string user = R"(antenna 3
    name    "Bare, measured at last"
    groups  Field
    method  0 "Mount" vertical 0.1
end
antenna 40
    name    "Own antenna"
    groups  Field
end
antenna 41
    name    "Broken"
    method  0 "Mount" sideways 0.1
end
antenna 42
    name    "Unclosed
end
antenna 43
    name    "After the faults"
    groups  Field
end
)";
    Load(kCatalogue, user);
    EXPECT_EQ(Group("Field"),
              (std::vector<std::string>{"Bare, measured at last/3", "Twin/7", "Twin/8", "Own antenna/40", "After the faults/43"}));
    std::vector<std::string> problems;
    for (const auto& p : TaldrunLoadProblems()) problems.push_back(p.Text());
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("antennas-user.cat:12: antenna 41: method kind"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("antennas-user.cat:15: a quoted value is not closed"), std::string::npos) << problems[1];
    double vertical = 0.0;
    EXPECT_EQ(TaldrunVerticalHeight(1.0, &vertical, 3, 0), 0);
    EXPECT_DOUBLE_EQ(vertical, 1.1);
}

TEST_F(Catalogue, AFolderWithoutCatalogueTakesTheShippedOneAndNothingLoadsWithoutEither)
{
    // The configuration folder gets its own copy of the shipped catalogue on first use.
    ASSERT_EQ(TaldrunLoadCatalogue(config.path().c_str()), 0);
    EXPECT_EQ(TaldrunCatalogueLoaded(), 1);
    EXPECT_TRUE(TaldrunLoadProblems().empty());
    EXPECT_FALSE(suite_testing::readFile(config.file("antennas.cat")).empty());
    std::int16_t index = 0;
    tTaldrunAntennaRecord r;
    ASSERT_EQ(TaldrunNextAntenna("RINEX", &index, &r), 0);
    EXPECT_STREQ(r.name, "NONE");
    double vertical = 0.0;
    EXPECT_EQ(TaldrunVerticalHeight(1.5, &vertical, 1, 0), 0);

    TaldrunUnloadCatalogue();
    EXPECT_EQ(TaldrunCatalogueLoaded(), 0);
    EXPECT_EQ(TaldrunVerticalHeight(1.5, &vertical, 1, 0), kTaldrunNotLoaded);
    EXPECT_EQ(vertical, kNull);

    const std::string saved = tResourceModules::Folder();
    TempDir empty, resources;
    tResourceModules::SetFolder(resources.path());
    EXPECT_EQ(TaldrunLoadCatalogue(empty.path().c_str()), kTaldrunNotLoaded);
    EXPECT_EQ(TaldrunCatalogueLoaded(), 0);
    tResourceModules::SetFolder(saved);
}

// Older job files name an antenna by a number of their own ("old"); an entry whose old number is
// not a number 0 to 32767 is skipped with its line.
TEST_F(Catalogue, OldJobNumbersFindTheirAntennas)
{
    Load(R"(antenna 12
    name    "Old style"
    groups  Field
    old     4
end
antenna 13
    name    "Bad old number"
    old     x
end
)");
    std::int16_t type = -1;
    const std::int16_t four = 4, five = 5;
    EXPECT_EQ(TaldrunTypeOfOldNumber(&type, &four, 1), 0);
    EXPECT_EQ(type, 12);
    EXPECT_EQ(TaldrunTypeOfOldNumber(&type, &five, 1), kTaldrunUnknownAntenna);
    EXPECT_EQ(TaldrunTypeOfOldNumber(&type, &four, 0), kTaldrunBadArgument);
    ASSERT_EQ(TaldrunLoadProblems().size(), 1u);
    EXPECT_NE(TaldrunLoadProblems()[0].Text().find(":8:"), std::string::npos) << TaldrunLoadProblems()[0].Text();
    TaldrunUnloadCatalogue();
    EXPECT_EQ(TaldrunTypeOfOldNumber(&type, &four, 1), kTaldrunNotLoaded);
}

TEST_F(Catalogue, TheAntennaModelNameIsKeptToTwentyCharacters)
{
    char name[21];
    ASSERT_EQ(TaldrunSetAntennaModel("A model name longer than twenty"), 0);
    ASSERT_EQ(TaldrunAntennaModel(name), 0);
    EXPECT_STREQ(name, "A model name longer ");
    TaldrunSetAntennaModel("Standard");
}

}  // namespace taldrun_test
