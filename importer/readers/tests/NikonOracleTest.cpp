// A V2.00 raw data file read by the Nikon reader and by Debian's totalopenstation (its
// nikon_raw_v200 parser): both give the same coordinates, angles and distances.
#include "importer/driver/TessalyFiles.h"
#include "importer/driver/TessalyText.h"
#include "importer/readers/NikonCnv.h"
#include "importer/readers/tests/OracleScript.h"
#include "importer/readers/tests/ReaderTestLines.h"
#include "platform/mfc/Prompter.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

namespace nikon_oracle {

using namespace tessaly;

// Prints one line per observation and per coordinate point in the same form as ReaderRows: name,
// horizontal angle, vertical angle and distance for PO; name, x, y and z for PT. Python rows of
// other kinds are skipped. Decimals, order and the word null must stay the same on both sides,
// since the comparison is by text.
const char* const kScript = R"(import sys
from totalopenstation.formats.nikon_raw_v200 import FormatParser
def f(v, d):
    return 'null' if v is None else ('%.' + str(d) + 'f') % float(v)
for p in FormatParser(open(sys.argv[1]).read()).raw_line:
    q = p.properties
    if q['desc'] == 'PO':
        print('PO', q['point_name'], f(q['angle'], 5), f(q['z_angle'], 5), f(q['dist'], 3))
    elif q['desc'] == 'PT':
        g = p.geometry
        print('PT', q['point_name'], f(g.x, 3), f(g.y, 3), f(g.z, 3))
)";

// Reads a fixed-width column and formats it anew, which drops its padding. A blank or unreadable
// field gives null, the word the script prints for a missing value. `at` must not lie beyond the
// end of the line, or substr throws.
std::string Field(const std::string& l, size_t at, size_t n, int decimals)
{
    double v = 0;
    if (!ParseFloatDot(l.substr(at, n), v)) return "null";
    return FormatFixed(v, decimals);
}

// Observations and coordinates of a data collector file written north before east.
std::string ReaderRows(const std::string& dcPath)
{
    // Coordinate records hold north at column 20 and east at 36, so the two are swapped here to
    // match x and y: the MC point below gives "PT 12 5100.250 7200.500 102.750". Observations are
    // turned round as well, horizontal angle first and distance last. Station, backsight and
    // height records have no row.
    std::vector<std::string> rows;
    for (const std::string& l : reader_test::CrLfLines(suite_testing::readFile(dcPath))) {
        if (l.compare(0, 2, "08") == 0)
            rows.push_back("PT " + TrimSpaces(l.substr(4, 16)) + " " + Field(l, 36, 16, 3) + " " + Field(l, 20, 16, 3) +
                           " " + Field(l, 52, 16, 3));
        else if (l.compare(0, 2, "09") == 0)
            rows.push_back("PO " + TrimSpaces(l.substr(20, 16)) + " " + Field(l, 68, 16, 5) + " " +
                           Field(l, 52, 16, 5) + " " + Field(l, 36, 16, 3));
    }
    // Sorting takes the order of the records out of the comparison.
    return reader_test::SortedLines(rows);
}

class NikonOracle : public ::testing::Test {
protected:
    void TearDown() override { ResetFiles(); }
    suite_testing::TempDir dir;
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
};

TEST_F(NikonOracle, AGonJobAsTotalOpenStationReadsIt)
{
    const std::string in = dir.write("job.raw", "CO,Nikon RAW DATA FORMAT V2.00\r\n"
                                                "CO,JOB1\r\n"
                                                "CO,Dist Units: Metres\r\n"
                                                "CO,Angle Units: Gons\r\n"
                                                "CO,Coord Order: NEZ\r\n"
                                                "UP,1,,7000.000,5000.000,100.000,STN\r\n"
                                                "UP,2,,7100.000,5000.000,101.000,BS\r\n"
                                                "ST,1,,2,,1.550,0.0000,0.0000\r\n"
                                                "F1,2,1.600,100.000,0.0000,100.0000,10:00:00\r\n"
                                                "SS,10,1.600,50.123,123.4567,98.7654,10:01:00,TREE\r\n"
                                                "SS,11,1.700,25.500,300.0000,101.2345,10:02:00,WALL\r\n"
                                                "MC,12,,7200.500,5100.250,102.750,PEG\r\n");
    const std::string out = dir.file("job.dc");
    ASSERT_TRUE(ConvertNikonFile(in, out)) << prompter.LastText();
    const std::string ours = ReaderRows(out);
    // Two UP lines and the MC line give three points, F1 and two SS lines three observations. The
    // count keeps two empty results from passing as equal.
    EXPECT_EQ(std::count(ours.begin(), ours.end(), '\n'), 6) << ours;
    EXPECT_EQ(ours, reader_test::RunOracle(dir, kScript, in));
}

} // namespace nikon_oracle
