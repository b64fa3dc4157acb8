// Tracking span lists of a result file: the tracking records of one station or of both stations
// combined into the spans over which both tracked.
#include "baseline-engine/phase/ph_tq8.h"

#include "baseline-engine/crssf/ssfio.h"
#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Reads the run of tracking records in a result file into one entry per satellite, each with up to
// three span lists, and intersects such lists. ph_tracking_read takes a station record, then its
// satellite records with their spans, and keeps in a Tq9Station the counts still open and the
// entry being filled. For both stations it fills two private lists and hands them to
// ph_tracking_combine, which calls ph_span_lists_combine for each slot that both sides have.
const char* const kTq9Module = "ph_tq9";

constexpr std::int16_t TQ9_OBS_FILE = 230;
constexpr std::int16_t TQ9_TRACK_SV = 231;
constexpr std::int16_t TQ9_TRACK_SPAN = 232;
// Counted as part of the tracking run, so that it does not end the scan, but its content is
// skipped.
constexpr std::int16_t TQ9_RECEIVER = 240;
// The low 30 bits of a span's start or end word hold tenths of a second from the satellite's base
// time; the two bits above them are flags.
constexpr std::uint32_t TQ9_TENTHS = 0x3FFFFFFFu;

// One station being read: its list and what its records still announce.
struct Tq9Station {
    bool taken = false;
    std::uint32_t id = 0;
    char name[20] = {};
    long satellites = 0;    // satellite records still to come
    GpsTime base{};         // of the current satellite
    long spans[3] = {};     // span records still to come per slot
    TrackingSatellite* current = nullptr;
    // The caller's list for selection 1 or 2, otherwise a list that ph_tracking_read frees itself.
    EngineList* list = nullptr;
};

// Keeps what follows the last slash or backslash, cut to 19 characters: data/abc.obs gives
// abc.obs. out must have room for 20 bytes.
void tq9_name(const char* path, char* out)
{
    const char* cut = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            cut = p + 1;
    std::strncpy(out, cut, 19);
    out[19] = '\0';
}

// Turns empty span lists into null slots, since ph_tracking_read creates all three before it knows
// which will get spans. An entry whose slots all become null stays in the list.
void tq9_clear_empty(EngineList* list)
{
    for (auto* t = static_cast<TrackingSatellite*>(list_first(list, sizeof(TrackingSatellite))); t;
         t = static_cast<TrackingSatellite*>(list_next(list, sizeof(TrackingSatellite))))
        for (EngineList*& s : t->spans)
            if (s && list_is_empty(s)) {
                list_destroy(s);
                s = nullptr;
            }
}

}  // namespace

// Intersects two span lists in one pass. Both must be in time order without overlaps of their own,
// and they must be separate lists, because each list keeps its own walk position and the two walks
// alternate. With 0-100 and 150-300 in p and 50-200 in q, the result is 50-100 and 150-200. Spans
// appended before a failure stay in result.
std::int16_t ph_span_lists_combine(EngineList* p, EngineList* q, EngineList* result)
{
    if (!p || !q || !result) {
        trace_error(kTq9Module, __LINE__);
        return -1;
    }
    constexpr std::uint32_t size = sizeof(TrackingSpan);
    auto* a = static_cast<TrackingSpan*>(list_first(p, size));
    auto* b = static_cast<TrackingSpan*>(list_first(q, size));
    while (a && b) {
        // b stays while it reaches beyond a.
        bool keepB = false;
        while (b) {
            TrackingSpan t{};
            if (gps_time_overlap(&a->start, &a->end, &b->start, &b->end, &t.start, &t.end) == 0) {
                // A common edge keeps its clipped mark only when both spans have that edge at the
                // same time and both are clipped there.
                t.clipped_start = (gps_time_compare(&a->start, &b->start) == 0 && a->clipped_start && b->clipped_start);
                t.clipped_end = (gps_time_compare(&a->end, &b->end) == 0 && a->clipped_end && b->clipped_end);
                t.half_cycle = (a->half_cycle || b->half_cycle) ? 1 : 0;
                if (!list_append_copy(result, &t, size)) {
                    log_text(LOG_ERROR, res_string(PH_TEXT_TRACKING_MEMORY));
                    trace_error(kTq9Module, __LINE__);
                    return -1;
                }
            }
            // Equal ends do not count as beyond: b then moves on, and its successor, which ends
            // later, closes the turn of this a.
            if (gps_time_compare(&b->end, &a->end) > 0) {
                keepB = true;
                break;
            }
            b = static_cast<TrackingSpan*>(list_next(q, size));
        }
        if (!keepB && !b)
            break;
        a = static_cast<TrackingSpan*>(list_next(p, size));
    }
    return 0;
}

