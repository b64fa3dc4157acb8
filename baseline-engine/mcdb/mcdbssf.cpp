// Result file records of the observables database.
#include "baseline-engine/mcdb/mcdbssf.h"

#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/crssf/ssfio.h"
#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbset.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/phase/ph_cntxt.h"
#include "baseline-engine/phase/ph_obsmp.h"
#include "baseline-engine/phase/ph_tq8.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/sorvik.h"

#include <cstring>
#include <string>
#include <vector>

namespace mcdbssf_impl {

// Writes the records of a solution's result file that are drawn from the observables database, and
// changes the flag of a solution record already in it. Tracking output has the opening records
// written first, then goes through the observation files, turning the phase context's satellite
// and span lists into file, satellite, span and receiver records. The writing functions take the
// caller's open file or, apart from the feature codes, open and close one under a path built from
// the solution id. What was written before a failure stays in the file.
const char* const kModule = "mcdbssf";
constexpr std::int16_t kSolution = 112;
constexpr std::int16_t kSolutionData = 72;
constexpr int kFlagOffset = 10;

// The time processing control keeps for the opening header and the start of the search for a
// satellite's latest span end: zero, as the stored defaults hold it.
constexpr GpsTime kControlNullTime{};
// The start of the search for a satellite's earliest span start.
constexpr std::int16_t kLatestWeek = 30000;

// Traces the caller's line and yields -1, so a failing step can be left with one return. An inner
// failure is traced again by its callers, which leaves the path of the error in the log.
int fail(int line)
{
    trace_error(kModule, line);
    return -1;
}

// The path of the file by name, or else of the solution's file in the data folder; false when the
// folder cannot be had.
bool result_path(const char* name, std::int32_t solutionId, const char* extension, std::string* path)
{
    if (name && name[0]) {
        *path = name;
        return true;
    }
    char folder[1024] = {};
    if (projinfo_data_dir(folder, sizeof folder) != 0) return false;
    // The id is padded with zeros to eight characters: id 1234 without an extension gives
    // 00001234.sst, and id 123456789 keeps its nine digits.
    char file[64];
    std::snprintf(file, sizeof file, "%08ld.%s", static_cast<long>(solutionId),
                  extension && extension[0] ? extension : "sst");
    *path = folder;
    if (!path->empty() && path->back() != '/') *path += '/';
    *path += file;
    return true;
}

// One station text record (239) of the text.
int write_station_text(std::FILE* file, const char* text)
{
    std::string copy = text;
    // Checked before the length is narrowed to 16 bits below: the text and four further bytes have
    // to fit the image buffer.
    if (copy.size() + 4 > static_cast<std::size_t>(SSF_MAX_DATA)) return fail(__LINE__);
    SsfStationText record{};
    record.version = 0;
    record.length = static_cast<std::uint16_t>(copy.size());
    record.text = copy.data();
    record.capacity = static_cast<std::int32_t>(copy.size());
    unsigned char image[SSF_MAX_DATA];
    if (pfssf_write(file, image, sizeof image, SSF_STATION_TEXT, &record, sizeof record) != 0) return fail(__LINE__);
    return 0;
}

// The tracking records of one observation file over the span at the file's position.
int write_file_tracking(std::FILE* file, std::uint32_t fileId, const GpsTime* start, const GpsTime* end)
{
    ObsFileInfo info{};
    if (mcqcdb_read_selected(&fileId, 1, &info) != 0) return fail(__LINE__);
    PhaseContext* context = ph_context_create(start, end, 0, 0, static_cast<std::int32_t>(fileId), 0, 0);
    if (!context) return fail(__LINE__);
    EngineList* list = list_create();
    if (!list) {
        ph_context_free(context);
        return fail(__LINE__);
    }
    const std::int16_t filled = ph_context_tracking(context, list);
    ph_context_free(context);
    // From here until the list is freed, a failure has to leave through this helper; a plain fail
    // would leak the list with its spans.
    auto failFreed = [list](int line) {
        ph_tracking_free(list);
        return fail(line);
    };
    if (filled != 0) return failFreed(__LINE__);

    unsigned char image[SSF_MAX_DATA];
    SsfObsFile obsFile{};
    if (trackssf_fill_obs_file(fileId, info.path, start, end, static_cast<std::uint16_t>(list_length(list)),
                               info.firstInterval, info.secondInterval, info.epochCount,
                               static_cast<std::int8_t>(info.l1Observables), static_cast<std::int8_t>(info.l2Observables),
                               &obsFile) != 0 ||
        trackssf_write(file, image, sizeof image, SSF_OBS_FILE, &obsFile, sizeof obsFile) != 0)
        return failFreed(__LINE__);

    constexpr std::uint32_t kItem = sizeof(TrackingSatellite);
    constexpr std::uint32_t kSpan = sizeof(TrackingSpan);
    // Walked by index: the span lists' walks keep their own places.
    std::vector<TrackingSatellite> satellites;
    // The copies are shallow: their span lists still belong to the tracking list, which must not
    // be freed before the loop over them ends.
    for (auto* t = static_cast<TrackingSatellite*>(list_first(list, kItem)); t;
         t = static_cast<TrackingSatellite*>(list_next(list, kItem)))
        satellites.push_back(*t);
    for (const TrackingSatellite& t : satellites) {
        // The start values lie at the far ends, so that a span found replaces them. The limits are
        // taken over the three span lists together: with lists starting at 500 s and 440 s of the
        // same week, the earliest is 440 s.
        GpsTime earliest{};
        earliest.week = kLatestWeek;
        GpsTime latest = kControlNullTime;
        std::uint16_t counts[3] = {};
        for (int k = 0; k < 3; ++k) {
            EngineList* spans = t.spans[k];
            if (!spans) continue;
            counts[k] = static_cast<std::uint16_t>(list_length(spans));
            // Just the first start and the last end of a list are looked at, which relies on its
            // spans standing in time order.
            if (const auto* first = static_cast<TrackingSpan*>(list_first(spans, kSpan)))
                if (gps_time_compare(&first->start, &earliest) < 0) earliest = first->start;
            if (const auto* last = static_cast<TrackingSpan*>(list_last(spans, kSpan)))
                if (gps_time_compare(&last->end, &latest) > 0) latest = last->end;
        }
        // The reader takes the satellite record's satellite as the entry's first value and its
        // entry code as the second (0 for a single satellite).
        SsfTrackSv sv{};
        if (trackssf_fill_track_sv(t.sv2, t.sv1, &earliest, &latest, counts[0], counts[1], counts[2], &sv) != 0 ||
            trackssf_write(file, image, sizeof image, SSF_TRACK_SV, &sv, sizeof sv) != 0)
            return failFreed(__LINE__);
        // The spans follow in the order of the three counts in the satellite record, so a reader
        // can tell by the counts which list a span belongs to.
        for (EngineList* spans : t.spans) {
            if (!spans) continue;
            for (auto* s = static_cast<TrackingSpan*>(list_first(spans, kSpan)); s;
                 s = static_cast<TrackingSpan*>(list_next(spans, kSpan))) {
                // Span times are stored relative to the satellite's earliest start, which
                // therefore has to be final before the first span is packed. With an earliest
                // start of 1000.0 s, a span starting at 1012.5 s lies 125 tenths after it.
                SsfTrackSpan packed{};
                if (trackssf_pack_span(&earliest, &s->start, &s->end, s->clipped_start, s->clipped_end, s->half_cycle,
                                       &packed) != 0 ||
                    trackssf_write(file, image, sizeof image, SSF_TRACK_SPAN, &packed, sizeof packed) != 0)
                    return failFreed(__LINE__);
            }
        }
    }
    ph_tracking_free(list);

    std::int16_t receiverType = 0;
    char receiver[PH_RECEIVER_LABEL + 1] = {};
    if (ph_obsmp_receiver_type(static_cast<std::int32_t>(fileId), &receiverType) != 0 ||
        ph_obsmp_receiver_label(static_cast<std::int32_t>(fileId), receiver, sizeof receiver) != 0)
        return fail(__LINE__);
    SsfReceiver record{};
    if (trackssf_fill_receiver(receiverType, receiver, &record) != 0 ||
        trackssf_write(file, image, sizeof image, SSF_RECEIVER, &record, sizeof record) != 0)
        return fail(__LINE__);
    return 0;
}

}  // namespace mcdbssf_impl

