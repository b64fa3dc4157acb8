// Receiver data files: the record stream, the record decoders and the start time, against files
// written by the suite's RINEX conversion and bytes built here from the record layouts (with the test
// tool's packing helpers).
#include "baseline-engine/observations/datutils.h"
#include "baseline-engine/observations/ephio.h"
#include "baseline-engine/util/enginelog.h"
#include "components/vexlor/RinexToDat.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace receiverdata_test {

using Bytes = std::string;

// Relative to the working directory, so the tests must be started from the folder that holds
// tests/tools.
const std::string kTools = "tests/tools";
// The shared data beside the clone; SUITE_SHARED_DATA in the environment names it for a clone
// that lies elsewhere.
std::string gnssFolder()
{
    const char* shared = std::getenv("SUITE_SHARED_DATA");
    return std::string(shared && *shared ? std::string(shared) : std::string(SUITE_TEST_DATA)) + "/gnss";
}

// Runs a Python program (the test tools on its path) and answers its standard output.
std::string python(const suite_testing::TempDir& dir, const std::string& program)
{
    // The line put in front supplies the import of sys and the tools' path, which is why the
    // programs below use sys without importing it. A second call with the same folder overwrites
    // program.py.
    const std::string script = dir.write("program.py", "import sys\nsys.path.insert(0, '" + kTools + "')\n" + program);
    std::string out;
    if (FILE* p = popen(("/usr/bin/python3 " + script).c_str(), "r")) {
        // The output may be binary, as with the fixture, so it is gathered by byte counts and zero
        // bytes survive.
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        // A failing script is reported without stopping, since ASSERT cannot be used in a function
        // that returns a value. The callers test the size of the output before they rely on it.
        EXPECT_EQ(pclose(p), 0) << "python failed";
    }
    return out;
}

// ---- bytes from the record layouts

template <typename T>
void put(Bytes& b, T value)
{
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));  // the test host is little-endian, as the files are
    b.append(raw, sizeof(T));
}

Bytes zeros(std::size_t n) { return Bytes(n, '\0'); }

// A record with its header by the length rule of its type.
Bytes rec(int type, int more, const Bytes& body)
{
    // The length in the header counts the 4 header bytes too: a type 8 record with a body of 20
    // bytes says 24.
    const std::size_t length = body.size() + 4;
    Bytes b;
    b += static_cast<char>(EPHIO_PREAMBLE);
    b += static_cast<char>(length & 0xFF);
    // The types 12, 17 and 102 can be longer than 255 bytes and use the third byte as the high
    // half of the length: a 1938-byte body gives 1942, bytes 0x96 0x07. For the other types the
    // third byte is the caller's value, mostly the subtype.
    b += static_cast<char>((type == 12 || type == 17 || type == 102) ? (length >> 8) : more);
    b += static_cast<char>(type);
    return b + body;
}

// A type 9 record (5-byte body), used as a marker behind the record under test.
Bytes marker() { return rec(9, 0, Bytes("\x01\x00\x02\x03\x04", 5)); }

// Builds a satellite block in its disk form, whose size depends on the flags: 48 bytes, 24 more
// when bit 0 of flagsA is set, and 8 more for the extension, which needs both bit 0 of flagsC and
// 0x20 of flagsB.
Bytes svBlock(int sv, int flagsA, double code, int flagsB = 0, int flagsC = 0)
{
    Bytes b;
    b += static_cast<char>(sv);
    b += static_cast<char>(flagsA);
    b += static_cast<char>(flagsB);
    b += static_cast<char>(flagsC);
    b += zeros(12);
    put(b, code);
    // The phase has the opposite sign of the code here, so a decoder that mixed up the two fields
    // would show.
    put(b, -code);
    b += zeros(16);
    if (flagsA & 1) {
        b += zeros(8);
        put(b, 2.0 * code);
        put(b, 0.25);
    }
    if ((flagsC & 1) && (flagsB & 0x20)) b += "EXTENSN!";
    return b;
}

// The announced count is given apart from the blocks, so a case can announce more satellites than
// the body holds or than the decoder keeps. Without blocks the body is 17 bytes: two doubles and
// the count.
Bytes epochBody(int announced, const std::vector<Bytes>& blocks)
{
    Bytes b;
    put(b, 518400000.0);
    put(b, 0.5);
    b += static_cast<char>(announced);
    for (const Bytes& block : blocks) b += block;
    return b;
}

std::string writeFile(const suite_testing::TempDir& dir, const std::string& name, const Bytes& bytes)
{
    return dir.write(name, bytes);
}

// The fields of the memory records lie at odd offsets such as 17 or 33, so the value is copied out
// instead of being read through a pointer.
template <typename T>
T at(const EphioRecord& r, std::size_t offset)
{
    T v;
    std::memcpy(&v, r.bytes + offset, sizeof v);
    return v;
}

// ---- the fixture: one record of every decoded type and subtype, packed by the test tool

const char* const kFixtureProgram = R"PY(
import struct
from rnx2dat import record, pack_sv_block, pack_epoch, pack_ephemeris
P = struct.pack
r = []
r.append(record(0, P('<4h8d6B', 1, 2, 3, -4, *[0.5 * k for k in range(1, 9)], 1, 2, 3, 4, 5, 6)))
r.append(record(1, P('<9diBB', *[1.25 * k for k in range(1, 10)], -70000, 7, 8)))
r.append(record(2, P('<9d6B', *[-2.0 * k for k in range(1, 10)], 9, 8, 7, 6, 5, 4)))
r.append(record(3, P('<BB25d', 17, 9, 1316.0, 518400.0, *[k + 0.5 for k in range(23)])))
r.append(record(5, P('<h5sB4dBB', 1, b'AB12', 1, 35.5, 139.25, 45.5, 1.5, 0, 1) + P('<B', 3) + b'WXYZ', 0))
r.append(record(5, P('<h5sB9h9B', 1, b'', 2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6, 7, 8, 1)
                + P('<B4sdiiIB', 9, b'abcd', 2.5, -3, 4, 795945600, 7), 1))
r.append(record(5, P('<h5h12s12s4BB', 1, 250, 2, 3, 4, 5, b'', b'RXNAME', 7, 0, 0, 0, 1)
                + P('<3BdihBB', 1, 2, 3, 9.75, 123456, -5, 8, 9), 2))
r.append(record(5, P('<h12dii', 1, *[k + 0.125 for k in range(12)], 1, 77), 3))
r.append(record(5, P('<h4B4i', 1, 1, 2, 3, 4, 10, -20, 30, -40), 4))
r.append(record(5, P('<hBB6i', 1, 5, 6, 1, 2, 3, 4, 5, -6), 5))
r.append(record(5, P('<hh4i', 1, -9, 11, 12, 13, 14), 6))
r.append(record(5, P('<hdh24B', 1, 3.5, 12, *range(24)), 7))
r.append(record(6, P('<19d4Bhh', *[k * 0.75 for k in range(19)], 1, 2, 3, 4, -7, 8)))
r.append(record(7, P('<4h8d6B5d', 1, 2, 3, 4, *[0.0] * 8, 0, 0, 0, 0, 0, 0, 1.5, 2.5, 3.5, 4.5, 5.5), 3))
r.append(record(8, P('<ddhh', 1.5, 2.5, -3, 4)))
r.append(record(9, P('<hBBB', -2, 3, 4, 5)))
r.append(record(10, P('<9di10B', *[0.0] * 9, -8, *range(10))))
r.append(record(11, P('<9diB65B', 0.25, 0.5, 45.5, 0, 0, 1.8, 0, 0, 0, 345600000, 0x23, *range(65))))
r.append(record(12, P('<BBhh8Bh6d2d', 1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0, 1316, 518400000.0, 0, 0, 0, 0, 6.5, 7.5, 8.5)))
r.append(record(15, P('<14d8B', *[0.0] * 13, 86400000.0, *range(8))))
r.append(record(16, b'NOTE=hello', 3))
r.append(pack_epoch(518430000.0, 0.125, [
    pack_sv_block(5, 0x31, 24767686.375, -55923622.16, -43647388.242, -1.5527),
    pack_sv_block(12, 0x10, 21565852.19, -5764048.758, flags_b=0x20, flags_c=1, elevation=45, azimuth=-120,
                  extension=b'EXTENSN!')]))
