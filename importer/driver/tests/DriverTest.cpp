// The importer's text helpers, module text files and survey routines.
#include "importer/driver/SurveyRoutines.h"
#include "importer/driver/TessalyFiles.h"
#include "importer/driver/TessalyText.h"
#include "platform/mfc/Prompter.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sys/stat.h>

namespace {

using namespace tessaly;
using std::numbers::pi;

TEST(ImporterText, PaddingCutsAndJustifiesByCharacters)
{
    EXPECT_EQ(PadLeft("ab", 4), "  ab");
    EXPECT_EQ(PadRight("ab", 4), "ab  ");
    EXPECT_EQ(PadRight("abcdef", 4), "abcd");
    EXPECT_EQ(PadLeft("abcdef", 4), "abcd");
    // "ö" is one byte of the file's code page, two in memory: it counts as one.
    EXPECT_EQ(PadRight("K\u00F6ln", 5), "K\u00F6ln ");
    EXPECT_EQ(CutChars("\u00F6\u00F6\u00F6", 2), "\u00F6\u00F6");
    EXPECT_EQ(TrimSpaces("  a b\t "), "a b\t");
    EXPECT_EQ(TrimSpaces("   "), "");
    EXPECT_EQ(UpperStr("ul:f \u00E4\u00F7"), "UL:F \u00C4\u00F7");
}

TEST(ImporterText, NumbersUseThePointAndExactDecimals)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    } cases[] = {{1.0, 12, "1.000000000000"}, {-0.5, 3, "-0.500"}, {1234567.891, 3, "1234567.891"},
                 {2.0, 0, "2"}, {1e19, 3, "1.000e+19"}};
    for (const Case& c : cases) EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value;
    EXPECT_EQ(NumberField(kNull, 3), std::string(16, ' '));
    EXPECT_EQ(NumberField(1.5, 3), "1.500           ");

    double v = 0;
    EXPECT_TRUE(ParseFloatDot(" 12.5 ", v));
    EXPECT_DOUBLE_EQ(v, 12.5);
    for (const char* bad : {"", "12,5", "x1", "1.2.3", "nan", "inf", "1e999"}) EXPECT_FALSE(ParseFloatDot(bad, v)) << bad;
}

TEST(ImporterSurvey, NameAndFaceRoutines)
{
    EXPECT_EQ(ZeroPad("7", 2), "07");
    EXPECT_EQ(ZeroPad("12345", 3), "12345");
    EXPECT_EQ(StripLeadingZeros("0042"), "42");
    EXPECT_EQ(StripLeadingZeros("000"), "");
    // A name of zeros is the point 0: it keeps one zero.
    for (const char* zeros : {"0", "000", "0000000000000000"}) EXPECT_EQ(NameWithoutLeadingZeros(zeros), "0") << zeros;
    EXPECT_EQ(NameWithoutLeadingZeros("0042"), "42");
    EXPECT_EQ(NameWithoutLeadingZeros(""), "");
    struct Case {
        int unit;
        bool zenith;
        double angle;
        char face;
    } cases[] = {{0, true, 270, '2'}, {0, true, 90, '1'}, {0, false, 95, '2'},  {0, false, 300, '1'},
                 {1, true, 300, '2'}, {2, true, 3300, '2'}, {0, true, kNull, '1'}};
    for (const Case& c : cases) EXPECT_EQ(FaceOfVerticalAngle(c.unit, c.zenith, c.angle), c.face) << c.angle;
}

