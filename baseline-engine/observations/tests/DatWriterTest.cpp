// The record encoders against the packing helpers of the test tool rnx2dat.py, and read back
// through the engine's decoders.
#include "baseline-engine/observations/datwriter.h"
#include "baseline-engine/observations/dcconv.h"
#include "baseline-engine/observations/ephio.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace datwriter_test {

std::string Hex(const std::string& bytes)
{
    std::string out;
    char two[3];
    // The unsigned type matters: a negative plain char would be widened to ffffff80 or the like,
    // and the two-digit buffer would keep only "ff".
    for (unsigned char c : bytes) {
        std::snprintf(two, sizeof two, "%02x", c);
        out += two;
    }
    return out;
}

// The hex of what the tool's expression packs.
std::string Tool(const suite_testing::TempDir& dir, const std::string& expression)
{
    // The module path is relative, so the test has to run from the directory that contains
    // tests/tools. Each call writes its script under the same name, and the output is read before
    // the next call.
    const std::string script = dir.write("pack.py", "import sys\nsys.path.insert(0, 'tests/tools')\nimport rnx2dat\n"
                                                    "print((" + expression + ").hex())\n");
    std::string out;
    if (FILE* p = popen(("/usr/bin/python3 " + script).c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        // A script that fails, for instance on the import, shows here as a non-zero exit status
        // and not just as a puzzling difference in the bytes.
        EXPECT_EQ(pclose(p), 0);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

TEST(DatWriter, RecordsEqualTheToolsPacking)
{
    suite_testing::TempDir dir;
    using namespace datwriter;
    // Each case pairs a record from the engine's encoder with the Python expression for the same
    // values; the name identifies the pair when a comparison fails.
    const struct {
        const char* name;
        Bytes ours;
        const char* tool;
    } cases[] = {
        {"time", TimeRecord(1316, 518400.5), "rnx2dat.pack_time_record(1316, 518400.5)"},
        {"reference", Reference("BASE", 1, 35.5, 139.5, 60.0, 1.25, "BASE STATION"),
         "rnx2dat.pack_reference('BASE', 1, 35.5, 139.5, 60.0, 1.25, 'BASE STATION')"},
        {"reference without name", Reference("NONE", 0, 0, 0, 0, 0, ""),
         "rnx2dat.pack_reference('NONE', 0, 0.0, 0.0, 0.0, 0.0, '')"},
        {"receiver", Receiver(124, "GEODETIC RX", 7), "rnx2dat.pack_receiver(124, 'GEODETIC RX', 7)"},
        {"single frequency block", SvBlockBytes({5, 0x12, 0, 0, 45, 270, 2.0e7, -1.05e8, 0, 0}),
         "rnx2dat.pack_sv_block(5, 0x12, 2.0e7, -1.05e8, elevation=45, azimuth=270)"},
        {"block with extension", SvBlockBytes({7, 0x31, 0x20, 1, 0, 0, 2.1e7, -1.1e8, -8.6e7, 2.5}),
         "rnx2dat.pack_sv_block(7, 0x31, 2.1e7, -1.1e8, -8.6e7, 2.5, flags_b=0x20, flags_c=1)"},
        {"epoch", Epoch(518400000.0, 0.25, {{5, 0x33, 0, 0, 0, 0, 2.0e7, -1.05e8, -8.2e7, 3.0}}),
         "rnx2dat.pack_epoch(518400000.0, 0.25, [rnx2dat.pack_sv_block(5, 0x33, 2.0e7, -1.05e8, -8.2e7, 3.0)])"},
    };
    for (const auto& c : cases) EXPECT_EQ(Hex(c.ours), Tool(dir, c.tool)) << c.name;
    // A body that does not fit the length byte of its type makes no record.
    EXPECT_TRUE(Record(5, Bytes(300, 'x'), 0).empty());
    EXPECT_TRUE(Record(1, Bytes(10, 'x')).empty());
    // Type 17 accepts the same 300-byte body that type 5 refuses, and the record is four bytes
    // longer than its body.
    EXPECT_EQ(Record(17, Bytes(300, 'x')).size(), 304u);
}

TEST(DatWriter, RecordsReadBackThroughTheDecoders)
{
    suite_testing::TempDir dir;
    using namespace datwriter;
    BroadcastEphemeris e{};
    e.sv = 13;
    e.week = 1316;
    e.iodc = 211;
    e.iode = 211;
    e.toe = 518400;
    e.sqrtA = 5153.6;
    e.e = 0.0123;
    e.omegaDot = -2.6e-9;
    e.status = 3 << 4;
    // Deliberately more than the 24 satellites an epoch can hold, so that the limit is exercised
    // on the way through the file.
    std::vector<SvBlock> blocks(30, SvBlock{9, 0x11, 0, 0, 0, 0, 2.2e7, -1.2e8, 0, 0});
    // The order here is the order of the types expected at the end of the test.
    const Bytes file = TimeRecord(1316, 518400.0) + Reference("0759", 1, 35.16, 139.61, 88.4, 1.5, "0759") +
                       Receiver(100, "RX", 0) + Ephemeris(e) + Epoch(518400000.0, 0, blocks);
    const std::string path = dir.write("w.dat", file);
    EphioTable table;
    const int slot = table.open(path.c_str(), "rb");
    ASSERT_GE(slot, 0);
    std::int16_t type = 0, subtype = 0;
    std::vector<int> types;
    // The loop stops at the first non-zero code, whatever its reason, so a stop too early is
    // noticed only by comparing the collected types below.
    for (int code = table.firstHeader(slot, &type, &subtype); code == 0; code = table.nextHeader(slot, &type, &subtype)) {
        EphioRecord r;
        ASSERT_EQ(table.readRecord(slot, &r), 0) << type;
        // Type and subtype in one number: 502 is type 5 with subtype 2, the receiver record.
        types.push_back(type * 100 + subtype);
        // The encoder takes seconds and the decoder gives milliseconds.
        if (type == 19) EXPECT_DOUBLE_EQ(r.r19Time.timeOfWeekMs, 518400000.0);
        if (type == 5 && subtype == 0) {
            EXPECT_DOUBLE_EQ(r.r5Reference.antennaHeight, 1.5);
            EXPECT_EQ(std::string(r.r5Reference.name, r.r5Reference.nameCount), "0759");
        }
        if (type == 21) {
            EXPECT_EQ(r.r21.sv, 13);
            EXPECT_EQ(r.r21.toe, 518400);
            EXPECT_DOUBLE_EQ(r.r21.omegaDot, -2.6e-9);
            EXPECT_EQ(r.r21.status, 3u << 4);
        }
        // An epoch holds at most 24 satellites.
        if (type == 17) EXPECT_EQ(r.r17.count, 24);
    }
    table.close(slot);
    // Also proves that a time record written without an explicit subtype gets subtype 5.
    EXPECT_EQ(types, (std::vector<int>{1905, 500, 502, 2100, 1700}));
}

// Events, meteorological readings, notes and the receiver's type number: each record back
// through its decoder, the notes further through the note parser.
TEST(DatWriter, EventsReadingsAndNotesReadBack)
{
    suite_testing::TempDir dir;
    using namespace datwriter;
    // Slots left at zero show that unset readings come back as zero.
    double readings[kMetSlots] = {};
    readings[0] = 21.5;
    readings[1] = 1008.3;
    readings[2] = 64.0;
    // The mask 0x7 marks the three readings set above. The type number 300 needs its second byte,
    // 44 + 1 * 256. The remark starts at offset 240 and only its first eight characters fit, so
    // the text read back has 248 characters.
    const Bytes file = TimeRecord(1316, 518445.25, 0) + Meteo(518460000.0, readings, 0x7) +
                       StationNote("PT02 LONG STATION NAME", "PT02", 1.5, '3') + AntennaNote(1.5, "GA") +
                       AntennaNote(123.45678, "NO") + Note(49, {}) + Note(5, {{240, "a remark cut at the end"}}) +
                       Receiver(100, "GEODETIC RX", 300);
    const std::string path = dir.write("n.dat", file);
    EphioTable table;
    const int slot = table.open(path.c_str(), "rb");
    ASSERT_GE(slot, 0);
    std::int16_t type = 0, subtype = 0;
    std::vector<DcNote> notes;
    std::vector<int> subtypes;
    for (int code = table.firstHeader(slot, &type, &subtype); code == 0; code = table.nextHeader(slot, &type, &subtype)) {
        EphioRecord r;
        ASSERT_EQ(table.readRecord(slot, &r), 0) << type;
        if (type == 19) {
            // The explicit third argument of TimeRecord comes back as the subtype.
            EXPECT_EQ(subtype, 0);
            EXPECT_EQ(r.r19Time.week, 1316);
            EXPECT_DOUBLE_EQ(r.r19Time.timeOfWeekMs, 518445250.0);
        } else if (type == 15) {
            EXPECT_DOUBLE_EQ(r.r15.values[0], 21.5);
            EXPECT_DOUBLE_EQ(r.r15.values[1], 1008.3);
            EXPECT_DOUBLE_EQ(r.r15.values[2], 64.0);
            EXPECT_DOUBLE_EQ(r.r15.values[3], 0.0);
            // The reading's time, in milliseconds, travels in slot 13 beside the values.
            EXPECT_DOUBLE_EQ(r.r15.values[13], 518460000.0);
            EXPECT_EQ(r.r15.bytes[0], 0x7);
        } else if (type == 16) {
            // Parsed notes are collected in file order and checked after the loop, where their
            // positions identify them.
            DcNote note{};
            ASSERT_EQ(dcconv_parse_note(r.r16.bytes, 16, subtype, &note), 0) << subtype;
            notes.push_back(note);
            subtypes.push_back(subtype);
        } else if (type == 5) {
            // The type number takes 16 bits at 36.
            EXPECT_EQ(r.r5Receiver.bytes36[0] | r.r5Receiver.bytes36[1] << 8, 300);
            EXPECT_EQ(std::string(r.r5Receiver.name, 11), "GEODETIC RX");
        }
    }
    table.close(slot);
    // An assertion and not an expectation, because the checks below index five notes and must not
    // run when some are missing.
    ASSERT_EQ(subtypes, (std::vector<int>{3, 27, 27, 49, 5}));
    EXPECT_EQ(notes[0].kind, DC_STATION);
    // The segment loader names the station by the text at 0 and its code at 59, and reads the
    // antenna height and its method character beside them; the point name takes 16 characters.
    EXPECT_STREQ(notes[0].data.station.text, "PT02 LONG STATION NAME");
    EXPECT_STREQ(notes[0].data.station.code, "PT02");
    EXPECT_DOUBLE_EQ(notes[0].data.station.real, 1.5);
    EXPECT_EQ(notes[0].data.station.flag, '3');
    EXPECT_STREQ(notes[0].data.station.name, "PT02 LONG STATIO");
    EXPECT_EQ(notes[1].kind, DC_SETANT);
    // Four decimals take six characters here. With 123.45678 they would take eight, so the next
    // note is expected with two decimals, again six characters.
    EXPECT_STREQ(notes[1].data.setant.height, "1.5000");
    EXPECT_STREQ(notes[1].data.setant.typeCode, "GA");
    // A height wider than four decimals allow keeps its whole metres.
    EXPECT_STREQ(notes[2].data.setant.height, "123.46");
    EXPECT_EQ(notes[3].kind, DC_ENDOBS);
    // A field running past the body is cut at its end.
    EXPECT_EQ(std::string(notes[4].data.remark.text), std::string(240, ' ') + "a remark");
}

} // namespace datwriter_test
