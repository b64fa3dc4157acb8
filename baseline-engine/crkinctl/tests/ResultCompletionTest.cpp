// Event records and the index appended to a kinematic result file.
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crkinctl/kinssf.h"
#include "baseline-engine/crssf/ssfindex.h"
#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/crstcntl/tests/StaticFixture.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbset.h"
#include "baseline-engine/mcdb/mcdbssf.h"
#include "baseline-engine/phase/ssf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kinematic_test {

using static_test::At;

// Names the result file; the tests take the next number, 4712, for a file that does not exist.
constexpr std::uint32_t kNumber = 4711;

class ResultCompletion : public static_test::StaticTest {
protected:
    void SetUp() override
    {
        StaticTest::SetUp();
        default_to_current_controls();
        // File 2 holds the segments whose marks become events; the tests add those themselves.
        AddFile(2, 1);
        WriteResultFile();
    }
    // A solution head, a point solution head and one epoch record.
    void WriteResultFile()
    {
        std::FILE* f = mcdbssf_open(nullptr, kNumber, nullptr, "w+b");
        ASSERT_NE(f, nullptr);
        SsfSolution solution{};
        Write(f, SSF_SOLUTION, &solution, sizeof solution);
        SsfPointSolution head{};
        head.version = static_cast<std::uint16_t>(ssftrans_current_version(SSF_POINT_SOLUTION));
        // Has to agree with the single epoch record written below, and is checked again after
        // events have been added.
        head.epochCount = 1;
        Write(f, SSF_POINT_SOLUTION, &head, sizeof head);
        SsfKinematicEpoch epoch{};
        epoch.version = ssftrans_current_version(208);
        Write(f, 208, &epoch, sizeof epoch);
        // The file must be closed before the tests open it again by its number.
        std::fclose(f);
    }
    // Turns the record from its memory form into the form used in the file, then writes that
    // image. The length comes from the conversion and can differ from the size in memory; the
    // image must fit in 1024 bytes.
    static void Write(std::FILE* f, std::int16_t type, const void* record, std::size_t size)
    {
        unsigned char image[1024];
        int length = 0;
        ASSERT_EQ(ssf_record_out(type, record, size, image, sizeof image, &length), 0);
        ASSERT_EQ(ssf_write_record(f, image, type, static_cast<std::int16_t>(length)), 0);
    }
    void Mark(std::int32_t segment, std::int16_t value, double seconds)
    {
        McdbRecordSet* set = mcdbseg_open(2, MCDB_WRITE);
        ASSERT_NE(set, nullptr);
        McdbNode* node = mcdbseg_find_by_key(set, segment);
        ASSERT_NE(node, nullptr);
        // The three values follow each other, so 10 is stored as 10, 11 and 12 and each can be
        // recognised in its own field of the event. Further marks on the same segment add to the
        // earlier ones.
        McdbTagged mark{{value, static_cast<std::int16_t>(value + 1), static_cast<std::int16_t>(value + 2)}, At(seconds)};
        ASSERT_EQ(mcdbseg_set_field(node, 20, &mark), 0);
        mcdbseg_close(set);
    }
    std::string Bytes() const
    {
        char path[300];
        mcdbssf_path(nullptr, kNumber, nullptr, path, sizeof path);
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Every record of the file: type, position and memory image of events and point heads.
    struct Record {
        std::int16_t type;
        long at;
        std::int16_t length;
        SsfEventEpoch event;
        SsfPointSolution head;
    };
    std::vector<Record> Records() const
    {
        std::FILE* f = mcdbssf_open(nullptr, kNumber, nullptr, "rb");
        std::vector<Record> out;
        unsigned char image[1024];
        for (;;) {
            Record r{};
            // The position is taken before the read, which moves it on to the next record.
            r.at = std::ftell(f);
            // The first read that fails ends the loop, normally at the end of the file. Records
            // that are neither events nor point heads are listed too, with both images left at
            // zero.
            if (ssf_read_record(f, image, sizeof image, &r.type, &r.length) != 0) break;
            if (r.type == SSF_EVENT_EPOCH) ssf_record_in(r.type, image, r.length, &r.event, sizeof r.event);
            if (r.type == SSF_POINT_SOLUTION) ssf_record_in(r.type, image, r.length, &r.head, sizeof r.head);
            out.push_back(r);
        }
        std::fclose(f);
        return out;
    }
};

TEST_F(ResultCompletion, EventsInTheSpanEndsIncludedAndTheHeadCounted)
{
    const std::int32_t first = AddSegment(2, "ROVR", 0, 1000, 2);
    const std::int32_t later = AddSegment(2, "ROVR", 2000, 3000, 2);
    Mark(first, 10, 100.0);
    Mark(first, 20, 50.0);     // before the span
    Mark(first, 30, 500.0);    // at its end
    Mark(first, 40, 500.001);  // a millisecond after it
    Mark(later, 50, 2500.0);   // an occupation after the span: not read
    // An adjustment of 250000 moves the event times by 0.25 s. The mark at 500 is still taken,
    // although it is written as 500.25, so the span is compared with the time before the
    // adjustment.
    current_controls()->TimeAdjustment = 250000;
    const GpsTime start = At(100), end = At(500);
    ASSERT_EQ(kinssf_add_events(kNumber, 2, &start, &end), 0);
    const auto records = Records();
    // The three records written by the fixture and the two events for the marks at 100 and 500.
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[1].type, SSF_POINT_SOLUTION);
    EXPECT_EQ(records[3].type, SSF_EVENT_EPOCH);
    // The unary plus gives gtest a value of its own to refer to, not the member of the record
    // itself.
    EXPECT_EQ(+records[3].length, 93);
    EXPECT_EQ(+records[3].event.version, 4);
    EXPECT_DOUBLE_EQ(+records[3].event.seconds, 100.25);
    EXPECT_EQ(+records[3].event.mark91, 10);
    EXPECT_EQ(+records[3].event.mark2, 11);
    EXPECT_EQ(+records[3].event.mark4, 12);
    EXPECT_DOUBLE_EQ(+records[4].event.seconds, 500.25);
    const SsfPointSolution& head = records[1].head;
    EXPECT_EQ(+head.eventCount, 2u);
    EXPECT_EQ(+head.epochCount, 1u);
    // From the end of the head record to the first event.
    EXPECT_EQ(records[1].at + records[1].length + 6 + static_cast<long>(head.eventDistance), records[3].at);
}