r.append(record(19, P('<Hd', 10, 1000.5), 0))
r.append(record(19, P('<dh', 2.5, -6), 1))
r.append(record(19, P('<Hd', 11, 2000.5), 2))
r.append(record(19, P('<H', 7) + b'raw3', 3))
r.append(record(19, P('<Hd', 12, 3000.5), 4))
r.append(record(19, P('<Hd', 1316, 518400000.0), 5))
r.append(record(19, P('<BHd', 3, 500, 1234.5), 7))
r.append(record(19, P('<BH', 4, 600) + b'tail8', 8))
r.append(record(20, P('<d4hi', 6.25, 1, 2, 3, -4, 99999), 0))
r.append(record(20, P('<d', 7.75) + b'rest', 1))
r.append(pack_ephemeris({'sv': 7, 'week': 1316, 'iodc': 396, 'iode': 140, 'tot': 519576, 'toc': 525600,
                         'toe': 525600, 'tgd': -3.2e-9, 'af2': 0.0, 'af1': 1.7e-12, 'af0': 3.9e-4, 'crs': -52.1,
                         'deltan': 1.2e-9, 'm0': 0.9, 'cuc': -8.5e-7, 'e': 5.9e-3, 'cus': 1.3e-6,
                         'sqrta': 5153.6, 'cic': 3.4e-8, 'omega0': -0.79, 'cis': -2.9e-8, 'i0': 0.31,
                         'crc': 309.375, 'omega': -0.52, 'omegadot': -2.7e-12, 'idot': 1.0e-12, 'health': 5}))
r.append(record(25, P('<IH29B', 4000000000, 65535, *range(29)), 0))
r.append(record(30, P('<B', 3) + P('<BIH', 9, 70000, 2) + b'abc' + P('<B', 3) + b'xyz' + P('<B', 2) + b'pq', 1))
r.append(record(30, P('<B', 6) + P('<B3B', 4, 1, 2, 3) + b'a' + P('<B', 0) + P('<B3B', 4, 4, 5, 6) + b'b'
                + P('<B8B', 9, *range(8)) + b'q' + P('<B', 0) + P('<B', 4) + b'text', 2))
r.append(record(30, P('<B', 2) + P('<BII', 10, 1, 2) + b'zz' + P('<B3B', 5, 7, 8, 9) + b'ok', 3))
r.append(record(31, P('<HBB', 9, 1, 5) + b'hello'))
r.append(record(101, P('<5dBB', 345600000.0, -3976219.5, 3382372.5, 3652513.0, 1.8, 3, 9)))
r.append(record(102, P('<ddB', 1.5, 2.5, 2) + P('<BB4d', 1, 2, 1.0, 2.0, 3.0, 4.0) + P('<BB4d', 3, 4, 5.0, 6.0, 7.0, 8.5)))
sys.stdout.buffer.write(b''.join(r))
)PY";

// One field to look up in a decoded record. Integers up to 32 bits fit a double exactly, so one
// value type serves all kinds.
struct Expected {
    int type;
    int subtype;
    std::size_t offset;  // in the memory record
    char kind;           // b u8, h i16, H u16, i i32, I u32, d f64
    double value;
};

double valueAt(const EphioRecord& r, std::size_t offset, char kind)
{
    switch (kind) {
    case 'b': return at<std::uint8_t>(r, offset);
    case 'h': return at<std::int16_t>(r, offset);
    case 'H': return at<std::uint16_t>(r, offset);
    case 'i': return at<std::int32_t>(r, offset);
    case 'I': return at<std::uint32_t>(r, offset);
    default: return at<double>(r, offset);
    }
}

