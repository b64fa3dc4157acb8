/*
 * Runs the readers of station site files and meteorological files, and the batch state they depend
 * on, against small files written to temporary folders. A test registers a file under a role,
 * reads it by that role, and then compares the stored record, the error text and sometimes the
 * echo log. The readers keep their results in shared module state, so the fixture sets everything
 * up before a test and releases it afterwards, and tests call the init functions again between
 * cases. Expected messages are mostly built from the same resource texts the readers use, so the
 * resource library must be registered first.
 */
#include "baseline-engine/crbatch/batch.h"
#include "baseline-engine/crbatch/bchmet.h"
#include "baseline-engine/crbatch/bchsite.h"
#include "baseline-engine/crbatch/bchstn.h"
#include "baseline-engine/crbatch/bchtext.h"
#include "baseline-engine/crbatch/cmderr.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"
#include "base/taldrun/Taldrun.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace station_files_test {

// Radians in one degree, to the digits the reader's results are compared with. The first test uses
// EXPECT_DOUBLE_EQ, which allows four units in the last place. The full value of pi/180 differs
// from this one by about 1.7e-14 in relative terms and would not pass there.
constexpr double kDegree = 0.017453292519943;

// Gives each test freshly initialised station, site and met stores and a one-antenna catalogue.
// The helpers join the two steps of a read: naming the file for a role, then reading by that role.
class StationFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Messages are compared with res_string and bch_text, so the library holding those texts
        // is registered before anything can report an error.
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        batch_reset_state();
        ASSERT_EQ(bchstn_init(), 0);
        ASSERT_EQ(bchsite_init(), 0);
        ASSERT_EQ(bchmet_init(), 0);
        // The only antenna in the catalogue: code CR stands for type 12. Tests that read "AntCode
        // = CR" expect that number, and a code such as ZZ has to fail.
        catalogue.write("antennas.cat", "antenna 12\n    name    \"Choke\"\n    code    CR\n    groups  Field\nend\n");
        ASSERT_EQ(TaldrunLoadCatalogue(catalogue.path().c_str()), 0);
    }
    void TearDown() override
    {
        // Everything SetUp filled is released here, together with the log state that startEcho
        // changes, so that the next test does not inherit an open log or a loaded catalogue.
        bchsite_free();
        bchmet_free();
        bchstn_free();
        batch_reset_state();
        TaldrunUnloadCatalogue();
        log_reset_state();
    }

    // Writes the site file of the role and reads it: the reader's result.
    int readSite(const std::string& text, const char* role = "Base")
    {
        // The reader is given just the role and finds the path through the station table, so the
        // file has to be registered before the read.
        bchstn_set_site_file(role, dir.write(std::string(role) + ".site", text).c_str());
        // An error left by an earlier read would otherwise be taken for the result of this one.
        cmd_error_clear();
        return bchsite_read(role);
    }
    SiteRecord site(const char* role = "Base")
    {
        // The record starts zeroed, so a failed lookup gives empty fields. EXPECT is used because
        // the ASSERT macros return without a value and do not compile in a function that returns
        // one.
        SiteRecord r{};
        EXPECT_EQ(bchsite_get(role, &r), 0);
        return r;
    }
    // The counterpart of readSite for meteorological files. Its default role is Remote, which
    // leaves Base without met data for the test that expects a null list there.
    int readMet(const std::string& text, const char* role = "Remote")
    {
        bchstn_set_met_file(role, dir.write(std::string(role) + ".met", text).c_str());
        cmd_error_clear();
        return bchmet_read(role);
    }
    // Sends the echo to a log file of its own.
    std::string startEcho()
    {
        // Test mode is what switches the echo on, as the BatchState test shows. It must be set
        // before the read whose echo is wanted. The caller has to close the log before reading the
        // file back.
        batch_set_test();
        const std::string log = dir.file("echo.log");
        log_set_file_name(log.c_str());
        log_set_level(10);
        EXPECT_EQ(log_open(LOG_REPLACE), 0);
        return log;
    }

    // Two folders, so that the catalogue never shares a directory with the station files a test
    // writes.
    suite_testing::TempDir dir, catalogue;
};

