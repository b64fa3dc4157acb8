// The conversion library against RTKLIB and a reading of the RINEX columns: the GEONET pair
// turned into receiver data files by the test tool, then back into RINEX; and damaged input,
// failed writes and cancelled runs.
#include "components/vexlor/Vexlor.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <algorithm>
#include <dirent.h>
#include <unistd.h>

namespace vexlor_test {

// These three paths are built at run time, in the order written: the two below append to this one,
// so it must stay first.
const std::string kObservations = std::string(SUITE_SOURCE_DIR) + "/baseline-engine/observations/tests";
const std::string kTools = kObservations + "/tools";
const std::string kGnss = kObservations + "/data/gnss";

// The command goes through the shell, with its error output merged into the returned text, so a
// failing assertion can print what the tool said. When popen fails the text is empty and status is
// left untouched, which is why callers start it at -1 and compare it with 0.
std::string run(const std::string& command, int* status = nullptr)
{
    std::string out;
    if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        // pclose gives the wait status, not the bare exit code: a tool that exits with 1 shows up
        // as 256 on Linux. Only the comparison with 0 is meaningful here.
        const int code = pclose(p);
        if (status) *status = code;
    }
    return out;
}

// Runs a program text with the test tools' folder on the import path, so that it can import
// rnx2dat. The script gets no arguments, and each call uses the same script name, so a call has to
// finish before the next one starts. The expectation inside is not fatal because gtest's ASSERT
// macros need a function that returns void.
std::string python(const suite_testing::TempDir& dir, const std::string& program)
{
    const std::string script = dir.write("program.py", "import sys\nsys.path.insert(0, '" + kTools + "')\n" + program);
    int status = -1;
    const std::string out = run("/usr/bin/python3 " + script, &status);
    EXPECT_EQ(status, 0) << out;
    return out;
}