int mcdbssf_path(const char* name, std::int32_t solutionId, const char* extension, char* buffer, std::size_t size)
{
    using namespace mcdbssf_impl;
    std::string path;
    // The length must be below the size so that the terminator fits: a path of 30 characters needs
    // a buffer of 31.
    if (!buffer || !result_path(name, solutionId, extension, &path) || path.size() >= size) return fail(__LINE__);
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return 0;
}

std::FILE* mcdbssf_open(const char* name, std::int32_t solutionId, const char* extension, const char* mode)
{
    using namespace mcdbssf_impl;
    if (!mode) {
        fail(__LINE__);
        return nullptr;
    }
    std::string path;
    if (!result_path(name, solutionId, extension, &path)) {
        fail(__LINE__);
        return nullptr;
    }
    std::FILE* f = std::fopen(path.c_str(), mode);
    if (!f) trace_error_text(kModule, __LINE__, (path + "\n").c_str());
    return f;
}

int mcdbssf_set_solution_flag(std::FILE* file, const char* name, std::int32_t solutionId, const char* extension,
                              int n, std::int8_t flag)
{
    using namespace mcdbssf_impl;
    // Records are counted from 1 or addressed by -1, so 0 can match none and is refused before a
    // file is opened.
    if (n == 0) return fail(__LINE__);
    std::FILE* f = file ? file : mcdbssf_open(name, solutionId, extension, "r+b");
    if (!f) return fail(__LINE__);
    const long kept = std::ftell(f);
    int result = -1;
    std::int16_t length = 0;
    // From the first record forward counting from 1; from the last (numbered -1) forward.
    if (ssf_find_record(f, n == -1 ? SSF_FROM_END : SSF_FROM_START, kSolution, &length) == 0) {
        // With -1 the search above stands on the last solution record, which matches at once. With
        // n = 3 the number goes 1, 2, 3 over the solution records, while records of other types
        // are passed without counting.
        int number = n == -1 ? -1 : 1;
        for (;;) {
            const long start = std::ftell(f);
            std::uint8_t data[SSF_MAX_DATA];
            std::int16_t type = 0, got = 0;
            // The end of the file also leads here, so an n beyond the last solution record leaves
            // the result at -1.
            if (ssf_read_record(f, data, sizeof data, &type, &got) != 0) break;
            if (type != kSolution) continue;
            if (number == n) {
                if (got != kSolutionData) {
                    trace_error_text(kModule, __LINE__, "solution record of an unexpected length\n");
                    break;
                }
                // The signed byte is widened first: -1 is stored as FFFF hex, 2 as 0002.
                mcdb_put16(data + kFlagOffset, static_cast<std::uint16_t>(static_cast<std::int16_t>(flag)));
                // Back over the whole framed record just read: its header, data and trailer.
                if (std::fseek(f, start, SEEK_SET) != 0) break;
                // Type and length are unchanged, so the record covers exactly its old place and
                // the records after it stay intact. The seek before it is also what C requires
                // between reading and writing on one update stream.
                if (ssf_write_record(f, data, kSolution, got) != 0) break;
                result = 0;
                break;
            }
            ++number;
        }
    }
    if (result != 0) trace_error(kModule, __LINE__);
    // The caller's file gets its old position back whatever the result. A file opened here is
    // closed instead, and a failed close turns success into -1, since buffered data may be written
    // only then.
    if (file) std::fseek(f, kept, SEEK_SET);
    else if (std::fclose(f) != 0) result = fail(__LINE__);
    return result;
}