// A valid file that bends the form wherever the reader allows it: REM in either case, a blank
// line, keywords in mixed case, blanks around values, lower-case hemisphere letters and two mask
// points at the same azimuth.
const char* const kSite = "REM the base over the pillar\n"
                          "\n"
                          "  name =  BASE PILLAR 1  \n"
                          "POSITION= 45 30 15.5 s 170 12 3.25 e 120.5 fixed\n"
                          "antcode = CR\n"
                          "AntHeight = 1.5 uncorrected\n"
                          "rem masks below\n"
                          "BeginMask\n"
                          "  0 5\n"
                          "  90 10\n"
                          "  90 15\n"
                          "  180 5\n"
                          "EndMask\n";

TEST_F(StationFiles, ASiteFileIsReadWithItsMaskAndEchoed)
{
    const std::string log = startEcho();
    ASSERT_EQ(readSite(kSite), 0) << cmd_error_text();
    // Closing the log first makes sure the echo is completely in the file when it is read at the
    // end of the test.
    log_close();
    const SiteRecord r = site();
    EXPECT_STREQ(r.name, "BASE PILLAR 1");
    EXPECT_EQ(r.positionGiven, 1);
    // 45 30 15.5 is 45 + 0.5 + 0.0043056 = 45.5043056 degrees. It is stored in radians, and
    // negative because of the "s".
    EXPECT_DOUBLE_EQ(r.position.latitude, -(45 + 30 / 60.0 + 15.5 / 3600) * kDegree);
    EXPECT_DOUBLE_EQ(r.position.longitude, (170 + 12 / 60.0 + 3.25 / 3600) * kDegree);
    EXPECT_EQ(r.position.height, 120.5);
    // The position kind sets both the class and the sigma: "fixed" gives 240 and 0.001, while
    // "Adjusted" gives class 200 in the next test.
    EXPECT_EQ(r.position.qualityClass, 240);
    EXPECT_EQ(r.position.sigma, 0.001);
    EXPECT_EQ(r.antenna.antenna_type, 12);
    EXPECT_EQ(r.antennaCodeGiven, 1);
    // Method 1 is the "uncorrected" height. The value is kept as it was entered, not reduced to
    // the vertical.
    EXPECT_EQ(r.antenna.height_method, 1);
    EXPECT_FLOAT_EQ(r.antenna.height, 1.5f);
    EXPECT_EQ(r.antennaHeightGiven, 1);
    ASSERT_EQ(r.maskCount, 4);
    // The points keep their file order. Azimuth 90 occurs twice, which is allowed because azimuths
    // may repeat but not decrease.
    const std::vector<std::pair<int, int>> mask = {{0, 5}, {90, 10}, {90, 15}, {180, 5}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r.mask[i].azimuth, mask[static_cast<size_t>(i)].first);
        EXPECT_EQ(r.mask[i].elevation, mask[static_cast<size_t>(i)].second);
    }

    // Earth-centred coordinates against GeographicLib, to the millimetre.
    std::istringstream xyz(suite_testing::CommandOutput(
        "echo '-45.50430555555556 170.20090277777778 120.5' | /usr/bin/CartConvert -p 6 2>/dev/null"));
    double x = 0, y = 0, z = 0;
    // If the CartConvert tool gives no output, the extraction fails and the test stops here
    // instead of comparing with zeros.
    ASSERT_TRUE(xyz >> x >> y >> z);
    EXPECT_NEAR(r.position.x, x, 1e-3);
    EXPECT_NEAR(r.position.y, y, 1e-3);
    EXPECT_NEAR(r.position.z, z, 1e-3);

    // The echo is written from the stored values, not copied from the input: keywords get one
    // spelling, "s" becomes "S", seconds get six decimals, and the REM and blank lines are gone.
    EXPECT_EQ(suite_testing::readFile(log), "Site file of the Base station:\n"
                                            "\tName        = BASE PILLAR 1\n"
                                            "\tPosition    = 45 30 15.500000 S\n"
                                            "\t              170 12 3.250000 E\n"
                                            "\t              120.500  Fixed\n"
                                            "\tAntCode     = CR\n"
                                            "\tAntHeight               = 1.500 Uncorrected\n"
                                            "\tBEGINMASK\n"
                                            "\t\t  0     5\n"
                                            "\t\t 90    10\n"
                                            "\t\t 90    15\n"
                                            "\t\t180     5\n"
                                            "\tENDMASK\n"
                                            "\n");
}