// Walks through the fixture once, keeps each decoded record under its type and subtype, and then
// looks up single fields by their byte offset. That checks the layout of the memory records as
// well as the values.
TEST(ReceiverDataRecords, EveryTypeDecodesFieldByField)
{
    suite_testing::TempDir dir;
    const Bytes bytes = python(dir, kFixtureProgram);
    // Catches a script that failed or wrote next to nothing before an empty file leads to a
    // confusing failure further on.
    ASSERT_GT(bytes.size(), 2000u);
    const std::string path = writeFile(dir, "fixture.dat", bytes);

    EphioTable table;
    const int slot = table.open(path.c_str(), "r");
    ASSERT_GE(slot, 0);
    std::map<std::pair<int, int>, EphioRecord> decoded;
    std::int16_t type = 0, subtype = 0;
    int code = table.firstHeader(slot, &type, &subtype);
    while (code == 0) {
        EphioRecord r;
        std::memset(&r, 0xA5, sizeof r);  // stale bytes that a decoder must clear
        EXPECT_EQ(table.readRecord(slot, &r), 0) << "type " << type << "/" << subtype;
        // Fails when a type and subtype pair comes twice: the map would keep the first, and the
        // second would go untested.
        EXPECT_TRUE(decoded.emplace(std::make_pair(type, subtype), r).second);
        code = table.nextHeader(slot, &type, &subtype);
    }
    EXPECT_EQ(code, EPHIO_END);
    table.close(slot);
    // One entry for each record the fixture program appends. A record added there needs this
    // number raised and rows in the table below.
    EXPECT_EQ(decoded.size(), 40u);

    // EXPECT_NEAR with a tolerance of zero accepts equal values only. That works because the
    // decoder copies the doubles bit by bit.
    const double e = 0.0;  // exact unless said
    // Offsets count in memory, where type 17 blocks take 80 bytes whatever their size on disk: the
    // second starts at 17 + 80 = 97, its code is at 97 + 16 = 113 and its extension at 97 + 72 =
    // 169. Rows that expect zero behind the data show that the stale 0xA5 bytes were cleared.
    const Expected table_[] = {
        {0, 0, 6, 'h', -4}, {0, 0, 8, 'd', 0.5}, {0, 0, 64, 'd', 4.0}, {0, 0, 77, 'b', 6},
        {1, 0, 64, 'd', 11.25}, {1, 0, 72, 'i', -70000}, {1, 0, 76, 'b', 7}, {1, 0, 77, 'b', 8},
        {2, 0, 0, 'd', -2.0}, {2, 0, 72, 'b', 9}, {2, 0, 77, 'b', 4},
        {3, 0, 0, 'b', 17}, {3, 0, 1, 'b', 9}, {3, 0, 2, 'd', 1316}, {3, 0, 10, 'd', 518400}, {3, 0, 194, 'd', 22.5},
        // receiver reference: 3 on disk is a count of 4
        {5, 0, 2, 'b', 'A'}, {5, 0, 7, 'b', 1}, {5, 0, 16, 'd', 139.25}, {5, 0, 32, 'd', 1.5}, {5, 0, 41, 'b', 1},
        {5, 0, 42, 'b', 4}, {5, 0, 43, 'b', 'W'}, {5, 0, 46, 'b', 'Z'}, {5, 0, 47, 'b', 0},
        {5, 1, 7, 'b', 2}, {5, 1, 16, 'h', 5}, {5, 1, 34, 'b', 1}, {5, 1, 35, 'b', 9}, {5, 1, 36, 'b', 'a'},
        {5, 1, 40, 'd', 2.5}, {5, 1, 48, 'i', -3}, {5, 1, 56, 'I', 795945600}, {5, 1, 60, 'b', 7},
        {5, 2, 2, 'h', 250}, {5, 2, 10, 'h', 5}, {5, 2, 24, 'b', 'R'}, {5, 2, 36, 'b', 7}, {5, 2, 40, 'b', 1},
        {5, 2, 43, 'b', 3}, {5, 2, 44, 'd', 9.75}, {5, 2, 52, 'i', 123456}, {5, 2, 56, 'h', -5}, {5, 2, 59, 'b', 9},
        {5, 3, 2, 'd', 0.125}, {5, 3, 90, 'd', 11.125}, {5, 3, 98, 'i', 1}, {5, 3, 102, 'i', 77},
        {5, 4, 5, 'b', 4}, {5, 4, 6, 'i', 10}, {5, 4, 18, 'i', -40},
        {5, 5, 3, 'b', 6}, {5, 5, 24, 'i', -6},
        {5, 6, 2, 'h', -9}, {5, 6, 16, 'i', 14},
        {5, 7, 2, 'd', 3.5}, {5, 7, 10, 'h', 12}, {5, 7, 35, 'b', 23},
        {6, 0, 144, 'd', 13.5}, {6, 0, 155, 'b', 4}, {6, 0, 156, 'h', -7}, {6, 0, 158, 'h', 8},
        {7, 0, 0, 'h', 1}, {7, 0, 78, 'd', 1.5}, {7, 0, 110, 'd', 5.5},
        {8, 0, 8, 'd', 2.5}, {8, 0, 16, 'h', -3}, {8, 0, 18, 'h', 4},
        {9, 0, 0, 'h', -2}, {9, 0, 4, 'b', 5},
        {10, 0, 72, 'i', -8}, {10, 0, 85, 'b', 9},
        {11, 0, 16, 'd', 45.5}, {11, 0, 40, 'd', 1.8}, {11, 0, 72, 'i', 345600000}, {11, 0, 76, 'b', 0x23},
        {11, 0, 141, 'b', 64},
        {12, 0, 6, 'b', 5}, {12, 0, 14, 'h', 1316}, {12, 0, 16, 'd', 518400000}, {12, 0, 56, 'd', 6.5},
        {12, 0, 64, 'd', 7.5}, {12, 0, 72, 'd', 8.5}, {12, 0, 80, 'd', 0}, {12, 0, 440, 'd', 0},
        {15, 0, 104, 'd', 86400000}, {15, 0, 119, 'b', 7},
        {16, 3, 0, 'b', 'N'}, {16, 3, 9, 'b', 'o'}, {16, 3, 10, 'b', 0}, {16, 3, 249, 'b', 0},
        // measurement epoch: 80-byte memory blocks, the extension at 72 of the second
        {17, 0, 0, 'd', 518430000}, {17, 0, 8, 'd', 0.125}, {17, 0, 16, 'b', 2},
        {17, 0, 17, 'b', 5}, {17, 0, 18, 'b', 0x31}, {17, 0, 33, 'd', 24767686.375}, {17, 0, 41, 'd', -55923622.16},
        {17, 0, 73, 'd', -43647388.242}, {17, 0, 81, 'd', -1.5527}, {17, 0, 89, 'b', 0},
        {17, 0, 97, 'b', 12}, {17, 0, 99, 'b', 0x20}, {17, 0, 100, 'b', 1}, {17, 0, 101, 'h', 45},
        {17, 0, 103, 'h', -120}, {17, 0, 113, 'd', 21565852.19}, {17, 0, 121, 'd', -5764048.758},
        {17, 0, 153, 'd', 0}, {17, 0, 169, 'b', 'E'}, {17, 0, 176, 'b', '!'}, {17, 0, 177, 'b', 0},
        {19, 0, 0, 'H', 10}, {19, 0, 2, 'd', 1000.5}, {19, 1, 0, 'd', 2.5}, {19, 1, 8, 'h', -6},
        {19, 2, 2, 'd', 2000.5}, {19, 3, 0, 'H', 7}, {19, 3, 2, 'b', 'r'}, {19, 3, 5, 'b', '3'}, {19, 3, 6, 'b', 0},
        {19, 4, 0, 'H', 12}, {19, 5, 0, 'H', 1316}, {19, 5, 2, 'd', 518400000},
        {19, 7, 0, 'b', 3}, {19, 7, 1, 'H', 500}, {19, 7, 3, 'd', 1234.5},
        {19, 8, 1, 'H', 600}, {19, 8, 3, 'b', 't'}, {19, 8, 7, 'b', '8'}, {19, 8, 8, 'b', 0},
        {20, 0, 0, 'd', 6.25}, {20, 0, 14, 'h', -4}, {20, 0, 16, 'i', 99999},
        {20, 1, 0, 'd', 7.75}, {20, 1, 8, 'b', 'r'}, {20, 1, 12, 'b', 0},
        {21, 0, 0, 'b', 7}, {21, 0, 2, 'h', 1316}, {21, 0, 4, 'h', 396}, {21, 0, 7, 'b', 140},
        {21, 0, 8, 'i', 519576}, {21, 0, 16, 'i', 525600}, {21, 0, 20, 'd', -3.2e-9}, {21, 0, 100, 'd', 5153.6},
        {21, 0, 164, 'd', 1.0e-12}, {21, 0, 172, 'I', 5 << 4},
        {25, 0, 0, 'I', 4000000000.0}, {25, 0, 4, 'H', 65535}, {25, 0, 34, 'b', 28},
        // type 30, subtype 1: slots at 1, 22 and 55 hold the fixed fields and kept bytes
        {30, 1, 0, 'b', 3}, {30, 1, 1, 'b', 9}, {30, 1, 2, 'I', 70000}, {30, 1, 6, 'H', 2}, {30, 1, 8, 'b', 'a'},
        {30, 1, 22, 'b', 3}, {30, 1, 23, 'b', 'x'}, {30, 1, 55, 'b', 2}, {30, 1, 57, 'b', 'q'}, {30, 1, 88, 'b', 0},
        {30, 2, 0, 'b', 6}, {30, 2, 1, 'b', 4}, {30, 2, 5, 'b', 'a'}, {30, 2, 43, 'b', 4}, {30, 2, 64, 'b', 9},
        {30, 2, 72, 'b', 7}, {30, 2, 73, 'b', 'q'}, {30, 2, 85, 'b', 0}, {30, 2, 106, 'b', 4}, {30, 2, 110, 'b', 't'},
        {30, 3, 0, 'b', 2}, {30, 3, 1, 'b', 10}, {30, 3, 6, 'I', 2}, {30, 3, 10, 'b', 'z'}, {30, 3, 22, 'b', 5},
        {30, 3, 26, 'b', 'o'}, {30, 3, 64, 'b', 0},
        {31, 0, 0, 'H', 9}, {31, 0, 3, 'b', 5}, {31, 0, 4, 'b', 'h'}, {31, 0, 8, 'b', 'o'}, {31, 0, 9, 'b', 0},
        {101, 0, 0, 'd', 345600000}, {101, 0, 24, 'd', 3652513.0}, {101, 0, 40, 'b', 3}, {101, 0, 41, 'b', 9},
        {102, 0, 8, 'd', 2.5}, {102, 0, 16, 'b', 2}, {102, 0, 17, 'b', 1}, {102, 0, 51, 'b', 3}, {102, 0, 77, 'd', 8.5},
        {102, 0, 85, 'b', 0},
    };
    for (const Expected& x : table_) {
        SCOPED_TRACE(::testing::Message() << "type " << x.type << "/" << x.subtype << " at " << x.offset);
        auto it = decoded.find({x.type, x.subtype});
        // A missing record ends the test here, since the iterator is used on the next line.
        ASSERT_NE(it, decoded.end());
        EXPECT_NEAR(valueAt(it->second, x.offset, x.kind), x.value, e);
    }
}

// ---- the stream and the decoders' edge cases, as walks: each header gives
// "<type>[/<subtype>]@<header offset>", "=<read code>" when the body is read, then what the case
// probes of the record; the walk ends with "end<code>".

using Probe = std::string (*)(const EphioRecord& r);

