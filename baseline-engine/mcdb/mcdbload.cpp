// Loading and removing the run's observation files, and the absolute positions of occupations.
#include "baseline-engine/mcdb/mcdbload.h"

#include "baseline-engine/crauto/obsedit.h"
#include "baseline-engine/crbatch/batch.h"
#include "baseline-engine/crbatch/sesapply.h"
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/crstcntl/stblsol.h"
#include "baseline-engine/crstcntl/statnet.h"
#include "baseline-engine/interface/cdbinfo.h"
#include "baseline-engine/interface/catalog.h"
#include "baseline-engine/interface/ferrixcomm.h"
#include "baseline-engine/interface/mcldmet.h"
#include "baseline-engine/interface/mcusredt.h"
#include "baseline-engine/mcdb/mc_cdbi.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcdbcdbp.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbssf.h"
#include "baseline-engine/mcdb/mcdbutil.h"
#include "baseline-engine/mcdb/mchealth.h"
#include "baseline-engine/mcdb/mcldcdb.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/phase/ph_obsmp.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/msgbox.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/userutil.h"
#include "baseline-engine/util/vsstring.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace mcdbload_impl {

constexpr const char* kModule = "mcdbutil";

int fail(int line)
{
    trace_error(kModule, line);
    return -1;
}

double& unpositionedWait()
{
    static double seconds = 2.0;
    return seconds;
}

bool toLoad(const ObsListItem* item) { return item->requested && !item->present; }
bool toRemove(const ObsListItem* item) { return item->present && !item->requested; }

// The text after the last '/' or '\'.
const char* nameOf(const std::string& path)
{
    const std::size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? path.c_str() : path.c_str() + at + 1;
}

