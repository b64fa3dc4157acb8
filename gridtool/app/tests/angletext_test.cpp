// Angle and number texts, the progress model and the program's string table.
#include "gridtool/app/AngleText.h"
#include "gridtool/app/DrummelStrings.h"
#include "gridtool/app/ProgressModel.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace drummel;

namespace {
// The two UTF-8 bytes of the degree sign, kept apart from the texts: a hex escape runs on through
// following hex digits, so digits written directly after it in one literal would be read as part
// of it.
const std::string deg = "\xC2\xB0";
}

TEST(AngleText, NamedForms)
{
    // West is counted down from 360: 360 - 239.2416666667 is 120.7583333333, or 120 degrees 45
    // minutes 30 seconds. The 360 form keeps 239 and turns 0.2416666667 into 14.5 minutes. An
    // interval has no hemisphere letter, so its minus sign must survive even before a zero degree
    // part.
    const struct {
        double degrees;
        int options;
        std::string text;
    } cases[] = {
        {-33.5, kLatitudeText, "33" + deg + "30'00.00000\"S"},
        {5.0001, kLatitudeText, "5" + deg + "00'00.36000\"N"},
        {239.2416666667, kLongitudeText, "120" + deg + "45'30.00000\"W"},
        {239.2416666667, kLongitude360Text, "239" + deg + "14'30.00000\"E"},
        {-0.25, kIntervalText, "-0" + deg + "15'00.00000\""},
        {12.5, kAngleDegrees | kAngleLatitude | kTextLeft, "12.50000 N"},
    };
    for (const auto& c : cases) {
        std::string field(20, ' ');
        FormatAngleDegrees(c.degrees, field, 20, 5, c.options);
        RemoveBlanks(field);
        // The expected text loses its blanks too, because the form without marks has one before
        // the letter; placement in the field is not checked here.
        std::string expected = c.text;
        RemoveBlanks(expected);
        EXPECT_EQ(field, expected) << c.degrees << " " << c.options;
    }
    // Rounds to zero, and the minus sign must go with the digits.
    EXPECT_EQ(NumberText(-0.0004, 3), "0.000");
    // -1.25 is exact in binary, so this is a true tie, and it goes to the even digit.
    EXPECT_EQ(NumberText(-1.25, 1), "-1.2");
}

TEST(AngleText, Parsers)
{
    // 120 45 30 W comes back as 360 - 120.7583333333, the reverse of the formatting case. A minus
    // sign together with a hemisphere letter is refused, and so is a latitude beyond 90.
    const struct {
        std::string text;
        int options;
        bool ok;
        double degrees;
    } cases[] = {
        {"120 45 30 W", kAngleLongitude, true, 239.24166666666667},
        {"-12 30 S", kAngleLatitude, false, 0},
        {"12 30 15 N", kAngleLongitude, false, 0},
        {"12 30 N", kAngleLongitude, true, 12.5},
        {"95", kAngleLatitude, false, 95},
        {"45.503472N", kAngleLatitude, true, 45.503472},
        {"33" + deg + "30'00.00000\"S", kAngleLatitude, true, -33.5},
        {"abc", kAngleLatitude, false, 0},
    };
    for (const auto& c : cases) {
        double d = 0;
        EXPECT_EQ(ParseAngleDegrees(c.text, d, c.options), c.ok) << c.text;
        // A refused text can still deliver its value: 95 is refused as a latitude, yet d must hold
        // 95. A refused row with 0 degrees means that the value is not compared.
        if (c.ok || c.degrees != 0) {
            EXPECT_NEAR(d, c.degrees, 1e-9) << c.text;
        }
    }
    double longText = 0;
    // 300 ones are about 1.1e299 and still fit a double, so the refusal is not a matter of
    // overflow.
    EXPECT_FALSE(ParseAngleDegrees(std::string(300, '1'), longText, 0));
    std::int32_t w = 0;
    EXPECT_TRUE(ParseWholeNumber(" 12 ", w));
    EXPECT_EQ(w, 12);
    EXPECT_FALSE(ParseWholeNumber("12a", w));
    EXPECT_FALSE(ParseWholeNumber("99999999999", w));  // does not fit: refused, not wrapped
    std::int16_t s = 0;
    // 40000 is above 32767, the largest 16-bit value.
    EXPECT_FALSE(ParseShortNumber("40000", s));
    EXPECT_TRUE(ParseShortNumber("-300", s));
    EXPECT_EQ(s, -300);
    double v = 0;
    EXPECT_TRUE(ParseNumber("1.5e3", v));
    EXPECT_EQ(v, 1500);
    EXPECT_FALSE(ParseNumber("", v));
    // 1e300 fits a double as well; the text is refused for its 301 characters.
    EXPECT_FALSE(ParseNumber("1" + std::string(300, '0'), v));
}