// One case: the bytes of a whole file, whether bodies are read or only stepped over, and the trace
// expected. The probe is a plain function pointer, so the lambdas below cannot capture anything.
struct Walk {
    const char* name;
    Bytes bytes;
    bool read;
    Probe probe;
    const char* expected;
};

// Turns a whole walk into one line of text, so that positions, codes and order are compared
// together. A wrong step after one record shows in the positions of those behind it.
std::string walk(const Walk& w)
{
    suite_testing::TempDir dir;
    const std::string path = writeFile(dir, "walk.dat", w.bytes);
    EphioTable table;
    const int slot = table.open(path.c_str(), "r");
    if (slot < 0) return "open failed";
    std::ostringstream out;
    std::int16_t type = 0, subtype = 0;
    int code = table.firstHeader(slot, &type, &subtype);
    while (code == 0) {
        out << type;
        if (subtype) out << "/" << subtype;
        out << "@" << table.headerPosition(slot);
        if (w.read) {
            EphioRecord r;
            // Bytes that are not zero beforehand let the probes notice memory a decoder has left
            // untouched.
            std::memset(&r, 0xA5, sizeof r);
            const int readCode = table.readRecord(slot, &r);
            out << "=" << readCode;
            // Markers of type 9 are left out because the probe looks at the members of the record
            // type its case is about. A failed read leaves nothing worth probing.
            if (readCode == 0 && w.probe && type != 9) out << " " << w.probe(r);
        }
        out << " ";
        code = table.nextHeader(slot, &type, &subtype);
    }
    // A walk that runs out of headers ends with code 3, so nearly any other ending points at a
    // scan that broke off early.
    out << "end" << code;
    return out.str();
}

// Lists the satellites kept, then appends "dirty" if a byte behind them is not zero. The blocks
// have 80 bytes in memory: with two kept, the test starts at 17 + 160 = 177.
std::string svList(const EphioRecord& r)
{
    std::ostringstream out;
    out << "n=" << int(r.r17.count);
    for (int i = 0; i < r.r17.count; ++i) out << (i ? "," : " ") << int(r.r17.blocks[i].sv);
    // Memory behind the kept blocks stays zero.
    const std::size_t used = 17 + 80 * std::size_t(r.r17.count);
    for (std::size_t i = used; i < sizeof(EphRec17); ++i)
        if (r.bytes[i] != 0) return out.str() + " dirty";
    return out.str();
}

// Works on a copy and changes just the two length bytes, so the header can disagree with the true
// size of the body.
Bytes withLengthBytes(Bytes record, unsigned char low, unsigned char high)
{
    record[1] = static_cast<char>(low);
    record[2] = static_cast<char>(high);
    return record;
}

// Flag 0x10 leaves bit 0 clear, so the blocks have 48 bytes. The satellite numbers wrap from 32
// back to 1, and the code grows by 1 from block to block.
std::vector<Bytes> blocks48(int n, int firstSv)
{
    std::vector<Bytes> v;
    for (int i = 0; i < n; ++i) v.push_back(svBlock((firstSv - 1 + i) % 32 + 1, 0x10, 2e7 + i));
    return v;
}

// The fixed part takes 14 + 2 + 8 + 40 = 64 bytes; doubles from 7.5 upwards fill the rest. A size
// of 80 thus holds two of them, 7.5 and 8.5. The size must be at least 64 to keep the fixed part
// whole.
Bytes type12Body(std::size_t size)
{
    Bytes b = zeros(14);
    put<std::int16_t>(b, 1316);
    put(b, 518400000.0);
    b += zeros(40);
    for (int j = 0; b.size() < size; ++j) put(b, 7.5 + j);
    return b.substr(0, size);
}

// The second text says it has 40 bytes, more than the 32 the record keeps. The third, "ok", is
// found only if the decoder steps over all 40 and not over the 32 it stored.
Bytes type30Sub1LongText()
{
    Bytes b;
    b += static_cast<char>(3);
    b += static_cast<char>(6);
    put<std::uint32_t>(b, 1);
    put<std::uint16_t>(b, 2);
    b += static_cast<char>(40);
    for (int i = 0; i < 40; ++i) b += static_cast<char>('A' + i % 26);
    b += static_cast<char>(2);
    b += "ok";
    return b;
}

