#include "baseline-engine/interface/ferrixres.h"

#include "baseline-engine/crblsum/procseg.h"
#include "baseline-engine/crblsum/ssfdtl.h"
#include "baseline-engine/crssf/ssfindex.h"
#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/phase/ph_tq8.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"

#include <cfloat>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* FERRIXRES_MODULE = "FERRIXRES";
// The smallest framed record: header, one data byte, trailer.
constexpr long FRES_MIN_FRAME = 7;

enum FresLine : int {
    FRES_LINE_ARGUMENTS = 101,
    FRES_LINE_OPEN = 102,
    FRES_LINE_INDEX = 103,
    FRES_LINE_MEMORY = 104,
    FRES_LINE_SEEK = 105,
    FRES_LINE_READ = 106,
    FRES_LINE_TYPE = 107,
    FRES_LINE_COUNT = 108,
    FRES_LINE_DETAIL = 109,
    FRES_LINE_SIZE = 110,
};

int fres_fail(int line)
{
    trace_error(FERRIXRES_MODULE, line);
    return -1;
}

// Bytes of the file behind the current position; -1 when they cannot be had.
long fres_bytes_left(std::FILE* f)
{
    const long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(f);
    if (std::fseek(f, here, SEEK_SET) != 0 || end < here) return -1;
    return end - here;
}

// Reads the next record, which must be of the type, into its memory form.
int fres_read_typed(std::FILE* f, std::int16_t wanted, void* record, std::size_t size)
{
    unsigned char image[SSF_MAX_DATA];
    std::int16_t type = 0, length = 0;
    if (ssf_read_record(f, image, sizeof image, &type, &length) != 0) return fres_fail(FRES_LINE_READ);
    if (type != wanted) return fres_fail(FRES_LINE_TYPE);
    if (ssf_record_in(type, image, length, record, size) != 0) return fres_fail(FRES_LINE_READ);
    return 0;
}

// Positions the file at the start of the n-th record (from 1) of the type counted from the start.
int fres_seek_nth(std::FILE* f, std::int16_t type, int n)
{
    if (n < 1) return -1;
    std::int16_t length = 0;
    for (int i = 1; i <= n; ++i) {
        if (ssf_find_record(f, i == 1 ? SSF_FROM_START : SSF_FORWARD, type, &length) != 0) return -1;
        if (i < n && std::fseek(f, 4 + length + 2, SEEK_CUR) != 0) return -1;
    }
    return 0;
}

void fres_copy_text(char* to, std::size_t size, const char* from, std::size_t limit)
{
    std::size_t k = 0;
    while (k + 1 < size && k < limit && from[k]) {
        to[k] = from[k];
        ++k;
    }
    to[k] = 0;
}

void fres_mirror_covariance(const float c[6], double out[9])
{
    // xx, xy, yy, xz, yz, zz
    out[0] = c[0];
    out[1] = out[3] = c[1];
    out[4] = c[2];
    out[2] = out[6] = c[3];
    out[5] = out[7] = c[4];
    out[8] = c[5];
}

std::int32_t fres_event_solution_type(int code)
{
    static constexpr std::int32_t MAP[] = {1, 1, 0, 2, 3, 0, 0, 4};
    return code >= 1 && code <= 8 ? MAP[code - 1] : 0;
}

void fres_free_sets(FerrixSsfEvents* events)
{
    if (!events) return;
    if (events->sets)
        for (int i = 0; i < events->count; ++i) std::free(events->sets[i].events);
    std::free(events->sets);
    std::free(events);
}

// The name of the n-th observation file record from the start; the stream is left after it.
int fres_obs_file_name(std::FILE* f, int n, char* name, std::size_t size)
{
    if (fres_seek_nth(f, SSF_OBS_FILE, n) != 0) return -1;
    SsfObsFile file{};
    if (fres_read_typed(f, SSF_OBS_FILE, &file, sizeof file) != 0) return -1;
    fres_copy_text(name, size, file.name, sizeof file.name);
    return 0;
}