TEST(ImporterSurvey, AnglesAndDirections)
{
    EXPECT_NEAR(DegreesFromDms(-10.3), -10.5, 1e-12);
    EXPECT_NEAR(DegreesFromDms(359.5959), 359 + 59.0 / 60 + 59.0 / 3600, 1e-12);
    EXPECT_NEAR(DegreesFromDms(123.45307), 123 + 45.0 / 60 + 30.7 / 3600, 1e-12);

    EXPECT_NEAR(AzimuthFromDifferences(1, 0), pi / 2, 1e-15);
    EXPECT_NEAR(AzimuthFromDifferences(0, -1), pi, 1e-15);
    EXPECT_NEAR(AzimuthFromDifferences(-1, 0), 3 * pi / 2, 1e-15);
    EXPECT_EQ(AzimuthFromDifferences(0, 0), 0);

    double sd = 0, zenith = 0;
    char face = 0;
    EXPECT_EQ(SlopeFromDifferences(0, sd, zenith, 3, 4, face), '1');
    EXPECT_NEAR(sd, 5, 1e-12);
    EXPECT_NEAR(zenith, 36.8699, 1e-4);
    SlopeFromDifferences(0, sd, zenith, 3, -4, face);
    EXPECT_NEAR(zenith, 143.1301, 1e-4);
    SlopeFromDifferences(1, sd, zenith, 3, 0, face);
    EXPECT_NEAR(zenith, 100, 1e-9);

    EXPECT_EQ(AngleToText(1, pi / 2), "90\u00B000'00\"");
    // 12 degrees 5 minutes 59.7 seconds and 29 degrees 59 minutes 59.8 seconds round up whole.
    EXPECT_EQ(AngleToText(1, (12 + 5 / 60.0 + 59.7 / 3600) * pi / 180), "12\u00B006'00\"");
    EXPECT_EQ(AngleToText(1, (29 + 59 / 60.0 + 59.8 / 3600) * pi / 180), "30\u00B000'00\"");
    EXPECT_EQ(AngleToText(0, pi), "180.00000");
    EXPECT_EQ(AngleToText(2, pi), "200.00000");
    EXPECT_EQ(AngleToText(3, pi), "3200.00000");
    EXPECT_EQ(AngleToText(7, pi), "");
}

class ImporterFiles : public ::testing::Test {
protected:
    void TearDown() override { ResetFiles(); }
    suite_testing::TempDir dir;
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
};

TEST_F(ImporterFiles, OutputAppearsOnlyWhenClosedAndInWindows1252WithCrLf)
{
    std::string name = dir.file("job.dc");
    ASSERT_TRUE(CreateOutputFile(name));
    WriteOutputLine("K\u00F6ln");
    WriteOutputLine("");
    struct stat st{};
    EXPECT_NE(::stat(name.c_str(), &st), 0) << "nothing at the name before the close";
    ASSERT_TRUE(CloseOutputFile());
    EXPECT_EQ(suite_testing::readFile(name), "K\xF6ln\r\n\r\n");
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0044, 0044u) << "readable like any other file";
}

TEST_F(ImporterFiles, DiscardLeavesAnExistingFileAndNoTemporary)
{
    std::string name = dir.write("job.dc", "old");
    ASSERT_TRUE(CreateOutputFile(name));
    WriteOutputLine("new");
    DiscardOutputFile();
    EXPECT_EQ(suite_testing::readFile(name), "old");
    EXPECT_THROW(WriteOutputLine("late"), EInOutError);
    EXPECT_FALSE(CloseOutputFile());
}

TEST_F(ImporterFiles, OpenFailuresShowTheirBoxAndAnswerFalse)
{
    EXPECT_FALSE(CreateOutputFile(dir.file("missing/job.dc")));
    EXPECT_EQ(prompter.LastText(), "Error creating output file");
    EXPECT_FALSE(OpenInputFile(dir.file("none.txt")));
    EXPECT_EQ(prompter.LastText(), "Error opening input file");
}

TEST_F(ImporterFiles, InputReadsCrLfAndLfLinesAndTheLastLineWithoutEnd)
{
    std::string name = dir.write("in.txt", "a\r\nb\n\xE4\r\n\nlast");
    ASSERT_TRUE(OpenInputFile(name));
    std::vector<std::string> lines;
    std::string s;
    while (ReadInputLine(s)) lines.push_back(s);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "\u00E4", "", "last"}));
    EXPECT_EQ(s, "");
}