int mcdbssf_write_header(std::FILE* file, const char* name, std::int32_t solutionId, const char* extension)
{
    using namespace mcdbssf_impl;
    std::FILE* f = file ? file : mcdbssf_open(name, solutionId, extension, "w+b");
    if (!f) return fail(__LINE__);
    int result = 0;
    unsigned char image[SSF_MAX_DATA];
    SsfPositionHeader header{};
    pfssf_init_header(0.0, 0.0, 0.0, PFSSF_NO_REFERENCE, kControlNullTime.week, kControlNullTime.seconds, &header);
    char creator[96] = {};
    ssf_creator_text(creator, sizeof creator);
    SsfText text{};
    text.version = 0;
    text.kind = 0;
    text.length = static_cast<std::uint16_t>(std::strlen(creator));
    text.text = creator;
    text.capacity = static_cast<std::int32_t>(sizeof creator);
    SsfControls controls{};
    if (pfssf_write(f, image, sizeof image, SSF_POSITION_HEADER, &header, sizeof header) != 0)
        result = fail(__LINE__);
    else if (pfssf_write(f, image, sizeof image, SSF_TEXT, &text, sizeof text) != 0)
        result = fail(__LINE__);
    else if (pctlssf_from_controls(current_controls(), &controls) != 0 ||
             pctlssf_write(f, image, sizeof image, &controls) != 0)
        result = fail(__LINE__);
    // The close stands before the test of the result, so the file is closed after a failed write
    // too; its own failure is traced just when nothing failed earlier.
    if (!file && std::fclose(f) != 0 && result == 0) result = fail(__LINE__);
    return result;
}

