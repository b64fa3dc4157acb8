// Used tracking of a stored solution.
#include "baseline-engine/crblsum/procseg.h"

#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/util/enginelog.h"

#include <cstdlib>

namespace {

const char PROCSEG_MODULE[] = "PROCSEG";

// The number traced for each kind of failure. Several statements share one value: a record that
// cannot be read and one that cannot be converted both trace 20, so a trace names the step that
// failed, not the exact statement.
enum ProcsegLine : int {
    PROCSEG_LINE_ARGUMENTS = 10,
    PROCSEG_LINE_READ = 20,
    PROCSEG_LINE_TYPE = 30,
    PROCSEG_LINE_ALLOCATE = 40,
    PROCSEG_LINE_FIND = 50,
    PROCSEG_LINE_COUNT = 60,
};

// Traces the failure and hands back -1, so that an int function can return the call itself.
// Functions that return a pointer call it for the trace and then return null.
int procseg_fail(int line)
{
    trace_error(PROCSEG_MODULE, line);
    return -1;
}

// Reads the record at the current position, which must be of the type, into the memory record.
int procseg_read_as(std::FILE* file, std::int16_t type, void* record, std::size_t size)
{
    unsigned char buffer[SSF_MAX_DATA];
    std::int16_t found = 0, length = 0;
    if (ssf_read_record(file, buffer, sizeof buffer, &found, &length) != 0) return procseg_fail(PROCSEG_LINE_READ);
    // Nothing puts the file position back after a type mismatch, so a caller that wants to go on
    // must seek by itself.
    if (found != type) return procseg_fail(PROCSEG_LINE_TYPE);
    if (ssf_record_in(type, buffer, length, record, size) != 0) return procseg_fail(PROCSEG_LINE_READ);
    return 0;
}

// Leaves the entry empty with null pointers, so a second call on it, or a call on an entry that
// was only zeroed by calloc, does no harm. The cleanup of procseg_read_used_spans relies on this.
void procseg_free_sv(UsedTrackingSv* sv)
{
    std::free(sv->starts);
    std::free(sv->ends);
    std::free(sv->kinds);
    sv->starts = sv->ends = nullptr;
    sv->kinds = nullptr;
    sv->count = 0;
}

// Callers check that n fits 16 bits before the call, because count is narrowed here. The entry's
// pointers must be null on entry: with n 0 they stay as they are, and when one of the three
// allocations fails all three are freed and count returns to 0.
bool procseg_allocate_sv(UsedTrackingSv* sv, int n)
{
    sv->count = static_cast<std::int16_t>(n);
    if (n == 0) return true;
    sv->starts = static_cast<GpsTime*>(std::calloc(static_cast<std::size_t>(n), sizeof(GpsTime)));
    sv->ends = static_cast<GpsTime*>(std::calloc(static_cast<std::size_t>(n), sizeof(GpsTime)));
    sv->kinds = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(n), 1));
    if (sv->starts && sv->ends && sv->kinds) return true;
    procseg_free_sv(sv);
    return false;
}

void procseg_time(GpsTime* out, std::uint16_t week, double seconds)
{
    *out = GPS_TIME_ZERO;
    out->week = static_cast<std::int16_t>(week);
    out->seconds = seconds;
}

}  // namespace

void procseg_span_time(const GpsTime* reference, std::uint32_t value, GpsTime* out)
{
    *out = *reference;
    // The top two bits are masked off before scaling. With a reference at 604790.0 seconds, a
    // value of 250 gives 604815.0, past the end of the week, and the normalizing call deals with
    // that.
    out->seconds += static_cast<double>(value & 0x3FFFFFFFu) / 10.0;
    gps_time_normalize(out);
}

// Reads one satellite record and then its spans, which must follow it directly. On failure the
// arrays are already freed, so the caller has only its earlier entries to clean up.
int procseg_read_sv(std::FILE* file, UsedTrackingSv* sv)
{
    if (!file || !sv) return procseg_fail(PROCSEG_LINE_ARGUMENTS);
    *sv = UsedTrackingSv{};
    SsfTrackSv r{};
    if (procseg_read_as(file, SSF_TRACK_SV, &r, sizeof r) != 0) return -1;
    const int n = r.spans[0] + r.spans[1] + r.spans[2];
    // The count is stored in a signed 16-bit field, so a larger sum must be refused before
    // anything is allocated.
    if (n > 32767) return procseg_fail(PROCSEG_LINE_COUNT);
    sv->satellite = static_cast<std::int16_t>(r.satellite);
    if (!procseg_allocate_sv(sv, n)) return procseg_fail(PROCSEG_LINE_ALLOCATE);
    GpsTime reference;
    procseg_time(&reference, r.startWeek, r.startSeconds);
    for (int i = 0; i < n; ++i) {
        SsfTrackSpan span{};
        if (procseg_read_as(file, SSF_TRACK_SPAN, &span, sizeof span) != 0) {
            procseg_free_sv(sv);
            return -1;
        }
        procseg_span_time(&reference, span.start, &sv->starts[i]);
        procseg_span_time(&reference, span.end, &sv->ends[i]);
        // A span's kind comes from its place in the file, since the three tables are stored one
        // after another. With table sizes 2, 1 and 3, spans 0 and 1 are L1, span 2 is L2 and spans
        // 3 to 5 are the third kind.
        sv->kinds[i] = i < r.spans[0] ? PROCSEG_KIND_L1 : i < r.spans[0] + r.spans[1] ? PROCSEG_KIND_L2 : PROCSEG_KIND_OTHER;
    }
    return 0;
}

