// The station segment table over the segment map.
#include "baseline-engine/interface/mcusredt.h"

#include "baseline-engine/crstcntl/stsegmap.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbstn.h"
#include "baseline-engine/mcdb/mcdbutil.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"

#include <string>
#include <vector>

namespace mcusredt_impl {

const char* const kModule = "mcusredt";

SegmentMap*& table()
{
    static SegmentMap* map = nullptr;
    return map;
}

int fail(int line)
{
    trace_error(kModule, line);
    return -1;
}

bool ready(const void* a = "", const void* b = "")
{
    return table() && a && b;
}

struct FileSegment {
    std::uint32_t id;
    std::int32_t flags;
    std::uint8_t kind;
    std::string station;
};

bool fileSegments(std::uint32_t fileId, std::vector<FileSegment>& out)
{
    McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(fileId), MCDB_READ);
    if (!set) return false;
    for (McdbNode* n = mcdbseg_move(set, MCDB_FIRST); n; n = mcdbseg_move(set, MCDB_NEXT)) {
        const auto* s = static_cast<const McdbSegment*>(n->record);
        out.push_back({static_cast<std::uint32_t>(s->id), s->flags, s->kind, s->name});
    }
    mcdbseg_close(set);
    return true;
}

}  // namespace mcusredt_impl

HTab* mcusredt_table() { return mcusredt_impl::table(); }

int mcusredt_create()
{
    using namespace mcusredt_impl;
    if (table()) stsegmap_destroy(table());
    table() = stsegmap_create();
    return table() ? 0 : fail(__LINE__);
}

int mcusredt_reset()
{
    using namespace mcusredt_impl;
    if (!table()) return mcusredt_create();
    stsegmap_clear(table());
    return 0;
}

void mcusredt_free()
{
    using namespace mcusredt_impl;
    if (table()) stsegmap_destroy(table());
    table() = nullptr;
}

int mcusredt_add_station(const char* name)
{
    using namespace mcusredt_impl;
    if (!ready(name)) return fail(__LINE__);
    return stsegmap_add_key(table(), name) == 0 ? 0 : fail(__LINE__);
}

int mcusredt_remove_station(const char* name)
{
    using namespace mcusredt_impl;
    if (!ready(name)) return fail(__LINE__);
    return stsegmap_remove_key(table(), name) == 0 ? 0 : fail(__LINE__);
}

int mcusredt_add_segment(const char* name, std::uint32_t segmentId)
{
    using namespace mcusredt_impl;
    if (!ready(name) || segmentId == 0) return fail(__LINE__);
    return stsegmap_add_id(table(), name, segmentId) == 0 ? 0 : fail(__LINE__);
}

int mcusredt_remove_segment(const char* name, std::uint32_t segmentId)
{
    using namespace mcusredt_impl;
    if (!ready(name)) return fail(__LINE__);
    return stsegmap_remove_id(table(), name, segmentId) == 0 ? 0 : fail(__LINE__);
}

int mcusredt_copy_segments(const char* target, const char* source)
{
    using namespace mcusredt_impl;
    if (!ready(target, source)) return fail(__LINE__);
    std::vector<std::uint32_t> ids;
    for (std::uint32_t id = stsegmap_walk(table(), source, STSEGMAP_FIRST); id;
         id = stsegmap_walk(table(), source, STSEGMAP_NEXT))
        ids.push_back(id);
    for (std::uint32_t id : ids)
        if (stsegmap_add_id(table(), target, id) != 0) return fail(__LINE__);
    return 0;
}

std::int32_t mcusredt_segment_count(const char* name)
{
    using namespace mcusredt_impl;
    if (!ready(name)) return fail(__LINE__);
    return stsegmap_id_count(table(), name);
}

int mcusredt_load_file(std::uint32_t fileId)
{
    using namespace mcusredt_impl;
    if (!ready()) return fail(__LINE__);
    std::vector<FileSegment> segments;
    if (!fileSegments(fileId, segments)) return fail(__LINE__);
    for (const FileSegment& s : segments) {
        if ((s.flags & SEGMENT_NO_PAIRING) || s.kind > SEGMENT_KINEMATIC_STATIC) continue;
        if (stsegmap_add_key(table(), s.station.c_str()) != 0 || stsegmap_add_id(table(), s.station.c_str(), s.id) != 0)
            return fail(__LINE__);
    }
    return 0;
}

int mcusredt_unload_file(std::uint32_t fileId)
{
    using namespace mcusredt_impl;
    if (!ready()) return fail(__LINE__);
    std::vector<FileSegment> segments;
    if (!fileSegments(fileId, segments)) return fail(__LINE__);
    for (const FileSegment& s : segments) {
        if (s.kind > SEGMENT_KINEMATIC_STATIC) continue;
        const char* name = s.station.c_str();
        stsegmap_remove_id(table(), name, s.id);
        if (stsegmap_id_count(table(), name) == 0) stsegmap_remove_key(table(), name);
    }
    return 0;
}

int mcusredt_rename(std::uint32_t segmentId, const char* newName, const char* oldName)
{
    using namespace mcusredt_impl;
    if (!ready(newName, oldName)) return fail(__LINE__);
    McdbRecordSet* stations = mcdbstn_open(-1, MCDB_WRITE);
    if (!stations) return fail(__LINE__);
    const bool oldPresent = mcdbstn_find_by_name(stations, oldName) != nullptr;
    McdbNode* target = mcdbstn_find_by_name(stations, newName);
    int result = 0;
    if (!target) {
        result = fail(__LINE__);
    } else if (!oldPresent) {
        // A whole station renamed: its segments take the new name.
        if (mcdbutil_set_segments_station(static_cast<const McdbStation*>(target->record), newName, segmentId) != 0)
            result = fail(__LINE__);
    } else if (segmentId == 0) {
        result = fail(__LINE__);
    } else {
        const auto id = static_cast<std::int32_t>(segmentId);
        if (mcdbstn_remove_occupation(oldName, id) != 0) {
            result = fail(__LINE__);
        } else {
            target = mcdbstn_find_by_name(stations, newName);
            if (!target || mcdbstn_set_field(target, 13, &id) != 0 || mcdbstn_write(stations, target) != 0)
                result = fail(__LINE__);
        }
    }
    if (mcdbstn_close(stations) != 0) result = fail(__LINE__);
    if (result != 0) return -1;
    SegmentMap* map = table();
    if (stsegmap_add_key(map, newName) != 0) return fail(__LINE__);
    if (!oldPresent) {
        if (stsegmap_has_key(map, oldName) && mcusredt_copy_segments(newName, oldName) != 0) return fail(__LINE__);
        stsegmap_remove_key(map, oldName);
        return 0;
    }
    if (stsegmap_add_id(map, newName, segmentId) != 0) return fail(__LINE__);
    stsegmap_remove_id(map, oldName, segmentId);
    if (stsegmap_id_count(map, oldName) == 0) stsegmap_remove_key(map, oldName);
    return 0;
}

int mcusredt_dump()
{
    using namespace mcusredt_impl;
    if (!ready()) return fail(__LINE__);
    log_printf(10, "%s\n", res_string(20246));
    return stsegmap_log(table());
}