int mcdbssf_write_tracking(std::FILE* file, const char* name, std::int32_t solutionId, const char* extension,
                           std::int16_t fileCount, const std::uint32_t* fileIds, const GpsTime* start,
                           const GpsTime* end)
{
    using namespace mcdbssf_impl;
    if (fileCount < 0 || (fileCount > 0 && !fileIds) || !start || !end) return fail(__LINE__);
    if (mcdbssf_write_header(file, name, solutionId, extension) != 0) return fail(__LINE__);
    // Opened without emptying it: the header call has created the file and closed it, and w+b here
    // would lose those records.
    std::FILE* f = file ? file : mcdbssf_open(name, solutionId, extension, "r+b");
    if (!f) return fail(__LINE__);
    int result = 0;
    // A reopened file stands at its beginning, where the tracking would overwrite the opening
    // records. A caller's file is moved to its end as well.
    if (std::fseek(f, 0, SEEK_END) != 0) result = fail(__LINE__);
    for (std::int16_t i = 0; result == 0 && i < fileCount; ++i)
        if (write_file_tracking(f, fileIds[i], start, end) != 0) result = fail(__LINE__);
    if (!file && std::fclose(f) != 0 && result == 0) result = fail(__LINE__);
    return result;
}

int mcdbssf_write_feature_codes(std::FILE* file, std::uint32_t fileId, const GpsTime* time)
{
    using namespace mcdbssf_impl;
    if (!file || !time) return fail(__LINE__);
    McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(fileId), MCDB_READ);
    if (!set) return fail(__LINE__);
    std::int32_t occupationId = 0, reserved = 0;
    char pointName[sizeof(McdbSegment::pointName)] = {};
    McdbNode* node = mcdbseg_find_at_time(set, time);
    // The fields are copied out while the set is open, because the node belongs to it; the set is
    // then closed before the result is tested, so both outcomes release it.
    const bool read = node && mcdbseg_get_field(node, 3, &occupationId) == 0 &&
                      mcdbseg_get_field(node, 36, &reserved) == 0 && mcdbseg_get_field(node, 42, pointName) == 0;
    mcdbseg_close(set);
    if (!read) return fail(__LINE__);
    pointName[sizeof pointName - 1] = '\0';

    if (reserved == 0) return pointName[0] ? write_station_text(file, pointName) : 0;

    // The occupation's feature codes through the library, with the project database's handle.
    const std::uint32_t database = static_cast<std::uint32_t>(projinfo_project_id());
    if (database == 0) return 0;
    std::uint32_t handle = 0;
    if (sorvik_OpenFeatureCodesForRead(database, projinfo_file_id(), &handle) != 0) return fail(__LINE__);
    int result = 0;
    if (sorvik_BuildFeatureCodeListDirect(handle, static_cast<std::uint32_t>(occupationId),
                                          static_cast<std::uint32_t>(reserved)) != 0) {
        result = fail(__LINE__);
    } else {
        const std::uint16_t n = sorvik_nFeatureCodesInList(handle);
        for (std::uint16_t k = 0; k < n && result == 0; ++k) {
            const char* text = nullptr;
            if (sorvik_GetNextFeatureCodePtr(handle, &text) != 0 || !text) result = fail(__LINE__);
            else if (write_station_text(file, text) != 0) result = fail(__LINE__);
        }
    }
    // Reached after a failed list or write as well, so the opened handle is released on each of
    // these paths.
    sorvik_FreeFeatureHandle(&handle);
    return result;
}
