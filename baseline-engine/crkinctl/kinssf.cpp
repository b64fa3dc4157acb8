// Event records and the record index of a kinematic result file.
#include "baseline-engine/crkinctl/kinssf.h"

#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crssf/ssfindex.h"
#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/estimator/diskutil.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbset.h"
#include "baseline-engine/mcdb/mcdbssf.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/util/enginelog.h"

#include <cstdio>
#include <cstdlib>

namespace kinssf_impl {

// Completes a stored kinematic result file in place, first with event records and separately with
// an index over its solution records. Each function opens the file by solution number for reading
// and writing, and they share no state but the file itself. Adding events remembers where the
// point solution head lies and how long it is, walks the rover's occupations, appends a record for
// each mark inside the span, and then overwrites the head with the distance and count of those
// records. A small owner object closes whatever was opened on each return path.
const char* const kModule = "KINSSF";
constexpr std::int16_t kEventVersion = 4;
constexpr int kRecordBytes = 1024;
constexpr int kFraming = 6;  // type and length before the data, the back link after

// Within [start, end], ends included, to the exact instant.
bool within(const GpsTime& t, const GpsTime& start, const GpsTime& end)
{
    return gps_time_diff(&t, &start) >= 0 && gps_time_diff(&end, &t) >= 0;
}

// Both members start as null, so a return between the two opens releases just what is held by
// then. The early failure returns depend on this.
struct Closer {
    std::FILE* file = nullptr;
    McdbRecordSet* set = nullptr;
    ~Closer()
    {
        if (set) mcdbseg_close(set);
        if (file) std::fclose(file);
    }
};

}  // namespace kinssf_impl

int kinssf_add_events(std::uint32_t solutionNumber, std::uint32_t roverFile, const GpsTime* start, const GpsTime* end)
{
    using namespace kinssf_impl;
    if (!start || !end) return trace_error(kModule, __LINE__), -1;
    Closer open;
    open.file = mcdbssf_open(nullptr, static_cast<std::int32_t>(solutionNumber), nullptr, "r+b");
    if (!open.file) return trace_error(kModule, __LINE__), -1;
    std::FILE* f = open.file;
    std::int16_t length = 0, type = 0;
    if (ssf_find_record(f, 2, SSF_POINT_SOLUTION, &length) != 0) return trace_error(kModule, __LINE__), -1;
    const long headAt = std::ftell(f);
    unsigned char image[kRecordBytes];
    SsfPointSolution head{};
    if (headAt < 0 || ssf_read_record(f, image, sizeof image, &type, &length) != 0 ||
        ssf_record_in(SSF_POINT_SOLUTION, image, length, &head, sizeof head) != 0)
        return trace_error(kModule, __LINE__), -1;
    const std::int16_t headLength = length;

    open.set = mcdbseg_open(static_cast<std::int32_t>(roverFile), MCDB_READ);
    if (!open.set) return trace_error(kModule, __LINE__), -1;
    const double adjustment = current_controls()->TimeAdjustment * 1e-6;
    std::uint32_t added = 0;
    long firstAt = 0;
    for (McdbNode* node = mcdbseg_find_at_time(open.set, start); node; node = mcdbseg_move(open.set, MCDB_NEXT)) {
        GpsTime s{}, e{}, is{}, ie{};
        if (mcdbseg_get_field(node, 7, &s) != 0 || mcdbseg_get_field(node, 8, &e) != 0)
            return trace_error(kModule, __LINE__), -1;
        // Relies on the occupations coming in time order: the first one without overlap ends the
        // walk. Otherwise is and ie receive the part shared by occupation and span, and a mark has
        // to lie in that part.
        if (gps_time_overlap(&s, &e, start, end, &is, &ie) != 0) break;
        McdbTagged mark{};
        // Field 15 yields the first mark and field 16, asked repeatedly, the following ones until
        // the call fails. The continue below still runs the loop step, so a skipped mark also
        // moves on to field 16.
        for (int field = 15; mcdbseg_get_field(node, field, &mark) == 0; field = 16) {
            if (!within(mark.time, is, ie)) continue;
            SsfEventEpoch event{};
            event.version = kEventVersion;
            event.mark2 = mark.values[1];
            event.mark4 = mark.values[2];
            // Only the stored time is shifted; the span test above uses the mark as recorded. A
            // TimeAdjustment of 250000 adds 0.25 s.
            event.seconds = mark.time.seconds + adjustment;
            event.mark91 = mark.values[0];
            unsigned char out[kRecordBytes];
            int outLength = 0;
            if (ssf_record_out(SSF_EVENT_EPOCH, &event, sizeof event, out, sizeof out, &outLength) != 0)
                return trace_error(kModule, __LINE__), -1;
            // The end of the file just before the first append is where the first event record
            // will start. The old position is restored after measuring it.
            if (added == 0) {
                const long here = std::ftell(f);
                if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return trace_error(kModule, __LINE__), -1;
                firstAt = std::ftell(f);
                if (std::fseek(f, here, SEEK_SET) != 0) return trace_error(kModule, __LINE__), -1;
            }
            if (ssf_append_record(f, out, SSF_EVENT_EPOCH, static_cast<std::int16_t>(outLength)) != 0)
                return trace_error(kModule, __LINE__), -1;
            ++added;
        }
    }
    if (added == 0) return 0;
    // Counted from the first byte after the head record. With the head at 1000, 200 data bytes and
    // 6 of framing, it ends at 1206; a first event at 5000 gives 3794.
    head.eventDistance = static_cast<std::int32_t>(firstAt - (headAt + headLength + kFraming));
    head.eventCount = added;
    int outLength = 0;
    // The head is overwritten where it stands, so a different length would run into the next
    // record or break the framing.
    if (ssf_record_out(SSF_POINT_SOLUTION, &head, sizeof head, image, sizeof image, &outLength) != 0 ||
        outLength != headLength)
        return trace_error(kModule, __LINE__), -1;
    if (std::fseek(f, headAt, SEEK_SET) != 0 ||
        ssf_write_record(f, image, SSF_POINT_SOLUTION, static_cast<std::int16_t>(outLength)) != 0)
        return trace_error(kModule, __LINE__), -1;
    return 0;
}

int kinssf_index(std::uint32_t solutionNumber)
{
    using namespace kinssf_impl;
    Closer open;
    open.file = mcdbssf_open(nullptr, static_cast<std::int32_t>(solutionNumber), nullptr, "r+b");
    if (!open.file) return trace_error(kModule, __LINE__), -1;
    const std::int16_t types[2] = {SSF_SOLUTION, SSF_POINT_SOLUTION};
    SsfIndex* index = ssfindex_build(open.file, types, 2);
    if (!index) return trace_error(kModule, __LINE__), -1;
    // The result is checked after the index is released, so a failed append does not leak it.
    const int rc = ssfindex_append(open.file, index);
    ssfindex_free(index);
    std::free(index);
    if (rc != 0) return trace_error(kModule, __LINE__), -1;
    return 0;
}