// Appends one entry for each entry of a that b also has with the same sv1 and sv2. One without a
// partner or without a common span is left out. Entries appended before a failure stay in result.
std::int16_t ph_tracking_combine(EngineList* a, EngineList* b, EngineList* result)
{
    if (!a || !b || !result) {
        trace_error(kTq9Module, __LINE__);
        return -1;
    }
    constexpr std::uint32_t size = sizeof(TrackingSatellite);
    // Walk a by index so that the walk of b does not disturb it.
    std::vector<TrackingSatellite> items;
    for (auto* t = static_cast<TrackingSatellite*>(list_first(a, size)); t;
         t = static_cast<TrackingSatellite*>(list_next(a, size)))
        items.push_back(*t);
    // The copies in items share their span lists with a, so nothing here may destroy x.spans.
    for (const TrackingSatellite& x : items) {
        const TrackingSatellite* y = nullptr;
        for (auto* t = static_cast<TrackingSatellite*>(list_first(b, size)); t && !y;
             t = static_cast<TrackingSatellite*>(list_next(b, size)))
            if (t->sv1 == x.sv1 && t->sv2 == x.sv2)
                y = t;
        if (!y)
            continue;
        TrackingSatellite item{};
        item.sv1 = x.sv1;
        item.sv2 = x.sv2;
        bool any = false;
        for (int slot = 0; slot < 3; ++slot) {
            if (!x.spans[slot] || !y->spans[slot])
                continue;
            item.spans[slot] = list_create();
            if (!item.spans[slot] || ph_span_lists_combine(x.spans[slot], y->spans[slot], item.spans[slot]) != 0) {
                for (EngineList*& s : item.spans)
                    list_destroy(s);
                trace_error(kTq9Module, __LINE__);
                return -1;
            }
            if (list_is_empty(item.spans[slot])) {
                list_destroy(item.spans[slot]);
                item.spans[slot] = nullptr;
            } else {
                any = true;
            }
        }
        // Each slot is null at this point, so there is nothing to release.
        if (!any)
            continue;
        // On success the new span lists belong to the entry in result; until then they must be
        // released here.
        if (!list_append_copy(result, &item, size)) {
            for (EngineList*& s : item.spans)
                list_destroy(s);
            log_text(LOG_ERROR, res_string(PH_TEXT_TRACKING_MEMORY));
            trace_error(kTq9Module, __LINE__);
            return -1;
        }
    }
    return 0;
}