// The sign cannot sit on the degrees when they are zero: "0 30 0 S" has to give -0.5 and "0 0 12
// s" has to give -12/3600.
TEST_F(StationFiles, SouthAndWestSignTheFirstNonZeroPart)
{
    struct Case {
        const char* value;
        double latitude, longitude;  // degrees
    };
    // The last case holds the upper limits that are still accepted: exactly 90 degrees of
    // latitude, and a longitude just below 360.
    const std::vector<Case> cases = {
        {"45 30 15.5 S 10 0 0 E 0 Adjusted", -(45 + 30 / 60.0 + 15.5 / 3600), 10},
        {"0 30 0 S 0 30 0 W 0 Adjusted", -0.5, -0.5},
        {"0 0 12 s 0 0 12 w 0 Adjusted", -12 / 3600.0, -12 / 3600.0},
        {"90 0 0 N 359 59 59.999 E 0 Adjusted", 90, 359 + 59 / 60.0 + 59.999 / 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The value goes through the statement handler directly first, then through a whole file,
        // so a failure shows which of the two refused it.
        ASSERT_EQ(bchsite_position_stmt("Position", c.value), 0) << cmd_error_text();
        ASSERT_EQ(readSite(std::string("Position = ") + c.value + "\n"), 0);
        const SiteRecord r = site();
        EXPECT_NEAR(r.position.latitude, c.latitude * kDegree, 1e-15);
        EXPECT_NEAR(r.position.longitude, c.longitude * kDegree, 1e-15);
        EXPECT_EQ(r.position.qualityClass, 200);
        // Starts the next case from an initialised store instead of the record just read.
        bchsite_init();
    }
}

TEST_F(StationFiles, BadStatementValuesNameTheirProblem)
{
    struct Case {
        int (*handler)(const char*, const char*);
        const char* value;
        // The resource id of the expected detail text. With 0 the handler still returns -1 but
        // leaves no error set.
        int text;  // 0: refused without detail
    };
    // The cases sit just past the limits. The pole is checked as a whole angle, so "90 0 0.5"
    // fails with the latitude text although its seconds are in range. 60 minutes and 60 seconds
    // have texts of their own, as does a hemisphere letter of the wrong axis.
    const std::vector<Case> cases = {
        {bchsite_position_stmt, "91 0 0 N 10 0 0 E 0 Fixed", 22079},
        {bchsite_position_stmt, "90 0 0.5 N 10 0 0 E 0 Fixed", 22079},
        {bchsite_position_stmt, "90 1 0 S 10 0 0 E 0 Fixed", 22079},
        {bchsite_position_stmt, "-1 0 0 N 10 0 0 E 0 Fixed", 22079},
        {bchsite_position_stmt, "10 0 0 N 360 0 0 E 0 Fixed", 22080},
        {bchsite_position_stmt, "10 60 0 N 10 0 0 E 0 Fixed", 22081},
        {bchsite_position_stmt, "10 0 0 N 10 -1 0 E 0 Fixed", 22081},
        {bchsite_position_stmt, "10 0 60 N 10 0 0 E 0 Fixed", 22082},
        {bchsite_position_stmt, "10 0 0 E 10 0 0 E 0 Fixed", 22083},
        {bchsite_position_stmt, "10 0 0 N 10 0 0 S 0 Fixed", 22084},
        {bchsite_position_stmt, "10 0 0 N 10 0 0 E 0 Surveyed", 22085},
        {bchsite_position_stmt, "10 0 0 N 10 0 0 E 0", 0},
        {bchsite_antcode_stmt, "ZZ", 22086},
        {bchsite_antheight_stmt, "1.5 slant", 22088},
        {bchsite_antheight_stmt, "1.5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        cmd_error_clear();
        EXPECT_EQ(c.handler("Word", c.value), -1);
        EXPECT_EQ(cmd_error_is_set(), c.text != 0);
        // Texts with placeholders are compared in their filled form. The others hold no arguments
        // and must equal the bare resource string.
        if (c.text == 22085) EXPECT_STREQ(cmd_error_text(), "The position kind is Fixed, Adjusted, PhaseDifferential or CodeDifferential.");
        else if (c.text == 22086) EXPECT_STREQ(cmd_error_text(), bch_text(22086, "ZZ").c_str());
        else if (c.text == 22088) EXPECT_STREQ(cmd_error_text(), "The antenna height kind is TrueVertical or Uncorrected.");
        else if (c.text) EXPECT_STREQ(cmd_error_text(), res_string(static_cast<std::uint16_t>(c.text)));
    }
    // The refused pole position leaves no position behind.
    ASSERT_EQ(readSite("Position = 90 30 0 N 10 0 0 E 0 Fixed\n"), -1);
    // The read ended with -1, yet the record can still be fetched; its flag shows that no position
    // was taken over.
    EXPECT_EQ(site().positionGiven, 0);

    // Without a catalogue the antenna code cannot be looked up at all.
    TaldrunUnloadCatalogue();
    // Clears the text of the pole case, so that the one checked below can come only from the
    // antenna lookup.
    cmd_error_clear();
    EXPECT_EQ(bchsite_antcode_stmt("AntCode", "CR"), -1);
    EXPECT_STREQ(cmd_error_text(), res_string(22087));
}

// A failing file must name the line and the role, and must not undo the statements before the bad
// line: each case begins with "Name = A" and expects that name to survive.
TEST_F(StationFiles, TheSiteReaderReportsTheLineAndTheRoleAndKeepsWhatItRead)
{
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"REMARK is no comment", "Name = A\nREMARK = the pillar\n",
         "Unknown keyword \"REMARK\" in line 2 of the site file of the Base station."},
        {"no value", "Name = A\n\nAntCode =  \n", bch_text(22076, 3, "Base")},
        {"no equals sign", "Name = A\nName A\n", bch_text(22076, 2, "Base")},
        {"keyword cut to 40", "Name = A\n" + std::string(50, 'k') + " = 1\n", bch_text(22077, std::string(40, 'k').c_str(), 2, "Base")},
        {"statement with detail", "Name = A\nPosition = 10 0 0 N 10 0 0 E 0 Surveyed\n",
         bch_text(22078, "Position", 2, "Base") + ":\n  " + bch_text(22085, "Fixed", "Adjusted", "PhaseDifferential", "CodeDifferential")},
        {"statement without detail", "Name = A\nAntHeight = high\n", bch_text(22078, "AntHeight", 2, "Base")},
        {"mask without end", "Name = A\nBEGINMASK\n0 5\n", bch_text(22075, 3, "Base", res_string(22073))},
        {"mask ended by Ctrl-Z", "Name = A\nBEGINMASK\n0 5\n\x1a\n", bch_text(22075, 3, "Base", res_string(22073))},
        {"blank line in a mask", "Name = A\nbeginmask\n0 5\n\n", bch_text(22075, 4, "Base", res_string(22069))},
        {"decreasing azimuth", "Name = A\nBEGINMASK\n90 10\n45 5\nENDMASK\n", bch_text(22075, 4, "Base", res_string(22071))},
        {"azimuth 360", "Name = A\nBEGINMASK\n360 10\nENDMASK\n", bch_text(22075, 3, "Base", res_string(22070))},
        {"elevation 91", "Name = A\nBEGINMASK\n10 91\nENDMASK\n", bch_text(22075, 3, "Base", res_string(22072))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bchsite_init();
        EXPECT_EQ(readSite(c.text), -1);
        EXPECT_EQ(cmd_error_is_set(), 1);
        // The comparison uses at most the first 180 bytes of the expected message, because the
        // longer combined texts do not fit the stored error.
        EXPECT_EQ(std::string(cmd_error_text()), c.message.substr(0, 180));
        EXPECT_STREQ(site().name, "A");
    }
    // Ctrl-Z ends the file before a bad line.
    bchsite_init();
    EXPECT_EQ(readSite("Name = B\n\x1a rest\nnonsense\n"), 0);
    EXPECT_STREQ(site().name, "B");
}

TEST_F(StationFiles, MaskBlocksHoldAtMost400PointsAndASecondBlockReplacesTheFirst)
{
    // Builds a mask with the given number of points in whole degrees. The integer division keeps
    // azimuths from decreasing and below 360: points 0, 1 and 2 get 0, 0 and 1, and point 399 gets
    // 358.
    auto block = [](int points) {
        std::string b = "BEGINMASK\n";
        for (int i = 0; i < points; ++i) b += std::to_string(i * 359 / 400) + " 10\n";
        return b + "ENDMASK\n";
    };
    ASSERT_EQ(readSite(block(400)), 0) << cmd_error_text();
    EXPECT_EQ(site().maskCount, 400);
    EXPECT_EQ(site().mask[399].azimuth, 399 * 359 / 400);

    bchsite_init();
    EXPECT_EQ(readSite(block(401)), -1);
    EXPECT_EQ(std::string(cmd_error_text()), bch_text(22075, 402, "Base", bch_text(55800, 400).c_str()));
    // The 400 points that fitted stay in the record although the read failed.
    EXPECT_EQ(site().maskCount, 400);

    bchsite_init();
    // 300 points followed by a block of two must leave two, not 302: a new block starts the mask
    // again.
    ASSERT_EQ(readSite(block(300) + "BEGINMASK\n10 3\n20 4\nENDMASK\n"), 0);
    const SiteRecord r = site();
    ASSERT_EQ(r.maskCount, 2);
    EXPECT_EQ(r.mask[0].azimuth, 10);
    EXPECT_EQ(r.mask[1].elevation, 4);
}

TEST_F(StationFiles, LongLinesStayOneLineAndNamesAreCutAtACharacter)
{
    // 19 ASCII letters and a two-byte letter: the letter would end past the 20 bytes.
    const std::string name = std::string(19, 'N') + "\xC3\xA9" + std::string(200, 'x');
    // The line is far longer than the name field. AntCode on the next line proves that the rest of
    // the long line was consumed and not read as a statement of its own.
    ASSERT_EQ(readSite("Name = " + name + "\nAntCode = CR\n"), 0) << cmd_error_text();
    const SiteRecord r = site();
    EXPECT_EQ(std::string(r.name), std::string(19, 'N'));
    EXPECT_EQ(r.antennaCodeGiven, 1);
}

TEST_F(StationFiles, MeteorologicalLines)
{
    // The test owns this list and destroys it at the end. The parser appends a record for a good
    // line and nothing for a bad one.
    EngineList* list = list_create();
    ASSERT_EQ(bchmet_parse_line("2001.12.31 23:59:59 H 15.0 0.5 1013.2", list), 0);
    ASSERT_EQ(bchmet_parse_line("  2020.2.29 0:0:0 T 1 -12.5 3  ", list), 0);
    // Each line breaks one rule. The kind letter must be a capital. The second value may not be
    // 1.2 with H, although T accepts -12.5. Month 13, hour 24, minute 60, day 0 and a negative
    // year are out of range. The rest have a missing value, wrong separators or no text.
    for (const char* bad : {"2001.12.31 23:59:59 h 15.0 0.5 1013.2", "2001.12.31 23:59:59 H 15.0 1.2 1013.2",
                            "2001.13.31 23:59:59 H 15.0 0.5 1013.2", "2001.12.31 24:00:00 H 15.0 0.5 1013.2",
                            "2001.12.0 23:59:59 T 15.0 0.5 1013.2", "2001.12.31 23:60:00 T 15.0 0.5 1013.2",
                            "-1.12.31 23:59:59 T 15.0 0.5 1013.2", "2001.12.31 23:59:59 T 15.0 0.5",
                            "2001-12-31 23:59:59 T 15.0 0.5 1013.2", ""})
        EXPECT_EQ(bchmet_parse_line(bad, list), -1) << bad;
    // Ten refused lines have added nothing to the two good ones.
    ASSERT_EQ(list_length(list), 2);

    // The times as calendar seconds counted without leap seconds.
    auto gps = [](int y, int mo, int d, int h, int mi, int s) {
        std::tm t{};
        t.tm_year = y - 1900, t.tm_mon = mo - 1, t.tm_mday = d, t.tm_hour = h, t.tm_min = mi, t.tm_sec = s;
        return static_cast<std::int64_t>(timegm(&t)) - GPS_EPOCH_UNIX;
    };
    const auto* first = static_cast<const MetRecord*>(list_first(list, sizeof(MetRecord)));
    ASSERT_NE(first, nullptr);
    // Week and seconds are joined into one count, 604800 seconds to the week. 31 December 2001 was
    // the second day of week 1147, so the seconds part is 86400 + 86399 = 172799.
    EXPECT_EQ(first->time.week * 604800 + static_cast<std::int64_t>(first->time.seconds), gps(2001, 12, 31, 23, 59, 59));
    EXPECT_EQ(first->time.week, 1147);  // the week that began on 30 December 2001
    EXPECT_EQ(first->kind, 'H');
    EXPECT_EQ(first->first, 15.0);
    EXPECT_EQ(first->second, 0.5);
    EXPECT_EQ(first->third, 1013.2);
    const auto* second = static_cast<const MetRecord*>(list_next(list, sizeof(MetRecord)));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->time.week * 604800 + static_cast<std::int64_t>(second->time.seconds), gps(2020, 2, 29, 0, 0, 0));
    EXPECT_EQ(second->kind, 'T');
    EXPECT_EQ(second->second, -12.5);
    list_destroy(list);
}