// Reads in binary mode so that line ends and record bytes arrive unchanged. A file that cannot be
// opened gives an empty string, just like an empty file; callers find out through their checks on
// the content.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Skipping names that start with a dot drops "." and ".." and hidden files too. The sort is needed
// because readdir promises no order, and tests compare the whole list. A folder that cannot be
// opened also gives an empty list.
std::vector<std::string> folderNames(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.emplace_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Observation values from the RINEX columns: epoch, satellite, L1 C1 L2 P2 with their LLI.
const char* const kColumns = R"PY(
path = sys.argv[1] if len(sys.argv) > 1 else PATH
lines = open(path).read().splitlines()
i = 0
while 'END OF HEADER' not in lines[i]:
    i += 1
i += 1
epoch = -1
while i < len(lines):
    line = lines[i]; i += 1
    if not line.strip():
        continue
    n = int(line[29:32])
    if int(line[28:29] or 0) > 1:
        i += n
        continue
    sats = line[32:68]
    for _ in range((n - 1) // 12):
        sats += lines[i][32:68]; i += 1
    epoch += 1
    for k in range(n):
        obs = lines[i].ljust(64); i += 1
        v = [obs[16 * j:16 * j + 14].strip() or 'x' for j in range(4)]
        lli = [str(int(obs[16 * j + 14]) & 1) if obs[16 * j + 14].isdigit() else '0' for j in range(4)]
        s = sats[3 * k:3 * k + 3]
        print(epoch, '%s%02d' % (s[0].strip() or 'G', int(s[1:])), ' '.join(v), ' '.join(lli))
)PY";

// Full paths of the two written files, not their contents.
struct Converted {
    std::string obs, nav;
};

// The station's pair through the test tool and the library.
class GeonetTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so the folders start fresh. Scripts, receiver
    // files and tool output go to dir, while out takes only the RINEX files; that separation lets
    // a test demand that out is empty after a failed conversion.
    suite_testing::TempDir dir;
    suite_testing::TempDir out;
    suite_testing::TempDir config;

    // For example, station "0759" with kind 'n' gives the path ending in "/07590920.05n".
    std::string original(const std::string& station, char kind) const
    {
        return kGnss + "/" + station + "0920.05" + kind;
    }

    // Packs the station's observation and navigation originals into one receiver file in dir. A
    // failure of the tool is reported by python, yet the path is still returned, so the conversion
    // after it then fails as well.
    std::string makeDat(const std::string& station)
    {
        const std::string dat = dir.file(station + ".dat");
        python(dir, "import rnx2dat\nrnx2dat.main(['" + original(station, 'o') + "', '--nav', '" + original(station, 'n') +
                        "', '-o', '" + dat + "'])\n");
        return dat;
    }

    // Takes one file through the library's whole sequence: clear, set the paths, scan, convert,
    // release. A null inputPath asks for the default block; a caller with its own settings must
    // therefore fill in inputPath first, or they are overwritten. The block only points at the
    // text of dat, which has to live as long as the block is used.
    std::int16_t convert(const std::string& dat, VexlorParms& p, std::string* message = nullptr,
                         VexlorProgress progress = nullptr)
    {
        // The library keeps state between calls, and all tests share one process, so what an
        // earlier conversion left behind is cleared before the scan.
        datrnx_ClearStaticVariables();
        datrnx_SetAntandRcvPath(config.path().c_str(), config.path().c_str());
        EXPECT_EQ(datrnx_PreScanDatFile(dat.c_str(), nullptr, nullptr, 0, 2.11), 0);
        if (!p.inputPath) {
            SetParmsToDefaultValues(&p);
            p.inputPath = dat.c_str();
            p.outputFolder = out.path().c_str();
        }
        // The marker shows in the returned message when the library wrote nothing into the buffer.
        char buffer[256] = "unchanged";
        const std::int16_t r = DoDATToRinex(&p, buffer, progress, nullptr, 0);
        if (message) *message = buffer;
        // Reached after a failed conversion too, since nothing above returns early; the result is
        // already held in r.
        datrnx_PreScanUninit();
        return r;
    }

    Converted convertStation(const std::string& station)
    {
        const std::string dat = makeDat(station);
        // The braces matter: they zero the block, and the null inputPath is what makes convert
        // fill in the defaults. Without them the test on the pointer would read an indeterminate
        // value.
        VexlorParms p{};
        std::string message;
        EXPECT_EQ(convert(dat, p, &message), 0) << message;
        // Named by the RINEX 2 convention: station, day of year 092, session 0, year 05.
        return {out.file(station + "0920.05o"), out.file(station + "0920.05n")};
    }
};

