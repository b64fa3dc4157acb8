// The walk's own reading of measurement epochs against the record decoder, and the walk over a
// file through the large stream buffer.
#include "components/vexlor/VexlorScan.h"

#include "baseline-engine/observations/ephio.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace vexlor_scan_test {

using vexlor::tEpoch;

std::uint64_t bitsOf(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// An epoch body of `blocks` satellite blocks with the given flags; satellites, values and the
// announced count as the caller sets them afterwards.
std::vector<std::uint8_t> epochBody(std::mt19937& random, int blocks)
{
    std::vector<std::uint8_t> body(17);
    for (auto& b : body) b = static_cast<std::uint8_t>(random());
    body[16] = static_cast<std::uint8_t>(blocks);
    for (int k = 0; k < blocks; ++k) {
        const std::uint8_t flagsA = static_cast<std::uint8_t>(random());
        const std::uint8_t flagsB = static_cast<std::uint8_t>(random());
        const std::uint8_t flagsC = static_cast<std::uint8_t>(random());
        const int size = ((flagsA & 1) ? 72 : 48) + ((flagsC & 1) && (flagsB & 0x20) ? 8 : 0);
        const std::size_t at = body.size();
        body.resize(at + static_cast<std::size_t>(size));
        for (std::size_t i = at; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(random());
        const int sv = static_cast<int>(random() % 40);   // 0 and above 32 are no satellites
        body[at] = static_cast<std::uint8_t>(sv);
        body[at + 1] = flagsA;
        body[at + 2] = flagsB;
        body[at + 3] = flagsC;
    }
    return body;
}

// Whole, cut and overlong bodies, announced counts above and below the blocks present, blocks of
// no satellite: the walk's epoch holds what the decoder's record holds, bit for bit.
TEST(EpochReading, AgreesWithTheRecordDecoder)
{
    std::mt19937 random(7);
    const EphCodec decode = ephcodec_lookup(17);
    ASSERT_NE(decode, nullptr);
    EphioRecord record;
    tEpoch epoch;
    int compared = 0, keptBlocks = 0;
    for (int round = 0; round < 4000; ++round) {
        std::vector<std::uint8_t> body = epochBody(random, static_cast<int>(random() % 27));
        switch (round % 4) {
        case 0: break;                                                        // as made
        case 1: body.resize(random() % (body.size() + 1)); break;             // cut anywhere
        case 2: body[16] = static_cast<std::uint8_t>(random()); break;        // any count
        default:
            if (body.size() > 17) body.resize(17 + random() % (body.size() - 16));
            body[16] = static_cast<std::uint8_t>(random() % 30);
        }
        if (body.size() > static_cast<std::size_t>(EPHIO_RECORD_SIZE)) body.resize(EPHIO_RECORD_SIZE);
        const auto length = static_cast<std::int16_t>(body.size());
        ASSERT_EQ(decode(17, 0, length, body.data(), &record), 0);
        vexlor::decodeEpoch(body.data(), length, epoch);
        const EphRec17& r = record.r17;
        ASSERT_EQ(bitsOf(epoch.timeOfWeekMs), bitsOf(r.timeOfWeekMs)) << round;
        ASSERT_EQ(bitsOf(epoch.clockOffsetMs), bitsOf(r.clockOffsetMs)) << round;
        ASSERT_EQ(epoch.count, r.count) << round;
        for (int k = 0; k < r.count; ++k) {
            const EphSvBlock& want = r.blocks[k];
            const vexlor::tEpochBlock& got = epoch.blocks[k];
            ASSERT_EQ(got.sv, want.sv) << round << " " << k;
            ASSERT_EQ(got.flagsA, want.flagsA) << round << " " << k;
            ASSERT_EQ(bitsOf(got.code), bitsOf(want.code)) << round << " " << k;
            ASSERT_EQ(bitsOf(got.l1Phase), bitsOf(want.l1Phase)) << round << " " << k;
            ASSERT_EQ(bitsOf(got.l2Phase), bitsOf(want.l2Phase)) << round << " " << k;
            ASSERT_EQ(bitsOf(got.l2CodeDifference), bitsOf(want.l2CodeDifference)) << round << " " << k;
        }
        ++compared;
        keptBlocks += r.count;
    }
    EXPECT_EQ(compared, 4000);
    EXPECT_GT(keptBlocks, 10000);   // the rounds kept blocks, not only empty epochs
    vexlor::decodeEpoch(nullptr, 0, epoch);
    EXPECT_EQ(epoch.count, 0);
    EXPECT_EQ(epoch.timeOfWeekMs, 0.0);
}

// A file several times the stream buffer, its records across the buffer's edges, one record
// damaged in the middle and the last cut: the epochs, the damage and the end as in one pass of
// the decoded walk.
TEST(EpochReading, WalksAFileLargerThanTheStreamBuffer)
{
    suite_testing::TempDir dir;
    std::mt19937 random(11);
    std::string bytes;
    const auto epochRecord = [&](double timeMs) {
        std::vector<std::uint8_t> body = epochBody(random, 1 + static_cast<int>(random() % 12));
        std::memcpy(body.data(), &timeMs, 8);
        const std::size_t length = body.size() + 4;
        bytes += static_cast<char>(EPHIO_PREAMBLE);
        bytes += static_cast<char>(length & 0xFF);
        bytes += static_cast<char>(length >> 8);
        bytes += static_cast<char>(17);
        bytes.append(reinterpret_cast<const char*>(body.data()), body.size());
    };
    for (int k = 0; k < 3000; ++k) {
        epochRecord(1000.0 * k);
        if (k == 1500) bytes += "garbage";
    }
    bytes.resize(bytes.size() - 5);   // the last record cut short
    const std::string path = dir.write("epochs.dat", bytes);
    ASSERT_GT(bytes.size(), std::size_t(4) << 18);

    vexlor::tScan decodedCounters, valueCounters;
    std::vector<std::vector<std::uint64_t>> decoded, values;
    const auto keep = [](std::vector<std::vector<std::uint64_t>>& into, double time, int count,
                         const auto& blockBits) {
        std::vector<std::uint64_t> e{bitsOf(time), static_cast<std::uint64_t>(count)};
        for (int k = 0; k < count; ++k) blockBits(e, k);
        into.push_back(e);
    };
    vexlor::walkRecords(path, decodedCounters, [&](int type, int, const EphioRecord& r) {
        if (type == 17)
            keep(decoded, r.r17.timeOfWeekMs, r.r17.count, [&](std::vector<std::uint64_t>& e, int k) {
                e.push_back(r.r17.blocks[k].sv);
                e.push_back(bitsOf(r.r17.blocks[k].l1Phase));
                e.push_back(bitsOf(r.r17.blocks[k].l2CodeDifference));
            });
        return true;
    }, {});
    vexlor::walkRecords(path, valueCounters, [](int, int, const EphioRecord&) { return true; }, {},
                        vexlor::tEpochForm::values, [&](const tEpoch& r) {
        keep(values, r.timeOfWeekMs, r.count, [&](std::vector<std::uint64_t>& e, int k) {
            e.push_back(r.blocks[k].sv);
            e.push_back(bitsOf(r.blocks[k].l1Phase));
            e.push_back(bitsOf(r.blocks[k].l2CodeDifference));
        });
        return true;
    });
    EXPECT_EQ(decoded.size(), 2999u);
    EXPECT_TRUE(values == decoded);
    EXPECT_TRUE(valueCounters.cut);
    EXPECT_EQ(valueCounters.damagedBytes, 7);
    EXPECT_EQ(valueCounters.cut, decodedCounters.cut);
    EXPECT_EQ(valueCounters.damagedBytes, decodedCounters.damagedBytes);
    EXPECT_EQ(valueCounters.badRecords, decodedCounters.badRecords);
}

}  // namespace vexlor_scan_test