int procseg_read_tracking(std::FILE* file, UsedTracking* t)
{
    if (!file || !t) return procseg_fail(PROCSEG_LINE_ARGUMENTS);
    SsfTrackHeader h{};
    if (procseg_read_as(file, SSF_TRACK_HEADER, &h, sizeof h) != 0) return -1;
    if (h.svCount > 32767) return procseg_fail(PROCSEG_LINE_COUNT);
    t->kind = 0;
    t->count = 0;
    t->entries = nullptr;
    if (h.svCount == 0) return 0;
    t->entries = static_cast<UsedTrackingSv*>(std::calloc(h.svCount, sizeof(UsedTrackingSv)));
    if (!t->entries) return procseg_fail(PROCSEG_LINE_ALLOCATE);
    for (int i = 0; i < h.svCount; ++i) {
        std::int16_t length = 0;
        // Searching forward skips other records between satellites. The previous procseg_read_sv
        // stopped after its last span, so the same satellite is not found twice.
        int status = ssf_find_record(file, SSF_FORWARD, SSF_TRACK_SV, &length);
        if (status != 0) status = procseg_fail(PROCSEG_LINE_FIND);
        if (status == 0) status = procseg_read_sv(file, &t->entries[i]);
        if (status != 0) {
            // Entry i was freed by procseg_read_sv or never filled, so only the entries before it
            // still own arrays.
            for (int k = 0; k < i; ++k) procseg_free_sv(&t->entries[k]);
            std::free(t->entries);
            t->entries = nullptr;
            return -1;
        }
        // The count grows only as entries are completed.
        t->count = static_cast<std::int16_t>(i + 1);
    }
    return 0;
}

// Gives each record its own entry with a single span, so a satellite with two records has two
// entries. The extra entry at index m carries the kind in its satellite field and runs from the
// earliest start to the latest end.
int procseg_read_used_spans(std::uint8_t kind, int table, int m, std::FILE* file, UsedTracking* t)
{
    // The limit is 32766 because m + 1 entries must still fit the 16-bit count.
    if (!file || !t || m < 0 || m > 32766) return procseg_fail(PROCSEG_LINE_ARGUMENTS);
    const std::uint8_t spanKind = table == 1 ? PROCSEG_KIND_L1 : table == 2 ? PROCSEG_KIND_L2 : PROCSEG_KIND_OTHER;
    t->entries = static_cast<UsedTrackingSv*>(std::calloc(static_cast<std::size_t>(m) + 1, sizeof(UsedTrackingSv)));
    if (!t->entries) return procseg_fail(PROCSEG_LINE_ALLOCATE);
    t->count = static_cast<std::int16_t>(m + 1);
    // The start values are the wrong way round on purpose, so that the first record replaces both.
    GpsTime earliest = GPS_TIME_LATEST, latest = GPS_TIME_ZERO;
    int status = 0;
    for (int i = 0; i < m && status == 0; ++i) {
        SsfUsedSpan r{};
        status = procseg_read_as(file, SSF_USED_SPAN, &r, sizeof r);
        if (status != 0) break;
        UsedTrackingSv& sv = t->entries[i];
        sv.satellite = static_cast<std::int16_t>(r.satellite);
        if (!procseg_allocate_sv(&sv, 1)) {
            status = procseg_fail(PROCSEG_LINE_ALLOCATE);
            break;
        }
        procseg_time(&sv.starts[0], r.startWeek, r.startSeconds);
        procseg_time(&sv.ends[0], r.endWeek, r.endSeconds);
        sv.kinds[0] = spanKind;
        if (gps_time_compare(&sv.starts[0], &earliest) < 0) earliest = sv.starts[0];
        if (gps_time_compare(&sv.ends[0], &latest) > 0) latest = sv.ends[0];
    }
    if (status == 0) {
        UsedTrackingSv& whole = t->entries[m];
        whole.satellite = kind;
        if (procseg_allocate_sv(&whole, 1)) {
            whole.starts[0] = earliest;
            whole.ends[0] = latest;
            whole.kinds[0] = spanKind;
        } else {
            status = procseg_fail(PROCSEG_LINE_ALLOCATE);
        }
    }
    if (status != 0) {
        // Entries that were never reached are still zeroed by calloc, so the loop can cover all m
        // + 1 of them.
        for (int i = 0; i <= m; ++i) procseg_free_sv(&t->entries[i]);
        std::free(t->entries);
        t->entries = nullptr;
        t->count = 0;
    }
    return status;
}