// The same column reader runs over the original and over the converted file, and the two printouts
// are compared row by row. RTKLIB's convbin reads the converted file first, as a second opinion
// that does not depend on that reader.
TEST_F(GeonetTest, ObservationsMatchTheOriginalColumnForColumn)
{
    for (const char* station : {"0759", "3040"}) {
        SCOPED_TRACE(station);
        const Converted ours = convertStation(station);
        int status = -1;
        const std::string convbin = run("convbin -r rinex " + ours.obs + " -v 2.11 -o " + dir.file("c.obs"), &status);
        EXPECT_EQ(status, 0) << convbin;
        EXPECT_NE(convbin.find("O=120"), std::string::npos) << convbin;

        // The script is started without arguments, so the reader falls back to the PATH variable
        // put in front of it here.
        const std::string expected = python(dir, "PATH = '" + original(station, 'o') + "'\n" + kColumns);
        const std::string got = python(dir, "PATH = '" + ours.obs + "'\n" + kColumns);
        std::istringstream a(expected), b(got);
        std::string la, lb;
        int rows = 0, lastEpoch = -1;
        // Rows are paired by position, so epochs and satellites must come in the same order in
        // both files. A missing row ends the test at once, because the fields after it would be
        // compared with the wrong satellite.
        while (std::getline(a, la)) {
            ASSERT_TRUE(std::getline(b, lb)) << "missing row for " << la;
            std::istringstream fa(la), fb(lb);
            int ea, eb;
            std::string sa, sb;
            fa >> ea >> sa;
            fb >> eb >> sb;
            ASSERT_EQ(ea, eb);
            ASSERT_EQ(sa, sb) << la << " | " << lb;
            lastEpoch = ea;
            for (int k = 0; k < 4; ++k) {
                std::string va, vb;
                fa >> va;
                fb >> vb;
                // The reader prints "x" for a blank column. A value absent from one file must be
                // absent from the other, and "x" must not reach std::stod, which would throw.
                if (va == "x" || vb == "x") EXPECT_EQ(va, vb) << la << " | " << lb;
                else EXPECT_NEAR(std::stod(va), std::stod(vb), 0.001) << la << " | " << lb;
            }
            // The loss-of-lock bit of L1 and L2 (C1 and P2 carry none).
            std::string lli[2][4];
            // These reads continue where the four values ended, so all four values must have been
            // taken from both streams before the flags.
            for (auto& l : lli[0]) fa >> l;
            for (auto& l : lli[1]) fb >> l;
            EXPECT_EQ(lli[0][0], lli[1][0]) << la;
            EXPECT_EQ(lli[0][2], lli[1][2]) << la;
            ++rows;
        }
        // The loop ends with the original's rows; this catches rows that only the converted file
        // has.
        EXPECT_FALSE(std::getline(b, lb)) << "extra row " << lb;
        // Epochs are counted from 0, so 119 is the last of the 120 that convbin reported. The row
        // minimum below keeps a nearly empty comparison from passing.
        EXPECT_EQ(lastEpoch, 119);
        EXPECT_GT(rows, 900);
        EXPECT_EQ(readFile(ours.obs).substr(0, 9), "     2.11");
    }
}

// One record's values from a RINEX 2 navigation file: satellite, epoch fields, 29 values.
std::vector<std::vector<double>> navRecords(const std::string& path)
{
    std::istringstream in(readFile(path));
    std::string line;
    while (std::getline(in, line) && line.find("END OF HEADER") == std::string::npos) {}
    std::vector<std::vector<double>> records;
    // RINEX writes exponents with D, which std::stod does not take as an exponent: "1.5D-05" would
    // read as 1.5. A blank field counts as 0.
    const auto number = [](std::string s) {
        for (char& c : s)
            if (c == 'D' || c == 'd') c = 'E';
        return s.find_first_not_of(' ') == std::string::npos ? 0.0 : std::stod(s);
    };
    while (std::getline(in, line)) {
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        // Padding to 80 characters lets the fixed columns be cut from a line whose trailing blanks
        // were dropped; substr throws when its start lies beyond the end.
        line.resize(80, ' ');
        std::vector<double> r{number(line.substr(0, 2))};
        // The first line gives the satellite at index 0 and the three clock terms at 1 to 3; the
        // epoch text between them is skipped. The seven lines below add four values each, so the
        // first value of the second line has index 4 and a whole record holds 32 numbers.
        for (int k = 0; k < 3; ++k) r.push_back(number(line.substr(22 + 19 * k, 19)));
        for (int row = 0; row < 7 && std::getline(in, line); ++row) {
            line.resize(80, ' ');
            for (int k = 0; k < 4; ++k) r.push_back(number(line.substr(3 + 19 * k, 19)));
        }
        records.push_back(r);
    }
    return records;
}