int fres_read_set(std::FILE* f, long headerAt, FerrixSsfEventSet* set)
{
    if (std::fseek(f, headerAt, SEEK_SET) != 0) return fres_fail(FRES_LINE_SEEK);
    SsfPointSolution head{};
    if (fres_read_typed(f, SSF_POINT_SOLUTION, &head, sizeof head) != 0) return -1;
    const long after = std::ftell(f);
    fres_copy_text(set->station, sizeof set->station, head.name, 20);
    fres_obs_file_name(f, 1, set->file1, sizeof set->file1);
    fres_obs_file_name(f, 2, set->file2, sizeof set->file2);
    if (std::fseek(f, after, SEEK_SET) != 0) return fres_fail(FRES_LINE_SEEK);
    std::memcpy(set->reference, head.mark, sizeof set->reference);
    if (head.eventCount == 0) return 0;
    const long left = fres_bytes_left(f);
    if (head.eventDistance < 0 || left < 0 || head.eventDistance > left) return fres_fail(FRES_LINE_COUNT);
    if (static_cast<long>(head.eventCount) > (left - head.eventDistance) / FRES_MIN_FRAME)
        return fres_fail(FRES_LINE_COUNT);
    set->events = static_cast<FerrixSsfEvent*>(std::calloc(head.eventCount, sizeof(FerrixSsfEvent)));
    if (!set->events) return fres_fail(FRES_LINE_MEMORY);
    if (std::fseek(f, head.eventDistance, SEEK_CUR) != 0) return fres_fail(FRES_LINE_SEEK);
    std::int16_t week = static_cast<std::int16_t>(head.startWeek);
    double previous = 0.0;
    for (std::uint32_t i = 0; i < head.eventCount; ++i) {
        SsfEventEpoch e{};
        if (fres_read_typed(f, SSF_EVENT_EPOCH, &e, sizeof e) != 0) return -1;
        if (i > 0 && e.seconds < previous) ++week;
        previous = e.seconds;
        FerrixSsfEvent& out = set->events[i];
        out.number = e.mark2;
        out.mark = e.mark4;
        out.kind = e.mark91;
        out.time.week = week;
        out.time.seconds = e.seconds;
        out.value32 = e.value14;
        out.value36 = e.value16;
        std::memcpy(out.vector, e.values, sizeof out.vector);
        out.values[0] = e.values[3];
        out.values[1] = e.values[4];
        fres_mirror_covariance(e.covariance, out.covariance);
        out.solutionType = fres_event_solution_type(e.codes[0]);
        out.frequency = e.codes[1] >= 1 && e.codes[1] <= 6 ? e.codes[1] : 0;
        set->count = static_cast<std::int32_t>(i + 1);
    }
    return 0;
}

// The last stage's code, the stage count minus 1 and the last stage of kind 6.
void fres_stage_figures(const SolutionDetail* d, std::uint16_t* code, std::int32_t* last, std::int32_t* kind6)
{
    const int n = d->stage_count < 0 ? 0 : d->stage_count > SSFDTL_STAGES ? SSFDTL_STAGES : d->stage_count;
    *code = 0;
    *last = n - 1;
    *kind6 = -1;
    if (n > 0) {
        const DetailStageRow& r = d->stages[n - 1];
        *code = static_cast<std::uint16_t>(r.kind | (r.combination << 8));
    }
    for (int i = 0; i < n; ++i)
        if (d->stages[i].kind == 6) *kind6 = i;
}

const std::int16_t FRES_RESIDUAL_STOP[3] = {SSF_SOLUTION, SSF_POINT_SOLUTION, SSF_RESIDUAL};

}  // namespace