bool canRead(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// The text of a resource format with one text argument.
std::string formatted(std::uint16_t number, const char* text)
{
    char buffer[600];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(buffer, sizeof buffer, res_string(number), text);
#pragma GCC diagnostic pop
    return buffer;
}

// Takes a file out again after a failed companion step.
void takeOut(ObsListItem* item)
{
    const auto id = static_cast<std::uint32_t>(item->entry->id);
    mcremove_obs_file(id, 0, false);
    ph_obsmp_delete_file(static_cast<std::int32_t>(id));
    item->present = 0;
    item->requested = 0;
}

int cancelPass(ObsListItem* item)
{
    const std::string text = formatted(LOAD_TEXT_CANCELLED, item->entry->baseName);
    note_box(text.c_str());
    log_printf(5, "%s\n", text.c_str());
    item->requested = 0;
    for (ObsListItem* later = cdbinfo_next(); later; later = cdbinfo_next())
        if (!later->present) later->requested = 0;
    clear_status_text();
    return 1;
}

void removeFile(ObsListItem* item)
{
    const auto id = static_cast<std::uint32_t>(item->entry->id);
    const std::string full = mcdbutil_data_file_path(item->entry->fullName);
    progress_set_title(res_string(LOAD_TEXT_REMOVING_TITLE));
    progress_set_text(item->entry->baseName);
    log_printf(5, "%s\n", formatted(LOAD_TEXT_REMOVING, full.c_str()).c_str());
    StaticSegmentInfo segment{};
    for (int n = 0; mcdbutil_static_segment(id, n, &segment) == 0; ++n)
        ferrixcomm_drop_station_solution(id, segment.station);
    obsedit_remove_file(static_cast<std::int32_t>(id));
    mcusredt_unload_file(id);
    ph_obsmp_delete_file(static_cast<std::int32_t>(id));
    mcremove_obs_file(id, 0, false);
    item->present = 0;
}

// Loads the file with its companions: 0, 1 cancelled, -1 a step failed.
int loadFile(ObsListItem* item, int k, int total, const LoadWindow* window)
{
    const auto id = static_cast<std::uint32_t>(item->entry->id);
    const std::string full = mcdbutil_data_file_path(item->entry->fullName);
    progress_set_title(res_string(LOAD_TEXT_LOADING_TITLE));
    char progressText[600];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(progressText, sizeof progressText, res_string(LOAD_TEXT_FILE_OF), item->entry->baseName, k, total);
#pragma GCC diagnostic pop
    progress_set_text(progressText);
    log_printf(5, "%s\n", formatted(LOAD_TEXT_LOADING, full.c_str()).c_str());
    const int loaded = mcldcdb_load(id, full.c_str(), 0, &window->start, &window->stop, window->decimation);
    if (loaded == 1) return 1;
    if (loaded != 0) {
        const std::int32_t code = mcdb_last_error();
        log_printf(LOG_ERROR, "%s: %s\n", item->entry->baseName, mcdb_error_message(code));
        item->requested = 0;
        const std::string text = formatted(code == 68 ? LOAD_TEXT_NO_ROOM : LOAD_TEXT_LOAD_FAILED, item->entry->baseName);
        error_box(text.c_str());
        return -1;
    }
    item->present = 1;
    int result = 0;

    const std::string eph = mcdbutil_companion_path(full, "eph");
    if (canRead(eph) && mcldeph_load(eph.c_str()) != 0) {
        warning_box(formatted(LOAD_TEXT_LOAD_FAILED, nameOf(eph)).c_str());
        log_printf(LOG_ERROR, "%s: %s\n", nameOf(eph), mcdb_error_message(mcdb_last_error()));
        result = -1;
    }

    const std::string met = mcdbutil_companion_path(full, "met");
    if (canRead(met)) {
        char current[256] = {};
        progress_get_text(current, sizeof current);
        const std::string text = std::string(current) + res_string(LOAD_TEXT_WEATHER);
        progress_set_text(text.c_str());
        log_printf(5, "%s\n", res_string(LOAD_TEXT_WEATHER_LOG));
        const int weather = mcldmet_load(id, met.c_str());
        if (weather != 0) {
            takeOut(item);
            if (weather == 1) return 1;
            return fail(__LINE__);
        }
    }

    const int positioned = mcdbutil_position_occupations(id);
    if (positioned != 0) {
        takeOut(item);
        if (positioned == 1) return 1;
        return fail(__LINE__);
    }

    if (mcusredt_load_file(id) != 0) result = fail(__LINE__);

    if (!batch_is_dat_conversion()) {
        GpsTime start{}, end{};
        if (mcdbutil_file_span(id, &start, &end) == 0) {
            const std::string trk = mcdbutil_companion_path(full, "trk");
            if (mcdbssf_write_tracking(nullptr, trk.c_str(), 0, nullptr, 1, &id, &start, &end) != 0)
                result = fail(__LINE__);
        }
    }
    return result;
}

// Carries the position up to the antenna of the segment and appends it as the segment's position.
int toAntenna(McdbRecordSet* set, McdbNode* node, PositionRecord p)
{
    AntennaBlock antenna{};
    if (mcdbseg_get_field(node, 10, &antenna) != 0) return fail(__LINE__);
    if (!antenna.computed && antenna_height_to_offset(p.x, p.y, p.z, &antenna) != 0) return fail(__LINE__);
    p.x += antenna.offset[0];
    p.y += antenna.offset[1];
    p.z += antenna.offset[2];
    double height = antenna.measuredHeight;
    if (antenna.heightKind == ANTENNA_MEASURED)
        antcat_vertical_height(antenna.measuredHeight, &height, static_cast<std::int16_t>(antenna.type),
                               static_cast<std::int16_t>(antenna.method));
    p.height += height;
    if (mcdbseg_set_field(node, 27, &p) != 0 || mcdbseg_write(set, node) != 0) return fail(__LINE__);
    return 0;
}

}  // namespace mcdbload_impl

std::string mcdbutil_data_file_path(const char* path)
{
    if (!path) return std::string();
    if (path_is_explicit(path)) return path;
    char folder[1024] = {};
    projinfo_data_dir(folder, sizeof folder);
    return std::string(folder) + path;
}

std::string mcdbutil_companion_path(const std::string& fullPath, const char* extension)
{
    const std::size_t slash = fullPath.find_last_of("/\\");
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = fullPath.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart) return fullPath + "." + extension;
    return fullPath.substr(0, dot + 1) + extension;
}

void mcdbutil_set_unpositioned_wait(double seconds) { mcdbload_impl::unpositionedWait() = seconds; }

int mcdbutil_check_disk_for_load(const LoadWindow* window, std::int32_t* bytes)
{
    using namespace mcdbload_impl;
    if (!window || !bytes) return fail(__LINE__);
    double total = 0;
    for (ObsListItem* item = cdbinfo_first(); item; item = cdbinfo_next()) {
        const bool load = toLoad(item), remove = toRemove(item);
        if (!load && !remove) continue;
        const std::string full = mcdbutil_data_file_path(item->entry->fullName);
        const double estimate = mcldcdb_size_estimate(static_cast<std::uint32_t>(item->entry->id), full.c_str(),
                                                      &window->start, &window->stop, window->decimation);
        if (estimate > 0) total += load ? estimate : -estimate;
    }
    total += 102400.0;
    if (total < 0) total = 0;
    *bytes = total > 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(total);
    return mcdb_disk_has_room(total) ? 0 : -1;
}