// Each navigation value may differ from the original by at most one step of its broadcast integer,
// which is the finest difference the message can express.
TEST_F(GeonetTest, NavigationValuesKeepTheirIntegerScale)
{
    const Converted ours = convertStation("0759");
    const auto expected = navRecords(original("0759", 'n'));
    const auto got = navRecords(ours.nav);
    // Fatal, because the loop below indexes both lists with one counter. Records are paired by
    // position, so their order has to match as well.
    ASSERT_EQ(expected.size(), got.size());
    ASSERT_GT(expected.size(), 100u);
    // The value of pi that the GPS interface specification fixes for turning semicircles into
    // radians; angles and their rates have their steps multiplied by it.
    const double pi = 3.1415926535898;
    // One unit of each value's scale in the broadcast message, in the order of the file; 0: the
    // value is not carried by the receiver data file (URA, L2 codes, L2 P flag, fit interval).
    const double scale[30] = {1,
        std::ldexp(1, -31), std::ldexp(1, -43), std::ldexp(1, -55),
        1, std::ldexp(1, -5), std::ldexp(pi, -43), std::ldexp(pi, -31),
        std::ldexp(1, -29), std::ldexp(1, -33), std::ldexp(1, -29), std::ldexp(1, -19),
        16, std::ldexp(1, -29), std::ldexp(pi, -31), std::ldexp(1, -29),
        std::ldexp(pi, -31), std::ldexp(1, -5), std::ldexp(pi, -31), std::ldexp(pi, -43),
        std::ldexp(pi, -43), 0, 1, 0,
        0, 1, std::ldexp(1, -31), 1,
        1, 0};
    // Only the first 30 of the 32 numbers have a scale; the last two are spare fields. At index
    // 12, the ephemeris reference time, the allowed difference is 16 seconds.
    for (std::size_t i = 0; i < expected.size(); ++i)
        for (std::size_t k = 0; k < 30; ++k)
            if (scale[k] > 0) EXPECT_NEAR(expected[i][k], got[i][k], scale[k]) << "record " << i << " value " << k;
}

// Positions of rnx2rtkp's output, by epoch text.
std::map<std::string, std::vector<double>> positions(const std::string& text)
{
    // The first two columns, joined as text, form the key, so epochs of two runs can be matched
    // without parsing times. Each entry holds x, y, z and, at index 3, the solution quality. Lines
    // that do not yield all six fields are left out.
    std::map<std::string, std::vector<double>> p;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '%') continue;
        std::istringstream f(line);
        std::string date, time;
        double x, y, z;
        int q;
        if (f >> date >> time >> x >> y >> z >> q) p[date + " " + time] = {x, y, z, static_cast<double>(q)};
    }
    return p;
}

// The strongest check on the pair: RTKLIB solves from the originals and from the converted files
// with equal options, so a difference in position can only come from the files.
TEST_F(GeonetTest, PositionsFromRtklibAgreeWithTheOriginals)
{
    const Converted rover = convertStation("0759");
    const Converted base = convertStation("3040");
    // Each call writes to the same pos.txt, so the positions are parsed and returned by value
    // before the next run replaces it. The -e option asks for earth-centred x, y, z, which the
    // tolerances below take as metres.
    const auto solve = [&](const std::string& options, const std::string& files) {
        const std::string o = dir.file("pos.txt");
        int status = -1;
        const std::string log = run("rnx2rtkp " + options + " -e -o " + o + " " + files, &status);
        EXPECT_EQ(status, 0) << log;
        return positions(readFile(o));
    };
    const auto single0 = solve("-p 0", original("0759", 'o') + " " + original("0759", 'n'));
    const auto single1 = solve("-p 0", rover.obs + " " + rover.nav);
    ASSERT_GT(single0.size(), 100u);   // a few epochs have too few satellites
    ASSERT_EQ(single1.size(), single0.size());
    // Every epoch solved from the originals must exist in the other solution; with equal sizes,
    // that makes the two sets of epochs the same.
    for (const auto& [t, p] : single0) {
        const auto it = single1.find(t);
        ASSERT_NE(it, single1.end()) << t;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], it->second[k], 0.001) << t;
    }
    // Both static runs get this same base position, and both take navigation data from 0759 only,
    // so neither adds a difference of its own.
    const std::string ref = "-r -3978242.4348 3382841.1715 3649902.7667";
    const auto static0 = solve("-p 3 " + ref, original("0759", 'o') + " " + original("3040", 'o') + " " + original("0759", 'n'));
    const auto static1 = solve("-p 3 " + ref, rover.obs + " " + base.obs + " " + rover.nav);
    ASSERT_FALSE(static0.empty());
    ASSERT_EQ(static0.size(), static1.size());
    // The map is ordered by its time text, so rbegin is the last epoch, where a static solution
    // has used the most data.
    const auto& last0 = static0.rbegin()->second;
    const auto& last1 = static1.rbegin()->second;
    EXPECT_EQ(last0[3], last1[3]);   // the same solution quality (fix or float)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(last0[k], last1[k], 0.001);
}

