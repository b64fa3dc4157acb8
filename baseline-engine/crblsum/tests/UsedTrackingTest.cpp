// Used tracking read back from result files written by the record writers.
#include "baseline-engine/crblsum/procseg.h"
#include "baseline-engine/crssf/ssfio.h"
#include "baseline-engine/phase/ssf.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace usedtracking_test {

// Scratch buffer shared by all the record writers below; its content matters only during a single
// write call.
unsigned char image[SSF_MAX_DATA];

// Starts a new solution in the file; the records written after it belong to that solution until
// the next head. ASSERT_EQ needs a void function and leaves only this helper, not the test that
// called it.
void writeHead(std::FILE* f, std::int16_t combination)
{
    SsfSolution head{};
    solssf_fill_solution("FERRIX 2.00", 1, 1000, 0.0, 1000, 3600.0, combination, 4, 5, 1, 2, 3, &head);
    ASSERT_EQ(solssf_write(f, image, sizeof image, SSF_SOLUTION, &head, sizeof head), 0);
}

// One satellite with spans of the three tables; span i runs from i * 10 s to i * 10 + 5 s.
void writeSv(std::FILE* f, std::uint16_t sv, std::uint16_t n1, std::uint16_t n2, std::uint16_t n3, double refSeconds)
{
    GpsTime ref{1000, {}, refSeconds}, last{1000, {}, refSeconds + 100};
    SsfTrackSv r{};
    // The three counts alone tell the reader which table a span belongs to, as the spans follow in
    // one run. With counts 2, 1 and 0, spans 0 and 1 are of the first table and span 2 is of the
    // second.
    trackssf_fill_track_sv(0, sv, &ref, &last, n1, n2, n3, &r);
    ASSERT_EQ(trackssf_write(f, image, sizeof image, SSF_TRACK_SV, &r, sizeof r), 0);
    for (int i = 0; i < n1 + n2 + n3; ++i) {
        GpsTime s = ref, e = ref;
        s.seconds += i * 10;
        e.seconds += i * 10 + 5;
        SsfTrackSpan span{};
        trackssf_pack_span(&ref, &s, &e, i == 0, 0, 0, &span);
        ASSERT_EQ(trackssf_write(f, image, sizeof image, SSF_TRACK_SPAN, &span, sizeof span), 0);
    }
}

// svs has to equal the number of writeSv calls that follow.
void writeTrackHeader(std::FILE* f, std::uint16_t svs)
{
    GpsTime s{1000, {}, 0.0}, e{1000, {}, 3600.0};
    SsfTrackHeader h{};
    trackssf_fill_track_header(1, 2, &s, &e, svs, &h);
    ASSERT_EQ(trackssf_write(f, image, sizeof image, SSF_TRACK_HEADER, &h, sizeof h), 0);
}