FerrixSsfEvents* ferrix_GetSSFEvents(const char* path)
{
    if (!path) {
        fres_fail(FRES_LINE_ARGUMENTS);
        return nullptr;
    }
    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        fres_fail(FRES_LINE_OPEN);
        return nullptr;
    }
    const std::int16_t types[1] = {SSF_POINT_SOLUTION};
    SsfIndex* index = ssfindex_build(f, types, 1);
    FerrixSsfEvents* events = nullptr;
    bool ok = true;
    if (index && index->count > 0 && index->entries[0].type == SSF_POINT_SOLUTION && index->entries[0].count > 0) {
        const SsfIndexEntry& entry = index->entries[0];
        events = static_cast<FerrixSsfEvents*>(std::calloc(1, sizeof(FerrixSsfEvents)));
        if (events) events->sets = static_cast<FerrixSsfEventSet*>(std::calloc(entry.count, sizeof(FerrixSsfEventSet)));
        if (!events || !events->sets) {
            ok = false;
            fres_fail(FRES_LINE_MEMORY);
        } else {
            events->count = entry.count;
            fres_copy_text(events->path, sizeof events->path, path, 255);
            for (int i = 0; ok && i < entry.count; ++i) ok = fres_read_set(f, entry.offsets[i], &events->sets[i]) == 0;
        }
    }
    if (index) {
        ssfindex_free(index);
        std::free(index);
    }
    std::fclose(f);
    bool any = false;
    if (ok && events)
        for (int i = 0; i < events->count; ++i) any = any || events->sets[i].count > 0;
    if (!ok || !any) {
        fres_free_sets(events);
        return nullptr;
    }
    return events;
}

void ferrix_FreeSSFEvents(FerrixSsfEvents* events)
{
    if (!events) {
        fres_fail(FRES_LINE_ARGUMENTS);
        return;
    }
    fres_free_sets(events);
}

int ferrix_GetSolutionOccupationInfo(const char* path, int n, int kind, char* name1, char* name2, double* position1,
                                     double* position2)
{
    if (name1) std::memset(name1, 0, 21);
    if (name2) std::memset(name2, 0, 21);
    if (position1) std::memset(position1, 0, 24);
    if (position2) std::memset(position2, 0, 24);
    if (!path) return fres_fail(FRES_LINE_ARGUMENTS);
    SolutionDetail* d = ssfdtl_read(path, n, kind ? 0 : 1);
    if (!d || !d->vectors) {
        ssfdtl_free(d);
        return fres_fail(FRES_LINE_DETAIL);
    }
    const DetailVector& v = d->vectors[0];
    if (name1) fres_copy_text(name1, 21, v.from_name, 20);
    if (name2) {
        if (kind) {
            fres_copy_text(name2, 21, v.to_name, 20);
        } else {
            char file[256];
            if (ssfdtl_data_file_name(path, 2, file, sizeof file) == 0) {
                const char* base = std::strrchr(file, '/');
                const char* back = std::strrchr(file, '\\');
                if (back && (!base || back > base)) base = back;
                fres_copy_text(name2, 21, base ? base + 1 : file, 20);
            }
        }
    }
    if (position1) std::memcpy(position1, v.from_xyz, 24);
    if (position2)
        for (int i = 0; i < 3; ++i) position2[i] = v.from_xyz[i] + v.components[i];
    ssfdtl_free(d);
    return 0;
}

EngineList* ferrix_GetCombinedTracking(const char* path)
{
    if (!path) {
        fres_fail(FRES_LINE_ARGUMENTS);
        return nullptr;
    }
    EngineList* list = list_create();
    if (!list) {
        fres_fail(FRES_LINE_MEMORY);
        return nullptr;
    }
    if (ph_tracking_read(path, 0, nullptr, nullptr, list) != 0) {
        ph_tracking_free(list);
        return nullptr;
    }
    return list;
}

void ferrix_DeleteCombinedTracking(EngineList* list)
{
    if (list) ph_tracking_free(list);
}

UsedTracking* ferrix_GetUsedTracking(const char* path, int n, int kind)
{
    if (!path) {
        fres_fail(FRES_LINE_ARGUMENTS);
        return nullptr;
    }
    std::FILE* f = mcdbbl_open_result_file(path);
    if (!f) {
        fres_fail(FRES_LINE_OPEN);
        return nullptr;
    }
    UsedTracking* t = procseg_get_used_tracking(f, n, 1, kind ? 0 : 1, 0);
    std::fclose(f);
    return t;
}

void ferrix_DeleteUsedTracking(UsedTracking* tracking)
{
    if (tracking) procseg_free(tracking);
}