// A name without an extension gets the convention's one, so "given" becomes "given.05o", while
// "given.obs" is kept as it is. Without a name the file is called by the station convention.
TEST_F(GeonetTest, VersionAndNamesFollowTheBlock)
{
    const std::string dat = makeDat("0759");
    struct Case {
        double version;
        const char* obs;      // null: the convention
        const char* expectedObs;
        const char* expectedHead;
    } cases[] = {
        {2.10, nullptr, "07590920.05o", "     2.10"},
        {2.11, nullptr, "07590920.05o", "     2.11"},
        {2.11, "given", "given.05o", "     2.11"},
        {2.11, "given.obs", "given.obs", "     2.11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedObs);
        // A folder for each case, so the listing can prove that exactly one file was written.
        // Navigation output is switched off below for the same reason.
        suite_testing::TempDir folder;
        VexlorParms p;
        SetParmsToDefaultValues(&p);
        p.inputPath = dat.c_str();
        p.outputFolder = folder.path().c_str();
        p.rinexVersion = c.version;
        p.writeNavigation = 0;
        // The block keeps only a pointer to this text, so the string is declared here, where it
        // outlives the conversion.
        std::string given = c.obs ? folder.file(c.obs) : std::string();
        p.obsPath = c.obs ? given.c_str() : nullptr;
        std::string message;
        ASSERT_EQ(convert(dat, p, &message), 0) << message;
        EXPECT_EQ(folderNames(folder.path()), std::vector<std::string>{c.expectedObs});
        EXPECT_EQ(readFile(folder.file(c.expectedObs)).substr(0, 9), c.expectedHead);
    }
}

// ---- occupations from the data collector notes

// Ten epochs of 0759 in two occupations: each opened by a station note and a set-antenna note
// (height, type code "GA", serial), and a reference record without antenna height.
const char* const kTwoOccupations = R"PY(
import rnx2dat
header, epochs = rnx2dat.read_observations(OBS)
def note(subtype, fields):
    body = bytearray(b' ' * 250)
    for at, text in fields:
        body[at:at + len(text)] = text.encode('ascii')
    return rnx2dat.record(16, bytes(body), more=subtype)
(week, tow), _, _ = epochs[0]
out = rnx2dat.pack_time_record(week, tow)
out += rnx2dat.pack_reference('0759', 0, 0.0, 0.0, 0.0, 0.0, '0759')
out += rnx2dat.pack_receiver(124, 'GEODETIC RX', 0)
for k, ((week, tow), clock, obs) in enumerate(epochs[:10]):
    if k == 0:
        out += note(3, [(59, 'A1'), (67, 'ALPHA')]) + note(27, [(0, '1.5000'), (6, 'GA'), (8, 'SN123')])
    if k == 5:
        out += note(3, [(59, 'B2'), (67, 'BRAVO')]) + note(27, [(0, '1.2000'), (6, 'GA'), (8, 'SN123')])
    out += rnx2dat.epoch_record(tow, clock, obs)
open(OUT, 'wb').write(out)
)PY";