TEST(UsedTracking, TheTrackingBehindTheNthSolution)
{
    suite_testing::TempDir dir;
    // Opened for update, so the reader works on the same stream the records were written to.
    std::FILE* f = std::fopen(dir.file("t.ssf").c_str(), "w+b");
    writeHead(f, 1);
    writeTrackHeader(f, 1);
    writeSv(f, 7, 1, 0, 0, 100.0);
    writeHead(f, 1);
    writeTrackHeader(f, 2);
    writeSv(f, 12, 2, 1, 0, 200.0);
    writeSv(f, 30, 0, 0, 1, 604798.0);

    // The file has two solutions, so asking for the third finds nothing.
    EXPECT_EQ(procseg_get_used_tracking(f, 3, 1, 0, 0), nullptr);
    EXPECT_EQ(procseg_get_used_tracking(f, 2, 2, 0, 0), nullptr);  // one tracking only
    EXPECT_EQ(procseg_get_used_tracking(f, 1, 1, 1, 0), nullptr);  // no point solutions
    UsedTracking* t = procseg_get_used_tracking(f, 2, 1, 0, 0);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->count, 2);
    std::int16_t n = 0;
    GpsTime *starts = nullptr, *ends = nullptr;
    std::uint8_t* kinds = nullptr;
    // The arrays handed back are not freed here; procseg_free(t) is the one release, so they must
    // not be used after it.
    ASSERT_EQ(procseg_find_sv(t, 12, &n, &starts, &ends, &kinds), 0);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(kinds[0], PROCSEG_KIND_L1);
    EXPECT_EQ(kinds[1], PROCSEG_KIND_L1);
    EXPECT_EQ(kinds[2], PROCSEG_KIND_L2);
    EXPECT_DOUBLE_EQ(starts[0].seconds, 200.0);  // its start flag (bit 31) does not change the time
    EXPECT_DOUBLE_EQ(starts[2].seconds, 220.0);
    EXPECT_DOUBLE_EQ(ends[2].seconds, 225.0);
    ASSERT_EQ(procseg_find_sv(t, 30, &n, &starts, &ends, &kinds), 0);
    EXPECT_EQ(starts[0].week, 1000);
    EXPECT_EQ(ends[0].week, 1001);  // 604803 s wraps into the next week
    EXPECT_DOUBLE_EQ(ends[0].seconds, 3.0);
    EXPECT_EQ(kinds[0], PROCSEG_KIND_OTHER);
    // A satellite that is not found must leave the caller's count as it was.
    std::int16_t untouched = 99;
    EXPECT_EQ(procseg_find_sv(t, 5, &untouched, &starts, &ends, &kinds), -1);
    EXPECT_EQ(untouched, 99);
    procseg_free(t);
    // The last argument comes back as the kind of the result.
    t = procseg_get_used_tracking(f, 1, 1, 0, 4);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind, 4);
    EXPECT_EQ(t->entries[0].satellite, 7);
    procseg_free(t);
    std::fclose(f);

    GpsTime ref{1000, {}, 604000.0}, out{};
    // The top bit is a flag and drops out. The remaining 36000 counts tenths of a second, 3600 s,
    // and 604000 + 3600 - 604800 gives 2800 s in the next week.
    procseg_span_time(&ref, 36000 | 0x80000000u, &out);
    EXPECT_EQ(out.week, 1001);
    EXPECT_DOUBLE_EQ(out.seconds, 2800.0);
}

// These records carry a single span for a satellite. The reader adds a last entry with satellite 0
// from the earliest start, 100 s, to the latest end, 1200 s; the two come from different
// satellites.
TEST(UsedTracking, OlderUsedSpansGiveAnEntryMoreForTheWholeSpan)
{
    suite_testing::TempDir dir;
    std::FILE* f = std::fopen(dir.file("u.ssf").c_str(), "w+b");
    writeHead(f, 2);
    const struct {
        std::uint16_t sv;
        double start, end;
    } spans[] = {{3, 500.0, 900.0}, {9, 100.0, 800.0}, {17, 400.0, 1200.0}};
    for (const auto& s : spans) {
        GpsTime a{1000, {}, s.start}, b{1000, {}, s.end};
        SsfUsedSpan r{};
        trackssf_fill_used_span(s.sv, &a, &b, &r);
        ASSERT_EQ(trackssf_write(f, image, sizeof image, SSF_USED_SPAN, &r, sizeof r), 0);
    }
    UsedTracking* t = procseg_get_used_tracking(f, 1, 1, 0, 0);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->count, 4);
    EXPECT_EQ(t->entries[3].satellite, 0);
    EXPECT_DOUBLE_EQ(t->entries[3].starts[0].seconds, 100.0);
    EXPECT_DOUBLE_EQ(t->entries[3].ends[0].seconds, 1200.0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t->entries[i].kinds[0], PROCSEG_KIND_L2) << i;  // L2 solution
    procseg_free(t);

    // The third used span says it holds 3 bytes: the read fails part-way and leaves nothing
    // behind.
    std::fflush(f);
    // The last record begins 30 bytes before the end of the file, and its length field lies 2
    // bytes into it.
    std::fseek(f, -30 + 2, SEEK_END);
    const unsigned char length[2] = {5, 0};
    std::fwrite(length, 1, sizeof length, f);
    // A stream in update mode needs a flush or a seek between writing and reading.
    std::fflush(f);
    EXPECT_EQ(procseg_get_used_tracking(f, 1, 1, 0, 0), nullptr);
    std::fclose(f);
}

}  // namespace usedtracking_test