long ferrix_GetResidualStats(const char* path, int n, int kind, FerrixResidualStats* stats)
{
    if (!path || !stats) return fres_fail(FRES_LINE_ARGUMENTS);
    std::memset(stats, 0, sizeof *stats);
    stats->smallest = FLT_MAX;
    stats->largest = -FLT_MAX;
    SolutionDetail* d = ssfdtl_read(path, n, kind ? 0 : 1);
    if (!d) return fres_fail(FRES_LINE_DETAIL);
    fres_stage_figures(d, &stats->lastCode, &stats->lastStage, &stats->lastKind6);
    stats->start = d->start;
    stats->end = d->end;
    stats->interval = d->epoch_interval;
    ssfdtl_free(d);

    std::FILE* f = std::fopen(path, "rb");
    if (!f) return fres_fail(FRES_LINE_OPEN);
    long first = -1;
    unsigned char image[SSF_MAX_DATA];
    std::int16_t type = 0, length = 0;
    if (fres_seek_nth(f, kind ? SSF_SOLUTION : SSF_POINT_SOLUTION, n) != 0 ||
        ssf_read_record(f, image, sizeof image, &type, &length) != 0) {
        std::fclose(f);
        return fres_fail(FRES_LINE_SEEK);
    }
    std::int16_t found = 0;
    if (ssf_find_record_of(f, SSF_FORWARD, 3, FRES_RESIDUAL_STOP, &found) == 0 && found == SSF_RESIDUAL) {
        first = std::ftell(f);
        // The residual records that follow one another are the solution's.
        while (ssf_read_record(f, image, sizeof image, &type, &length) == 0 && type == SSF_RESIDUAL) {
            SsfResidual r{};
            if (ssf_record_in(type, image, length, &r, sizeof r) != 0) break;
            ++stats->count;
            if (r.residual < stats->smallest) stats->smallest = r.residual;
            if (r.residual > stats->largest) stats->largest = r.residual;
        }
    }
    std::fclose(f);
    return first;
}

// A cursor of the given kind over an open file, zeroed; null, with the failure traced, without a
// file or memory.
template <class Cursor>
Cursor* fres_new_cursor(std::FILE* file)
{
    if (!file) {
        fres_fail(FRES_LINE_ARGUMENTS);
        return nullptr;
    }
    auto* c = static_cast<Cursor*>(std::calloc(1, sizeof(Cursor)));
    if (!c) fres_fail(FRES_LINE_MEMORY);
    return c;
}

FerrixResidualCursor* ferrix_FirstResidualPosition(std::FILE* file, long position, int satellite, int key1, int key2,
                                                   int week, double seconds, double interval)
{
    auto* c = fres_new_cursor<FerrixResidualCursor>(file);
    if (!c) return nullptr;
    c->satellite = satellite;
    c->key1 = key1;
    c->key2 = key2;
    c->base.week = static_cast<std::int16_t>(week);
    c->base.seconds = seconds;
    c->interval = interval;
    c->file = file;
    c->position = position;
    return c;
}

FerrixResidualCursor* ferrix_NextResidual(FerrixResidualCursor** cursor, FerrixResidual* residual)
{
    if (!cursor || !*cursor) return nullptr;
    FerrixResidualCursor* c = *cursor;
    bool delivered = false;
    // Seeking drops the stream's buffer: only when another reader moved the file.
    if (residual && (std::ftell(c->file) == c->position || std::fseek(c->file, c->position, SEEK_SET) == 0)) {
        unsigned char image[SSF_MAX_DATA];
        std::int16_t type = 0, length = 0;
        while (ssf_read_record(c->file, image, sizeof image, &type, &length) == 0 && type == SSF_RESIDUAL) {
            SsfResidual r{};
            if (ssf_record_in(type, image, length, &r, sizeof r) != 0) break;
            if (r.satellite != c->satellite || (r.stage != c->key1 && r.stage != c->key2)) continue;
            residual->residual = r.residual;
            residual->time = c->base;
            gps_time_add(&residual->time, r.epoch * c->interval);
            gps_time_normalize(&residual->time);
            residual->key = r.stage;
            residual->reserved = 0;
            c->position = std::ftell(c->file);
            delivered = true;
            break;
        }
    }
    if (delivered) return c;
    std::free(c);
    *cursor = nullptr;
    return nullptr;
}