// The files are built so that the position of the record behind the one under test proves how far
// the reader moved. Most cases therefore end with a 9-byte marker.
TEST(ReceiverDataStream, EdgeCasesAsWalks)
{
    // The byte 0x74 in here looks like the start of a header, but the place of the type is taken
    // by the marker's own first byte. The scan must turn it down and still find the marker at 4.
    const Bytes garbage("\x00\x74\x05\xff", 4);
    // 17 + 1921 = 1938 bytes of body. It is refused with code 16, yet the reader steps over it, so
    // the marker is found at 1938 + 4 = 1942.
    const Bytes bigEpoch = rec(17, 0, epochBody(0, {}) + zeros(1938 - 17));
    // The header announces 24 bytes and 15 are there: 4 of the header and 11 of the 20 in the
    // body. That gives code 11.
    const Bytes truncated = rec(8, 0, zeros(20)).substr(0, 15);
    Bytes cut17 = epochBody(3, {svBlock(4, 0x31, 2e7), svBlock(6, 0x31, 2e7), svBlock(8, 0x31, 2e7)});
    // Three blocks of 72 bytes make a body of 233; with 10 cut off, 223 remain and the third block
    // is incomplete. The header is made afterwards, so the record itself is consistent and the
    // marker stands at 227.
    cut17.resize(cut17.size() - 10);
    Bytes body102;
    put(body102, 1.0);
    put(body102, 2.0);
    // Announces 60 blocks but carries 56 of 34 bytes each: 17 + 1904 = 1921 bytes, so the next
    // record starts at 1925. The count kept must be the number really there.
    body102 += static_cast<char>(60);
    for (int i = 0; i < 56; ++i) body102 += static_cast<char>(i + 1) + zeros(33);
    Bytes short102 = body102.substr(0, 17);
    // Announces five blocks; three whole ones follow and 20 bytes of a fourth, which is too little
    // to keep.
    short102[16] = 5;
    for (int i = 0; i < 3; ++i) short102 += static_cast<char>(i + 1) + zeros(33);
    short102 += zeros(20);
    // The first text has two bytes as announced. The second announces five, but the body ends
    // after two, so the count of 3 comes down to 1.
    const Bytes body30cut = Bytes("\x03\x02" "xy\x05" "ab", 7);

    // The codes after "=": 0 for a decoded body, 7 for a type without decoder, 11 for a body that
    // runs past the end of the file, 12 for a subtype that cannot be decoded, 16 for a body that
    // is too long. After 7, 12 and 16 the walk goes on behind the record.
    const Walk cases[] = {
        {"garbage before and between records", garbage + marker() + Bytes("junk\x74\x0a\x00\x28z", 9) + marker(), true,
         nullptr, "9@4=0 9@22=0 end3"},
        {"116 and type 40 is no header", Bytes("\x74\x0a\x00\x28", 4) + marker(), true, nullptr, "9@4=0 end3"},
        {"type 0 with length byte 0 is 82 bytes", withLengthBytes(rec(0, 0, zeros(78)), 0, 0) + marker(), true,
         nullptr, "0@0=0 9@82=0 end3"},
        {"type 17 with 0x10 0x02 is 528 bytes", withLengthBytes(rec(17, 0, epochBody(0, {}) + zeros(507)), 0x10, 0x02) + marker(),
         true, svList, "17@0=0 n=0 9@528=0 end3"},
        {"an unread body is stepped over", rec(3, 0, zeros(202)) + rec(17, 0, epochBody(1, {svBlock(3, 0x31, 2e7)})) + marker(),
         false, nullptr, "3@0 17@206 9@299 end3"},
        {"a 1938-byte body is skipped", bigEpoch + marker(), true, nullptr, "17@0=16 9@1942=0 end3"},
        {"30 satellites announced, 24 decoded", rec(17, 0, epochBody(30, blocks48(30, 1))), true, svList,
         "17@0=0 n=24 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24 end3"},
        {"satellites 0 and 33 dropped", rec(17, 0, epochBody(4, {svBlock(4, 0x31, 2e7), svBlock(0, 0x10, 2e7), svBlock(33, 0x31, 2e7), svBlock(7, 0x10, 2e7)})),
         true, svList, "17@0=0 n=2 4,7 end3"},
        {"a block cut by the body's end is dropped", rec(17, 0, cut17) + marker(), true, svList,
         "17@0=0 n=2 4,6 9@227=0 end3"},
        {"type 7 of 78 bytes has five zero doubles", rec(7, 2, Bytes(78, '\x11')), true,
         [](const EphioRecord& r) {
             // The 78 bytes are all 0x11, so any of them landing in the five doubles, which this
             // short form does not have, would show as a number other than zero.
             std::ostringstream o;
             o << "aux " << std::hex << int(r.r7.bytes[5]) << std::dec;
             for (int i = 0; i < 5; ++i) o << " " << r.r7.extra[i];
             return o.str();
         },
         "7@0=0 aux 11 0 0 0 0 0 end3"},
        {"type 12 of 80 bytes has two trailing doubles", rec(12, 0, type12Body(80)), true,
         [](const EphioRecord& r) {
             std::ostringstream o;
             int nonzero = 0;
             // Counts from the third double on. The stale 0xA5 bytes form doubles that are not
             // zero, so a rest that was not cleared gives a count above 0.
             for (int j = 2; j < EPH_REC12_TRAILING; ++j) nonzero += r.r12.trailing[j] != 0.0;
             o << r.r12.week << " " << r.r12.trailing[0] << " " << r.r12.trailing[1] << " rest " << nonzero;
             return o.str();
         },
         "12@0=0 1316 7.5 8.5 rest 0 end3"},
        {"type 30/1 text block of L = 40 keeps 32", rec(30, 1, type30Sub1LongText()), true,
         [](const EphioRecord& r) {
             const EphRec30Sub1& s = r.r30Sub1;
             // Prints the last two of the 32 kept characters. The letters repeat after 26, so the
             // indices 30 and 31 are E and F.
             return std::to_string(s.count) + " " + std::to_string(s.block2.length) + " " +
                    std::string(reinterpret_cast<const char*>(s.block2.bytes), 32).substr(30) + " " +
                    std::to_string(s.block3.length) + " " + std::string(reinterpret_cast<const char*>(s.block3.bytes), 2);
         },
         "30/1@0=0 3 32 EF 2 ok end3"},
        {"type 30 block cut by the body's end", rec(30, 2, body30cut) + marker(), true,
         [](const EphioRecord& r) { return std::to_string(r.r30Sub2.count) + " " + std::to_string(r.r30Sub2.block1.length); },
         "30/2@0=0 1 2 9@11=0 end3"},
        {"type 102 keeps the blocks that fit", rec(102, 0, body102) + rec(102, 0, short102), true,
         [](const EphioRecord& r) {
             // Each block begins with its own number counted from 1, so the last one kept must
             // show the same number as the count.
             return std::to_string(r.r102.count) + " " + std::to_string(r.r102.blocks[r.r102.count - 1].byte0);
         },
         "102@0=0 56 56 102@1925=0 3 3 end3"},
        {"type 25/1 is not decodable and is stepped over", rec(25, 1, zeros(35)) + marker(), true, nullptr,
         "25/1@0=12 9@39=0 end3"},
        {"type 5 subtype 9 is not decodable", rec(5, 9, zeros(10)) + marker(), true, nullptr, "5/9@0=12 9@14=0 end3"},
        {"a type without decoder", rec(4, 0, zeros(6)) + marker(), true, nullptr, "4@0=7 9@10=0 end3"},
        {"a body cut by the end of the file", marker() + truncated, true, nullptr, "9@0=0 8@9=11 end3"},
        {"a length beyond 16 bits signed", withLengthBytes(rec(17, 0, zeros(40)), 0xff, 0xff), true, nullptr,
         "17@0=11 end3"},
        {"three bytes only", Bytes("\x74\x05\x00", 3), true, nullptr, "end3"},
        {"nothing but garbage", Bytes(300, '\x74'), true, nullptr, "end3"},
    };
    for (const Walk& w : cases) EXPECT_EQ(walk(w), w.expected) << w.name;
}

// Raw bodies take the same walk as decoded records: the same codes short of the decoder's (7 and
// 12 read as 0), the same positions, and the bytes as they stand in the file.
TEST(ReceiverDataStream, RawBodiesWalkAsRecordsDo)
{
    // Two blocks of different size, 72 and 48 bytes: the record has 4 + 17 + 120 = 141 bytes. It
    // stands in each case, so there is always a type 17 header to find.
    const Bytes epoch = rec(17, 0, epochBody(2, {svBlock(3, 0x31, 2e7), svBlock(5, 0x10, 2e7)}));
    // In turn: garbage between records, a body that is too long, types without a usable decoder, a
    // body cut by the end of the file, an impossible length, and an empty body followed by a cut
    // record.
    const Bytes cases[] = {
        Bytes("\x00\x74\x05\xff", 4) + epoch + Bytes("junk", 4) + marker() + epoch,
        rec(17, 0, epochBody(0, {}) + zeros(1938 - 17)) + epoch,
        rec(4, 0, zeros(6)) + rec(25, 1, zeros(35)) + epoch,
        epoch + rec(8, 0, zeros(20)).substr(0, 15),
        epoch + withLengthBytes(rec(17, 0, zeros(40)), 0xff, 0xff),
        rec(17, 0, Bytes()) + epoch.substr(0, 10),
    };
    for (const Bytes& bytes : cases) {
        suite_testing::TempDir dir;
        const std::string path = writeFile(dir, "raw.dat", bytes);
        // Opens the file in a table of its own for each walk, so the second one starts from the
        // beginning and not where the first has stopped.
        const auto walkOf = [&](bool raw) {
            EphioTable table;
            const int slot = table.open(path.c_str(), "r");
            std::ostringstream out;
            std::int16_t type = 0, subtype = 0;
            int code = table.firstHeader(slot, &type, &subtype);
            for (; code == 0; code = table.nextHeader(slot, &type, &subtype)) {
                const std::int32_t at = table.headerPosition(slot);
                out << type << "@" << at << "=";
                if (!raw) {
                    EphioRecord r;
                    const int read = table.readRecord(slot, &r);
                    // Reading a raw body needs no decoder, so the two codes that speak of a
                    // missing one have to count as success here to make the walks comparable.
                    out << (read == EPHIO_NO_CODEC || read == EPHIO_NOT_DECODABLE ? 0 : read);
                } else {
                    const std::uint8_t* body = nullptr;
                    std::int16_t length = -1;
                    const int read = table.readBody(slot, &body, &length);
                    out << read;
                    if (read == 0) {
                        // After a successful read the stream stands right behind the body: the
                        // header position plus 4 header bytes plus the body length.
                        EXPECT_EQ(table.position(slot), at + 4 + length);
                        EXPECT_EQ(Bytes(reinterpret_cast<const char*>(body), std::size_t(length)),
                                  bytes.substr(std::size_t(at) + 4, std::size_t(length)));
                    }
                }
                // The position is noted after failed reads too, so both ways of reading must leave
                // the stream at the same place in the error cases.
                out << ">" << table.position(slot) << " ";
            }
            out << "end" << code;
            table.close(slot);
            return out.str();
        };
        const std::string decoded = walkOf(false);
        EXPECT_EQ(walkOf(true), decoded);
        // Two walks that both found nothing would be equal as well; this makes sure there was
        // something to compare.
        EXPECT_NE(decoded.find("17@"), std::string::npos) << decoded;
    }
}