int mcdbutil_load_session_files(const char* name, const LoadWindow* window)
{
    using namespace mcdbload_impl;
    if (!name || !window) return fail(__LINE__);
    if (!mcldcdb_database_exists(name) && mcdb_create(name) != 0) {
        const std::int32_t code = mcdb_last_error();
        if (code >= 1) log_printf(LOG_ERROR, "%s\n", mcdb_error_message(code));
        return fail(__LINE__);
    }
    if (!mcdb_is_open() && mcdb_open(name) != 0) {
        const std::int32_t code = mcdb_last_error();
        if (code >= 1) log_printf(LOG_ERROR, "%s\n", mcdb_error_message(code));
        return fail(__LINE__);
    }
    int loads = 0, removes = 0;
    for (ObsListItem* item = cdbinfo_first(); item; item = cdbinfo_next()) {
        loads += toLoad(item) ? 1 : 0;
        removes += toRemove(item) ? 1 : 0;
    }
    if (loads == 0 && removes == 0) return 0;
    show_status_text(res_string(LOAD_TEXT_STATUS));
    cdbinfo_sort(CDBINFO_KEY_START, 1);
    int result = 0, k = 0;
    for (ObsListItem* item = cdbinfo_first(); item; item = cdbinfo_next()) {
        if (toRemove(item)) {
            removeFile(item);
        } else if (toLoad(item)) {
            const int loaded = loadFile(item, ++k, loads, window);
            if (loaded == 1) return cancelPass(item);
            if (loaded != 0) result = -1;
        }
    }
    clear_status_text();
    return result;
}

int mcdbutil_file_span(std::uint32_t fileId, GpsTime* start, GpsTime* end)
{
    using namespace mcdbload_impl;
    if (!start || !end) return fail(__LINE__);
    ObsFileInfo info{};
    if (mcqcdb_read_selected(&fileId, 1, &info) != 0) return fail(__LINE__);
    *start = info.start;
    *end = info.end;
    return 0;
}

int mcdbutil_static_segment(std::uint32_t fileId, int n, StaticSegmentInfo* out)
{
    using namespace mcdbload_impl;
    if (!out) return fail(__LINE__);
    std::memset(out, 0, sizeof *out);
    McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(fileId), MCDB_READ);
    if (!set) return fail(__LINE__);
    int seen = 0, result = -1;
    for (McdbNode* node = mcdbseg_move(set, MCDB_FIRST); node; node = mcdbseg_move(set, MCDB_NEXT)) {
        std::uint8_t kind = 0;
        if (mcdbseg_get_field(node, 1, &kind) != 0) {
            result = fail(__LINE__);
            break;
        }
        if (kind != SEGMENT_STATIC && kind != SEGMENT_KINEMATIC_STATIC) continue;
        if (seen++ < n) continue;
        char station[21] = {};
        if (mcdbseg_get_field(node, 6, station) != 0 || mcdbseg_get_field(node, 7, &out->start) != 0 ||
            mcdbseg_get_field(node, 8, &out->end) != 0) {
            std::memset(out, 0, sizeof *out);
            result = fail(__LINE__);
            break;
        }
        out->id = static_cast<const McdbSegment*>(node->record)->id;
        std::memcpy(out->station, station, sizeof station);
        result = 0;
        break;
    }
    mcdbseg_close(set);
    return result;
}

