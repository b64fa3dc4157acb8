// The vector sentences of kinematic output: the file by the setting, east, north and up at the
// reference antenna, UTC through the leap seconds, and the checksum.
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/output/sskvgk.h"
#include "baseline-engine/util/inifile.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vgk_test {

// Checks the sentence writer from outside: each test runs on project settings and a profile in its
// own temporary directory, then compares the writer's result with one worked out independently.
// Splitting a sentence at its commas gives the fields to compare. CartConvert supplies the
// expected local coordinates and a Python script the expected UTC, so both tools must be runnable
// on the test machine. The project block, the profile state and the environment are process-wide,
// so they are set before each test.
class VectorSentences : public ::testing::Test {
protected:
    void SetUp() override
    {
        projinfo_free_all();
        ProjInfoBlock block{};
        std::snprintf(block.dataDir, sizeof block.dataDir, "%s/", dir.path().c_str());
        std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", dir.path().c_str());
        projinfo_set(&block);
        profile_reset_state();
        // The last argument overwrites, which each test needs because TearDown leaves the variable
        // naming the previous directory.
        setenv("CORVANE_HOME", dir.path().c_str(), 1);
    }
    void TearDown() override
    {
        profile_reset_state();
        projinfo_free_all();
    }
    static GpsTime At(int week, double seconds)
    {
        GpsTime t = GPS_TIME_ZERO;
        t.week = static_cast<std::int16_t>(week);
        t.seconds = seconds;
        return t;
    }
    // Cuts at the '*' first, so the checksum never sticks to the last field. Empty fields between
    // commas are kept and hold their index; an empty one after a final comma would be dropped.
    static std::vector<std::string> Fields(const std::string& line)
    {
        std::vector<std::string> out;
        std::stringstream s(line.substr(0, line.find('*')));
        for (std::string f; std::getline(s, f, ',');) out.push_back(f);
        return out;
    }
    suite_testing::TempDir dir;
};

TEST_F(VectorSentences, FileOnlyWhenTheSettingIsOn)
{
    // Starts as true so that the check below proves the call itself clears it.
    bool failed = true;
    EXPECT_EQ(sskout_vgk_open(&failed), nullptr);  // absent
    EXPECT_FALSE(failed);
    ASSERT_EQ(profile_write_string("FERRIX", "VGK", "0", "pelmora.ini"), 1);
    EXPECT_EQ(sskout_vgk_open(&failed), nullptr);
    ASSERT_EQ(profile_write_string("FERRIX", "VGK", "1", "pelmora.ini"), 1);
    // Read before the opening, because the expected name is built from the next number: a counter
    // of 0 gives ferrix01.vgk. The test then holds whatever was opened earlier in the process.
    const int before = sskout_vgk_counter();
    std::FILE* f = sskout_vgk_open(&failed);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    char name[32];
    std::snprintf(name, sizeof name, "ferrix%02d.vgk", before + 1);
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/" + name));
}