TEST(ImporterSurvey, TargetOffsetsMoveTheObservationToThePoint)
{
    const double deg = pi / 180;
    struct Case {
        const char* what;
        double zenith, horiz, tangential, radial; // degrees, metres; slope distance 10 m in
        double slope, zenithOut, horizOut;         // expected, degrees
        const char* prism;
    } cases[] = {
        {"no offset", 60, 45, 0, 0, 10, 60, 45, ""},
        {"in front: the point lies beyond the prism", 90, 45, 0, 1, 11, 90, 45, "Prism in front 1.000"},
        {"behind", 90, 45, 0, -1, 9, 90, 45, "Prism behind 1.000"},
        {"left: the angle grows", 90, 45, 1, 0, std::sqrt(101.0), 90, 45 + std::atan2(1.0, 10.0) / deg,
         "Prism left 1.000"},
        {"right: the angle shrinks, through zero", 90, 1, -2, 0, std::sqrt(104.0), 90,
         360 + 1 - std::atan2(2.0, 10.0) / deg, "Prism right 2.000"},
        {"both", 90, 45, 2, 1, std::sqrt(125.0), 90, 45 + std::atan2(2.0, 11.0) / deg,
         "Prism in front 1.000,  Prism left 2.000"},
        {"face 2: the horizontal distance is negative and the angle turns", 270, 45, 0, 0, 10, 90, 225, ""},
    };
    for (const Case& c : cases) {
        double slope = 10, zenith = c.zenith * deg, horiz = c.horiz * deg;
        std::string prism = "x", angles, slopeNote;
        CorrectForTargetOffsets(0, slope, zenith, c.tangential, c.radial, horiz, prism, angles, slopeNote);
        EXPECT_NEAR(slope, c.slope, 1e-9) << c.what;
        EXPECT_NEAR(zenith / deg, c.zenithOut, 1e-7) << c.what;
        EXPECT_NEAR(horiz / deg, c.horizOut, 1e-7) << c.what;
        EXPECT_EQ(prism, c.prism) << c.what;
        EXPECT_EQ(slopeNote, "Slope dist: 10.000 Corrected observation follows") << c.what;
    }

    // The angles note in the unit of the kind; another kind leaves it as it was.
    struct Note {
        int kind;
        const char* angles;
    } notes[] = {{0, "Horiz angle: 45\u00B000'00\"  Vert angle: 90\u00B000'00\""},
                 {1, "Horiz angle: 50.00000  Vert angle: 100.00000"},
                 {2, "Horiz angle: 800.00000  Vert angle: 1600.00000"},
                 {7, "kept"}};
    for (const Note& n : notes) {
        double slope = 10, zenith = pi / 2, horiz = pi / 4;
        std::string prism, angles = "kept", slopeNote;
        CorrectForTargetOffsets(n.kind, slope, zenith, 0, 0, horiz, prism, angles, slopeNote);
        EXPECT_EQ(angles, n.angles) << n.kind;
    }

    // A null value changes nothing and empties the notes.
    for (int missing = 0; missing < 3; ++missing) {
        double slope = missing == 0 ? kNull : 10, zenith = missing == 1 ? kNull : 1.0, horiz = missing == 2 ? kNull : 2.0;
        const double s0 = slope, z0 = zenith, h0 = horiz;
        std::string prism = "p", angles = "a", slopeNote = "s";
        CorrectForTargetOffsets(0, slope, zenith, 1, 1, horiz, prism, angles, slopeNote);
        EXPECT_EQ(slope, s0);
        EXPECT_EQ(zenith, z0);
        EXPECT_EQ(horiz, h0);
        EXPECT_EQ(prism + angles + slopeNote, "") << missing;
    }
}

} // namespace