// A slot given a stream buffer of its own walks as one with the default, seeks back included; the
// buffer is only taken before the first read.
TEST(ReceiverDataStream, OwnStreamBufferWalksAsTheDefault)
{
    suite_testing::TempDir dir;
    Bytes bytes;
    // Gives 400 records of 141 bytes whose codes depend on k, so a repeated or skipped record
    // shows. Junk of 4 bytes behind five of them shifts what follows against any buffer size.
    for (int k = 0; k < 400; ++k)
        bytes += rec(17, 0, epochBody(2, {svBlock(3, 0x31, 2e7 + k), svBlock(5, 0x10, 2e7 - k)})) +
                 (k % 97 == 0 ? Bytes("junk", 4) : Bytes());
    // A record of 93 bytes cut to 30, so the walk ends with a failed read in each buffer size.
    bytes += rec(17, 0, epochBody(1, {svBlock(3, 0x31, 2e7)})).substr(0, 30);
    const std::string path = writeFile(dir, "stream.dat", bytes);
    // Makes sure the file is several times as large as a small buffer, so that refilling really
    // takes place.
    ASSERT_GT(bytes.size(), 3u * 4096u);
    const auto walkOf = [&](std::size_t streamBytes) {
        EphioTable table;
        const int slot = table.open(path.c_str(), "r");
        // Zero stands for a walk with the default buffer. The call has to come between open and
        // the first header.
        if (streamBytes) EXPECT_EQ(table.setStreamBuffer(slot, streamBytes), 0);
        std::ostringstream out;
        std::int16_t type = 0, subtype = 0;
        int code = table.firstHeader(slot, &type, &subtype);
        // The first header has been read by now, so a buffer is refused, also in a slot that never
        // got one.
        EXPECT_EQ(table.setStreamBuffer(slot, 1 << 16), EPHIO_SEEK_FAILURE);   // read already
        for (int n = 0; code == 0; code = table.nextHeader(slot, &type, &subtype), ++n) {
            EphioRecord r;
            const int read = table.readRecord(slot, &r);
            out << type << "@" << table.headerPosition(slot) << "=" << read;
            // The second block's code is 2e7 - k, which names the record that was really read.
            if (read == 0) out << ":" << r.r17.blocks[1].code;
            out << " ";
            // The counter n goes on rising after the jump back, so this happens once and the walk
            // still comes to its end.
            if (n == 250) {   // back to the third record, then on to the end
                EXPECT_EQ(table.seek(slot, 0, SEEK_SET), 0);
                code = table.firstHeader(slot, &type, &subtype);
                // Stands on the second record after this; the loop's own step then goes on to the
                // third.
                code = table.nextHeader(slot, &type, &subtype);
            }
        }
        out << "end" << code;
        return out.str();
    };
    const std::string plain = walkOf(0);
    EXPECT_EQ(walkOf(1), plain);           // taken as the least size
    EXPECT_EQ(walkOf(5000), plain);        // records across the buffer's edges
    EXPECT_EQ(walkOf(1 << 20), plain);     // the whole file in one read
    EXPECT_NE(plain.find("=11"), std::string::npos) << plain;   // the cut record at the end

    EphioTable table;
    // A free slot and a number outside the table are told apart, and neither needs an open file to
    // be refused.
    EXPECT_EQ(table.setStreamBuffer(0, 1 << 16), EPHIO_NOT_OPEN);
    EXPECT_EQ(table.setStreamBuffer(EPHIO_SLOTS, 1 << 16), EPHIO_BAD_SLOT);
    const int slot = table.open(path.c_str(), "r");
    ASSERT_EQ(table.setStreamBuffer(slot, 1 << 16), 0);
    EXPECT_EQ(table.setStreamBuffer(slot, 1 << 16), EPHIO_SEEK_FAILURE);   // given once
    table.close(slot);
}

// Layout of the file: 2 bytes of garbage, a marker at 2, a type 8 record of 24 bytes at 11 and a
// marker at 35. The positions expected below follow from these sizes.
TEST(ReceiverDataStream, PositionsSeekAndStatusCodes)
{
    suite_testing::TempDir dir;
    const Bytes second = rec(8, 0, Bytes("\x00\x00\x00\x00\x00\x00\xf8\x3f" "\0\0\0\0\0\0\0\0" "\x05\x00\x06\x00", 20));
    const std::string path = writeFile(dir, "walk.dat", "xx" + marker() + second + marker());
    // The ephio_ functions work on a table shared by the whole process. Without the reset, slots
    // left open by others would make the first slot a number other than 0.
    ephio_reset_state();
    const int slot = ephio_open(path.c_str(), "r");
    ASSERT_EQ(slot, 0);
    EphioRecord r;
    std::int16_t type = 0, subtype = 0;
    // A body can be read only after a header has been found; on a fresh slot there is none.
    EXPECT_EQ(ephio_read_record(slot, &r), EPHIO_NO_HEADER);
    ASSERT_EQ(ephio_next_header(slot, &type, &subtype), 0);  // status 1: from the start
    EXPECT_EQ(ephio_header_position(slot), 2);
    // The header starts at 2, and the stream stands behind its 4 bytes, where the body begins.
    EXPECT_EQ(ephio_position(slot), 6);
    ASSERT_EQ(ephio_next_header(slot, &type, &subtype), 0);
    EXPECT_EQ(type, 8);
    // Keeping the header position, not the stream position, is what allows going back: the record
    // is found again only from its first byte.
    const std::int32_t remembered = ephio_header_position(slot);
    EXPECT_EQ(remembered, 11);
    ASSERT_EQ(ephio_next_header(slot, &type, &subtype), 0);
    EXPECT_EQ(ephio_next_header(slot, &type, &subtype), EPHIO_END);
    EXPECT_EQ(ephio_next_header(slot, &type, &subtype), EPHIO_END);  // sticky

    // Back to the remembered record.
    ASSERT_EQ(ephio_seek(slot, remembered, SEEK_SET), 0);
    ASSERT_EQ(ephio_next_header(slot, &type, &subtype), 0);
    EXPECT_EQ(type, 8);
    ASSERT_EQ(ephio_read_record(slot, &r), 0);
    EXPECT_EQ(r.r8.value0, 1.5);
    EXPECT_EQ(r.r8.short18, 6);
    // Reading uses up the header: a second read would start behind the body, so it is refused
    // until the next header is found.
    EXPECT_EQ(ephio_read_record(slot, &r), EPHIO_NO_HEADER);
    // From inside a record, the scan finds the next one; the first header is found again.
    ASSERT_EQ(ephio_header_at(slot, 13, &type, &subtype), 0);
    EXPECT_EQ(type, 9);
    EXPECT_EQ(ephio_header_position(slot), 35);
    ASSERT_EQ(ephio_first_header(slot, &type, &subtype), 0);
    EXPECT_EQ(ephio_header_position(slot), 2);

    EXPECT_EQ(ephio_next_header(EPHIO_SLOTS, &type, &subtype), EPHIO_BAD_SLOT);
    EXPECT_EQ(ephio_next_header(-1, &type, &subtype), EPHIO_BAD_SLOT);
    EXPECT_EQ(ephio_read_record(1, &r), EPHIO_NOT_OPEN);
    // The position functions have no separate codes: a free slot and a slot number out of range
    // both give -1.
    EXPECT_EQ(ephio_position(1), -1);
    EXPECT_EQ(ephio_header_position(EPHIO_SLOTS), -1);
    ephio_close(slot);
    EXPECT_EQ(ephio_position(slot), -1);
    ephio_close(slot);  // a free slot is ignored
}

