/*
 * Checks the SP3 to EF18 converter by its result code, output bytes and diagnostic text. One test
 * converts a full day of orbits, compares it with a reference script's output and reads it back
 * through the engine's interpolation. The other builds small SP3 texts to check scaling, rounding,
 * missing values and dropped satellites, then damages them in several ways. Convert runs the
 * converter and gathers what it left behind, and SP3 and PositionLine produce the texts.
 */
#include "baseline/ephemeris/sp3toef18.h"
#include "baseline-engine/observations/precise.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using suite_testing::TempDir;
using suite_testing::readFile;

const std::string kSP3 = std::string(SUITE_SOURCE_DIR) + "/baseline-engine/observations/tests/data/gnss/igs15904.sp3";
// Run with python3 by the first test, which therefore needs that interpreter at /usr/bin.
const std::string kTool = std::string(SUITE_SOURCE_DIR) + "/baseline-engine/observations/tests/tools/sp3toe18.py";

// Copies the bytes out, because EF18 fields sit at offsets that are not aligned for their types.
template <class T>
T At(const std::string& bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Converts and answers the result, the output's bytes and the diagnostic text.
struct Conversion {
    // Not one of the converter's result codes, so a value left unset cannot pass for a result.
    int result = -1;
    std::string bytes;
    std::string messages;
    bool outputExists = false;
};

Conversion Convert(const std::string& input, const std::string& output)
{
    Conversion c;
    char* text = nullptr;
    std::size_t size = 0;
    // Collects the messages in memory. The buffer and its size are dependable only after the
    // stream is flushed or closed, hence the fclose before they are read; the buffer then belongs
    // to the caller and is freed here.
    std::FILE* diagnostics = open_memstream(&text, &size);
    c.result = ConvertSP3ToEF18(input.c_str(), output.c_str(), diagnostics);
    std::fclose(diagnostics);
    c.messages.assign(text, size);
    std::free(text);
    // Recorded apart from the bytes, so that a missing output can be checked for directly.
    c.outputExists = std::filesystem::exists(output);
    c.bytes = readFile(output);
    return c;
}

// A small SP3 file: the satellites of lines 3 to 7 as "G01R02..." slots, and epochs of position
// lines given in full.
std::string SP3(const std::vector<std::string>& slots, const std::vector<std::string>& accuracy, int epochs,
                const std::vector<std::vector<std::string>>& epochLines, const std::string& line5 = "")
{
    // The announced epoch count and the epoch lines are separate arguments, so a test can promise
    // more or fewer epochs than it writes.
    std::ostringstream s;
    char line[128];
    std::snprintf(line, sizeof line, "#cP2010  7  1  0  0  0.00000000 %7d ORBIT IGS05 HLM  IGS\n", epochs);
    s << line;
    s << "## 1590 345600.00000000   900.00000000 55378 0.0000000000000\n";
    // Five lines of 17 slots, 85 in total. Slot k stands on line k / 17, so index 17 would open
    // the second line; unused slots are written as "  0".
    for (int n = 0; n < 5; ++n) {
        std::string l = n == 0 ? "+   " : "+     ";
        // The first line carries the satellite count. Both branches make a lead of nine
        // characters, so the slots start at column 10 on each line.
        if (n == 0) {
            std::snprintf(line, sizeof line, "%2d   ", static_cast<int>(slots.size()));
            l += line;
        } else {
            l += "   ";
        }
        for (int j = 0; j < 17; ++j) {
            const std::size_t k = static_cast<std::size_t>(n * 17 + j);
            l += k < slots.size() ? slots[k] : "  0";
        }
        if (n == 2 && !line5.empty()) l = line5;
        s << l << "\n";
    }
    for (int n = 0; n < 5; ++n) {
        std::string l = "++       ";
        for (int j = 0; j < 17; ++j) {
            // Same numbering as the slots above, which puts an accuracy at the same place as its
            // satellite.
            const std::size_t k = static_cast<std::size_t>(n * 17 + j);
            l += k < accuracy.size() ? accuracy[k] : "  0";
        }
        s << l << "\n";
    }
    s << "%c G  cc GPS ccc cccc cccc cccc cccc ccccc ccccc ccccc ccccc\n"
         "%c cc cc ccc ccc cccc cccc cccc cccc ccccc ccccc ccccc ccccc\n"
         "%f  1.2500000  1.025000000  0.00000000000  0.000000000000000\n"
         "%f  0.0000000  0.000000000  0.00000000000  0.000000000000000\n"
         "%i    0    0    0    0      0      0      0      0         0\n"
         "%i    0    0    0    0      0      0      0      0         0\n"
         "/* FINAL ORBIT COMBINATION FROM WEIGHTED AVERAGE OF:\n"
         "/* cod emr esa gfz grg jpl mit ngs sio\n"
         "/* REFERENCED TO IGS TIME (IGST) AND TO WEIGHTED MEAN POLE:\n"
         "/* PCV:IGS05_1585 OL/AL:FES2004  NONE     Y  ORB:CMB CLK:CMB\n";
    for (std::size_t e = 0; e < epochLines.size(); ++e) {
        // The epoch index goes into the minutes field, padded to two characters.
        s << "*  2010  7  1  0 " << (e < 10 ? " " : "") << e << "  0.00000000\n";
        for (const std::string& l : epochLines[e]) s << l << "\n";
    }
    s << "EOF\n";
    return s.str();
}

std::string PositionLine(const char* sv, double x, double y, double z, double clock)
{
    char line[128];
    // Fixed columns: the satellite in 2 to 4, then four fields of 14 characters starting at
    // columns 5, 19, 33 and 47.
    std::snprintf(line, sizeof line, "P%s%14.6f%14.6f%14.6f%14.6f", sv, x, y, z, clock);
    return line;
}

TEST(SP3ToEF18, IGSOrbitsMatchTheReferenceConverterAndReadBack)
{
    TempDir dir;
    const Conversion c = Convert(kSP3, dir.file("igs15904.e18"));
    ASSERT_EQ(c.result, kSP3Converted) << c.messages;
    // 792 + 96 epochs x 32 satellites x 18 bytes = 56088.
    ASSERT_EQ(c.bytes.size(), 56088u);
    EXPECT_EQ(c.messages, "ASCII SP3 input filename:    \"" + kSP3 + "\"\nBINARY EF18 output filename: \"" +
                              dir.file("igs15904.e18") + "\"\n");
    // The temporary file beside the output must be gone after a success.
    EXPECT_FALSE(std::filesystem::exists(dir.file("igs15904.e18.part")));

    // The reference converter writes the same records and the header fields the engine reads.
    const std::string reference = dir.file("reference.e18");
    ASSERT_EQ(std::system(("/usr/bin/python3 " + kTool + " " + kSP3 + " -o " + reference).c_str()), 0);
    const std::string want = readFile(reference);
    ASSERT_EQ(want.size(), c.bytes.size());
    // The records have to agree byte for byte from the end of the header on. In the header only
    // the ranges below are compared with the reference.
    EXPECT_TRUE(c.bytes.compare(792, std::string::npos, want, 792, std::string::npos) == 0);
    EXPECT_EQ(c.bytes.substr(0, 18), want.substr(0, 18));
    EXPECT_EQ(c.bytes.substr(36, 18), want.substr(36, 18));
    EXPECT_EQ(c.bytes.substr(66, 1), want.substr(66, 1));
    EXPECT_EQ(c.bytes.substr(72, 85), want.substr(72, 85));

    // The header in full: as-is texts, packed tables with their blank runs, system characters,
    // numbers and comments.
    EXPECT_EQ(At<std::int16_t>(c.bytes, 0), 2010);
    EXPECT_EQ(At<std::int32_t>(c.bytes, 14), 96);
    EXPECT_EQ(c.bytes.substr(18, 18), std::string("ORBITIGS05HLM IGSc"));
    EXPECT_EQ(c.bytes[67], 'P');
    EXPECT_EQ(c.bytes.substr(68, 4), "    ");
    EXPECT_EQ(static_cast<unsigned char>(c.bytes[66]), 32);
    // The satellite table has 85 one-byte places from offset 72. The 32 satellites fill 72 to 103,
    // and the other 53 places are zero.
    EXPECT_EQ(c.bytes.substr(104, 53), std::string(53, '\0'));
    EXPECT_EQ(c.bytes.substr(157, 5), "     ");
    EXPECT_EQ(static_cast<int>(c.bytes[162]), 0);
    // The accuracies start at 162 in the order of the satellite table, so G11, the eleventh
    // satellite, is at 162 + 10.
    EXPECT_EQ(static_cast<int>(c.bytes[172]), 3);  // G11
    EXPECT_EQ(static_cast<int>(c.bytes[186]), 6);  // G25
    // A full field's terminating zero is overwritten by the next field.
    EXPECT_EQ(c.bytes.substr(252, 10), std::string("G\0ccGPSccc", 10));
    EXPECT_EQ(c.bytes.substr(293, 13), std::string("ccccc\0       ", 13));
    EXPECT_EQ(At<double>(c.bytes, 360), 1.25);
    EXPECT_EQ(At<double>(c.bytes, 368), 1.025);
    EXPECT_EQ(c.bytes.substr(376, 2), "  ");
    EXPECT_EQ(At<std::int32_t>(c.bytes, 54), 55378);
    // The blanks between the words are gone: 16 letters remain in the 18-byte block, followed by
    // two zeros.
    EXPECT_EQ(c.bytes.substr(504, 18), std::string("FINALORBITCOMBIN\0\0", 18));
    EXPECT_EQ(c.bytes.substr(558, 18), std::string(3, '\0') + std::string(15, ' '));  // columns 58-60 blank

    // Read back by the engine's precise orbit reader: every epoch inside its interpolation
    // window gives the SP3 position within the 5 cm quantum.
    std::ifstream sp3(kSP3);
    std::string line;
    std::map<int, std::vector<double>> g05;
    // The first epoch line raises this to 0, so the map's keys match the index used for the times
    // below.
    int epoch = -1;
    while (std::getline(sp3, line)) {
        if (line.rfind("*  ", 0) == 0) ++epoch;
        if (line.rfind("PG05", 0) == 0)
            g05[epoch] = {std::stod(line.substr(4, 14)), std::stod(line.substr(18, 14)), std::stod(line.substr(32, 14))};
    }
    ASSERT_EQ(g05.size(), 96u);
    TempDir folder;
    // The reader opens a whole folder, so the file gets one of its own, away from the reference
    // output.
    std::filesystem::copy_file(dir.file("igs15904.e18"), folder.file("igs15904.e18"));
    ASSERT_EQ(precise_eph_open(folder.path().c_str()), 0);
    // One epoch in the middle and two near the ends: 8 and 87 each have eight epochs between them
    // and the end of the 96.
    for (int index : {8, 40, 87}) {
        // The file starts at 345600 s with 900 s steps, so index 40 is 381600 s. Asking exactly at
        // an epoch allows a direct comparison with the SP3 line.
        const GpsTime t{1590, {}, 345600.0 + 900.0 * index};
        double values[4] = {};
        int clockValid = 0;
        ASSERT_EQ(precise_interpolate(5, &t, values, nullptr, &clockValid), 0) << index;
        // The values are in kilometres, so 0.05e-3 is 5 cm.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(values[k], g05[index][static_cast<std::size_t>(k)], 0.05e-3) << index;
    }
    precise_eph_close();
}

TEST(SP3ToEF18, RecordsAndFailures)
{
    TempDir dir;
    const std::vector<std::string> slots = {"G01", "R02", "G03", "G04"};
    const std::vector<std::string> accuracy = {"  5", "  7", "  9", " 11"};
    // A mixed epoch: a GLONASS satellite and a velocity line that must leave no record, a
    // satellite without position and clock, and one with an x too large to store.
    const std::vector<std::string> lines = {
        PositionLine("G01", 0.0, 0.0, 0.0, 999999.999999),
        PositionLine("R02", 15000.0, 1.0, 1.0, 1.0),
        "VG01  1.0 2.0 3.0",
        PositionLine("G03", 15123.456789, -0.000025, 20000.0, -12.34567),
        PositionLine("G04", 1e9, 2.0, 3.0, 5.0),  // a garbled line beyond 32 bits
    };
    const std::string good = SP3(slots, accuracy, 2, {lines, lines});

    const Conversion c = Convert(dir.write("a.sp3", good), dir.file("a.e18"));
    ASSERT_EQ(c.result, kSP3Converted) << c.messages;
    // Two epochs of three GPS satellites: 792 + 108 = 900 bytes.
    ASSERT_EQ(c.bytes.size(), 792u + 2 * 3 * 18);
    // GLONASS dropped from the table and packed, accuracies beside their satellites.
    EXPECT_EQ(static_cast<int>(c.bytes[66]), 3);
    EXPECT_EQ(c.bytes.substr(72, 4), std::string("\x01\x03\x04\0", 4));
    // The 7 belonging to R02 is dropped with it, so 5, 9 and 11 stay beside G01, G03 and G04.
    EXPECT_EQ(c.bytes.substr(162, 4), std::string("\x05\x09\x0b\0", 4));
    // G01: both missing; G03: scaled, half away from zero; G04: garbled, written as missing.
    const std::size_t r = 792;
    // The position flag, then the clock flag; 1 marks a missing value.
    EXPECT_EQ(c.bytes[r], 1);
    EXPECT_EQ(c.bytes[r + 1], 1);
    EXPECT_EQ(At<std::int32_t>(c.bytes, r + 2), 0);
    EXPECT_EQ(At<std::int32_t>(c.bytes, r + 14), 999999999);
    EXPECT_EQ(c.bytes[r + 18], 0);
    // 15123.456789 km is 15123456.789 m; divided by 0.05 m that is 302469135.78, rounded to
    // 302469136.
    EXPECT_EQ(At<std::int32_t>(c.bytes, r + 18 + 2), 302469136);
    // -0.000025 km is -0.025 m or exactly -0.5 units, which shows that halves round away from
    // zero.
    EXPECT_EQ(At<std::int32_t>(c.bytes, r + 18 + 6), -1);
    EXPECT_EQ(At<std::int32_t>(c.bytes, r + 18 + 10), 400000000);
    // -12.34567 microseconds is -123456.7 units of 0.1 ns, rounded to -123457.
    EXPECT_EQ(At<std::int32_t>(c.bytes, r + 18 + 14), -123457);
    EXPECT_EQ(c.bytes[r + 36], 1);
    EXPECT_EQ(At<std::int32_t>(c.bytes, r + 36 + 2), 0);
    // The clock is kept although the position was given up: 5.0 microseconds is 50000 units.
    EXPECT_EQ(At<std::int32_t>(c.bytes, r + 36 + 14), 50000);
    // The zero position is reported, yet the conversion still counts as a success.
    EXPECT_NE(c.messages.find("x = 0.0; y = 0.0; z = 0.0 has been flagged in ef18bin\n"
                              "This is not a problem as the format design accommodates it.\n"),
              std::string::npos);

    // One damaged input with the expected result and a text that has to occur somewhere in the
    // messages.
    struct Failure {
        const char* what;
        std::string input;
        int result;
        const char* message;
    };
    const Failure failures[] = {
        {"line 5 with the accuracy prefix", SP3(slots, accuracy, 2, {lines, lines}, "++         0  0  0"), kSP3Malformed,
         "The sp3ascii header line 5 has a flaw.\n"},
        {"one epoch fewer than announced", SP3(slots, accuracy, 3, {lines, lines}), kSP3Malformed,
         "Problem reading an sp3ascii epoch header line.\nThis might be an incomplete file.\n"},
        {"an epoch line among the satellites", SP3(slots, accuracy, 2, {lines, {lines[0], lines[1]}, lines}),
         kSP3Malformed, "An sp3ascii SV xyz data line has a flaw.\n"},
        {"cut inside an epoch", good.substr(0, good.rfind("PG03")), kSP3Malformed,
         "Problem reading an sp3ascii SV xyz data line.\nThis is an incomplete file.\n"},
        {"empty", "", kSP3Malformed, "Problem reading sp3ascii header line 1.\n"},
        {"not an SP3 file", "hello\n", kSP3Malformed, "The sp3ascii header line 1 has a flaw.\n"},
        {"cut in the header", good.substr(0, good.find("%f")), kSP3Malformed, "Problem reading sp3ascii header line 15.\n"},
        {"no line ends at all", std::string(5000, 'x'), kSP3Malformed, "The sp3ascii header line 1 has a flaw.\n"},
    };
    for (const Failure& f : failures) {
        // The same output name serves all cases, so each failure must leave neither this file nor
        // its ".part".
        const std::string out = dir.file("bad.e18");
        const Conversion b = Convert(dir.write("bad.sp3", f.input), out);
        EXPECT_EQ(b.result, f.result) << f.what;
        EXPECT_NE(b.messages.find(f.message), std::string::npos) << f.what << ": " << b.messages;
        EXPECT_FALSE(b.outputExists) << f.what;
        EXPECT_FALSE(std::filesystem::exists(out + ".part")) << f.what;
    }

    // The flawed line is quoted as read, its closing quote before the line end.
    const Conversion flawed =
        Convert(dir.write("bad.sp3", SP3(slots, accuracy, 2, {lines, lines}, "++         0  0  0")), dir.file("bad.e18"));
    const std::size_t quoted = flawed.messages.find("\"+  \" not found in \"++         0  0  0");
    ASSERT_NE(quoted, std::string::npos) << flawed.messages;
    // The searched text is 38 characters long, so this skips the blanks after the quoted line and
    // lands on the closing quote.
    const std::size_t close = flawed.messages.find_first_not_of(' ', quoted + 38);
    EXPECT_EQ(flawed.messages.substr(close, 2), "\"\n") << flawed.messages;

    // A failed conversion keeps the file it would have replaced.
    const std::string kept = dir.file("a.e18");
    // The output name is that of the good conversion above; its bytes must be the same after the
    // failure.
    EXPECT_EQ(Convert(dir.write("cut.sp3", good.substr(0, good.size() / 2)), kept).result, kSP3Malformed);
    EXPECT_EQ(readFile(kept), c.bytes);

    EXPECT_EQ(Convert(dir.file("missing.sp3"), dir.file("m.e18")).result, kSP3InputUnreadable);
    // The input is the good file, so the missing folder is the sole cause of the failure.
    const Conversion unwritable = Convert(dir.file("a.sp3"), dir.file("no/such/folder/a.e18"));
    EXPECT_EQ(unwritable.result, kSP3OutputUnwritable);
    EXPECT_NE(unwritable.messages.find("Problem opening OUTPUT file: " + dir.file("no/such/folder/a.e18")),
              std::string::npos);
    // Without a diagnostic stream nothing is written anywhere, and the result is the same.
    EXPECT_EQ(ConvertSP3ToEF18(dir.file("a.sp3").c_str(), dir.file("b.e18").c_str(), nullptr), kSP3Converted);
    // The same input gives the same bytes under another output name and without diagnostics.
    EXPECT_EQ(readFile(dir.file("b.e18")), c.bytes);
}

} // namespace
