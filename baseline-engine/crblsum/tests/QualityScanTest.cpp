// Finding point solutions and scanning their epochs in files written by the record writers.
#include "baseline-engine/crblsum/ckqsum.h"
#include "baseline-engine/crssf/ssfio.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/phase/ssf.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace qualityscan_test {

// Writes small files with one point solution, its antenna and its epochs, finds the solution with
// ckqsum_seek_point_solution and lets ckqsum_scan_epochs reduce the epochs to a range, a count and
// codes. writePoint builds the input of both tests. The head filled in by the seek steers the
// scan, so the seek has to come first. The second test overwrites one field of the head on disk
// and expects the scan to fail on it. The record calls share the image buffer.
unsigned char image[SSF_MAX_DATA];

struct Epoch {
    double rms, precision;
    std::uint8_t code81, code82;
};

// One point solution; answers its head's offset.
long writePoint(std::FILE* f, const std::vector<Epoch>& epochs)
{
    SsfPointSolution head{};
    head.startWeek = 2000;
    head.startSeconds = 100.0;
    head.endWeek = 2000;
    head.endSeconds = 200.0;
    head.epochCount = static_cast<std::uint32_t>(epochs.size());
    SsfAntenna antenna{};
    antenna.version = ssftrans_current_version(SSF_ANTENNA);
    const long at = std::ftell(f);
    head.bytesToFirstEpoch = 0;
    EXPECT_EQ(ckssf_write(f, image, sizeof image, SSF_POINT_SOLUTION, &head, sizeof head), 0);
    const long after = std::ftell(f);
    EXPECT_EQ(stassf_write(f, image, sizeof image, SSF_ANTENNA, &antenna, sizeof antenna), 0);
    // The distance is measured on the file, from the end of the head record to the end of the
    // antenna record. It is known once the antenna is written, so the head goes out with 0 first
    // and is rewritten below.
    head.bytesToFirstEpoch = static_cast<std::int32_t>(std::ftell(f) - after);
    for (const Epoch& e : epochs) {
        SsfKinematicEpoch r{};
        r.version = ssftrans_current_version(SSF_KINEMATIC_EPOCH);
        r.rms = e.rms;
        r.precision = e.precision;
        r.code = e.code81;
        r.quality = e.code82;
        EXPECT_EQ(ckssf_write(f, image, sizeof image, SSF_KINEMATIC_EPOCH, &r, sizeof r), 0);
    }
    const long end = std::ftell(f);
    std::fseek(f, at, SEEK_SET);
    SsfPointSolution linked{};
    EXPECT_EQ(ckssf_read(f, image, sizeof image, SSF_POINT_SOLUTION, &linked, sizeof linked), 0);
    // The rewrite replaces the whole head, so the backward value already in the file is read first
    // and carried over. The seeks around the read are needed too: an update stream must be
    // repositioned between writing and reading.
    head.backward = linked.backward;
    std::fseek(f, at, SEEK_SET);
    EXPECT_EQ(pfssf_write(f, image, sizeof image, SSF_POINT_SOLUTION, &head, sizeof head), 0);
    std::fseek(f, end, SEEK_SET);
    return at;
}

TEST(QualityScanTest, SeekAndScanBothKinds)
{
    suite_testing::TempDir dir;
    const std::string path = dir.file("ck.ssk");
    std::FILE* f = std::fopen(path.c_str(), "w+b");
    writePoint(f, {{0.02, 1.5, 4, 6}, {0.04, 2.5, 4, 6}, {0.01, 9.0, 4, 3}});
    std::fclose(f);
    f = std::fopen(path.c_str(), "rb");
    SsfPointSolution head{};
    ASSERT_EQ(ckqsum_seek_point_solution(f, 1, &head), 0);
    const long behind = std::ftell(f);
    GpsTime start{}, end{};
    double low = 0, high = 0;
    std::int32_t count = 0, differ = 0;
    std::uint8_t codes[2] = {};
    ASSERT_EQ(ckqsum_scan_epochs(f, &head, &start, &end, &low, &high, &count, &differ, codes, CKQSUM_RMS), 0);
    // The scan puts the file position back, so the second scan below runs with the same head and
    // no new seek.
    EXPECT_EQ(std::ftell(f), behind);
    EXPECT_EQ(count, 3);
    EXPECT_DOUBLE_EQ(low, 0.01);
    EXPECT_DOUBLE_EQ(high, 0.04);
    // Code 4 is the same in all three epochs; the qualities 6, 6, 3 make the difference.
    EXPECT_EQ(differ, 1);
    EXPECT_EQ(codes[0], 4);
    EXPECT_EQ(codes[1], 3);  // 6, 6, 3
    EXPECT_DOUBLE_EQ(start.seconds, 100.0);
    EXPECT_DOUBLE_EQ(end.seconds, 200.0);
    ASSERT_EQ(ckqsum_scan_epochs(f, &head, &start, &end, &low, &high, &count, &differ, codes, CKQSUM_PRECISION), 0);
    EXPECT_DOUBLE_EQ(low, 1.5);
    EXPECT_DOUBLE_EQ(high, 9.0);
    EXPECT_EQ(ckqsum_seek_point_solution(f, 2, &head), -1);  // one point solution only
    std::fclose(f);
}

TEST(QualityScanTest, DamagedCountsAndForeignRecordsFail)
{
    suite_testing::TempDir dir;
    struct Case {
        int offset;
        std::int32_t value;
    } cases[] = {{88, 0x7FFFFFFF}, {88, 4}, {84, 0x7FFFFFF0}, {84, -1}, {84, 0}};
    for (const Case& c : cases) {
        const std::string path = dir.file("bad.ssk");
        std::FILE* f = std::fopen(path.c_str(), "w+b");
        const long at = writePoint(f, {{0.02, 1.5, 4, 6}, {0.04, 2.5, 4, 6}, {0.01, 9.0, 4, 3}});
        // The record's data starts 4 bytes after its offset. With three epochs written, a 4 stored
        // at 88 asks for one epoch too many, and a 0 stored at 84 puts the first epoch right
        // behind the head, where the antenna record lies.
        std::fseek(f, at + 4 + c.offset, SEEK_SET);
        const unsigned char b[4] = {static_cast<unsigned char>(c.value), static_cast<unsigned char>(c.value >> 8),
                                    static_cast<unsigned char>(c.value >> 16), static_cast<unsigned char>(c.value >> 24)};
        std::fwrite(b, 1, 4, f);
        std::fflush(f);
        SsfPointSolution head{};
        ASSERT_EQ(ckqsum_seek_point_solution(f, 1, &head), 0);
        GpsTime start{}, end{};
        double low = 0, high = 0;
        std::int32_t count = 0, differ = 0;
        std::uint8_t codes[2] = {};
        EXPECT_EQ(ckqsum_scan_epochs(f, &head, &start, &end, &low, &high, &count, &differ, codes, 1), -1)
            << c.offset << " " << c.value;
        std::fclose(f);
    }
}

}  // namespace qualityscan_test