TEST(ReceiverDataStream, TableHasSixtyFourSlots)
{
    suite_testing::TempDir dir;
    const std::string path = writeFile(dir, "walk.dat", marker());
    EphioTable table;
    // A new file goes into the lowest free slot, so the numbers come in order. The same path may
    // be open many times at once.
    for (int i = 0; i < EPHIO_SLOTS; ++i) ASSERT_EQ(table.open(path.c_str(), "r"), i);
    EXPECT_EQ(table.open(path.c_str(), "r"), EPHIO_NO_FREE_SLOT);
    table.close(17);
    // The one slot given back is the one handed out next, which shows that a closed slot is really
    // free again.
    EXPECT_EQ(table.open(path.c_str(), "r"), 17);
    table.closeAll();
    EXPECT_EQ(table.open(dir.file("missing.dat").c_str(), "r"), EPHIO_OPEN_FAILED);
    EXPECT_EQ(table.open(path.c_str(), "w"), EPHIO_OPEN_FAILED);  // no write mode
    // Another table's slots are its own.
    EphioTable other;
    // Both tables answer 0 while the other has a file open or has just been emptied, so the slots
    // are not shared between tables.
    EXPECT_EQ(other.open(path.c_str(), "r"), 0);
    EXPECT_EQ(table.open(path.c_str(), "r"), 0);
}

// ---- start time

Bytes time19(int week, double seconds)
{
    Bytes b;
    put<std::uint16_t>(b, static_cast<std::uint16_t>(week));
    put(b, seconds * 1000.0);
    return rec(19, 5, b);
}

// The week stands at byte 14 and the milliseconds at 16. The 48 zero bytes behind them complete
// the fixed part of the record.
Bytes time12(int week, double seconds)
{
    Bytes b = zeros(14);
    put<std::int16_t>(b, static_cast<std::int16_t>(week));
    put(b, seconds * 1000.0);
    return rec(12, 0, b + zeros(48));
}

// The valid mark is at byte 16, the flag for the extension at 34 and the time at 56, in whole
// seconds since week 0 and not split into week and seconds. Without the flag the time would not
// count as present.
Bytes time5(int valid, std::uint32_t gpsSeconds)
{
    Bytes b = zeros(16);
    put<std::int16_t>(b, static_cast<std::int16_t>(valid));
    b += zeros(16);
    b += '\x01';  // extension flag at 34
    b += zeros(21);
    put(b, gpsSeconds);
    b += '\0';
    return rec(5, 1, b);
}

// The week is at byte 2 and the time of transmission at 8, here in whole seconds. The body is
// filled up to 186 bytes.
Bytes time21(int week, std::int32_t tot)
{
    Bytes b = zeros(2);
    put<std::int16_t>(b, static_cast<std::int16_t>(week));
    b += zeros(4);
    put(b, tot);
    return rec(21, 0, b + zeros(186 - 12));
}

// Here week and time are both doubles, at the bytes 2 and 10. That is why a case can give a week
// that is no number.
Bytes time3(double week, double tot)
{
    Bytes b = zeros(2);
    put(b, week);
    put(b, tot);
    return rec(3, 0, b + zeros(202 - 18));
}

Bytes repeat(const Bytes& b, int n)
{
    Bytes out;
    for (int i = 0; i < n; ++i) out += b;
    return out;
}

