// GSI-16 files read by the GSI-16 reader and by Debian's totalopenstation (its leica_gsi parser):
// both give the same stations, coordinates, angles and distances.
#include "importer/driver/TessalyFiles.h"
#include "importer/driver/TessalyText.h"
#include "importer/readers/Leica16.h"
#include "importer/readers/tests/GsiTestLines.h"
#include "importer/readers/tests/OracleScript.h"
#include "importer/readers/tests/ReaderTestLines.h"
#include "platform/mfc/Prompter.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace gsi_oracle {

using namespace tessaly;
using gsi_test::Line;
using gsi_test::W;

// Checks the GSI-16 converter against an independent parser: each test converts a .gsi file to a
// data collector file, cuts that file's fixed columns into text rows and compares the sorted rows
// with what a Python script prints for the same input. kScript and ReaderRows have to agree to the
// character, in field order, decimals and the word null, so a change to one needs the same change
// in the other. The shared-file test has its own script and row loop because it also compares
// heights and its angles come packed.
const char* const kScript = R"(import sys
from totalopenstation.formats.leica_gsi import FormatParser
def f(v, d):
    return 'null' if v is None else ('%.' + str(d) + 'f') % float(v)
for p in FormatParser(open(sys.argv[1]).read()).raw_line:
    q = p.properties
    if q['desc'] == 'PO':
        print('PO', q['point_name'], f(q['angle'], 5), f(q['z_angle'], 5), f(q['dist'], 3))
    else:
        g = p.geometry
        print(q['desc'], q['point_name'], f(g.x, 3), f(g.y, 3), f(g.z, 3))
)";

// A column text that does not parse becomes "null", the word the script prints for None, so a
// missing value still matches. The line must reach column `at`, since substr throws beyond the
// end.
std::string Field(const std::string& l, size_t at, size_t n, int decimals)
{
    double v = 0;
    if (!ParseFloatDot(l.substr(at, n), v)) return "null";
    return FormatFixed(v, decimals);
}

// Stations, observations and coordinates of a data collector file, as the script prints them.
std::string ReaderRows(const std::string& dcPath)
{
    // Field 36 is printed before field 20 because the script prints x before y. The observation
    // likewise takes its columns backwards, 68, 52 and 36, to give angle, zenith angle and
    // distance.
    std::vector<std::string> rows;
    for (const std::string& l : reader_test::CrLfLines(suite_testing::readFile(dcPath))) {
        const std::string kind = l.substr(0, 2);
        if (kind == "02" || kind == "08")
            rows.push_back((kind == "02" ? "ST " : "PT ") + TrimSpaces(l.substr(4, 16)) + " " + Field(l, 36, 16, 3) +
                           " " + Field(l, 20, 16, 3) + " " + Field(l, 52, 16, 3));
        else if (kind == "09")
            rows.push_back("PO " + TrimSpaces(l.substr(20, 16)) + " " + Field(l, 68, 16, 5) + " " +
                           Field(l, 52, 16, 5) + " " + Field(l, 36, 16, 3));
    }
    // Sorting takes the order of the records out of the comparison, so only their content counts.
    return reader_test::SortedLines(rows);
}

class GsiOracle : public ::testing::Test {
protected:
    void TearDown() override { ResetFiles(); }
    suite_testing::TempDir dir;
    // The scope holds a reference to the prompter, so it is declared after it and destroyed before
    // it.
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
};