long ferrix_GetCKQualityStats(const char* path, int n, FerrixCkQualityStats* stats)
{
    if (!path || !stats) return fres_fail(FRES_LINE_ARGUMENTS);
    std::memset(stats, 0, sizeof *stats);
    SolutionDetail* d = ssfdtl_read(path, n, 1);
    if (!d) return fres_fail(FRES_LINE_DETAIL);
    std::int32_t last = 0, kind6 = 0;
    fres_stage_figures(d, &stats->lastCode, &last, &kind6);
    stats->start = d->start;
    stats->end = d->end;
    stats->interval = d->epoch_interval;
    ssfdtl_free(d);

    std::FILE* f = std::fopen(path, "rb");
    if (!f) return fres_fail(FRES_LINE_OPEN);
    long first = -1;
    SsfPointSolution head{};
    int status = fres_seek_nth(f, SSF_POINT_SOLUTION, n) == 0 ? fres_read_typed(f, SSF_POINT_SOLUTION, &head, sizeof head)
                                                         : fres_fail(FRES_LINE_SEEK);
    if (status == 0) {
        const long left = fres_bytes_left(f);
        if (head.bytesToFirstEpoch < 0 || left < 0 || head.bytesToFirstEpoch > left ||
            static_cast<long>(head.epochCount) > (left - head.bytesToFirstEpoch) / FRES_MIN_FRAME)
            status = fres_fail(FRES_LINE_COUNT);
        else if (std::fseek(f, head.bytesToFirstEpoch, SEEK_CUR) != 0)
            status = fres_fail(FRES_LINE_SEEK);
    }
    if (status == 0) {
        first = std::ftell(f);
        const std::uint8_t high = static_cast<std::uint8_t>(stats->lastCode >> 8);
        for (std::uint32_t i = 0; status == 0 && i < head.epochCount; ++i) {
            SsfKinematicEpoch e{};
            status = fres_read_typed(f, SSF_KINEMATIC_EPOCH, &e, sizeof e);
            if (status != 0) break;
            if (e.code != 0 && e.code != high) stats->otherCode = 1;
            if (i == 0 || e.rms > stats->largestFirst) stats->largestFirst = e.rms;
            const double second = e.precision > e.svCount ? e.precision : e.svCount;
            if (i == 0 || second > stats->largestSecond) stats->largestSecond = second;
        }
    }
    std::fclose(f);
    return status == 0 ? first : -1;
}

FerrixCkQualityCursor* ferrix_FirstCKQualityPosition(std::FILE* file, long position, int week, double seconds,
                                                     double value)
{
    auto* c = fres_new_cursor<FerrixCkQualityCursor>(file);
    if (!c) return nullptr;
    c->week = week;
    c->seconds = seconds;
    c->value = value;
    c->file = file;
    c->position = position;
    return c;
}

FerrixCkQualityCursor* ferrix_NextCKQualityData(FerrixCkQualityCursor** cursor, FerrixCkQualityDatum* datum)
{
    if (!cursor || !*cursor) return nullptr;
    FerrixCkQualityCursor* c = *cursor;
    SsfKinematicEpoch e{};
    unsigned char image[SSF_MAX_DATA];
    std::int16_t type = 0, length = 0;
    if (datum && (std::ftell(c->file) == c->position || std::fseek(c->file, c->position, SEEK_SET) == 0) &&
        ssf_read_record(c->file, image, sizeof image, &type, &length) == 0 && type == SSF_KINEMATIC_EPOCH &&
        ssf_record_in(type, image, length, &e, sizeof e) == 0) {
        std::memset(datum, 0, sizeof *datum);
        datum->codes[0] = e.kind;
        datum->codes[1] = e.code;
        datum->first = e.rms;
        datum->second = e.precision;
        datum->count = e.svCount;
        const GpsTime start{static_cast<std::int16_t>(c->week), {}, c->seconds};
        GpsTime t{static_cast<std::int16_t>(c->week), {}, e.seconds};
        if (gps_time_compare_tol(&t, &start, 0.001) < 0) ++t.week;
        datum->time = t;
        c->position = std::ftell(c->file);
        return c;
    }
    std::free(c);
    *cursor = nullptr;
    return nullptr;
}

std::FILE* ferrix_OpenFile(const char* path, const char* mode)
{
    if (!path || !mode) {
        fres_fail(FRES_LINE_ARGUMENTS);
        return nullptr;
    }
    return std::fopen(path, mode);
}

