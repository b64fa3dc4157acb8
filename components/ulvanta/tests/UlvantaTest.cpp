// The raw GPS data objects read from receiver data files made at test time: small files of the
// packing helpers with notes, events and met records, and the GEONET pair converted from RINEX,
// against Python readings of the RINEX, rnx2rtkp and CartConvert.
#include "components/ulvanta/Ulvanta.h"

#include "base/mirfex/Mirfex.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace ulvanta_test {

// Fragments of path and program text that the helpers below splice into Python source.
// SUITE_SOURCE_DIR comes from the build as a string literal, so this path is independent of the
// directory the test runs in.
const std::string kTools = std::string(SUITE_SOURCE_DIR) + "/baseline-engine/observations/tests/tools";
// A relative path, resolved by Python against the working directory it inherits from the test
// process. The import of rawfix therefore depends on where the test is started.
const std::string kHere = "tests";
// The GEONET files the engine's tests keep.
const std::string kGnss = std::string(SUITE_SOURCE_DIR) + "/baseline-engine/observations/tests/data/gnss";

// Runs a shell command and returns what it wrote to standard output. A nonzero exit status is
// recorded as a non-fatal failure naming the command, so the caller still gets the partial output
// and later checks may fail as a consequence.
std::string run(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        // Appends by byte count rather than as a C string, so zero bytes in the output would not
        // shorten it. A count of 0 ends the loop before pclose waits for the child.
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        EXPECT_EQ(pclose(p), 0) << command;
    }
    return out;
}

// Runs Python with the engine's test tools and this folder's fixture helper on its path.
std::string python(suite_testing::TempDir& dir, const std::string& program)
{
    // The same script name is used for each call in a folder. That works because run returns after
    // the child has ended, so the previous program is finished before its text is replaced. The
    // program text is put after the imports unchanged and must start at column one.
    const std::string script = dir.write("program.py", "import sys\nsys.path[:0] = ['" + kTools + "', '" + kHere +
                                                           "']\nimport rawfix\n" + program);
    return run("/usr/bin/python3 " + script);
}

// A file of rawfix items (Python list text).
std::string makeFile(suite_testing::TempDir& dir, const std::string& name, const std::string& items)
{
    // The path is pasted between single quotes in the Python source, and the items go inside the
    // list brackets, where the trailing comma of the last fragment is legal Python.
    const std::string path = dir.file(name);
    python(dir, "rawfix.write('" + path + "', [" + items + "])\n");
    return path;
}

// Turns the constructor's way of failing, a thrown std::int16_t, into a value that can be
// compared. 0 means the file was accepted. The handler matches that exact type, so an exception of
// another type, even a plain int, passes through to the test framework.
std::int16_t codeOf(const std::string& path)
{
    try {
        Cdgroupobj group(path.c_str());
    } catch (std::int16_t code) {
        return code;
    }
    return 0;
}

// Each fragment ends in a comma so that fragments can be joined with + in any order to form a
// list. Their order is the order of the records in the file, which is what the occupation tests
// vary.
const std::string kRef = "('ref', 'BASE', 35.5, 139.5, 60.0, 1.25, b'BASE STATION'),";
const std::string kStatic = "('note', 1, {}),";
const std::string kRoving = "('note', 2, {}),";
// Note 3 carries two texts under numeric keys: the tests expect the one at 67 back as the point's
// name and the one at 0 as its note.
std::string station(const std::string& name) { return "('note', 3, {67: '" + name + "', 0: 'note of " + name + "'}),"; }
// Adds n epochs. Their spacing is one second, as the week rollover test shows: four epochs from
// second 604798 end at second 1 of the next week.
std::string epochs(int n) { return "('epochs', " + std::to_string(n) + ", [3, 7, 11]),"; }

