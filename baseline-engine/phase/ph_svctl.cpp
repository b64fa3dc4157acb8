// Satellite use and health, the elevation mask and the horizon masks.
#include "baseline-engine/phase/ph_svctl.h"

#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"

#include <cstdlib>
#include <cstring>

namespace {

// Keeps process-wide satellite control state: a table of use and health flags, one elevation mask,
// and a linked list of horizon masks keyed by file. Flag access goes through phFlags, which checks
// that the table exists and the satellite number is valid. Horizon tests go through a cursor,
// which borrows a mask's points and remembers the last matching pair. None of the state is locked.
const char* const PH_SVCTL_MODULE = "ph_svctl";
constexpr std::uint16_t PH_TEXT_BAD_ELEVATION_MASK = 768;

// Owns the table, the mask nodes and each node's point array; all come from malloc or calloc and
// must be released with free.
struct PhSvctlState {
    SatelliteControl* table = nullptr;
    float elevation_mask = 0.0f;
    HorizonMask* masks = nullptr;
};

PhSvctlState& phSvctl()
{
    static PhSvctlState state;
    return state;
}

// Numbers index the 33-entry table directly, so entry 0 exists but is never reached through
// phFlags.
bool phSvValid(std::int16_t sv) { return sv >= 1 && sv <= 32; }

// The table when it exists and the satellite is valid; traced otherwise.
SatelliteFlags* phFlags(std::int16_t sv, int line)
{
    if (!phSvctl().table || !phSvValid(sv)) {
        // The line comes from the caller, so the trace names the place that asked and not this
        // helper.
        trace_error(PH_SVCTL_MODULE, line);
        return nullptr;
    }
    return &phSvctl().table->sv[sv];
}

}  // namespace

SatelliteControl* ph_svctl() { return phSvctl().table; }

std::int16_t ph_svctl_create()
{
    // Dropping the old table first avoids a leak on a second call and resets all flags. If the
    // allocation then fails, no table is left.
    ph_svctl_destroy();
    auto* table = static_cast<SatelliteControl*>(std::malloc(sizeof(SatelliteControl)));
    if (!table) {
        trace_error(PH_SVCTL_MODULE, __LINE__);
        return -1;
    }
    for (SatelliteFlags& f : table->sv) f = SatelliteFlags{1, 1};
    phSvctl().table = table;
    return 0;
}

void ph_svctl_destroy()
{
    std::free(phSvctl().table);
    phSvctl().table = nullptr;
}

void ph_sv_set_used(std::int16_t sv, int on)
{
    if (SatelliteFlags* f = phFlags(sv, __LINE__)) f->used = on ? 1 : 0;
}

void ph_sv_use_all()
{
    if (!phSvctl().table) {
        trace_error(PH_SVCTL_MODULE, __LINE__);
        return;
    }
    for (SatelliteFlags& f : phSvctl().table->sv) f.used = 1;
}

void ph_sv_use_only(const std::int16_t* svs, std::int16_t count)
{
    if (!phSvctl().table) {
        trace_error(PH_SVCTL_MODULE, __LINE__);
        return;
    }
    // All flags are cleared before the listed ones are set, so a null or empty list leaves no
    // satellite in use. An invalid number is traced and skipped, and the rest still count.
    for (SatelliteFlags& f : phSvctl().table->sv) f.used = 0;
    for (int i = 0; svs && i < count; ++i)
        if (SatelliteFlags* f = phFlags(svs[i], __LINE__)) f->used = 1;
}

int ph_sv_used(std::int16_t sv)
{
    const SatelliteFlags* f = phFlags(sv, __LINE__);
    return f ? f->used : 0;
}

void ph_sv_healthy_all()
{
    if (!phSvctl().table) {
        trace_error(PH_SVCTL_MODULE, __LINE__);
        return;
    }
    for (SatelliteFlags& f : phSvctl().table->sv) f.healthy = 1;
}

void ph_sv_set_unhealthy(std::int16_t sv)
{
    if (SatelliteFlags* f = phFlags(sv, __LINE__)) f->healthy = 0;
}

int ph_sv_healthy(std::int16_t sv)
{
    const SatelliteFlags* f = phFlags(sv, __LINE__);
    return f ? f->healthy : 0;
}

void ph_set_elevation_mask(float degrees)
{
    if (degrees >= 0.0f && degrees <= 90.0f) {
        phSvctl().elevation_mask = degrees;
        return;
    }
    log_text(99, res_string(PH_TEXT_BAD_ELEVATION_MASK));
}

float ph_elevation_mask() { return phSvctl().elevation_mask; }

void ph_horizon_mask_remove(std::int32_t fileId)
{
    // Walking the address of each link lets the head and inner nodes be unlinked the same way,
    // with no previous pointer.
    HorizonMask** link = &phSvctl().masks;
    while (*link) {
        HorizonMask* m = *link;
        if (m->file_id == fileId) {
            *link = m->next;
            std::free(m->points);
            std::free(m);
        } else {
            link = &m->next;
        }
    }
}