// Follows the order a program with a dialog would use: scan, ask for antenna and occupations,
// change one height, hand it back, convert. The calls are written out because convert would clear
// the library's state and scan again, between the height change and the conversion.
TEST_F(GeonetTest, OccupationsBecomeEventRecordsWithTheirHeights)
{
    const std::string dat = dir.file("two.dat");
    python(dir, "OBS = '" + original("0759", 'o') + "'\nOUT = '" + dat + "'\n" + kTwoOccupations);
    datrnx_ClearStaticVariables();
    ASSERT_EQ(datrnx_SetAntandRcvPath(config.path().c_str(), config.path().c_str()), 0);
    ASSERT_EQ(datrnx_PreScanDatFile(dat.c_str(), nullptr, nullptr, 0, 2.11), 0);
    std::int16_t type = -1;
    ASSERT_EQ(datrnx_GetDatAntennaInfo(&type, 0, 0), 0);
    EXPECT_EQ(type, 1);
    char name[64] = "", number[64] = "";
    ASSERT_EQ(datrnx_GetAntennaFields(0, name, number), 0);
    EXPECT_STREQ(name, "GEN_GEODETIC    NONE");
    EXPECT_STREQ(number, "SN123");
    std::int16_t methods[11], defaultMethod = -1;
    ASSERT_EQ(datrnx_AntGetMethods(type, methods, &defaultMethod), 0);
    EXPECT_EQ(methods[0], 0);
    EXPECT_EQ(methods[3], -1);
    EXPECT_EQ(defaultMethod, 0);
    char description[64];
    ASSERT_EQ(datrnx_GetMethodDescription(type, 1, description), 0);
    EXPECT_STREQ(description, "Bottom of notch");

    // The second occupation's height was measured slant to the notch.
    VexlorOccupation* list = nullptr;
    ASSERT_EQ(datrnx_GetOccList(type, 0, 1, 1, 0.0, &list), 0);
    ASSERT_NE(list, nullptr);
    // Exactly two occupations are expected, in the order of the file. The fatal checks come before
    // the nodes are dereferenced.
    ASSERT_NE(list->next, nullptr);
    EXPECT_EQ(list->next->next, nullptr);
    EXPECT_DOUBLE_EQ(list->measuredHeight, 1.5);
    EXPECT_DOUBLE_EQ(list->correctedHeight, 1.5);   // the default method measures vertically
    VexlorOccupation* second = list->next;
    // The node is changed in place: method 1 replaces the default, and the flag marks it as
    // edited. The corrected height is then computed straight into the node, before OccUpdate hands
    // it back.
    second->method = 1;
    second->changed = 1;
    ASSERT_EQ(datrnx_CorrectAntHeight(type, 0, 1, 1, 1, 0.0, second->measuredHeight, &second->correctedHeight), 0);
    // The measured 1.2 is the long side of a right triangle whose short side is 0.1: the root of
    // 1.44 - 0.01 is 1.195826, and less 0.03 this gives 1.165826. The file shows it as 1.1658.
    const double slant = std::sqrt(1.2 * 1.2 - 0.1 * 0.1) - 0.03;
    EXPECT_NEAR(second->correctedHeight, slant, 1e-9);
    ASSERT_EQ(datrnx_OccUpdate(second), 0);
    // Comes after OccUpdate, since second points into this list; nothing below uses either pointer
    // again.
    datrnx_FreeOccList(list);

    VexlorParms p;
    SetParmsToDefaultValues(&p);
    p.inputPath = dat.c_str();
    p.outputFolder = out.path().c_str();
    p.heightsPerOccupation = 1;
    p.heightsMeasured = 1;
    // The block's marker name takes the place of the first note's ALPHA in the header. The second
    // occupation still shows its own name, BRAVO, in the event.
    p.markerName = "0759 MARK";
    p.markerNumber = "21759";
    char message[256];
    ASSERT_EQ(DoDATToRinex(&p, message, nullptr, nullptr, 0), 0) << message;
    datrnx_PreScanUninit();
    const std::string text = readFile(out.file("07590920.05o"));
    // Receiver and antenna from the file when the block names none: the receiver record's name
    // field is its serial number, its type number 0 names no type.
    EXPECT_NE(text.find("GEODETIC RX                             1.24                REC # / TYPE / VERS"), std::string::npos);
    EXPECT_NE(text.find("SN123               GEN_GEODETIC    NONE                    ANT # / TYPE"), std::string::npos);
    // RINEX header labels start in column 61, so text and padding must add up to 60: 9 + 51 here,
    // 5 + 55 for the marker number, and 5 + 55 again for BRAVO in the event below.
    EXPECT_NE(text.find("0759 MARK" + std::string(51, ' ') + "MARKER NAME         \n"), std::string::npos);
    EXPECT_NE(text.find("21759" + std::string(55, ' ') + "MARKER NUMBER"), std::string::npos);
    EXPECT_NE(text.find("        1.5000        0.0000        0.0000                  ANTENNA: DELTA H/E/N"), std::string::npos);
    // The event between the occupations, with the time of the sixth epoch.
    char event[256];
    // Flag 3 announces a new site occupation, and the 2 after it counts the header lines that
    // belong to the event.
    std::snprintf(event, sizeof event,
                  " 05  4  2  0  2 30.0000000  3  2\n"
                  "BRAVO%55sMARKER NAME         \n"
                  "%14.4f        0.0000        0.0000                  ANTENNA: DELTA H/E/N\n",
                  "", slant);
    const auto at = text.find(event);
    ASSERT_NE(at, std::string::npos) << text.substr(text.size() / 2, 600);
    // The observations of that same time, with flag 0, must start exactly where the event's text
    // ends, with nothing between them.
    EXPECT_EQ(text.find(" 05  4  2  0  2 30.0000000  0"), at + std::strlen(event));
    int status = -1;
    const std::string convbin = run("convbin -r rinex " + out.file("07590920.05o") + " -v 2.11 -o " + dir.file("c.obs"), &status);
    EXPECT_EQ(status, 0) << convbin;
    // Ten epochs went in and ten are counted, so the event line was not taken for an observation
    // epoch.
    EXPECT_NE(convbin.find("O=10"), std::string::npos) << convbin;
}