int mcdbutil_position_occupations(std::uint32_t fileId)
{
    using namespace mcdbload_impl;
    if (fileId == 0) return fail(__LINE__);
    // The occupations to position first; the estimation reads the database itself, so no segment
    // set stays open across it.
    struct Candidate {
        std::int32_t id;
        GpsTime start, end;
        char station[21];
    };
    std::vector<Candidate> candidates;
    {
        McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(fileId), MCDB_READ);
        if (!set) return fail(__LINE__);
        for (McdbNode* node = mcdbseg_move(set, MCDB_FIRST); node; node = mcdbseg_move(set, MCDB_NEXT)) {
            Candidate c{};
            std::uint8_t kind = 0;
            if (mcdbseg_get_field(node, 1, &kind) != 0 || mcdbseg_get_field(node, 7, &c.start) != 0 ||
                mcdbseg_get_field(node, 8, &c.end) != 0) {
                mcdbseg_close(set);
                return fail(__LINE__);
            }
            if (kind != SEGMENT_STATIC && kind != SEGMENT_KINEMATIC_STATIC) continue;
            if (gps_time_diff(&c.end, &c.start) < 60.0) continue;
            PositionRecord existing{};
            if (mcdbseg_get_field(node, 22, &existing) == 0) continue;
            if (mcdbseg_get_field(node, 6, c.station) != 0) {
                mcdbseg_close(set);
                return fail(__LINE__);
            }
            c.id = static_cast<const McdbSegment*>(node->record)->id;
            candidates.push_back(c);
        }
        mcdbseg_close(set);
    }
    // Work on the one segment of the id in a set opened for writing.
    auto onSegment = [fileId](std::int32_t id, const std::function<int(McdbRecordSet*, McdbNode*)>& work) {
        McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(fileId), MCDB_WRITE);
        if (!set) return fail(__LINE__);
        McdbNode* node = mcdbseg_find_by_key(set, id);
        const int result = node ? work(set, node) : fail(__LINE__);
        mcdbseg_close(set);
        return result;
    };
    for (const Candidate& c : candidates) {
        PositionRecord given{};
        bool valid = false;
        if (mcdbutil_station_position(c.station, &given, &valid) != 0) return fail(__LINE__);
        // The given position is usable by its quality class alone; its kind is read and not used.
        if (given.qualityClass >= 88) {
            if (onSegment(c.id, [&](McdbRecordSet* set, McdbNode* node) { return toAntenna(set, node, given); }) != 0)
                return -1;
            continue;
        }
        log_printf(5, "%s\n", formatted(LOAD_TEXT_POSITIONING, c.station).c_str());
        progress_set_title(res_string(LOAD_TEXT_POSITIONING_TITLE));
        progress_set_text(c.station);
        PositionRecord estimate{};
        std::int32_t found = 0;
        std::uint32_t epochs = 0;
        const std::int16_t rc =
            static_estimator().absolute_position(0, c.start, c.end, fileId, 1, &found, &epochs, &estimate);
        if (rc == 1) return 1;
        if (rc != 0) return fail(__LINE__);
        if (!found) {
            const int marked = onSegment(c.id, [](McdbRecordSet* set, McdbNode* node) {
                std::int32_t flags = 0;
                if (mcdbseg_get_field(node, 4, &flags) != 0) return fail(__LINE__);
                flags |= SEGMENT_NO_PAIRING;
                if (mcdbseg_set_field(node, 4, &flags) != 0 || mcdbseg_write(set, node) != 0) return fail(__LINE__);
                return 0;
            });
            if (marked != 0) return -1;
            char current[256] = {};
            progress_get_text(current, sizeof current);
            const std::string text = std::string(current) + res_string(LOAD_TEXT_NO_POSITION);
            progress_set_text(text.c_str());
            if (unpositionedWait() > 0)
                std::this_thread::sleep_for(std::chrono::duration<double>(unpositionedWait()));
            log_printf(LOG_WARNING, "%s\n", formatted(LOAD_TEXT_UNPOSITIONED, c.station).c_str());
            continue;
        }
        std::int16_t stationFlags = 0;
        if (mcdbutil_station_flags(c.station, &stationFlags) != 0 ||
            mcdbutil_set_station_flags(c.station, static_cast<std::int16_t>(stationFlags | 0x08)) != 0 ||
            mcdbutil_set_station_solved(c.station, &estimate, true) != 0)
            return fail(__LINE__);
        if (onSegment(c.id, [&](McdbRecordSet* set, McdbNode* node) { return toAntenna(set, node, estimate); }) != 0)
            return -1;
        // The run's point table keeps the position for the plans, which seed it into the station.
        // The estimate writes no result file of its own: its solution number is 0.
        PointPosition point{};
        std::snprintf(point.station, sizeof point.station, "%s", c.station);
        point.fileId = static_cast<std::int32_t>(fileId);
        point.duration = gps_time_diff(&c.end, &c.start);
        point.position = estimate;
        if (stblsol_point_add(&point) != 0) return fail(__LINE__);
    }
    return 0;
}
