// Result records through the field tables and the record writers, checked against the struct
// decoder and encoder of tests/tools/ssfrec.py, written from the record layouts.
#include "baseline-engine/crssf/ssfio.h"
#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/phase/ssf.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace records_test {

// Collects the standard output of a shell command; the exit status is not looked at. A command
// that cannot be started gives an empty string, which the comparisons with expected output then
// report.
std::string run(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// The script's path is relative, so the tests have to run in the directory that holds tests/tools.
// The trailing space lets callers append the subcommand directly.
std::string tool() { return "/usr/bin/python3 tests/tools/ssfrec.py "; }

// The lines of the tool's dump of a file, by record type.
std::multimap<int, std::string> dumpOf(const std::string& path)
{
    // A multimap keeps equal keys in the order of insertion, so records of one type stay in file
    // order. The tests that step from one head or station to the next with ++it rely on that.
    std::multimap<int, std::string> lines;
    const std::string text = run(tool() + "dump " + path);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        int pos = 0, type = 0;
        // A line counts as a record when it starts with two numbers, the position in the file and
        // the type; other output is skipped.
        if (std::sscanf(line.c_str(), "%d %d", &pos, &type) == 2) lines.emplace(type, line);
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// A plain substring search. Many callers end the part with a space to pin the whole value:
// "minOcc=4464 " does not match 44640.
bool has(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

// Memory of any record with its variable part pointed at a scratch buffer.
struct AnyRecord {
    alignas(8) unsigned char bytes[512] = {};
    alignas(8) unsigned char scratch[2048] = {};
    explicit AnyRecord(std::int16_t type)
    {
        // Offset of the pointer to the variable part within the memory record; -1 stands for a
        // type without one.
        int pointer = -1, capacity = 0;
        switch (type) {
        // The capacities count elements. Pointer offset and capacity add up to 1024 for the three
        // texts, as in 30 + 994; for the covariance the elements are doubles, so 127 of them give
        // 4 + 1016 = 1020.
        case SSF_STATION: pointer = 30; capacity = 994; break;
        case SSF_COVARIANCE: pointer = 4; capacity = 127; break;
        case SSF_TEXT: pointer = 6; capacity = 1018; break;
        case SSF_STATION_TEXT: pointer = 4; capacity = 1020; break;
        default: break;
        }
        if (pointer >= 0) {
            unsigned char* p = scratch;
            // Offsets such as 30 and 6 are not aligned for a pointer, so it is copied bytewise,
            // with the capacity directly behind it. As it points into this very object, a copied
            // AnyRecord would still refer to the scratch buffer of the first.
            std::memcpy(bytes + pointer, &p, sizeof p);
            std::memcpy(bytes + pointer + sizeof p, &capacity, 4);
        }
    }
};

std::int16_t currentVersion(std::int16_t type) { return ssftrans_current_version(type); }

TEST(ResultRecords, EveryOlderVersionReadsIntoTodaysRecord)
{
    // The tool encodes every type in every version with seeded values; each is read, given the
    // current version and written again; the tool checks every field of today's layout.
    suite_testing::TempDir dir;
    const std::string old = dir.file("old.ssf"), expect = dir.file("old.json"), now = dir.file("now.ssf");
    run(tool() + "make-old " + old + " " + expect);
    std::FILE* in = std::fopen(old.c_str(), "rb");
    std::FILE* out = std::fopen(now.c_str(), "w+b");
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    unsigned char image[SSF_MAX_DATA], back[SSF_MAX_DATA];
    std::int16_t type = 0, length = 0;
    int records = 0;
    // Any result but 0 ends the loop, be it the end of the file or a damaged record. The count of
    // 50 afterwards tells the two apart.
    while (ssf_read_record(in, image, sizeof image, &type, &length) == 0) {
        AnyRecord r(type);
        ASSERT_EQ(ssf_record_in(type, image, length, r.bytes, sizeof r.bytes), 0) << type;
        // These two types do not start with a version, so setting one would overwrite their first
        // data field.
        if (type != SSF_POSITION_OFFSET && type != SSF_TRACK_SPAN) {
            // Reading has put the image's old version into memory, and writing picks its table by
            // that field. Without the current version here the old layout would be written again.
            const std::int16_t v = currentVersion(type);
            std::memcpy(r.bytes, &v, 2);
        }
        int written = 0;
        ASSERT_EQ(ssf_record_out(type, r.bytes, sizeof r.bytes, back, sizeof back, &written), 0) << type;
        ASSERT_EQ(ssf_write_record(out, back, type, static_cast<std::int16_t>(written)), 0);
        ++records;
    }
    std::fclose(in);
    // The tool opens the file by its path, so everything must be on disk before the check.
    std::fclose(out);
    EXPECT_EQ(records, 50);
    EXPECT_EQ(run(tool() + "check " + now + " " + expect), "OK 50\n");
}

TEST(ResultRecords, OldImagesWidenAndClearAsTheirLayoutsSay)
{
    // Control v0: the byte at 55 widens with its sign, the missing last byte is 0.
    unsigned char control[84] = {};
    // The image is zero elsewhere, so its version is 0 and the oldest table applies.
    control[55] = 0xFF;
    SsfControls c;
    // The pattern stands for stale memory: a field that the conversion neither moves nor clears
    // would show up as 0x5A bytes.
    std::memset(&c, 0x5A, sizeof c);
    ASSERT_EQ(ssf_record_in(SSF_CONTROLS, control, sizeof control, &c, sizeof c), 0);
    // 0xFF is -1 as a signed byte; widened without its sign it would be 255. The cast, like the
    // unary plus on other fields, makes a plain value, because the test macros take references and
    // a field of a packed structure cannot be bound to one.
    EXPECT_EQ(static_cast<std::int32_t>(c.zDelayInterval), -1);
    EXPECT_EQ(+c.antPhaseCorrEnable, 0);

    // Statistics v1 counts are signed, stage v0 counts unsigned.
    unsigned char stats[50] = {1, 0};
    // Here and in the stage record the same two bytes FF FF are read, once as -1 and once as
    // 65535, so a mixed-up field kind shows at once.
    stats[14] = stats[15] = 0xFF;
    SsfSolutionStats s{};
    ASSERT_EQ(ssf_record_in(SSF_SOLUTION_STATS, stats, sizeof stats, &s, sizeof s), 0);
    EXPECT_EQ(+s.countA, -1);
    unsigned char stage[12] = {};
    stage[4] = stage[5] = 0xFF;
    SsfStageStats g{};
    ASSERT_EQ(ssf_record_in(SSF_STAGE_STATS, stage, sizeof stage, &g, sizeof g), 0);
    EXPECT_EQ(+g.count, 65535u);

    // Antenna v0: image bytes 8-20 are not read, the name stays zero over old memory.
    unsigned char antenna[34];
    std::memset(antenna, 0x11, sizeof antenna);
    antenna[0] = antenna[1] = 0;
    SsfAntenna a;
    // The memory starts as 0x77 and the image as 0x11, so each field tells its source: 0x11 was
    // moved, 0 was cleared, 0x77 would have been left over.
    std::memset(&a, 0x77, sizeof a);
    ASSERT_EQ(ssf_record_in(SSF_ANTENNA, antenna, sizeof antenna, &a, sizeof a), 0);
    EXPECT_EQ(+a.antennaType, 0x11);
    EXPECT_EQ(+a.point, 0);
    for (char ch : a.name) EXPECT_EQ(ch, 0);
    // A version above 4 moves the version only.
    antenna[0] = 5;
    // Two bytes are enough, as no field but the version is moved. antennaType was 0x11 from the
    // read before and is now 0, so the record is cleared even when no table fits.
    ASSERT_EQ(ssf_record_in(SSF_ANTENNA, antenna, 2, &a, sizeof a), 0);
    EXPECT_EQ(+a.version, 5);
    EXPECT_EQ(+a.antennaType, 0);

    // The undefined last byte of today's antenna is written as 0.
    a = SsfAntenna{};
    a.version = 4;
    std::memset(a.name, 'N', sizeof a.name);
    unsigned char out[60];
    // The buffer is larger than the record and filled with 0xEE, so a byte that is skipped instead
    // of written as 0 would stay visible at 55.
    std::memset(out, 0xEE, sizeof out);
    int n = 0;
    ASSERT_EQ(ssf_record_out(SSF_ANTENNA, &a, sizeof a, out, sizeof out, &n), 0);
    EXPECT_EQ(n, 56);
    EXPECT_EQ(out[54], 'N');
    EXPECT_EQ(out[55], 0);
}

TEST(ResultRecords, SingleFieldMovesKeepTheirDirection)
{
    xlat_set_direction(XLAT_TO_IMAGE);
    // The argument comes back even when it is not a direction, so the return value does not show
    // whether it was accepted; the getter does.
    EXPECT_EQ(xlat_set_direction(2), 2);
    EXPECT_EQ(xlat_get_direction(), XLAT_TO_IMAGE);
    unsigned char image[4] = {};
    std::int32_t value = -2;
    // In the direction to the image the second argument is the source. -2 becomes FE FF FF FF,
    // lowest byte first.
    EXPECT_EQ(xlat_long(image, &value), -2);
    EXPECT_EQ(image[0], 0xFE);
    EXPECT_EQ(image[3], 0xFF);
    unsigned char bytes[2] = {1, 2}, target[2] = {9, 9};
    xlat_bytes(target, bytes, 0);
    // The length is a signed short; a negative one must move nothing rather than turn into a huge
    // count.
    xlat_bytes(target, bytes, -3);
    EXPECT_EQ(target[0], 9);
    // The direction is shared by the whole process, so leaving it at XLAT_TO_IMAGE would carry
    // over into whatever runs next. The bytes 34 12 then read as 0x1234.
    xlat_set_direction(XLAT_TO_MEMORY);
    std::int16_t s = 0;
    unsigned char le[2] = {0x34, 0x12};
    EXPECT_EQ(xlat_short(le, &s), 0x1234);
    EXPECT_EQ(s, 0x1234);
}

TEST(ResultRecords, WhatDoesNotFitIsRefused)
{
    AnyRecord r(SSF_STATION);
    unsigned char image[SSF_MAX_DATA] = {};
    struct Case {
        const char* what;
        std::int16_t type;
        int imageLength;
        std::size_t memorySize;
        int statedLength;  // written at the type's length field, -1: none
    };
    // Most cases miss by little. A solution has 72 bytes and gets 71, and version 0 of the
    // controls has 84 and gets 83. A station needs 30 + 11 = 41 bytes and gets 40, a covariance 4
    // + 22 * 8 = 180 and gets 172. An image of 1 byte cannot even hold the version.
    const Case cases[] = {
        {"unknown type", 27, 100, 512, -1},
        {"empty image", SSF_SOLUTION, 1, 512, -1},
        {"short image", SSF_SOLUTION, 71, 512, -1},
        {"short old image", SSF_CONTROLS, 83, 512, -1},
        {"short memory", SSF_OBS_FILE, 306, 300, -1},
        {"name past the image", SSF_STATION, 40, 512, 11},
        {"name past the buffer", SSF_STATION, 1024, 512, 995},
        {"negative name", SSF_STATION, 100, 512, -5},
        {"covariance past the image", SSF_COVARIANCE, 172, 512, 22},
    };
    for (const Case& c : cases) {
        AnyRecord m(c.type);
        // Clears the length left by the case before and makes the version 0, so the lengths in the
        // table refer to the oldest layouts.
        std::memset(image, 0, sizeof image);
        if (c.type == SSF_STATION && c.statedLength != -1) {
            const auto n = static_cast<std::int16_t>(c.statedLength);
            // The name length is at image byte 28, the covariance count at byte 2, both as 16-bit
            // values.
            std::memcpy(image + 28, &n, 2);
        }
        if (c.type == SSF_COVARIANCE) {
            const auto n = static_cast<std::int16_t>(c.statedLength);
            std::memcpy(image + 2, &n, 2);
        }
        EXPECT_EQ(ssf_record_in(c.type, image, c.imageLength, m.bytes, c.memorySize), -1) << c.what;
    }
    // A buffer-less name and a too small image buffer on writing.
    SsfStation st{};
    // The name pointer is null here while the length says 3, so there is nothing to take the bytes
    // from.
    st.version = 1;
    st.nameLength = 3;
    int n = 0;
    EXPECT_EQ(ssf_record_out(SSF_STATION, &st, sizeof st, image, sizeof image, &n), -1);
    SsfSolution sol{};
    EXPECT_EQ(ssf_record_out(SSF_SOLUTION, &sol, sizeof sol, image, 71, &n), -1);
    // The capacity may be exactly the record's length: 72 passes where 71 was refused, and n
    // receives the 72.
    EXPECT_EQ(ssf_record_out(SSF_SOLUTION, &sol, sizeof sol, image, 72, &n), 0);
    EXPECT_EQ(n, 72);
}

// One set of controls that can be stored as a whole, shared by the tests below. Some values do not
// survive storing unchanged, so the round trip can show what the record does with them.
auto_control_t sampleControls()
{
    auto_control_t c{};
    // Fields not named below need defined values too, so the defaults come first.
    init_default_controls(&c);
    c.StartTime.week = 1500;
    c.StartTime.seconds = 345600.5;
    c.StopTime.week = 1500;
    c.StopTime.seconds = 349200.25;
    c.Ephemeris = 1;
    for (ObsPair* p : {&c.L1Phase, &c.L1HalfPhase, &c.L2FullPhase, &c.L2HalfPhase, &c.L1PCode, &c.L2PCode, &c.L1CCode,
                       &c.L2CCode, &c.L2XCode})
        *p = {0, 0};
    c.L1Phase = {1, 1};
    c.L1HalfPhase = {1, 1};
    c.L2CCode = {1, 0};
    c.L2XCode = {1, 0};
    // The satellite number is the index. Numbers 1 and 32 are the ends of a 32-bit mask, so a
    // shift that is off by one would show.
    c.Satellites[1] = {1, 1};
    c.Satellites[32] = {1, 0};
    c.ObsEditTest = 2;
    c.ObsEditConfidenceLevel = 0.95f;
    c.RatioTest = 1;
    c.RatioCutoff = 1.5f;
    c.RefVarTest = 2;
    c.RefVarConfidenceLevel = 0.99f;
    c.TropoModel = 7;
    c.EstimatedZDelayInterval = 7200;
    c.AmbICorrection = 1;
    c.AmbICorrectionFlags = 3;
    c.AmbIThreshold = 5;
    c.FinalICorrection = 0;
    c.FinalICorrectionFlags = 3;
    c.FinalSolnType = 5;
    c.FinalSolnBand = 5;
    c.StaticNetwork = 4;
    // Does not fit 16 bits: 70000 - 65536 leaves the 4464 that the record holds.
    c.MinOccupationTime = 70000;
    // Binary 1011; bit 3 is not kept, so the record shows 3.
    c.KinematicProcessing = 0x0B;
    c.ForceKinematicProcessing = 0;
    c.CKPositionOutput = 3;
    return c;
}

TEST(ControlsRecord, CodesThatCannotBeStoredRefuseTheWhole)
{
    struct Case {
        const char* what;
        // Lambdas without captures convert to plain function pointers, so each row can carry its
        // own change.
        void (*change)(auto_control_t&);
    };
    const Case cases[] = {
        {"Ephemeris 2", [](auto_control_t& c) { c.Ephemeris = 2; }},
        {"RefVarTest 1", [](auto_control_t& c) { c.RefVarTest = 1; }},
        {"TropoModel 5", [](auto_control_t& c) { c.TropoModel = 5; }},
        {"FinalSolnType 3", [](auto_control_t& c) { c.FinalSolnType = 3; }},
        {"CKPositionOutput 4", [](auto_control_t& c) { c.CKPositionOutput = 4; }},
        {"StaticNetwork 6", [](auto_control_t& c) { c.StaticNetwork = 6; }},
    };
    for (const Case& k : cases) {
        // Each case starts from a storable set, so the changed field alone is the cause of the
        // refusal.
        auto_control_t c = sampleControls();
        k.change(c);
        SsfControls r;
        // With this pattern the version reads 0x3333 as long as nothing has been written, which
        // shows that the codes are checked before the record is filled.
        std::memset(&r, 0x33, sizeof r);
        EXPECT_EQ(pctlssf_from_controls(&c, &r), -1) << k.what;
        EXPECT_EQ(+r.version, 0x3333) << k.what << ": nothing filled";
    }
}

TEST(ControlsRecord, WrittenAndReadBackIntoABlock)
{
    suite_testing::TempDir dir;
    const std::string path = dir.file("c.ssf");
    auto_control_t c = sampleControls();
    SsfControls r{};
    ASSERT_EQ(pctlssf_from_controls(&c, &r), 0);
    std::FILE* f = std::fopen(path.c_str(), "w+b");
    unsigned char image[SSF_MAX_DATA];
    ASSERT_EQ(pctlssf_write(f, image, sizeof image, &r), 0);
    // Goes back to the record just written; the stream also needs this repositioning between
    // writing and reading.
    std::rewind(f);
    SsfControls back{};
    ASSERT_EQ(pctlssf_read(f, image, sizeof image, &back), 0);
    std::fclose(f);
    // Comparing raw bytes is possible because both records started out zeroed.
    EXPECT_EQ(std::memcmp(&r, &back, sizeof r), 0);

    // The file as the tool decodes it.
    const auto lines = dumpOf(path);
    // Must stop the test when the record is absent, since find would then return the end iterator,
    // which may not be dereferenced.
    ASSERT_EQ(lines.count(SSF_CONTROLS), 1u);
    const std::string& line = lines.find(SSF_CONTROLS)->second;
    EXPECT_TRUE(has(line, " 212 88 version=2 startWeek=1500 startSeconds=345600.5")) << line;
    EXPECT_TRUE(has(line, "minOcc=4464 ")) << line;
    EXPECT_TRUE(has(line, "solnType=1 solnBand=3 network=4")) << line;
    // The sample sets FinalICorrectionFlags to 3, but with the correction itself off the record
    // stores 0 for them.
    EXPECT_TRUE(has(line, "ambI=1 ambIFlags=3 ambIThreshold=5 finalI=0 finalIFlags=0 finalIThreshold=0")) << line;
    EXPECT_TRUE(has(line, "kinBits=3 ")) << line;
    // Satellite 1 is bit 0 and satellite 32 is bit 31: 1 + 2147483648 = 2147483649. Number 32 is
    // present but not enabled, so the second mask is 1.
    EXPECT_TRUE(has(line, "svPresent=2147483649 svEnabled=1 ")) << line;
    // Of the four kinds available in the sample two reach the mask: L1Phase as 1 and L2XCode as
    // 128, together 129. L1HalfPhase and L2CCode have no bit set.
    EXPECT_TRUE(has(line, "obsAvailable=129 obsEnabled=1 ")) << line;
    // The codes differ on the two sides: RefVarTest 2 is stored as 1 and comes back as 2 below.
    EXPECT_TRUE(has(line, "refVarTest=1 ")) << line;

    auto_control_t into{};
    // These settings are there to be overwritten or kept. Reading back clears L1HalfPhase but
    // leaves L2CCode and SyncTolerance alone, so the target block should hold sensible values
    // beforehand.
    into.L2CCode = {1, 1};
    into.L1HalfPhase = {1, 1};
    into.SyncTolerance = 0.5;
    ASSERT_EQ(pctlssf_to_controls(&back, &into), 0);
    EXPECT_EQ(+into.FinalSolnBand, 5);
    EXPECT_EQ(+into.FinalSolnType, 5);
    EXPECT_EQ(+into.RefVarTest, 2);
    EXPECT_FLOAT_EQ(+into.RefVarConfidenceLevel, 0.99f);
    EXPECT_FLOAT_EQ(+into.ObsEditConfidenceLevel, 0.95f);
    EXPECT_EQ(+into.ObsEditMultiplier, 0.0f);
    EXPECT_FLOAT_EQ(+into.RatioCutoff, 1.5f);
    EXPECT_EQ(+into.MinOccupationTime, 4464u);
    EXPECT_EQ(+into.KinematicProcessing, 3);
    EXPECT_EQ(+into.L1HalfPhase.Available, 0);
    EXPECT_EQ(+into.L1HalfPhase.Enable, 0);
    EXPECT_EQ(+into.L2CCode.Available, 1);  // not kept: left as it was
    EXPECT_EQ(+into.L2XCode.Available, 1);
    EXPECT_EQ(+into.Satellites[32].Present, 1);
    EXPECT_EQ(+into.Satellites[32].Enable, 0);
    EXPECT_EQ(+into.SyncTolerance, 0.5);  // not in the record

    // Forced kinematic processing and a refused code on the way back.
    back.kinematicBits = 0x87;
    // With 0x87 the forced setting comes back as 1 and the ordinary one as 0, although low bits
    // are set as well.
    ASSERT_EQ(pctlssf_to_controls(&back, &into), 0);
    EXPECT_EQ(+into.ForceKinematicProcessing, 1);
    EXPECT_EQ(+into.KinematicProcessing, 0);
    back.finalSolnType = 3;
    // The 9 is a marker: it survives because a refused code leaves the target block untouched.
    into.StaticNetwork = 9;
    EXPECT_EQ(pctlssf_to_controls(&back, &into), -1);
    EXPECT_EQ(+into.StaticNetwork, 9);
}

TEST(PositionHeader, EpochsCountFromTheHeadersStart)
{
    suite_testing::TempDir dir;
    const std::string path = dir.file("h.ssf");
    std::FILE* f = std::fopen(path.c_str(), "w+b");
    SsfPositionHeader h{};
    ASSERT_EQ(pfssf_open_header(f, &h), 0);  // a new file gets an empty header
    EXPECT_EQ(+h.state, PFSSF_NO_REFERENCE);
    EXPECT_EQ(+h.startWeek, 0);
    unsigned char image[SSF_MAX_DATA];
    SsfText text{};
    char creator[80];
    // The creator text is not copied into the record, which just points at the local array;
    // creator must live until the write.
    text.length = static_cast<std::uint16_t>(ssf_creator_text(creator, sizeof creator));
    text.text = creator;
    text.capacity = sizeof creator;
    ASSERT_EQ(pfssf_write(f, image, sizeof image, SSF_TEXT, &text, sizeof text), 0);

    pfssf_init_header(0.9, 0.2, 100.0, 0, 1000, 3600.0, &h);
    SsfPositionOffset o{};
    // 3601.25 is 1.25 s after the start and becomes 1; the height is kept as the difference 101.5
    // - 100.0 = 1.5.
    pfssf_add_epoch(&h, 1000, 3601.25, 0.9 + 1e-6, 0.2, 101.5, &o);
    EXPECT_EQ(+o.time, 1.0f);
    EXPECT_FLOAT_EQ(+o.height, 1.5f);
    pfssf_add_epoch(&h, 1000, 3600.5, 0.9, 0.2, 100.0, &o);  // rounds away from zero: 1 s
    EXPECT_EQ(+o.time, 1.0f);
    // Times are whole seconds counted through the weeks: 1000 * 604800 + 3601 = 604803601, using
    // the rounded second of the last epoch.
    EXPECT_EQ(+h.endTime, 1000 * 604800 + 3601);
    EXPECT_EQ(+h.epochs, 2);
    ASSERT_EQ(pfssf_write(f, image, sizeof image, SSF_POSITION_OFFSET, &o, sizeof o), 0);
    // Rewrites the header at the start of the file instead of adding another. The dump therefore
    // has three records: header, text and offset.
    ASSERT_EQ(pfssf_update_header(f, &h), 0);
    SsfPositionHeader back{};
    // The file now has a header, so this call reads it; on the empty file above it created one.
    ASSERT_EQ(pfssf_open_header(f, &back), 0);
    std::fclose(f);
    EXPECT_EQ(+back.state, 0);
    EXPECT_EQ(+back.startTime, 1000 * 604800 + 3600);
    EXPECT_EQ(+back.text[80], ' ');
    EXPECT_EQ(+back.text[81], 0);

    const auto lines = dumpOf(path);
    EXPECT_EQ(lines.size(), 3u);
    ASSERT_EQ(lines.count(SSF_TEXT), 1u);
    EXPECT_TRUE(has(lines.find(SSF_TEXT)->second, "kind=0 length=" + std::to_string(text.length)));
    EXPECT_TRUE(has(lines.find(SSF_POSITION_HEADER)->second, "0 255 168 version=0 state=0 ")) ;
}

TEST(SolutionRecords, HeadsChainAndCarryTheirCodesAndCalendars)
{
    suite_testing::TempDir dir;
    const std::string path = dir.file("s.ssf");
    std::FILE* f = std::fopen(path.c_str(), "w+b");
    unsigned char image[SSF_MAX_DATA];
    SsfSolution first{}, second{};
    // Combination 6 gives frequency code 4, and the next three arguments 4, 5, 0 give solution
    // type 34. The 7200 s become hour 2 of the end calendar.
    solssf_fill_solution("FERRIX 1.09e-long", 1, 1000, 0.0, 1000, 7200.0, 6, 4, 5, 0, 2, 7, &first);
    ASSERT_EQ(solssf_write(f, image, sizeof image, SSF_SOLUTION, &first, sizeof first), 0);
    SsfSolutionStats stats{};
    // The interval 5e-10 is small enough to be stored as 0, which the dump shows as interval=0.0.
    solssf_fill_stats(5e-10, 1, 3, 100, 40, 0.01, 10.0, 3.5, 0.0, &stats);
    ASSERT_EQ(solssf_write(f, image, sizeof image, SSF_SOLUTION_STATS, &stats, sizeof stats), 0);
    // Stale memory under the codes of an unknown combination and kind.
    std::memset(&second, 0x5A, sizeof second);
    // Combination 3 and kind 3 have no code, so both fields must be set to 0 explicitly; otherwise
    // the 0x5A bytes would reach the file.
    solssf_fill_solution("FERRIX 2.0", 0, 1000, 86400.0, 1001, 10.0, 3, 3, 5, 1, 2, 7, &second);
    // Writing a head also links it: the earlier head in the file gets its forward distance of 138,
    // and this one keeps -1 as the last.
    ASSERT_EQ(solssf_write(f, image, sizeof image, SSF_SOLUTION, &second, sizeof second), 0);
    std::fclose(f);

    const auto lines = dumpOf(path);
    ASSERT_EQ(lines.count(SSF_SOLUTION), 2u);
    auto it = lines.equal_range(SSF_SOLUTION).first;
    // The two declarators are evaluated in order, so a is the first head and b the second.
    const std::string a = it->second, b = (++it)->second;
    // 78 bytes of head and 60 of statistics lie between the two heads.
    EXPECT_TRUE(has(a, "0 112 72 version=0 forward=138 backward=0 inProject=1 frequency=4 solType=34 ")) << a;
    EXPECT_TRUE(has(a, "creator=" + std::string("46455252495820312e303965"))) << a;  // 12 bytes, no zero
    // The seven numbers are year, month, day, hour, minute, second and day of the year. Week 1000
    // starts on 7 March 1999, day 66.
    EXPECT_TRUE(has(a, "s0=1999 s1=3 s2=7 s3=0 s4=0 s5=0 s6=66 ")) << a;
    EXPECT_TRUE(has(a, "e0=1999 e1=3 e2=7 e3=2 e4=0 e5=0 e6=66 ")) << a;
    EXPECT_TRUE(has(b, "138 112 72 version=0 forward=-1 backward=138 inProject=0 frequency=0 solType=0 ")) << b;
    EXPECT_TRUE(has(b, "creator=" + std::string("46455252495820322e300000"))) << b;
    EXPECT_TRUE(has(b, "e0=1999 e1=3 e2=14 e3=0 e4=0 e5=10 e6=73 ")) << b;
    EXPECT_TRUE(has(lines.find(SSF_SOLUTION_STATS)->second, "version=2 interval=0.0 ")) ;
    // The calendars as Python's datetime sees week 1000 and 1000 + 1 day.
    EXPECT_EQ(run("/usr/bin/python3 -c \"import datetime as d\nfor s in (0, 86400):\n"
                  " t = d.datetime(1970, 1, 1) + d.timedelta(seconds=1000 * 604800 + s + 315964800)\n"
                  " print(t.strftime('%Y-%m-%d %H:%M:%S'), t.timetuple().tm_yday)\""),
              "1999-03-07 00:00:00 66\n1999-03-08 00:00:00 67\n");
    std::int16_t cal[7];
    solssf_calendar(1000, 86400.9, cal);
    EXPECT_EQ(cal[2], 8);
    EXPECT_EQ(cal[5], 0);  // truncated
    EXPECT_EQ(cal[6], 67);

    // The codes as a table.
    struct Code {
        std::int16_t combination, frequency;
    };
    for (Code c : {Code{1, 1}, Code{2, 2}, Code{4, 3}, Code{5, 5}, Code{6, 4}, Code{7, 0}})
        EXPECT_EQ(solssf_frequency_code(c.combination), c.frequency) << c.combination;
    EXPECT_EQ(solssf_type_code(1, 5, 0), 14);
    EXPECT_EQ(solssf_type_code(2, 5, 0), 24);
    EXPECT_EQ(solssf_type_code(4, 5, 0), 34);
    // The last argument moves the type from 34 to 44 for the same kind.
    EXPECT_EQ(solssf_type_code(4, 5, 1), 44);
    // Values close to 0 and negative ones become 0, values above 1e9 become 1e9, and the rest pass
    // unchanged.
    EXPECT_EQ(ssf_output_clamp(5e-10), 0.0);
    EXPECT_EQ(ssf_output_clamp(-3.0), 0.0);
    EXPECT_EQ(ssf_output_clamp(2e9), 1e9);
    EXPECT_EQ(ssf_output_clamp(0.25), 0.25);
}

TEST(SolutionRecords, PointSolutionHeadsLinkAndTheProcessTimeUsesTheClock)
{
    suite_testing::TempDir dir;
    const std::string path = dir.file("k.ssf");
    std::FILE* f = std::fopen(path.c_str(), "w+b");
    unsigned char image[SSF_MAX_DATA];
    SsfPointSolution head{};
    head.forward = -1;
    std::strcpy(head.name, "ROVER");
    ASSERT_EQ(ckssf_write(f, image, sizeof image, SSF_POINT_SOLUTION, &head, sizeof head), 0);
    SsfKinematicEpoch epoch{};
    epoch.version = 3;
    epoch.roverAntenna = 2;
    ASSERT_EQ(ckssf_write(f, image, sizeof image, SSF_KINEMATIC_EPOCH, &epoch, sizeof epoch), 0);
    ASSERT_EQ(ckssf_write(f, image, sizeof image, SSF_POINT_SOLUTION, &head, sizeof head), 0);
    // The write puts the distance into the caller's record as well. The first head takes 106 bytes
    // with its frame and the epoch 91 + 6 = 97, so the second head starts 203 bytes after the
    // first.
    EXPECT_EQ(+head.backward, 106 + 97);
    solssf_set_clock([]() -> std::time_t { return 946728000; });  // 2000-01-01 12:00 UTC
    SsfProcessTime pt{};
    solssf_fill_process_time(1, 1, &pt);
    // The replaced clock outlives the call, so it is taken out right after use; later process
    // times would otherwise keep the fixed date.
    solssf_set_clock(nullptr);
    EXPECT_EQ(+pt.year, 2000);
    EXPECT_EQ(+pt.ephemeris, 1);
    // Another type than asked for is refused, and so is a type the module does not write.
    std::rewind(f);
    SsfKinematicEpoch wrong{};
    // The first record in the file is a point solution, so asking for an epoch fails there.
    EXPECT_EQ(ckssf_read(f, image, sizeof image, SSF_KINEMATIC_EPOCH, &wrong, sizeof wrong), -1);
    EXPECT_EQ(ckssf_write(f, image, sizeof image, SSF_SOLUTION, &head, sizeof head), -1);
    std::fclose(f);
    const auto lines = dumpOf(path);
    auto it = lines.equal_range(SSF_POINT_SOLUTION).first;
    EXPECT_TRUE(has(it->second, "forward=203 backward=0 ")) << it->second;
    EXPECT_TRUE(has((++it)->second, "forward=-1 backward=203 ")) << it->second;
    EXPECT_TRUE(has(lines.find(SSF_KINEMATIC_EPOCH)->second, " 208 91 version=3 ")) ;
}

TEST(StationRecords, LengthsAndTextsAsWritten)
{
    suite_testing::TempDir dir;
    const std::string path = dir.file("v.ssf");
    std::FILE* f = std::fopen(path.c_str(), "w+b");
    unsigned char image[SSF_MAX_DATA];
    SsfStation st{};
    ASSERT_EQ(stassf_fill_station(1, "BASE00000001", "", 0, 3, 1.5, &st), 0);
    ASSERT_EQ(stassf_write(f, image, sizeof image, SSF_STATION, &st, sizeof st), 0);
    // The record is already in the file, so the station's memory can go; it has to be released
    // before st is filled again.
    stassf_free_station(&st);
    ASSERT_EQ(stassf_fill_station(2, "ROVR00000002", "North pillar", 1, 3, 0.25, &st), 0);
    ASSERT_EQ(stassf_write(f, image, sizeof image, SSF_STATION, &st, sizeof st), 0);
    stassf_free_station(&st);

    EngineMatrix* m = nullptr;
    ASSERT_EQ(mmalloc(6, 6, 2, &m), 0);
    // Each element spells its row and column, 21 being row 2, column 1, so the order in the file
    // can be read off the values.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) m->row[i][j] = (i + 1) * 10 + (j + 1);
    SsfCovariance cov{};
    ASSERT_EQ(vecssf_fill_covariance(m, &cov), 0);
    // The matrix is released before the record is written, so the covariance must hold its own
    // copy of the values.
    mfree(&m);
    // One triangle with the diagonal: 6 * 7 / 2 = 21.
    EXPECT_EQ(+cov.count, 21);
    ASSERT_EQ(vecssf_write(f, image, sizeof image, SSF_COVARIANCE, &cov, sizeof cov), 0);
    vecssf_free_covariance(&cov);

    SsfRatio ratio{};
    // With zeros in the input the ratio is set to 1.0 instead of dividing by zero.
    vecssf_fill_ratio(0.0, 4.0, 0.0, &ratio);
    EXPECT_EQ(+ratio.ratio, 1.0);
    SsfReceiver rx{};
    EXPECT_EQ(trackssf_fill_receiver(7, nullptr, &rx), -1);
    // The text has 45 characters; the record keeps 39 and a closing zero byte, as the dump shows.
    ASSERT_EQ(trackssf_fill_receiver(7, "123456789012345678901234567890123456789012345", &rx), 0);
    ASSERT_EQ(trackssf_write(f, image, sizeof image, SSF_RECEIVER, &rx, sizeof rx), 0);
    SsfAntenna ant{};
    ant.version = 4;
    std::strcpy(ant.name, "TRM41249.00");
    ASSERT_EQ(stassf_write(f, image, sizeof image, SSF_ANTENNA, &ant, sizeof ant), 0);

    // Read back in order through the module readers.
    std::rewind(f);
    char name[64];
    SsfStation in{};
    in.name = name;
    // The reader checks the stored length against this capacity, so both pointer and capacity must
    // be set before the call.
    in.nameCapacity = sizeof name;
    ASSERT_EQ(stassf_read(f, image, sizeof image, SSF_STATION, &in, sizeof in), 0);
    EXPECT_EQ(+in.nameLength, 0);
    ASSERT_EQ(stassf_read(f, image, sizeof image, SSF_STATION, &in, sizeof in), 0);
    // The name is stored without a terminator, as its 30 + 12 = 42 bytes show, so the string is
    // built from the stated length.
    EXPECT_EQ(std::string(in.name, static_cast<std::size_t>(in.nameLength)), "North pillar");
    double values[21];
    SsfCovariance back{};
    back.values = values;
    back.capacity = 20;  // one short: refused
    const long at = std::ftell(f);
    EXPECT_EQ(vecssf_read(f, image, sizeof image, SSF_COVARIANCE, &back, sizeof back), -1);
    // The refused read may have moved the file position, so the second attempt goes back to the
    // record's start.
    std::fseek(f, at, SEEK_SET);
    back.capacity = 21;
    ASSERT_EQ(vecssf_read(f, image, sizeof image, SSF_COVARIANCE, &back, sizeof back), 0);
    EXPECT_EQ(values[20], 66.0);
    std::fclose(f);

    const auto lines = dumpOf(path);
    auto it = lines.equal_range(SSF_STATION).first;
    EXPECT_TRUE(has(it->second, " 114 30 version=1 number=1 ")) << it->second;
    EXPECT_TRUE(has((++it)->second, " 114 42 ")) << it->second;
    const std::string c = lines.find(SSF_COVARIANCE)->second;
    // The lower triangle row by row: 11, then 21 22, then 31 32 33. The length is 4 + 21 * 8 = 172
    // bytes.
    EXPECT_TRUE(has(c, " 121 172 version=0 length=21 data=[11.0, 21.0, 22.0, 31.0, 32.0, 33.0, 41.0")) << c;
    const std::string r = lines.find(SSF_RECEIVER)->second;
    EXPECT_TRUE(has(r, "typeCode=7 text=" + std::string("313233343536373839303132333435363738393031323334353637383930313233343536373839") + "00")) << r;
    EXPECT_TRUE(has(lines.find(SSF_ANTENNA)->second, " 237 56 version=4 ")) ;
}

TEST(TrackingRecords, SpansPackToTenthsWithTheirFlags)
{
    GpsTime ref{1000, {}, 100.0}, start{1000, {}, 100.04}, end{1000, {}, 112.25};
    SsfTrackSpan span{};
    // Times count in tenths of a second from the reference: 0.04 s rounds to 0, and 12.25 s is
    // 122.5 tenths, rounded up to 123.
    ASSERT_EQ(trackssf_pack_span(&ref, &start, &end, 0, 0, 0, &span), 0);
    EXPECT_EQ(+span.start, 0u);
    EXPECT_EQ(+span.end, 123u);
    ASSERT_EQ(trackssf_pack_span(&ref, &start, &end, 1, 1, 1, &span), 0);
    // The flags take the top two bits of each word and the count the lower 30, so a start of 0
    // with both flags is 0xC0000000.
    EXPECT_EQ(+span.start, 0xC0000000u);
    EXPECT_EQ(+span.end & 0x3FFFFFFFu, 123u);
    EXPECT_EQ(+span.end >> 30, 3u);
    // Before the reference is 0, never a wrapped count.
    GpsTime before{999, {}, 604799.0};
    // Second 604799 of week 999 is 101 s before the reference; as an unsigned count the difference
    // would be enormous.
    ASSERT_EQ(trackssf_pack_span(&ref, &before, &end, 0, 0, 0, &span), 0);
    EXPECT_EQ(+span.start, 0u);
}

}  // namespace records_test