TEST(UlvantaGroup, NoteSequencesCutOccupations)
{
    // The types and names run in parallel, one entry for each expected occupation. An empty name
    // stands both for an occupation without station information and for a station with an empty
    // name.
    struct Case {
        const char* what;
        std::string items;
        int surveyKind;
        std::vector<int> types;
        std::vector<std::string> names;
    };
    // The expected types show how notes decide: 1 without any note, 3 for a static occupation, 4
    // for moving work, 2 for the stop between notes 48 and 49, 5 for the stretch between notes 40
    // and 41. In the third case A becomes 4 because a second static note arrives before any note
    // 49, while B runs to the end of the file and stays 3.
    const Case cases[] = {
        {"no notes: one static occupation named by the reference", kRef + epochs(10), 1, {1}, {"BASE STATION"}},
        {"two static occupations closed by ENDOBS",
         kRef + kStatic + station("A") + epochs(5) + "('note', 49, {})," + kStatic + station("B") + epochs(5), 1, {3, 3},
         {"A", "B"}},
        {"a STATIC note closes the work before it as moving", kRef + kStatic + station("A") + epochs(5) + kStatic +
                                                                 station("B") + epochs(5),
         1, {4, 3}, {"A", "B"}},
        {"roving, then a continuous interval",
         kRef + kRoving + epochs(4) + "('note', 40, {})," + epochs(4) + "('note', 41, {})," + epochs(4), 2, {4, 5, 4},
         {"", "", ""}},
        {"stop and go", kRef + kRoving + epochs(3) + "('note', 48, {})," + station("P1") + epochs(3) +
                            "('note', 49, {})," + epochs(3),
         2, {4, 2, 4}, {"", "P1", ""}},
        {"a cut with no epoch behind it makes no occupation", kRef + epochs(3) + kStatic + kStatic + station("S") + epochs(2),
         1, {4, 3}, {"", "S"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        suite_testing::TempDir dir;
        // The temporary path string lives until the end of this full expression, so the pointer is
        // valid for the whole constructor call.
        Cdgroupobj group(makeFile(dir, "notes.dat", c.items).c_str());
        ASSERT_EQ(group.surveys.size(), 1u);
        Cdsurvobj& s = *group.surveys[0];
        EXPECT_EQ(s.kind, c.surveyKind);
        ASSERT_EQ(s.occupations.size(), c.types.size());
        // Starting from 0 makes the first pass check that the start is a positive time. Later
        // passes require each occupation to start strictly after the previous one stopped, so no
        // epoch belongs to two of them.
        double previousStop = 0;
        for (std::size_t k = 0; k < c.types.size(); ++k) {
            Cdoccobj& o = *s.occupations[k];
            EXPECT_EQ(o.GetSegData()->segmentType, c.types[k]) << k;
            Cdstatobj* st = o.GetStatInfo();
            // The station information may be null, as for moving work without a station note, and
            // is then compared as an empty name.
            EXPECT_EQ(st ? std::string(st->GetPointData()->name) : std::string(), c.names[k]) << k;
            EXPECT_GT(o.GetSegData()->start, previousStop);
            // Equality is allowed because an occupation of a single epoch starts and stops at the
            // same time.
            EXPECT_LE(o.GetSegData()->start, o.GetSegData()->stop);
            previousStop = o.GetSegData()->stop;
        }
    }
}

TEST(UlvantaGroup, RecordsOfNotesEventsAndMet)
{
    suite_testing::TempDir dir;
    const std::string path =
        makeFile(dir, "full.dat",
                 kRef + "('rx', 124, 'GEODETIC RX', 0),('note', 4, {0: 'COLLECTOR', 16: 'V1.2'})," + kStatic +
                     station("K1") + "('note', 27, {0: ' 1.543', 6: 'XX', 8: 'TRIPOD'})," +
                     "('note', 29, {0: 'K1', 58: '  35.60000000', 71: ' 139.70000000', 84: '  12.500'})," +
                     epochs(5) + "('event', 0, 0),('event', 7, 513),('met', [15.0, 1013.0, 50.0])," + epochs(5) +
                     "('note', 49, {})," + kStatic + station("K2") + "('note', 43, {0: '   1.800', 8: 'S'})," + epochs(5));
    // The met file must exist before the group is built, since its path is expected in the
    // survey's data. It shares the data file's base name but is in upper case. The temporary
    // stream is closed at the end of this statement.
    std::ofstream(dir.file("FULL.MET")) << "met";
    Cdgroupobj group(path.c_str());
    Cdsurvobj& s = *group.surveys[0];
    ASSERT_EQ(s.occupations.size(), 2u);

    Cdoccobj& first = *s.occupations[0];
    ASSERT_TRUE(first.GetStatInfo());
    // Note 29 gives K1 its own coordinates, so 35.6 and 12.5 are expected here instead of the
    // reference record's 35.5 and 60.0. The short name still comes from the reference record.
    EXPECT_EQ(first.GetStatInfo()->GetPositionSource(), kUlvantaKeyedIn);
    EXPECT_EQ(first.GetStatInfo()->GetPointData()->quality, 200);
    EXPECT_DOUBLE_EQ(first.GetStatInfo()->GetPointData()->latitude, 35.6);
    EXPECT_DOUBLE_EQ(first.GetStatInfo()->GetPointData()->height, 12.5);
    EXPECT_STREQ(first.GetStatInfo()->GetPointData()->shortName, "BASE");
    EXPECT_STREQ(first.GetStatInfo()->GetPointData()->note, "note of K1");
    EXPECT_DOUBLE_EQ(first.GetAntInfo()->GetSetupData()->antennaHeight, 1.543);
    // The height text is read as 1.543, while the 'XX' beside it gives no measuring method and
    // yields -1. The 'S' in the second occupation's note gives 1.
    EXPECT_EQ(first.GetAntInfo()->GetSetupData()->method, -1);
    EXPECT_EQ(first.GetAntInfo()->GetSetupData()->start, first.GetSegData()->start);

    // The second occupation: an AUTOANT note (slant), the reference position as navigated.
    Cdoccobj& second = *s.occupations[1];
    EXPECT_EQ(second.GetStatInfo()->GetPositionSource(), 0);
    EXPECT_EQ(second.GetStatInfo()->GetPointData()->quality, kUlvantaNavigated);
    EXPECT_DOUBLE_EQ(second.GetStatInfo()->GetPointData()->latitude, 35.5);
    EXPECT_DOUBLE_EQ(second.GetAntInfo()->GetSetupData()->antennaHeight, 1.8);
    EXPECT_EQ(second.GetAntInfo()->GetAntHeightMeasType(0), 1);

    ASSERT_EQ(s.events.size(), 2u);
    EXPECT_EQ(s.events[0]->GetData()->kind, 0);
    EXPECT_EQ(s.events[1]->GetData()->kind, 1);
    EXPECT_EQ(s.events[1]->GetData()->value, 513);
    EXPECT_EQ(s.events[1]->GetData()->code, 1);
    // The event follows five one-second epochs and is expected at second 345605 of week 1316.
    EXPECT_DOUBLE_EQ(s.events[1]->GetData()->time, UlvantaTime(1316, 345605.0));
    ASSERT_EQ(s.met.size(), 1u);
    EXPECT_DOUBLE_EQ(s.met[0].values[1], 1013.0);

    ASSERT_TRUE(s.GetRXCData());
    // The record's name field is the serial number; the first text the type's catalogue name.
    EXPECT_STREQ(s.GetRXCData()->text2, "GEODETIC RX");
    EXPECT_EQ(s.GetSerialNo(0), "GEODETIC RX");
    // The text field holds 21 characters of the type name, so the full name is cut before
    // comparing.
    EXPECT_EQ(std::string(s.GetRXCData()->text1), s.GetReceiverType(0).substr(0, 21));
    // The record's whole number 124 is shown as hundredths, "1.24". The next test has 310 become
    // "3.10", which keeps the trailing zero.
    EXPECT_STREQ(s.GetRXCData()->text3, "1.24");
    EXPECT_EQ(s.GetDataCollType(1), "COLLECTOR");
    EXPECT_EQ(std::string(s.GetCDBData()->metFileName), dir.file("FULL.MET"));
    EXPECT_STREQ(s.GetCDBData()->fileName, "full.dat");
    EXPECT_FLOAT_EQ(s.GetCDBData()->settings[0], 1.0f);
    EXPECT_EQ(s.GetCDBData()->values[1], 3);
    EXPECT_EQ(group.ValidateGroup(nullptr, 30), 0);
}

// The receiver record's name field is the receiver's serial number: it is the serial text (the
// review's Serial column, the timeline's rows); the first text is the type's catalogue name, as
// the review writes it, or empty for a type the catalogue does not hold.
TEST(UlvantaGroup, TheReceiversSerialNumberAndTypeName)
{
    struct Case {
        int type;
        const char* name;     // the record's name field
        const char* serial;
        const char* typeName; // the catalogue's, as far as the first text holds it
    };
    suite_testing::TempDir config;
    config.write("receivers.cat", "receiver 11\n name \"Dual-frequency receiver of the office\"\n maker \"Test\"\nend\n"
                                  "receiver 10\n name \"SF RX\"\n maker \"Test\"\nend\n");
    // Loaded before any group is built, because the expected type names come from this catalogue:
    // types 11 and 10 are in it and 200 is not.
    ASSERT_EQ(MirfexLoadCatalogue(config.path().c_str()), 0);
    // The first name is cut to 21 characters, ending in "receiv". The second serial loses its
    // trailing blanks, "SN 77   " becoming "SN 77", and the twelve-character serial comes back
    // whole.
    const Case cases[] = {{11, "4711K0042", "4711K0042", "Dual-frequency receiv"},
                          {10, "SN 77   ", "SN 77", "SF RX"},
                          {200, "ABCDEFGHIJKL", "ABCDEFGHIJKL", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        suite_testing::TempDir dir;
        const std::string path = makeFile(dir, "rx.dat", kRef + "('rx', 310, '" + c.name + "', " + std::to_string(c.type) +
                                                             ")," + kStatic + station("K1") + epochs(3));
        Cdgroupobj group(path.c_str());
        ASSERT_EQ(group.surveys.size(), 1u);
        Cdsurvobj& s = *group.surveys[0];
        ASSERT_TRUE(s.GetRXCData());
        EXPECT_EQ(s.GetRXCData()->type, c.type);
        EXPECT_STREQ(s.GetRXCData()->text2, c.serial);
        EXPECT_EQ(s.GetSerialNo(0), c.serial);
        EXPECT_STREQ(s.GetRXCData()->text1, c.typeName);
        EXPECT_STREQ(s.GetRXCData()->text3, "3.10");
    }
    // The catalogue is not owned by any object in this test, so it has to be released explicitly
    // to keep its names out of the tests that run afterwards.
    MirfexUnloadCatalogue();
}

TEST(UlvantaGroup, TimesAreSecondsSince1970OnTheGpsScale)
{
    // Epochs across the end of a week: the week rolls over with the seconds of week.
    suite_testing::TempDir dir;
    const std::string path = dir.file("week.dat");
    // Calls rawfix directly instead of through makeFile because the start, week 1999 and second
    // 604798, has to be given.
    python(dir, "rawfix.write('" + path + "', [" + kRef + epochs(4) + "], start=(1999, 604798.0))\n");
    Cdgroupobj group(path.c_str());
    Cdsurvobj& s = *group.surveys[0];
    // 315964800 is the Unix time of the GPS epoch, 6 January 1980, and 604800 the seconds in a
    // week. No leap seconds are subtracted, so these values differ from UTC-based Unix times.
    EXPECT_DOUBLE_EQ(s.GetCDBData()->start, 315964800.0 + 1999 * 604800.0 + 604798.0);
    // The four epochs fall on seconds 604798 and 604799 of week 1999, then 0 and 1 of week 2000.
    EXPECT_DOUBLE_EQ(s.GetCDBData()->stop, 315964800.0 + 2000 * 604800.0 + 1.0);
    EXPECT_DOUBLE_EQ(s.occupations[0]->GetObsData()->time, s.GetCDBData()->start);
    // The rollover must not break the tracking: one span covers both weeks and counts all four
    // epochs.
    const gpsobinfo_t* span = s.satellites[0]->tracking[0]->GetData(1);
    EXPECT_EQ(span->startWeek, 1999);
    EXPECT_EQ(span->stopWeek, 2000);
    EXPECT_DOUBLE_EQ(span->stopSeconds, 1.0);
    EXPECT_EQ(span->count1, 4);
}

TEST(UlvantaGroup, StationNamesAreCutAtWholeCharacters)
{
    suite_testing::TempDir dir;
    struct Case {
        std::string nameBytes;   // Python bytes literal
        std::size_t expected;
    };
    // The accented letter takes two bytes in UTF-8. With one N before it, 1 + 99 * 2 = 199 bytes
    // fit exactly. With two, 2 + 98 * 2 = 198 fit and a further letter would need byte 200, so the
    // name stops at 198.
    const Case cases[] = {
        // The longest name a reference record holds (208 bytes) is cut to 199.
        {"b'N' * 208", 199},
        {"b'N' + '\\u00e9'.encode() * 103", 199},
        {"b'NN' + '\\u00e9'.encode() * 103", 198},   // the 100th character would straddle the cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nameBytes);
        const std::string path = makeFile(dir, "long.dat", "('ref', 'L', 1.0, 2.0, 3.0, 0.0, " + c.nameBytes + ")," + epochs(2));
        Cdgroupobj group(path.c_str());
        const char* name = group.surveys[0]->occupations[0]->GetStatInfo()->GetPointData()->name;
        EXPECT_EQ(std::strlen(name), c.expected);
        // 0xC3 is the first byte of the two-byte letter, so a name ending in it would hold half a
        // character.
        EXPECT_NE(static_cast<unsigned char>(name[std::strlen(name) - 1]), 0xC3);
    }
}

TEST(UlvantaGroup, FilesThatAreNotRawData)
{
    suite_testing::TempDir dir;
    const std::string text = dir.write("notes.dat", "These are the field notes of the day.\nNothing more.\n");
    const std::string empty = dir.write("empty.dat", "");
    const std::string noEpoch = makeFile(dir, "noepoch.dat", kRef);
    const std::string late = dir.file("late.dat");
    // The records themselves are good but begin after 5000 foreign bytes, and the file is still
    // refused. Garbage in the middle of a file is treated differently, as the next test shows.
    python(dir, "rawfix.write('" + late + "', [" + kRef + epochs(3) + "], prefix=b'x' * 5000)\n");
    EXPECT_EQ(codeOf(text), kUlvantaNotRawData);
    EXPECT_EQ(codeOf(empty), kUlvantaNotRawData);
    EXPECT_EQ(codeOf(noEpoch), kUlvantaNotRawData);
    EXPECT_EQ(codeOf(late), kUlvantaNotRawData);
    EXPECT_EQ(codeOf(dir.file("missing.dat")), kUlvantaCannotOpen);
}

TEST(UlvantaGroup, DamagedFilesAreResynchronised)
{
    suite_testing::TempDir dir;
    const std::string path = makeFile(dir, "good.dat", kRef + epochs(40));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration. The binary mode above preserves each byte.
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Garbage in the middle, bytes flipped, and the file cut inside a record.
    std::string damaged = good.substr(0, good.size() / 2) + std::string(37, '\x74') + good.substr(good.size() / 2);
    // Starts at byte 400 so that the opening records stay intact and the file is still recognised.
    // XOR with a nonzero value changes each byte it touches.
    for (std::size_t k = 400; k < damaged.size(); k += 997) damaged[k] = static_cast<char>(damaged[k] ^ 0x5A);
    damaged.resize(damaged.size() - 50);
    const std::string bad = dir.write("bad.dat", damaged);
    Cdgroupobj group(bad.c_str());
    ASSERT_EQ(group.surveys.size(), 1u);
    const Cdsurvobj& s = *group.surveys[0];
    // Lost records must leave a gap inside the one occupation and not split it in two.
    ASSERT_EQ(s.occupations.size(), 1u);
    EXPECT_GT(s.satellites.size(), 0u);
    // Forty one-second epochs span 39 s when intact. The upper bound catches a wrong time taken
    // from damaged bytes, and the lower one requires that reading goes on past the first damage.
    EXPECT_LT(s.occupations[0]->segment_.stop - s.occupations[0]->segment_.start, 40.0);
    EXPECT_GT(s.occupations[0]->segment_.stop - s.occupations[0]->segment_.start, 10.0);
}

// ---- GEONET 0759 converted from RINEX

const char* const kRinexEpochs = R"(
import math
def gps(y, mo, d, h, mi, s):
    import datetime
    y += 2000 if y < 80 else 1900
    t = datetime.datetime(y, mo, d, h, mi, int(s)) - datetime.datetime(1970, 1, 1)
    return t.days * 86400 + t.seconds + (s - int(s))
lines = open(PATH).read().splitlines()
i = next(k for k, l in enumerate(lines) if 'END OF HEADER' in l) + 1
types = 4
while i < len(lines):
    l = lines[i]; i += 1
    if not l.strip(): continue
    n = int(l[29:32]); sats = l[32:68]
    if int(l[28:29] or 0) > 1:
        i += n
        continue
    for _ in range((n - 1) // 12):
        sats += lines[i][32:68]; i += 1
    t = gps(int(l[1:3]), int(l[4:6]), int(l[7:9]), int(l[10:12]), int(l[13:15]), float(l[15:26]))
    print('%.3f' % t, ' '.join(str(int(sats[3*k+1:3*k+3])) for k in range(n)))
    i += n * ((types + 4) // 5)
)";

TEST(UlvantaGeonet, StationFileAgainstTheRinex)
{
    suite_testing::TempDir dir;
    const std::string obs = kGnss + "/07590920.05o", nav = kGnss + "/07590920.05n";
    // Both files get the same base name in the same folder. The group below is given the path of
    // the ".dat" alone.
    const std::string dat = dir.file("0759.dat"), eph = dir.file("0759.eph");
    python(dir, "import rnx2dat\nrnx2dat.main(['" + obs + "', '--nav', '" + nav + "', '--eph', '" + eph + "', '-o', '" +
                    dat + "'])\n");
    // The RINEX epochs (GPS seconds since 1970; GPS time is the scale of both) and satellites.
    std::istringstream lines(python(dir, "PATH = '" + obs + "'\n" + kRinexEpochs));
    // The epoch times in file order, and for each satellite the indices into them at which it was
    // observed. The indices are ascending, which the search for runs below relies on.
    std::vector<double> times;
    std::map<int, std::vector<std::size_t>> epochsOf;
    // The script prints a line per epoch, the time followed by satellite numbers, and skips
    // records whose flag is above 1. The index is taken before the time is appended: a first line
    // listing 3 and 7 puts index 0 under both.
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        double t;
        fields >> t;
        for (int sv; fields >> sv;) epochsOf[sv].push_back(times.size());
        times.push_back(t);
    }
    ASSERT_GT(times.size(), 100u);

    Cdgroupobj group(dat.c_str());
    ASSERT_EQ(group.surveys.size(), 1u);
    Cdsurvobj& s = *group.surveys[0];
    ASSERT_EQ(s.occupations.size(), 1u);
    const a_segment_t& seg = *s.occupations[0]->GetSegData();
    EXPECT_EQ(seg.segmentType, 1);
    EXPECT_NEAR(seg.start, times.front(), 1e-6);
    EXPECT_NEAR(seg.stop, times.back(), 1e-6);

    // rnx2rtkp's single-point solutions span the same epochs (its output is GPST week/seconds,
    // to the millisecond its solution time is given on; the RINEX times carry 5 ms fractions).
    const std::string pos = dir.file("0759.pos");
    // The solution goes to a file and the program's messages are discarded, but its exit status
    // still reaches the check in run.
    run("rnx2rtkp -p 0 -m 0 -o " + pos + " " + obs + " " + nav + " > /dev/null 2>&1");
    std::ifstream solved(pos);
    double firstSolved = 0, lastSolved = 0;
    for (std::string line; std::getline(solved, line);) {
        // Header lines of the solution file begin with a percent sign.
        if (line.empty() || line[0] == '%') continue;
        std::istringstream f(line);
        double week, tow;
        f >> week >> tow;
        const double t = UlvantaTime(static_cast<int>(week), tow);
        // 0 marks "nothing read yet", which cannot be confused with a solution time, as GPS times
        // on this scale start at 315964800.
        if (firstSolved == 0) firstSolved = t;
        lastSolved = t;
    }
    EXPECT_NEAR(seg.start, firstSolved, 0.01);
    EXPECT_NEAR(seg.stop, lastSolved, 0.01);

    // The 5/0 position against CartConvert of APPROX POSITION XYZ.
    std::istringstream llh(run("echo -3976219.5082 3382372.5671 3652512.9849 | CartConvert -r -p 12"));
    double lat, lon, h;
    llh >> lat >> lon >> h;
    const a_point_t& p = *s.occupations[0]->GetStatInfo()->GetPointData();
    EXPECT_STREQ(p.name, "0759");
    // A difference of 1e-9 degrees is about 0.1 mm on the ground, while the height is compared to
    // a millimetre.
    EXPECT_NEAR(p.latitude, lat, 1e-9);
    EXPECT_NEAR(p.longitude, lon, 1e-9);
    EXPECT_NEAR(p.height, h, 1e-3);

    // Satellites and their tracked spans: each run of consecutive RINEX epochs.
    std::set<std::string> ids;
    for (auto& [sv, list] : epochsOf) {
        SCOPED_TRACE(sv);
        char id[16];
        // The number is padded with blanks to three places, so satellite 3 is "PRN  3" and 11 is
        // "PRN 11". The comparison with id_ needs this exact spacing.
        std::snprintf(id, sizeof id, "PRN%3d", sv);
        ids.insert(id);
        const Cdsvobj* sat = nullptr;
        for (auto& x : s.satellites)
            if (x->id_ == id) sat = x.get();
        ASSERT_TRUE(sat);
        // First and last epoch index of each unbroken stretch. Indices 0, 1, 2, 5, 6 give the runs
        // (0, 2) and (5, 6), and so two tracking spans are expected.
        std::vector<std::pair<std::size_t, std::size_t>> runs;
        for (std::size_t e : list)
            if (!runs.empty() && runs.back().second + 1 == e) runs.back().second = e;
            else runs.emplace_back(e, e);
        ASSERT_EQ(sat->tracking.size(), runs.size());
        for (std::size_t k = 0; k < runs.size(); ++k) {
            const gpsobinfo_t& g = sat->tracking[k]->data_;
            EXPECT_NEAR(UlvantaTime(g.startWeek, g.startSeconds), times[runs[k].first], 1e-6);
            EXPECT_NEAR(UlvantaTime(g.stopWeek, g.stopSeconds), times[runs[k].second], 1e-6);
            // Both ends of a run are included, hence the added 1: the run (5, 6) has two epochs.
            EXPECT_EQ(g.count1, static_cast<int>(runs[k].second - runs[k].first + 1));
        }
    }

    // Ephemerides: those of the ".eph", one per satellite it holds.
    std::istringstream ephLines(python(
        dir, "import struct\nd = open('" + eph + "', 'rb').read()\nfor sv in range(32):\n"
             "    v = struct.unpack_from('<25d', d, 4 + sv * 336)\n"
             "    if v[0] > 0: print(sv + 1, int(v[0]), repr(v[16]), int(v[8]), repr(v[13]))\n"));
    // The script steps through 32 slots of 336 bytes after a 4-byte start, one per satellite
    // number, and prints those whose first value is positive. The count makes sure that the loop
    // really compared something.
    int ephCount = 0;
    for (std::string line; std::getline(ephLines, line); ++ephCount) {
        std::istringstream f(line);
        int sv, week, iode;
        double toe, e;
        f >> sv >> week >> toe >> iode >> e;
        char id[16];
        std::snprintf(id, sizeof id, "PRN%3d", sv);
        const Cdsvobj* sat = nullptr;
        for (auto& x : s.satellites)
            if (x->id_ == id) sat = x.get();
        ASSERT_TRUE(sat) << sv;
        ASSERT_EQ(sat->ephemerides.size(), 1u) << sv;
        const ephinfo_t& x = sat->ephemerides[0]->data_;
        EXPECT_EQ(x.week, week);
        // Exact comparison works here because Python's repr prints enough digits for a double to
        // be read back unchanged.
        EXPECT_EQ(x.toe, toe);
        EXPECT_EQ(x.iode, iode);
        EXPECT_EQ(x.values[0], e);
        EXPECT_EQ(x.flag2, 1);
    }
    EXPECT_GT(ephCount, 5);
}

// 3040's receiver steps its clock by a millisecond now and then: four of its intervals are
// 29.999 s. Its logging rate is the 30 s of its RINEX header all the same, so that the timeline's
// epochs fall on the file's.
TEST(UlvantaGeonet, TheLoggingRateOfAReceiverThatStepsItsClock)
{
    suite_testing::TempDir dir;
    const std::string obs = kGnss + "/30400920.05o", nav = kGnss + "/30400920.05n";
    const std::string dat = dir.file("3040.dat"), eph = dir.file("3040.eph");
    python(dir, "import rnx2dat\nrnx2dat.main(['" + obs + "', '--nav', '" + nav + "', '--eph', '" + eph + "', '-o', '" +
                    dat + "'])\n");
    std::istringstream lines(python(dir, "PATH = '" + obs + "'\n" + kRinexEpochs));
    std::vector<double> times;
    // Converts the leading number of the line and stops at the blank, so the satellite numbers
    // after it are ignored.
    for (std::string line; std::getline(lines, line);) times.push_back(std::stod(line));
    ASSERT_GT(times.size(), 100u);
    int short_ = 0;
    // Each comparison adds 0 or 1. The tolerance of 0.1 ms separates 29.999 from 30.000 and
    // absorbs the rounding of large time values.
    for (std::size_t k = 1; k < times.size(); ++k) short_ += std::fabs(times[k] - times[k - 1] - 29.999) < 1e-4;
    // Confirms the premise before the rate is tested: without these short intervals, a result of
    // 30 s would say nothing about clock steps.
    ASSERT_EQ(short_, 4);

    Cdgroupobj group(dat.c_str());
    ASSERT_EQ(group.surveys.size(), 1u);
    EXPECT_FLOAT_EQ(group.surveys[0]->GetSyncRate(1), 30.0f);
}

}  // namespace ulvanta_test

namespace ulvanta_validation_test {

TEST(UlvantaValidation, FindingsInWords)
{
    // The flags are bits that can be combined, and the text is the full expected wording.
    struct Case {
        int flags;
        const char* text;
    };
    const Case cases[] = {
        {kUlvantaValid, ""},
        {kUlvantaNoEpochs, "holds no usable epoch"},
        {kUlvantaNoPosition, "no position for its station"},
        {kUlvantaReversedTimes | kUlvantaNoPosition, "its stop lies before its start; no position for its station"},
    };
    // The object is built without a file or group, since the text depends on the flags set here.
    // No flags give an empty string, and several findings are joined by a semicolon and a blank,
    // with the reversed times named before the missing position.
    for (const Case& c : cases) {
        Cdoccobj occ;
        occ.SetValidation(c.flags);
        EXPECT_EQ(occ.GetValidationString(), c.text) << c.flags;
    }
}

} // namespace ulvanta_validation_test