std::int16_t ph_horizon_mask_set(std::int32_t fileId, const HorizonPoint* points, std::int16_t count)
{
    if (!points || count <= 0) {
        trace_error(PH_SVCTL_MODULE, __LINE__);
        return -1;
    }
    // The old mask goes before the new points are copied, so points must not be the array of the
    // file's current mask. A call refused by the check above leaves the old mask in place.
    ph_horizon_mask_remove(fileId);
    auto* mask = static_cast<HorizonMask*>(std::calloc(1, sizeof(HorizonMask)));
    auto* copy = static_cast<HorizonPoint*>(std::malloc(sizeof(HorizonPoint) * static_cast<std::size_t>(count)));
    if (!mask || !copy) {
        // Either allocation may have succeeded alone; free ignores the null one.
        std::free(mask);
        std::free(copy);
        trace_error(PH_SVCTL_MODULE, __LINE__);
        return -1;
    }
    std::memcpy(copy, points, sizeof(HorizonPoint) * static_cast<std::size_t>(count));
    // Sorts by exchange into ascending azimuth, which the pair search in ph_above_horizon relies
    // on. Azimuths 270, 90, 180 become 90, 270, 180 after the first pass and 90, 180, 270 after
    // the second.
    for (int i = 0; i + 1 < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (copy[j].azimuth < copy[i].azimuth) {
                const HorizonPoint t = copy[i];
                copy[i] = copy[j];
                copy[j] = t;
            }
    mask->file_id = fileId;
    mask->points = copy;
    mask->count = count;
    mask->next = phSvctl().masks;
    phSvctl().masks = mask;
    return 0;
}

HorizonMask* ph_horizon_mask_find(std::int32_t fileId)
{
    for (HorizonMask* m = phSvctl().masks; m; m = m->next)
        if (m->file_id == fileId) return m;
    return nullptr;
}

HorizonCursor* ph_horizon_cursor_create(std::int32_t fileId)
{
    auto* cursor = static_cast<HorizonCursor*>(std::calloc(1, sizeof(HorizonCursor)));
    if (!cursor) {
        trace_error(PH_SVCTL_MODULE, __LINE__);
        return nullptr;
    }
    cursor->file_id = fileId;
    cursor->bracket = -1;
    if (const HorizonMask* m = ph_horizon_mask_find(fileId)) {
        // The points still belong to the mask, so the cursor must not be used once that mask is
        // removed or replaced.
        cursor->points = m->points;
        cursor->count = m->count;
    }
    return cursor;
}

void ph_horizon_cursor_free(HorizonCursor* cursor) { std::free(cursor); }

int ph_above_horizon(HorizonCursor* cursor, std::int16_t azimuth, std::int16_t elevation)
{
    if (!cursor || !cursor->points || cursor->count <= 0) return 1;
    const HorizonPoint* p = cursor->points;
    auto brackets = [&](int i) { return p[i].azimuth <= azimuth && azimuth <= p[i + 1].azimuth; };
    int i = cursor->bracket;
    // The remembered pair is tried first, which spares the search when azimuths change slowly. The
    // range checks come before the lambda because it reads point i + 1.
    if (i < 0 || i + 1 >= cursor->count || !brackets(i)) {
        i = -1;
        for (int k = 0; k + 1 < cursor->count; ++k)
            if (brackets(k)) {
                i = k;
                break;
            }
        // An azimuth before the first point or after the last counts as above the horizon. There
        // is no wrap past north, and a mask of one point never blocks anything.
        if (i < 0) return 1;
        cursor->bracket = static_cast<std::int16_t>(i);
    }
    const HorizonPoint& a = p[i];
    const HorizonPoint& b = p[i + 1];
    // Two points at one azimuth form a vertical step. The elevation must reach both, and the
    // division below would have a zero divisor.
    if (a.azimuth == b.azimuth) return elevation >= a.elevation && elevation >= b.elevation ? 1 : 0;
    const double slope = static_cast<double>(b.elevation - a.elevation) / (b.azimuth - a.azimuth);
    // Interpolates between the two points and rounds to a whole degree. From (10, 20) to (20, 25)
    // the slope is 0.5, so azimuth 13 gives 21.5 and a limit of 22: elevation 22 passes and 21
    // does not.
    const double limit = static_cast<double>(static_cast<long>(azimuth * slope + (a.elevation - a.azimuth * slope) + 0.5));
    return elevation >= limit ? 1 : 0;
}

void ph_svctl_reset_state()
{
    ph_svctl_destroy();
    while (HorizonMask* m = phSvctl().masks) {
        // The head moves on before its node is freed, since next is read from that node.
        phSvctl().masks = m->next;
        std::free(m->points);
        std::free(m);
    }
    phSvctl().elevation_mask = 0.0f;
}