TEST_F(StationFiles, TheMeteorologicalReaderKeepsTheLinesBeforeABadOne)
{
    const std::string log = startEcho();
    // The line of blanks between the two records is skipped, not refused.
    ASSERT_EQ(readMet("2001.12.31 23:59:50 H 15.0 0.5 1013.2\n   \n2001.12.31 23:59:59 T 1 2 3\n"), 0);
    EXPECT_EQ(list_length(bchmet_get("Remote")), 2);
    log_close();
    EXPECT_EQ(suite_testing::readFile(log), "Meteorological file of the Remote station read.\n");

    bchmet_init();
    EXPECT_EQ(readMet("2001.12.31 23:59:50 H 15.0 0.5 1013.2\n\n2001.12.31 23:59:59 H 1 2 3\nrest\n"), -1);
    EXPECT_STREQ(cmd_error_text(), "Line 3 of the meteorological file of the Remote station cannot be read.");
    EXPECT_EQ(list_length(bchmet_get("Remote")), 1);

    bchmet_init();
    EXPECT_EQ(readMet("2001.12.31 23:59:50 H 15.0 0.5 1013.2\n\x1a\nrest\n"), 0);
    EXPECT_EQ(list_length(bchmet_get("Remote")), 1);
    // A role whose file was never read has no list at all, which callers must tell apart from an
    // empty one.
    EXPECT_EQ(bchmet_get("Base"), nullptr);
}