TEST_F(VectorSentences, EastNorthUpAtTheReferenceAntennaAgainstCartConvert)
{
    const double reference[3] = {-3957199.0, 3310205.0, 3737911.0};
    const double vector[3] = {1234.567, -876.543, 321.987};
    const std::string line = sskout_vgk_sentence(reference, vector, At(1300, 100000.0), 9, 1.8);
    const auto f = Fields(line);
    // Fatal, since the indexing up to f[10] below needs all eleven fields.
    ASSERT_EQ(f.size(), 11u);
    // The reference's latitude and longitude, then the rover in local coordinates there.
    std::ostringstream cmd;
    // The default six digits would print -3957199 as -3.9572e+06, a metre off.
    cmd.precision(12);
    cmd << "echo " << reference[0] << " " << reference[1] << " " << reference[2] << " | CartConvert -r -p 12";
    std::istringstream geo(suite_testing::CommandOutput(cmd.str()));
    double lat = 0, lon = 0, h = 0;
    ASSERT_TRUE(geo >> lat >> lon >> h);
    std::ostringstream local;
    local.precision(15);
    local << "echo " << reference[0] + vector[0] << " " << reference[1] + vector[1] << " " << reference[2] + vector[2]
          << " | CartConvert -r -p 12 | CartConvert -l " << lat << " " << lon << " " << h << " -p 9";
    std::istringstream enu(suite_testing::CommandOutput(local.str()));
    double e = 0, n = 0, u = 0;
    ASSERT_TRUE(enu >> e >> n >> u);
    EXPECT_NEAR(std::stod(f[4]), e, 1e-3);
    EXPECT_NEAR(std::stod(f[5]), n, 1e-3);
    EXPECT_NEAR(std::stod(f[6]), u, 1e-3);
    EXPECT_EQ(f[7], "3");
    EXPECT_EQ(f[8], "9");
    EXPECT_EQ(f[9], "1.8");
    EXPECT_EQ(f[10], "M");
    // The checksum: the exclusive or of the characters between '$' and '*', in hexadecimal.
    const std::size_t star = line.find('*');
    unsigned sum = 0;
    // Starts at 1 to leave out the '$'. Each term is below 256, so the result always fits two
    // hexadecimal digits.
    for (std::size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(line[i]);
    char expected[8];
    std::snprintf(expected, sizeof expected, "%02X\n", sum);
    EXPECT_EQ(line.substr(star + 1), expected);
    // Keeps a checksum that merely stayed at zero from passing.
    EXPECT_NE(line.substr(star), "*00\n");
}

TEST_F(VectorSentences, UtcThroughTheLeapSecondsAgainstPython)
{
    const double reference[3] = {-3957199.0, 3310205.0, 3737911.0};
    const double zero[3] = {0, 0, 0};
    struct Case {
        int week;
        double seconds;
    };
    // 00:00:05 GPS on a day of 2005 (GPS - UTC = 13 s): the previous day in UTC. Then 2017
    // (18 s) and 1997 (12 s).
    for (const Case c : {Case{1304, 86400.0 * 3 + 5}, Case{1930, 43210.25}, Case{900, 7.5}}) {
        SCOPED_TRACE(c.week);
        const auto f = Fields(sskout_vgk_sentence(reference, zero, At(c.week, c.seconds), 5, 2.0));
        std::ostringstream script;
        // Six digits would lose the last decimal of 43210.25.
        script.precision(12);
        // The table ascends, so the last start already reached wins. Week 900 begins on 6 April
        // 1997, before the first entry, so off stays 11 and 7.5 s becomes 235956.50 on 040597.
        // Week 1304 gives 235952.00 on 010405.
        script << "import datetime\n"
                  "leaps=[(datetime.datetime(1997,7,1),12),(datetime.datetime(1999,1,1),13),"
                  "(datetime.datetime(2006,1,1),14),(datetime.datetime(2009,1,1),15),"
                  "(datetime.datetime(2012,7,1),16),(datetime.datetime(2015,7,1),17),"
                  "(datetime.datetime(2017,1,1),18)]\n"
                  "gps=datetime.datetime(1980,1,6)+datetime.timedelta(weeks="
               << c.week << ",seconds=" << c.seconds
               << ")\n"
                  "off=11\n"
                  "for start,n in leaps:\n"
                  "  if gps-datetime.timedelta(seconds=n)>=start: off=n\n"
                  "u=gps-datetime.timedelta(seconds=off)\n"
                  "print(u.strftime('%H%M')+'%05.2f'%(u.second+u.microsecond/1e6), u.strftime('%m%d%y'))\n";
        const std::string path = dir.path() + "/utc.py";
        // The unnamed stream closes at the end of this statement, so the script is completely
        // written before Python reads it.
        std::ofstream(path) << script.str();
        std::istringstream out(suite_testing::CommandOutput("/usr/bin/python3 " + path));
        std::string time, date;
        ASSERT_TRUE(out >> time >> date);
        // Compared as text, so zero padding and the two decimals count too.
        EXPECT_EQ(f[2], time);
        EXPECT_EQ(f[3], date);
    }
}

}  // namespace vgk_test