TEST(ReceiverDataStartTime, CandidateRules)
{
    // Neither of these two records offers a start time; they only set the flags. The case with
    // nothing but them has to fail although it holds an epoch.
    const Bytes epoch = rec(17, 0, epochBody(0, {}));
    const Bytes type7 = rec(7, 0, zeros(78));
    // A receiver time beats ephemeris times even when these are later: 518400 is taken although an
    // ephemeris says 519576. A type 12 time replaces it only when far ahead: week 1317 at 313600 s
    // is 86400 + 313600 = 400000 s after it. Among ephemerides the latest wins, with the week
    // compared before the seconds.
    const struct {
        const char* name;
        Bytes bytes;
        // When false, null pointers are passed for both flags, which also tests that the caller
        // need not ask for them.
        bool askFlags;
        int result;
        int week;
        double seconds;
        // The flags tell whether a type 7 and a type 17 record were met before the walk ended. In
        // the case that stops early, the type 12 record is the 153rd and is never reached.
        int has7, has17;
    } cases[] = {
        {"receiver time record", time21(1316, 519576) + time19(1316, 518400) + epoch, true, 0, 1316, 518400, 0, 1},
        {"a type 12 time 400000 s later wins", time19(1316, 518400) + time12(1317, 313600), true, 0, 1317, 313600, 0, 0},
        {"a type 12 time 1000 s later does not", time19(1316, 518400) + time12(1316, 519400), true, 0, 1316, 518400, 0, 0},
        {"only the first receiver time record", time19(1316, 100) + time19(1316, 200), false, 0, 1316, 100, 0, 0},
        {"receiver reference seconds since week 0", time5(1, 1316u * 604800u + 518400u) + time21(1316, 600000), false, 0,
         1316, 518400, 0, 0},
        {"an invalid reference time is passed over", time5(0, 1316u * 604800u) + time21(1316, 519576) + time21(1316, 519000),
         false, 0, 1316, 519576, 0, 0},
        {"week 0 counts for nothing", time19(0, 100) + time21(1316, 519576), false, 0, 1316, 519576, 0, 0},
        {"the latest decoded ephemeris", time3(1316, 500000) + time3(1317, 100) + time3(1316, 600000), false, 0, 1317, 100, 0, 0},
        {"a week no number", time3(NAN, 1) + time3(1e300, 2), false, -1, 0, 0, 0, 0},
        {"no time at all", epoch + type7, true, -1, 0, 0, 1, 1},
        // The walk stops at 100 records once a time is known and a flag asked for is set ...
        {"stop after 100 records", time21(1316, 1000) + type7 + repeat(marker(), 150) + time12(1316, 2000), true, 0,
         1316, 1000, 1, 0},
        // ... and walks on while no flag asked for is set.
        {"walk on while no flag is set", time21(1316, 1000) + repeat(marker(), 150) + time12(1316, 2000), true, 0,
         1316, 2000, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        suite_testing::TempDir dir;
        const std::string path = writeFile(dir, "start.dat", c.bytes);
        GpsTime t = GPS_TIME_ZERO;
        // Set to -1 so that a flag the function did not write differs from both 0 and 1.
        int has7 = -1, has17 = -1;
        ASSERT_EQ(datutils_start_time(path.c_str(), &t, c.askFlags ? &has7 : nullptr, c.askFlags ? &has17 : nullptr), c.result);
        // Without a start time the result has no meaning, so it is compared on success only; the
        // flags are compared either way.
        if (c.result == 0) {
            EXPECT_EQ(t.week, c.week);
            EXPECT_DOUBLE_EQ(t.seconds, c.seconds);
        }
        if (c.askFlags) {
            EXPECT_EQ(has7, c.has7);
            EXPECT_EQ(has17, c.has17);
        }
    }
    // The function accepts null for all its outputs, and a file that cannot be opened gives the
    // same -1 as one without a time.
    EXPECT_EQ(datutils_start_time("/nonexistent/start.dat", nullptr, nullptr, nullptr), -1);
    // Every slot was given back.
    for (int i = 0; i < EPHIO_SLOTS; ++i) EXPECT_EQ(ephio_table().slot(i)->file, nullptr);
}

TEST(ReceiverDataStartTime, EachFileHasItsOwnReceiverTime)
{
    suite_testing::TempDir dir;
    const std::string first = writeFile(dir, "a.dat", time19(1316, 518400) + marker());
    const std::string second = writeFile(dir, "b.dat", time19(1400, 1000) + marker());
    GpsTime t = GPS_TIME_ZERO;
    ASSERT_EQ(datutils_start_time(first.c_str(), &t, nullptr, nullptr), 0);
    EXPECT_EQ(t.week, 1316);
    // The rule that the first receiver time counts holds within one file. If it were carried over
    // between calls, this would answer week 1316 again.
    ASSERT_EQ(datutils_start_time(second.c_str(), &t, nullptr, nullptr), 0);
    EXPECT_EQ(t.week, 1400);
    EXPECT_DOUBLE_EQ(t.seconds, 1000.0);
}

// ---- the GEONET pair converted by the test tool

const char* const kRinexOracle = R"PY(
# Observation values straight from the RINEX columns: epoch, satellite, C1, L1, L2, P2 (x: none).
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
        i += n  # an event and its header lines
        continue
    sats = line[32:68]
    for _ in range((n - 1) // 12):
        sats += lines[i][32:68]; i += 1
    epoch += 1
    for k in range(n):
        obs = lines[i]; i += 1
        v = [obs[16 * j:16 * j + 14].strip() or 'x' for j in range(4)]
        print(epoch, int(sats[3 * k + 1:3 * k + 3]), v[1], v[0], v[2], v[3])
)PY";

// Compares two independent readings of the same observations: the files converted and then decoded
// here, and the columns picked straight out of the RINEX text by the script. An error in the
// conversion or the decoding shows as a difference.
TEST(ReceiverDataGeonet, ConvertedFilesDecodeToTheRinexValues)
{
    for (const char* station : {"0759", "3040"}) {
        SCOPED_TRACE(station);
        suite_testing::TempDir dir;
        const std::string obs = gnssFolder() + "/" + station + "0920.05o";
        const std::string nav = gnssFolder() + "/" + station + "0920.05n";
        const std::string dat = dir.file("geonet.dat");
        const std::string eph = dir.file("geonet.eph");
        // The suite's conversion writes both files.
        {
            // Only the .dat name is given as output. The ephemeris file gets the same name with
            // the ending .eph, which is why its path is built beside it and read further down.
            const char* files[4] = {obs.c_str(), nav.c_str(), nullptr, dat.c_str()};
            char message[256] = "";
            ASSERT_EQ(DoRinexToDAT(files, message, nullptr, nullptr, nullptr), 0) << message;
        }
        // The script runs without arguments, so it takes the path from the variable PATH put in
        // front of it.
        const std::string oracle = python(dir, "PATH = '" + obs + "'\n" + kRinexOracle);
        std::istringstream lines(oracle);
        // The values stay text, because a missing observation is written as x and has to be told
        // apart from zero.
        struct Row { int epoch, sv; std::string c1, l1, l2, p2; };
        std::vector<Row> rows;
        for (Row row; lines >> row.epoch >> row.sv >> row.c1 >> row.l1 >> row.l2 >> row.p2;) rows.push_back(row);
        // Guards the comparison below against a script that gave few rows or none.
        ASSERT_GT(rows.size(), 900u);

        EphioTable table;
        const int slot = table.open(dat.c_str(), "r");
        ASSERT_GE(slot, 0);
        std::int16_t type = 0, subtype = 0;
        int epochs = 0, ephemerides = 0;
        // Runs through the rows of all epochs and is not set back: the blocks must come in the
        // same order as the satellites in the RINEX file.
        std::size_t next = 0;
        EphioRecord r;
        for (int code = table.firstHeader(slot, &type, &subtype); code == 0; code = table.nextHeader(slot, &type, &subtype)) {
            ASSERT_EQ(table.readRecord(slot, &r), 0);
            if (type == 21) {
                // Only counted and checked for plausible values here; the measurement records are
                // the ones compared with the script's rows.
                ++ephemerides;
                EXPECT_TRUE(r.r21.week == 1316 || r.r21.week == 1317) << r.r21.week;  // the day reaches into the next week
                EXPECT_TRUE(r.r21.sv >= 1 && r.r21.sv <= 32);
            }
            if (type != 17) continue;
            // Every 30 s; the receiver's epochs lie up to a few milliseconds late.
            EXPECT_NEAR(r.r17.timeOfWeekMs, (518400.0 + 30.0 * epochs) * 1000.0, 10.0);
            for (int k = 0; k < r.r17.count; ++k, ++next) {
                ASSERT_LT(next, rows.size());
                const Row& row = rows[next];
                const EphSvBlock& b = r.r17.blocks[k];
                // Epoch and satellite are compared before the values and end the test, since one
                // row out of step would make all later ones wrong.
                ASSERT_EQ(row.epoch, epochs);
                ASSERT_EQ(row.sv, b.sv);
                // A value the RINEX file lacks is zero, and its flag bit is clear.
                const auto value = [](const std::string& v) { return v == "x" ? 0.0 : std::stod(v); };
                EXPECT_NEAR(b.code, value(row.c1), 1e-6);
                // The record holds the phase with the opposite sign of the RINEX value, on both
                // frequencies.
                EXPECT_NEAR(b.l1Phase, -value(row.l1), 1e-6);
                EXPECT_EQ((b.flagsA & 0x10) != 0, row.l1 != "x");
                // Bit 0x01 says that something of the second frequency is there, 0x20 that phase
                // and code both are. With L2 but no P2 the first is set and the second clear.
                EXPECT_EQ((b.flagsA & 0x01) != 0, row.l2 != "x" || row.p2 != "x");
                EXPECT_EQ((b.flagsA & 0x20) != 0, row.l2 != "x" && row.p2 != "x");
                EXPECT_NEAR(b.l2Phase, -value(row.l2), 1e-6);
                // P2 is stored as its difference to the code on the first frequency: with C1 =
                // 20000000 and P2 = 20000003.5 the field holds 3.5, and the sum gives P2 back.
                if (row.p2 != "x") EXPECT_NEAR(b.code + b.l2CodeDifference, value(row.p2), 1e-6);
                else EXPECT_EQ(double{b.l2CodeDifference}, 0.0);   // a packed field: compared as a copy
            }
            ++epochs;
        }
        table.close(slot);
        // One hour at 30 s makes 120 epochs.
        EXPECT_EQ(epochs, 120);
        // Together with the bound in the loop this proves that every row was used: neither file
        // has a measurement the other lacks.
        EXPECT_EQ(next, rows.size());
        EXPECT_GT(ephemerides, 100);

        // The ephemeris file beside it: a header, then 32 records of 336 bytes, the n-th for
        // satellite n (week, time of transmission, ... ; zero when the satellite has none).
        const std::string ephBytes = suite_testing::readFile(eph);
        // 4 bytes of header and 32 * 336 = 10752 bytes of records. The size is fixed, as
        // satellites without an ephemeris keep their place.
        ASSERT_EQ(ephBytes.size(), 10756u);
        EXPECT_EQ(ephBytes.substr(0, 4), Bytes("\x74\0\0\x03", 4));
        int withEphemeris = 0;
        for (int n = 0; n < 32; ++n) {
            double week, iodc, iode;
            // The record of satellite n + 1 starts at 4 + 336 * n. All three numbers are doubles,
            // also the ones that are whole by nature: the fourth at byte 24 and the ninth at byte
            // 64.
            std::memcpy(&week, ephBytes.data() + 4 + 336 * n, 8);
            std::memcpy(&iodc, ephBytes.data() + 4 + 336 * n + 24, 8);
            std::memcpy(&iode, ephBytes.data() + 4 + 336 * n + 64, 8);
            if (week == 0.0) continue;
            ++withEphemeris;
            EXPECT_EQ(week, 1316.0);
            // Both issue numbers fit in ten bits, 0 to 1023. The wide bounds catch a wrong offset,
            // which would mostly give a value far outside.
            EXPECT_TRUE(iodc > -1 && iodc < 1025 && iode > -1 && iode < 1025);
        }
        EXPECT_GE(withEphemeris, 8);

        GpsTime start = GPS_TIME_ZERO;
        int has7 = -1, has17 = -1;
        ASSERT_EQ(datutils_start_time(dat.c_str(), &start, &has7, &has17), 0);
        // The start is the first epoch's day and second, not the later transmission times of the
        // ephemerides, some of which reach into week 1317.
        EXPECT_EQ(start.week, 1316);
        EXPECT_DOUBLE_EQ(start.seconds, 518400.0);
        EXPECT_EQ(has7, 0);
        EXPECT_EQ(has17, 1);
    }
}

}  // namespace receiverdata_test