TEST_F(ResultCompletion, NoEventsLeaveTheFileAsItWas)
{
    const std::int32_t first = AddSegment(2, "ROVR", 0, 1000, 2);
    // The occupation overlaps the span, but its only mark, at 900, lies after the end at 500. That
    // is a success with nothing to write, and even the head must keep its bytes.
    Mark(first, 10, 900.0);
    const std::string before = Bytes();
    const GpsTime start = At(100), end = At(500);
    ASSERT_EQ(kinssf_add_events(kNumber, 2, &start, &end), 0);
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(kinssf_add_events(kNumber + 1, 2, &start, &end), -1);  // no such file
}

TEST_F(ResultCompletion, IndexOfSolutionHeadsAndPointSolutions)
{
    ASSERT_EQ(kinssf_index(kNumber), 0);
    std::FILE* f = mcdbssf_open(nullptr, kNumber, nullptr, "rb");
    ASSERT_NE(f, nullptr);
    SsfIndex index{};
    ASSERT_EQ(ssfindex_read(f, &index), 0);
    std::int32_t offset = -1;
    // The third argument counts from 1 within the type. The solution head is the first record
    // written, hence offset 0, and the point solution must come somewhere after it.
    EXPECT_EQ(ssfindex_lookup(&index, SSF_SOLUTION, 1, &offset), 0);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(ssfindex_lookup(&index, SSF_POINT_SOLUTION, 1, &offset), 0);
    EXPECT_GT(offset, 0);
    ssfindex_free(&index);
    std::fclose(f);
    EXPECT_EQ(kinssf_index(kNumber + 1), -1);
}

}  // namespace kinematic_test