TEST_F(StationFiles, RolesAndTheBatchReaders)
{
    EXPECT_EQ(bchstn_site_file("Base"), nullptr);
    ASSERT_EQ(bchstn_set_met_file("Base", "a.met"), 0);
    ASSERT_EQ(bchstn_set_site_file("Base", "a.site"), 0);
    // Naming a second file for a role replaces the first and leaves the met file of that role
    // alone.
    ASSERT_EQ(bchstn_set_site_file("Base", "b.site"), 0);
    EXPECT_STREQ(bchstn_site_file("Base"), "b.site");
    EXPECT_STREQ(bchstn_met_file("Base"), "a.met");
    // Role names are matched with their case: "base" is not "Base".
    EXPECT_EQ(bchstn_site_file("base"), nullptr);
    EXPECT_EQ(bchstn_set_site_file(nullptr, "x"), -1);

    // Drops the names set above, so that the batch reader sees a file for Remote alone. A role
    // without a file is passed over and is no error.
    bchstn_init();
    bchstn_set_site_file("Remote", dir.write("r.site", "Name = ROVER\n").c_str());
    ASSERT_EQ(batch_read_site_files(), 0);
    SiteRecord r{};
    EXPECT_EQ(batch_role_site(BATCH_ROLE_BASE, &r), -1);
    ASSERT_EQ(batch_role_site(BATCH_ROLE_REMOTE, &r), 0);
    EXPECT_STREQ(r.name, "ROVER");
    EXPECT_EQ(batch_role_site(3, &r), -1);

    bchstn_set_met_file("Base", dir.write("b.met", "2001.1.1 0:0:0 T 1 2 3\nbad\n").c_str());
    // One bad line makes the whole batch read fail, but the record before it stays available under
    // its role.
    EXPECT_EQ(batch_read_met_files(), -1);
    EXPECT_EQ(list_length(batch_role_mets(BATCH_ROLE_BASE)), 1);
    EXPECT_EQ(batch_role_mets(BATCH_ROLE_REMOTE), nullptr);
}