TEST(AngleText, FieldsAndSnapping)
{
    // Centring 3 characters in 6 leaves 3 blanks, and the odd one goes to the left. Without a
    // placement option the text stands right.
    const struct {
        int options;
        std::string out;
    } justify[] = {{kTextLeft, "abc   "}, {0, "   abc"}, {kTextCentre, "  abc "}};
    for (const auto& j : justify) {
        std::string field = "xxxxxx";
        JustifyText("abc", field, 6, j.options);
        EXPECT_EQ(field, j.out);
    }
    // Shorter than the width on purpose: an empty text must not even lengthen the field.
    std::string untouched = "keep";
    JustifyText("", untouched, 6, kTextLeft);
    EXPECT_EQ(untouched, "keep");

    // The half 1.5 goes down to 1, while 1.7 and -1.7 go to the nearer multiple.
    const struct {
        double value, step, out;
    } snaps[] = {{0.7, 1, 0}, {1.7, 1, 2}, {-1.7, 1, -2}, {1.5, 1, 1}};
    for (const auto& c : snaps) {
        double v = c.value;
        SnapToMultiple(v, c.step);
        EXPECT_EQ(v, c.out) << c.value;
    }
    EXPECT_TRUE(IsWholeLongitudeRange(-180, 180));
    EXPECT_TRUE(IsWholeLongitudeRange(0, 360));
    EXPECT_FALSE(IsWholeLongitudeRange(0, 359.75));
}

TEST(ProgressModel, LabelAndCancel)
{
    ProgressModel p;
    p.SetPos(42);
    EXPECT_EQ(p.Label(), "42%");
    p.SetPos(150);
    EXPECT_EQ(p.Label(), "100%");
    // The new range alone leaves the label as it is; the next move computes it, here (15 - 10) *
    // 100 / 10 = 50.
    p.SetRange(10, 20);
    p.SetPos(15);
    EXPECT_EQ(p.Label(), "50%");
    p.SetStep(2);
    EXPECT_EQ(p.StepIt(), 15);
    EXPECT_EQ(p.Label(), "70%");
    const int changes = p.LabelChanges();
    // StepIt already moved from 15 to 17, so the label text is the same and the count must stand
    // still.
    p.SetPos(17);
    EXPECT_EQ(p.LabelChanges(), changes);
    // Two requests before a poll count as one, so the second poll answers false.
    p.RequestCancel();
    p.RequestCancel();
    EXPECT_TRUE(p.CheckCancel());
    EXPECT_FALSE(p.CheckCancel());
}

TEST(DrummelStrings, TableOfTheProgramAndBadTables)
{
    // The table is shared by the whole process, so an earlier test may have left its own in it.
    ResetStringTable();
    EXPECT_EQ(LoadResourceText(1017), "Unable to open the specified file.");
    EXPECT_EQ(LoadResourceText(59437), "Unable to read file, check the format.");
    EXPECT_EQ(LoadResourceText(1), "");
    suite_testing::TempDir dir;
    std::string error;
    // The file mixes both line ends, and its doubled backslash reaches the file as a backslash and
    // a t, which the reader must turn into a tab.
    EXPECT_TRUE(LoadStringTable(dir.write("lf.strings", "# x\r\n5\tfive\\tx\n6\tsix\r\n"), &error)) << error;
    EXPECT_EQ(LoadResourceText(5), "five\tx");
    EXPECT_EQ(LoadResourceText(6), "six");
    // The first line is good and the second is not; the reason must name file and line, and number
    // 7 must not replace the loaded table.
    EXPECT_FALSE(LoadStringTable(dir.write("bad.strings", "7\tok\nnot a line\n"), &error));
    EXPECT_NE(error.find("bad.strings:2"), std::string::npos);
    EXPECT_EQ(LoadResourceText(6), "six");  // the loaded texts stay
    EXPECT_FALSE(LoadStringTable(dir.file("missing.strings"), &error));
    // Later tests get the program's own texts again.
    ResetStringTable();
}

TEST(AngleText, ExpandWildcardKeepsThePatternsFolder)
{
    suite_testing::TempDir dir;
    dir.write("a.grd", "x");
    dir.write("b.grd", "x");
    dir.write("c.txt", "x");
    std::vector<std::string> found = ExpandWildcard(dir.path() + "/*.grd");
    // Sorted because the order of the found files is not part of what is checked.
    std::sort(found.begin(), found.end());
    const std::vector<std::string> expected = {dir.path() + "/a.grd", dir.path() + "/b.grd"};
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(ExpandWildcard(dir.path() + "/*.none").empty());
}
