// The observation file's text, byte for byte: epochs made to reach every corner of its formatting
// (values at the rounding boundaries and at the edges of the columns, missing and impossible values,
// loss-of-lock flags, clock offsets, epochs of one to twenty-four satellites, a week rollover and
// times of tenths of microseconds) against files this library wrote, for each choice of
// observables and with and without the clock offset.
#include "components/vexlor/Vexlor.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace vexlor_text_test {

// Appends the value's bytes as they lie in memory. The type argument fixes the width:
// put<std::int16_t>(body, 45) adds 2 bytes, where a plain put(body, 45) would deduce int and add
// 4, shifting everything behind it.
template <typename T>
void put(std::string& b, T value)
{
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof raw);
    b.append(raw, sizeof raw);
}

struct tBlock {
    int sv;
    int flags;
    double code, l1, l2, l2Difference;
};

// The body starts with 17 bytes (time, clock, count). Each satellite adds 48 bytes, or 72 when
// flag bit 0x01 brings the L2 part, so one block without L2 gives a body of 65 bytes and a record
// length of 69.
std::string epochRecord(double timeOfWeekMs, double clockMs, const std::vector<tBlock>& blocks)
{
    std::string body;
    put(body, timeOfWeekMs);
    put(body, clockMs);
    body.push_back(static_cast<char>(blocks.size()));
    for (const tBlock& b : blocks) {
        body.push_back(static_cast<char>(b.sv));
        body.push_back(static_cast<char>(b.flags));
        body.push_back(0);
        body.push_back(0);
        put<std::int16_t>(body, 45);
        put<std::int16_t>(body, 120);
        body.append(8, '\0');
        put(body, b.code);
        put(body, b.l1);
        body.append(16, '\0');
        if (b.flags & 0x01) {
            body.append(8, '\0');
            put(body, b.l2);
            put(body, b.l2Difference);
        }
    }
    // The length counts the four header bytes as well and is stored low byte first.
    const std::size_t length = body.size() + 4;
    std::string record = {static_cast<char>(116), static_cast<char>(length & 0xFF), static_cast<char>(length >> 8), 17};
    return record + body;
}

// The values of the fixture: edges first, then a spread over every magnitude and both signs.
std::vector<double> values()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> v = {0.0,           0.0005,        -0.0005,       0.0004999,     1234.5675,    -1234.5675,
                             0.001,         -0.001,        9.9e9,         9.8999999e9,  -9.8999999e9, 999999999.9995,
                             9999999999.0,  -999999999.999, -99999999.999, 1e-9,         -1e-9,        0.5,
                             20000000.123,  -110000000.5,  nan,           inf,          -inf,         4503599627.370496,
                             123456.0005,   -0.0004999,    99.9995,       -99.9995,     1e5,          7.25};
    // A fixed start value and wrapping unsigned arithmetic give the same 400 numbers on each run,
    // which the stored files depend on. Adding or moving a value shifts the ones behind it in the
    // fixture.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 400; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The shift keeps 53 bits and the divisor is 2^53, so unit lies in [0, 1). The exponent
        // runs from -4 to 9, and the sign comes from bit 2, which the exponent does not use.
        const double unit = static_cast<double>(state >> 11) / 9007199254740992.0;
        const int exponent = static_cast<int>((state >> 3) % 14) - 4;
        const double magnitude = unit * std::pow(10.0, exponent);
        v.push_back((state & 4) ? -magnitude : magnitude);
    }
    return v;
}

std::string fixture()
{
    const std::vector<double> v = values();
    std::size_t next = 0;
    const auto value = [&] { return v[next++ % v.size()]; };
    // The lengths of these tables are repeated as the moduli 12, 8 and 6 in the loop; change both
    // together.
    const int flagSets[] = {0x31, 0x33, 0x35, 0x37, 0x11, 0x13, 0x01, 0x21, 0x10, 0x12, 0x00, 0x03};
    const double clocks[] = {0.0, 0.123456789, -0.5, 12.3456789012, -999.9999999, 1.0e6, -2.5e-7, 0.0};
    const double fractions[] = {0.0, 123.4567, 0.00005, 999.9, 0.5, 0.9999999};
    std::string file;
    int flag = 0;
    for (int e = 0; e < 64; ++e) {
        double t = 345600000.0 + 30000.0 * e + fractions[e % 6];
        if (e >= 60) t = 604770000.0 + 10000.0 * (e - 60);   // across the end of the week
        // This has to follow the line above, which also matches e = 63 and would give exactly
        // 604800000 ms, the length of a week. Here the time falls from 604790000 to 1500 instead.
        if (e == 63) t = 1500.0;
        // A RINEX 2 epoch line names at most 12 satellites, so 12 just fits, 13 needs a
        // continuation line and 24 fills two lines.
        const int count = e == 5 ? 24 : e == 6 ? 13 : e == 7 ? 12 : e == 8 ? 1 : 1 + (e * 7) % 14;
        std::vector<tBlock> blocks;
        for (int k = 0; k < count; ++k) {
            // Since 3 and 32 share no factor, the satellites of one epoch are all different, and
            // they stay within 1 to 32.
            const int sv = 1 + (e * 5 + k * 3) % 32;
            // Braces evaluate from left to right, so the four values are drawn in a fixed order.
            blocks.push_back({sv, flagSets[flag++ % 12], value(), value(), value(), value()});
        }
        file += epochRecord(t, clocks[e % 8], blocks);
    }
    return file;
}

struct tCase {
    const char* golden;
    std::int32_t observables;
    std::int32_t clock;
};

// The file's lines without the one that holds the date of the run.
std::vector<std::string> linesWithoutRunDate(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // Text behind the last newline still counts as a line.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (line.find("PGM / RUN BY / DATE") == std::string::npos) lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

TEST(ObservationText, EveryByteAsWritten)
{
    suite_testing::TempDir dir;
    const std::string dat = dir.write("edges.dat", fixture());
    const tCase cases[] = {
        {"edges-l1c1l2p2.o", 2, 1},
        {"edges-l1c1.o", 1, 0},
        {"edges-c1p2.o", 0, 1},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.golden);
        datrnx_ClearStaticVariables();
        VexlorParms p;
        SetParmsToDefaultValues(&p);
        p.inputPath = dat.c_str();
        p.outputFolder = dir.path().c_str();
        const std::string obs = dir.file(c.golden);
        p.obsPath = obs.c_str();
        p.writeNavigation = 0;
        p.observables = c.observables;
        p.writeClockOffset = c.clock;
        p.observer = "OBSERVER";
        p.agency = "AGENCY";
        p.runBy = "RUNBY";
        char message[256];
        ASSERT_EQ(DoDATToRinex(&p, message, nullptr, nullptr, 0), 0) << message;
        const std::string got = suite_testing::readFile(obs);
        const std::string expected = suite_testing::readFile(std::string(SUITE_TEST_DATA) + "/" + c.golden);
        ASSERT_FALSE(expected.empty());
        // Checked apart, because splitting into lines gives the same result with or without a
        // final newline.
        EXPECT_EQ(got.back(), '\n');
        const std::vector<std::string> a = linesWithoutRunDate(expected), b = linesWithoutRunDate(got);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "line " << i + 1;
    }
}

}  // namespace vexlor_text_test