int ferrix_CloseFile(std::FILE* file)
{
    if (!file) return fres_fail(FRES_LINE_ARGUMENTS);
    return std::fclose(file) == 0 ? 0 : -1;
}

int ferrix_GetSolutionEphemerisType(const char* path, int n, int kind)
{
    if (!path) return 0;
    SolutionDetail* d = ssfdtl_read(path, n, kind ? 0 : 1);
    if (!d) return 0;
    const int type = d->ephemeris_type;
    ssfdtl_free(d);
    return type;
}

int ferrix_GetAuxSolutionInfo(const char* path, int n, int kind, std::int32_t* values)
{
    if (!path || !values) return fres_fail(FRES_LINE_ARGUMENTS);
    values[0] = values[1] = 0;
    SolutionDetail* d = ssfdtl_read(path, n, kind ? 0 : 1);
    if (!d) return 0;
    values[0] = d->ephemeris_type;
    values[1] = static_cast<std::int32_t>(d->flags & 0x08);
    ssfdtl_free(d);
    return 0;
}

int ferrix_GetStationAntennaModel(const char* path, int index, int kind, int n, char* text)
{
    if (!path || !text) return fres_fail(FRES_LINE_ARGUMENTS);
    std::memset(text, 0, 21);
    if (n < 1) return fres_fail(FRES_LINE_ARGUMENTS);
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return fres_fail(FRES_LINE_OPEN);
    const std::int16_t head = kind == 1 ? SSF_SOLUTION : SSF_POINT_SOLUTION;
    SsfIndex* built = ssfindex_build(f, &head, 1);
    std::int32_t offset = -1;
    int status = 0;
    if (built && index >= 1 && ssfindex_lookup(built, head, index, &offset) == 0) {
        unsigned char image[SSF_MAX_DATA];
        std::int16_t type = 0, length = 0;
        if (std::fseek(f, offset, SEEK_SET) != 0 || ssf_read_record(f, image, sizeof image, &type, &length) != 0)
            status = fres_fail(FRES_LINE_READ);
        SsfAntenna antenna{};
        for (int found = 0; status == 0 && found < n;) {
            if (ssf_read_record(f, image, sizeof image, &type, &length) != 0 || type == head) {
                status = fres_fail(FRES_LINE_READ);
            } else if (type == SSF_ANTENNA) {
                if (ssf_record_in(type, image, length, &antenna, sizeof antenna) != 0) status = fres_fail(FRES_LINE_READ);
                ++found;
            }
        }
        if (status == 0) fres_copy_text(text, 21, antenna.name, sizeof antenna.name);
    }
    if (built) {
        ssfindex_free(built);
        std::free(built);
    }
    std::fclose(f);
    return status;
}

int ferrix_GetReceiverInfo(const char* path, int n, std::int16_t* type, char* text, int size)
{
    if (type) *type = 0;
    if (text && size > 0) std::memset(text, 0, static_cast<std::size_t>(size));
    if (!path || !type || !text) return fres_fail(FRES_LINE_ARGUMENTS);
    if (size < 1) return fres_fail(FRES_LINE_SIZE);
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return fres_fail(FRES_LINE_OPEN);
    int status = -1;
    if (fres_seek_nth(f, SSF_RECEIVER, n) == 0) {
        SsfReceiver r{};
        status = fres_read_typed(f, SSF_RECEIVER, &r, sizeof r);
        if (status == 0) {
            *type = r.typeCode;
            fres_copy_text(text, static_cast<std::size_t>(size), r.text, sizeof r.text);
        }
    }
    std::fclose(f);
    return status;
}

int ferrix_GetReceiverDatFileName(const char* path, int n, char* text, int size)
{
    if (text && size > 0) std::memset(text, 0, static_cast<std::size_t>(size));
    if (!path || !text) return fres_fail(FRES_LINE_ARGUMENTS);
    if (size < 1) return fres_fail(FRES_LINE_SIZE);
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return fres_fail(FRES_LINE_OPEN);
    const int status = fres_obs_file_name(f, n, text, static_cast<std::size_t>(size));
    std::fclose(f);
    return status == 0 ? 0 : fres_fail(FRES_LINE_READ);
}