// Runs without the fixture, so it resets the batch state itself at the start and at the end.
TEST(BatchState, NamesModesAndFlags)
{
    batch_reset_state();
    EXPECT_EQ(batch_log_name(), nullptr);
    struct Case {
        const char* given;
        const char* log;
        const char* summary;
    };
    // A name ending in a slash or backslash is taken as a folder and gets the default file name.
    // Any other name is used unchanged, even when log and summary then share one file.
    for (const Case& c : std::vector<Case>{{"C:\\jobs\\", "C:\\jobs\\ferrix.log", "C:\\jobs\\ferrix.sum"},
                                           {"/tmp/run/", "/tmp/run/ferrix.log", "/tmp/run/ferrix.sum"},
                                           {"run.txt", "run.txt", "run.txt"}}) {
        ASSERT_EQ(batch_set_log_name(c.given), 0);
        ASSERT_EQ(batch_set_summary_name(c.given), 0);
        EXPECT_STREQ(batch_log_name(), c.log);
        EXPECT_STREQ(batch_summary_name(), c.summary);
    }
    EXPECT_EQ(batch_set_session_name(nullptr), -1);
    ASSERT_EQ(batch_set_session_name("2026-01-01_0930_"), 0);
    EXPECT_STREQ(batch_session_name(), "2026-01-01_0930_");

    ASSERT_EQ(batch_set_host_window_text("4660"), 0);
    // The text is read as a decimal number and becomes the value of the window handle.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(host_window()), 4660u);
    EXPECT_EQ(batch_set_host_window_text("window"), -1);
    EXPECT_EQ(batch_set_host_window_text(nullptr), -1);

    // The modes replace one another: choosing dat2dc ends the echo that test mode had switched on.
    // Both dat2dc and dat2ses count as a DAT conversion.
    EXPECT_EQ(batch_echo_on(), 0);
    batch_set_test();
    EXPECT_EQ(batch_echo_on(), 1);
    EXPECT_EQ(batch_is_dat_conversion(), 0);
    batch_set_dat2dc();
    EXPECT_EQ(batch_echo_on(), 0);
    EXPECT_EQ(batch_is_dat_conversion(), 1);
    batch_set_dat2ses();
    EXPECT_EQ(batch_is_dat2ses(), 1);
    EXPECT_EQ(batch_is_dat_conversion(), 1);
    batch_reset_state();
    EXPECT_EQ(batch_mode(), BATCH_MODE_NONE);
}

}  // namespace station_files_test