// ---- damaged input, failed writes, cancel

TEST_F(GeonetTest, DamagedFilesAreRefusedAndWriteNothing)
{
    const std::string whole = readFile(makeDat("0759"));
    std::string flipped = whole;
    // Eight extra bytes in the middle shift everything after them, while both ends of the file
    // stay intact.
    flipped.insert(whole.size() / 2, "garbage!");
    struct Case {
        const char* name;
        std::string bytes;
        std::int16_t expected;
    } cases[] = {
        {"cut", whole.substr(0, whole.size() - 100), VEXLOR_DAMAGED},
        {"bytes inside", flipped, VEXLOR_DAMAGED},
        {"garbage", std::string(5000, '\x74'), VEXLOR_DAMAGED},
        {"empty", std::string(), VEXLOR_NO_EPOCHS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        suite_testing::TempDir folder;
        const std::string dat = dir.write("damaged.dat", c.bytes);
        datrnx_ClearStaticVariables();
        const std::int16_t scan = datrnx_PreScanDatFile(dat.c_str(), nullptr, nullptr, 0, 2.11);
        // The empty file passes the scan with 0 and is refused only by the conversion, as a file
        // without epochs; the damaged ones are refused by both.
        EXPECT_EQ(scan, c.expected == VEXLOR_DAMAGED ? VEXLOR_DAMAGED : 0);
        VexlorParms p;
        SetParmsToDefaultValues(&p);
        p.inputPath = dat.c_str();
        p.outputFolder = folder.path().c_str();
        char message[256] = "";
        std::vector<std::string> logged;
        // A lambda that captures cannot become a plain function pointer, so it reaches the list
        // through a static pointer. The pointer is set again on each pass because logged lives for
        // one pass only.
        static std::vector<std::string>* sink;
        sink = &logged;
        EXPECT_EQ(DoDATToRinex(&p, message, nullptr, [](std::int16_t level, const char* t) {
                      // Messages below level 98 are ignored; a damaged file has to produce at
                      // least one at or above it.
                      if (level >= 98) sink->push_back(t);
                  }, 0), c.expected);
        EXPECT_NE(std::string(message), "");
        EXPECT_TRUE(folderNames(folder.path()).empty());
        if (c.expected == VEXLOR_DAMAGED) EXPECT_FALSE(logged.empty());
        datrnx_PreScanUninit();
    }
    char message[256];
    VexlorParms p;
    SetParmsToDefaultValues(&p);
    const std::string missing = dir.file("missing.dat");
    p.inputPath = missing.c_str();
    p.outputFolder = out.path().c_str();
    // A missing file has its own result, apart from a damaged one, and the message has to name it.
    // This call runs without a scan before it.
    EXPECT_EQ(DoDATToRinex(&p, message, nullptr, nullptr, 0), VEXLOR_NO_INPUT);
    EXPECT_NE(std::string(message).find("missing.dat"), std::string::npos);
}

// A damaged file whose broadcast record has its clock time and its ephemeris time a whole
// integer range apart: the week of the record is found without the difference overflowing, and
// the conversion ends with a result and no fault.
TEST_F(GeonetTest, ANavigationRecordWithTimesFarApartConverts)
{
    const std::string dat = dir.write("far.dat", readFile(std::string(SUITE_TEST_DATA) + "/nav-times-far-apart.dat"));
    suite_testing::TempDir folder;
    datrnx_ClearStaticVariables();
    VexlorParms p;
    SetParmsToDefaultValues(&p);
    p.inputPath = dat.c_str();
    p.outputFolder = folder.path().c_str();
    char message[256] = "";
    const std::int16_t result = DoDATToRinex(&p, message, nullptr, nullptr, 0);
    EXPECT_TRUE(result == 0 || result == VEXLOR_DAMAGED || result == VEXLOR_NO_EPOCHS) << result << " " << message;
    datrnx_PreScanUninit();
}

// Three ways for a conversion to stop early; the folder listing shows that no half of the pair
// stays behind.
TEST_F(GeonetTest, FailedWritesAndCancelLeaveNoRinexFile)
{
    const std::string dat = makeDat("0759");
    {
        // The folder is gone.
        VexlorParms p;
        SetParmsToDefaultValues(&p);
        p.inputPath = dat.c_str();
        // The scan inside convert still has to succeed here, because the input is sound; only the
        // write fails, and the message names the folder.
        const std::string gone = dir.file("no-such-folder");
        p.outputFolder = gone.c_str();
        std::string message;
        EXPECT_EQ(convert(dat, p, &message), VEXLOR_WRITE_FAILED);
        EXPECT_NE(message.find("no-such-folder"), std::string::npos) << message;
    }
    {
        // The observation file is written, the navigation file cannot be: neither is left.
        VexlorParms p;
        SetParmsToDefaultValues(&p);
        p.inputPath = dat.c_str();
        p.outputFolder = out.path().c_str();
        // The folder "gone" is never made, so only this file fails. The observation file goes to
        // out as usual, and the empty listing below shows it was removed again.
        const std::string nav = dir.file("gone/nav.05n");
        p.navPath = nav.c_str();
        std::string message;
        EXPECT_EQ(convert(dat, p, &message), VEXLOR_WRITE_FAILED);
        EXPECT_NE(message.find("gone/nav.05n"), std::string::npos) << message;
        EXPECT_TRUE(folderNames(out.path()).empty());
    }
    {
        VexlorParms p;
        SetParmsToDefaultValues(&p);
        p.inputPath = dat.c_str();
        p.outputFolder = out.path().c_str();
        std::string message;
        // Static so that the lambda can stay free of captures. It is set to 0 separately because a
        // static starts only once, while gtest can repeat a test in the same process.
        static int calls;
        calls = 0;
        EXPECT_EQ(convert(dat, p, &message, [](std::int32_t* cancel, std::int16_t, const char*) -> std::int16_t {
                      // The first two calls let the work go on; the third sets the flag and
                      // returns 1. The conversion must therefore report progress at least three
                      // times, and work is already under way when it stops.
                      if (++calls < 3) return 0;
                      *cancel = 1;
                      return 1;
                  }), VEXLOR_CANCELLED);
        EXPECT_TRUE(folderNames(out.path()).empty());
    }
}

}  // namespace vexlor_test