TEST_F(GsiOracle, GonAndDegreeJobsAsTotalOpenStationReadsThem)
{
    // The same digits run under both unit codes, so the scale must come from the unit character:
    // 5000123 is 5000.123 m in millimetres and 500.0123 m in tenths.
    struct Case {
        const char* what;
        char angleUnit;
        char distUnit;
    } cases[] = {{"gons, millimetres", '2', '0'}, {"degrees, tenths of millimetres", '3', '6'}};
    for (const Case& c : cases) {
        // One station, two shots and one coordinate point, the last with a negative value in word
        // 82 so that the sign is compared too.
        const std::string in = dir.write(
            "job.gsi",
            Line("1", {W(25, c.angleUnit, "0"), W(84, c.distUnit, "5000123"), W(85, c.distUnit, "7000456"), W(86, c.distUnit, "120500"),
                       W(88, c.distUnit, "1550")}) +
                Line("2", {W(21, c.angleUnit, "1234567"), W(22, c.angleUnit, "9876543"),
                           W(31, c.distUnit, "123456"), W(87, c.distUnit, "1600")}) +
                Line("3", {W(21, c.angleUnit, "25000000"), W(22, c.angleUnit, "10123456"),
                           W(31, c.distUnit, "54321"), W(87, c.distUnit, "1800")}) +
                Line("0000104", {W(81, c.distUnit, "5100000"), W(82, c.distUnit, "7100000", '-'),
                                 W(83, c.distUnit, "130250")}));
        const std::string out = dir.file("job.dc");
        ASSERT_TRUE(ConvertLeicaFile(in, out)) << prompter.LastText();
        const std::string ours = ReaderRows(out);
        // Four rows are demanded first, because two empty results would also compare equal.
        EXPECT_EQ(std::count(ours.begin(), ours.end(), '\n'), 4) << c.what << "\n" << ours;
        EXPECT_EQ(ours, reader_test::RunOracle(dir, kScript, in)) << c.what;
    }
}

// The shared GSI-16 file: 343 shots, each with the instrument and target heights, and no set-up
// line. Every shot comes from the one unnamed set-up with the angles, distance and heights that
// totalopenstation reads (its angles packed DDD.MMSSs, turned into degrees here).
TEST_F(GsiOracle, TheSharedFileIsShotsFromOneUnnamedSetUp)
{
    // The loop does not stop at a hit, so the second folder wins when both hold the file.
    std::string in;
    for (const std::string& folder : {std::string(SUITE_SHARED_DATA), std::string("/work/shared/data")})
        if (std::filesystem::exists(folder + "/field/leica_gsi16_gurob.gsi")) in = folder + "/field/leica_gsi16_gurob.gsi";
    ASSERT_FALSE(in.empty()) << "the shared field files are missing";
    // The packed angle is rounded to a whole number before it is split, so a float just below a
    // digit cannot lose it. 12.34567 becomes 1234567: 12 degrees, 34 minutes and 567 tenths of
    // seconds, or 12.58242.
    const char* const script = R"(import sys
from totalopenstation.formats.leica_gsi import FormatParser
def deg(v):
    a = round(float(v) * 100000)
    return '%.5f' % (a // 100000 + (a // 1000) % 100 / 60 + a % 1000 / 36000)
for p in FormatParser(open(sys.argv[1]).read()).raw_line:
    q = p.properties
    print(q['desc'], q['point_name'], deg(q['angle']), deg(q['z_angle']), '%.3f' % q['dist'],
          '%.3f' % q['th'], '%.3f' % q['ih'])
)";
    const std::string out = dir.file("gurob.dc");
    ASSERT_TRUE(ConvertLeicaFile(in, out)) << prompter.LastText();
    EXPECT_TRUE(prompter.Prompts().empty()) << prompter.LastText();
    std::vector<std::string> rows;
    // Heights stand in records of their own before the shots, so the last ones read are carried
    // into each following row.
    std::string target = "null", instrument = "null";
    int setups = 0;
    for (const std::string& l : reader_test::CrLfLines(suite_testing::readFile(out))) {
        const std::string kind = l.substr(0, 2);
        if (kind == "02") {
            ++setups;
            EXPECT_EQ(TrimSpaces(l.substr(4, 16)), "STN1") << l;
            instrument = Field(l, 68, 16, 3);
        } else if (kind == "03") {
            target = Field(l, 4, 16, 3);
        } else if (kind == "09") {
            EXPECT_EQ(TrimSpaces(l.substr(4, 16)), "STN1") << l;
            rows.push_back("PO " + TrimSpaces(l.substr(20, 16)) + " " + Field(l, 68, 16, 5) + " " + Field(l, 52, 16, 5) +
                           " " + Field(l, 36, 16, 3) + " " + target + " " + instrument);
        }
    }
    // The instrument height repeated with the shots must not open another set-up.
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(rows.size(), 343u);
    EXPECT_EQ(reader_test::SortedLines(rows), reader_test::RunOracle(dir, script, in));
}

} // namespace gsi_oracle