// Reads the first station (selection 1), the second (2) or the common tracking of both (0). Names
// are written only on success, as 20 bytes, and either pointer may be null. A file without the
// requested station is not a failure: nothing is appended and its name comes back empty. On -1 the
// list may already hold entries.
std::int16_t ph_tracking_read(const char* path, std::int16_t selection, char* name1, char* name2, EngineList* list)
{
    if (!path || selection < 0 || selection > 2 || !list) {
        trace_error(kTq9Module, __LINE__);
        return -1;
    }
    std::vector<unsigned char> buffer(SSF_MAX_DATA);
    Tq9Station stations[2];
    std::int16_t status = 0;
    // With selection 1 or 2 a station's list is the caller's own, which must survive the return.
    auto release = [&] {
        for (Tq9Station& s : stations)
            if (s.list && s.list != list)
                ph_tracking_free(s.list);
    };
    // Selection 0 reads into two lists of its own; 1 and 2 read straight into the caller's.
    if (selection == 0) {
        stations[0].list = list_create();
        stations[1].list = list_create();
        if (!stations[0].list || !stations[1].list) {
            log_text(LOG_ERROR, res_string(PH_TEXT_TRACKING_MEMORY));
            trace_error(kTq9Module, __LINE__);
            release();
            return -1;
        }
    }

    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        log_printf(LOG_ERROR, res_string(PH_TEXT_TRACKING_OPEN), path);
        trace_error(kTq9Module, __LINE__);
        release();
        return -1;
    }
    SsfPositionHeader header{};
    if (pfssf_read(file, buffer.data(), SSF_MAX_DATA, SSF_POSITION_HEADER, &header, sizeof header) != 0) {
        std::fclose(file);
        log_printf(LOG_ERROR, res_string(PH_TEXT_TRACKING_HEADER), path);
        trace_error(kTq9Module, __LINE__);
        release();
        return -1;
    }

    int stationCount = 0;
    Tq9Station* active = nullptr;  // the station whose records follow, null for an ignored one
    bool trackingSeen = false;
    for (;;) {
        std::int16_t type = 0, length = 0;
        // Needed to tell the end of the file from a broken record, since ssf_read_record returns
        // -1 for both. Three stray bytes at the end leave this offset three short of the end and
        // count as damage.
        const long at = std::ftell(file);
        if (ssf_read_record(file, buffer.data(), SSF_MAX_DATA, &type, &length) != 0) {
            // The end of the file ends the records; anything else is a damaged file, whose
            // tracking would be silently incomplete.
            std::fseek(file, 0, SEEK_END);
            if (at != std::ftell(file)) {
                log_printf(LOG_ERROR, res_string(PH_TEXT_TRACKING_HEADER), path);
                trace_error(kTq9Module, __LINE__);
                status = -1;
            }
            break;
        }
        const bool tracking = (type >= TQ9_OBS_FILE && type <= TQ9_TRACK_SPAN) || type == TQ9_RECEIVER;
        if (!tracking) {
            // The tracking records are taken as one unbroken run, so the first other record after
            // them ends the scan.
            if (trackingSeen)
                break;
            continue;
        }
        trackingSeen = true;
        if (type == TQ9_OBS_FILE) {
            ++stationCount;
            if (selection == 1 && stationCount > 1)
                break;
            // Cleared first, so that the records of a station that is not wanted are skipped
            // below.
            active = nullptr;
            Tq9Station* target = nullptr;
            if (selection == 1 && stationCount == 1) {
                target = &stations[0];
                target->list = list;
            } else if (selection == 2 && stationCount == 2) {
                target = &stations[1];
                target->list = list;
            } else if (selection == 0 && stationCount <= 2) {
                target = &stations[stationCount - 1];
            } else if (selection == 0) {
                trace_error(kTq9Module, __LINE__);  // a third station
            }
            if (!target)
                continue;
            SsfObsFile rec{};
            if (ssf_record_in(type, buffer.data(), length, &rec, sizeof rec) != 0) {
                status = -1;
                break;
            }
            // The name may fill its field without a terminator, which tq9_name needs to find the
            // end.
            rec.name[sizeof rec.name - 1] = '\0';
            target->taken = true;
            target->id = rec.id;
            tq9_name(rec.name, target->name);
            target->satellites = rec.svCount;
            active = target;
            continue;
        }
        if (!active || type == TQ9_RECEIVER)
            continue;
        if (type == TQ9_TRACK_SV) {
            // A satellite record beyond the announced number ends the whole scan, with the status
            // still 0.
            if (active->satellites == 0)
                break;
            SsfTrackSv rec{};
            if (ssf_record_in(type, buffer.data(), length, &rec, sizeof rec) != 0) {
                status = -1;
                break;
            }
            --active->satellites;
            active->base.week = static_cast<std::int16_t>(rec.startWeek);
            active->base.seconds = rec.startSeconds;
            for (int k = 0; k < 3; ++k)
                active->spans[k] = rec.spans[k];
            TrackingSatellite item{};
            item.sv1 = static_cast<std::uint8_t>(rec.satellite);
            item.sv2 = static_cast<std::uint8_t>(rec.entry);
            bool ok = true;
            for (EngineList*& s : item.spans)
                ok = ok && (s = list_create()) != nullptr;
            active->current = ok ? static_cast<TrackingSatellite*>(list_append_copy(active->list, &item, sizeof item))
                                 : nullptr;
            if (!active->current) {
                for (EngineList*& s : item.spans)
                    list_destroy(s);
                log_text(LOG_ERROR, res_string(PH_TEXT_TRACKING_MEMORY));
                trace_error(kTq9Module, __LINE__);
                status = -1;
                break;
            }
            continue;
        }
        // A span of the current satellite.
        SsfTrackSpan rec{};
        if (ssf_record_in(type, buffer.data(), length, &rec, sizeof rec) != 0) {
            status = -1;
            break;
        }
        // The slot follows from the announced counts, which are used up in slot order: counts 2,
        // 0, 1 send the first two spans to slot 0 and the third to slot 2.
        int slot = -1;
        for (int k = 0; k < 3 && slot < 0; ++k)
            if (active->spans[k] > 0)
                slot = k;
        if (!active->current || slot < 0) {
            trace_error(kTq9Module, __LINE__);  // beyond every announced count
            continue;
        }
        --active->spans[slot];
        TrackingSpan t{};
        t.start = active->base;
        t.end = active->base;
        // A start word of 0x80003039 holds 0x3039 = 12345 tenths: the span starts 1234.5 s after
        // the base, with clipped_start set.
        gps_time_add(&t.start, (rec.start & TQ9_TENTHS) / 10.0);
        gps_time_add(&t.end, (rec.end & TQ9_TENTHS) / 10.0);
        t.clipped_start = (rec.start & 0x80000000u) ? 1 : 0;
        t.clipped_end = (rec.end & 0x80000000u) ? 1 : 0;
        t.half_cycle = ((rec.start | rec.end) & 0x40000000u) ? 1 : 0;
        if (!list_append_copy(active->current->spans[slot], &t, sizeof t)) {
            log_text(LOG_ERROR, res_string(PH_TEXT_TRACKING_MEMORY));
            trace_error(kTq9Module, __LINE__);
            status = -1;
            break;
        }
    }
    std::fclose(file);

    if (status == 0 && selection == 0) {
        // The combined entries get span lists of their own, so the station lists can be freed
        // below.
        if (ph_tracking_combine(stations[0].list, stations[1].list, list) != 0) {
            trace_error(kTq9Module, __LINE__);
            status = -1;
        } else {
            if (name1)
                std::memcpy(name1, stations[0].name, sizeof stations[0].name);
            if (name2)
                std::memcpy(name2, stations[1].name, sizeof stations[1].name);
        }
    } else if (status == 0 && selection == 1) {
        if (name1)
            std::memcpy(name1, stations[0].name, sizeof stations[0].name);
    } else if (status == 0 && selection == 2) {
        // The single name goes to whichever output is given, name1 first.
        char* out = name1 ? name1 : name2;
        if (out)
            std::memcpy(out, stations[1].name, sizeof stations[1].name);
    }
    release();
    // Runs after a failure too, so that the caller finds null and not an empty list in a slot
    // either way.
    tq9_clear_empty(list);
    if (status != 0)
        trace_error(kTq9Module, __LINE__);
    return status;
}