UsedTracking* procseg_get_used_tracking(std::FILE* file, int n, int d, int kinematic, std::uint8_t kind)
{
    if (!file) {
        procseg_fail(PROCSEG_LINE_ARGUMENTS);
        return nullptr;
    }
    const std::int16_t headType = n < 0 ? SSF_SOLUTION_SUMMARY : kinematic ? SSF_POINT_SOLUTION : SSF_SOLUTION;
    const int wanted = n < 0 ? 1 : n;
    // This turns away n equal to 0, as negative values were already mapped to 1.
    if (wanted < 1) return nullptr;
    unsigned char buffer[SSF_MAX_DATA];
    std::int16_t type = 0, length = 0;
    for (int i = 1; i <= wanted; ++i) {
        // The search stops in front of a head and the read below moves past it. Without that read
        // the next forward search would find the same head again.
        if (ssf_find_record(file, i == 1 ? SSF_FROM_START : SSF_FORWARD, headType, &length) != 0) return nullptr;
        if (ssf_read_record(file, buffer, sizeof buffer, &type, &length) != 0) {
            procseg_fail(PROCSEG_LINE_READ);
            return nullptr;
        }
    }
    // Stays 0 for point solutions and summaries, which makes procseg_read_used_spans mark their
    // spans as the third kind.
    int frequency = 0;
    if (headType == SSF_SOLUTION) {
        SsfSolution head{};
        if (ssf_record_in(SSF_SOLUTION, buffer, length, &head, sizeof head) != 0) {
            procseg_fail(PROCSEG_LINE_READ);
            return nullptr;
        }
        frequency = head.frequency;
    }
    int headers = 0, usedSpans = 0;
    long firstUsed = -1;
    bool reached = false;
    // Looks through the records up to the next solution head or the end of the file. The offset is
    // taken before each read, so that the file can be set back to the start of a wanted record.
    for (;;) {
        const long start = std::ftell(file);
        if (ssf_read_record(file, buffer, sizeof buffer, &type, &length) != 0) break;
        if (type == SSF_SOLUTION || type == SSF_POINT_SOLUTION) break;
        if (type == SSF_TRACK_HEADER && ++headers == d) {
            reached = true;
            if (std::fseek(file, start, SEEK_SET) != 0) {
                procseg_fail(PROCSEG_LINE_FIND);
                return nullptr;
            }
            break;
        }
        if (type == SSF_USED_SPAN) {
            // Only the first offset is kept, because procseg_read_used_spans reads the counted
            // records one after another from there. A record of another type between them makes
            // that read fail.
            if (usedSpans == 0) firstUsed = start;
            ++usedSpans;
        }
    }
    if (!reached && usedSpans == 0) return nullptr;
    auto* t = static_cast<UsedTracking*>(std::calloc(1, sizeof(UsedTracking)));
    if (!t) {
        procseg_fail(PROCSEG_LINE_ALLOCATE);
        return nullptr;
    }
    int status = 0;
    if (reached) {
        status = procseg_read_tracking(file, t);
    } else if (usedSpans > 32766) {
        status = procseg_fail(PROCSEG_LINE_COUNT);
    } else if (std::fseek(file, firstUsed, SEEK_SET) != 0) {
        status = procseg_fail(PROCSEG_LINE_FIND);
    } else {
        status = procseg_read_used_spans(kind, frequency, usedSpans, file, t);
    }
    if (status != 0) {
        procseg_free(t);
        return nullptr;
    }
    t->kind = kind;
    return t;
}

// Hands out the arrays of the first matching entry without copying them, so they stay valid only
// until procseg_free. When the satellite is absent the outputs are left untouched and nothing is
// traced.
int procseg_find_sv(const UsedTracking* t, std::int16_t satellite, std::int16_t* count, GpsTime** starts,
                    GpsTime** ends, std::uint8_t** kinds)
{
    if (!t || !count || !starts || !ends || !kinds) return procseg_fail(PROCSEG_LINE_ARGUMENTS);
    for (int i = 0; i < t->count; ++i) {
        const UsedTrackingSv& sv = t->entries[i];
        if (sv.satellite != satellite) continue;
        *count = sv.count;
        *starts = sv.starts;
        *ends = sv.ends;
        *kinds = sv.kinds;
        return 0;
    }
    return -1;
}

void procseg_free(UsedTracking* t)
{
    if (!t) {
        procseg_fail(PROCSEG_LINE_ARGUMENTS);
        return;
    }
    // The entries pointer is tested as well because a failed procseg_read_tracking nulls it while
    // count still holds the number of entries it had completed.
    for (int i = 0; i < t->count && t->entries; ++i) procseg_free_sv(&t->entries[i]);
    std::free(t->entries);
    std::free(t);
}
