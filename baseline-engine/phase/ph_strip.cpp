// Stripping the observations of isolated short spans through a query context.
#include "baseline-engine/phase/ph_sslip.h"

#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crbatch/testmode.h"
#include "baseline-engine/phase/ph_index.h"
#include "baseline-engine/phase/ph_obsmp.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"

#include <cmath>

namespace {

// Removes the observations and phase of short spans from the maps of a query context, then prunes
// maps left empty. ph_strip works out the context and the length limit, stripSpans collects and
// removes the spans of one satellite entry after another, and map merging stays off during both
// stripping and pruning. The limits are shared by the whole process.
const char* const PH_STRIP_MODULE = "ph_strip";
constexpr std::uint16_t PH_TEXT_STRIPPED = 770;

struct StripLimits {
    double fraction = 0.0;
    double longest = 0.0;
};

// Both limits start at 0, so until ph_strip_set_limits is called the limit computed in ph_strip is
// 0 as well.
StripLimits& stripLimits()
{
    static StripLimits limits;
    return limits;
}

struct ShortSpan {
    GpsTime start;
    GpsTime end;
};
// List items are fetched by byte size and cast to this type, so its layout must match what
// ph_map_short_spans stores.
static_assert(sizeof(ShortSpan) == 32);

// Merging off for the life of the object; back on at every exit.
class MergeOff {
public:
    MergeOff() { ph_map_set_merge(0); }
    ~MergeOff() { ph_map_set_merge(1); }
    // A copy's destructor would switch merging back on while the first object still needs it off.
    MergeOff(const MergeOff&) = delete;
    MergeOff& operator=(const MergeOff&) = delete;
};

std::int16_t stripFail(int line)
{
    trace_error(PH_STRIP_MODULE, line);
    return -1;
}

std::int16_t stripSpans(PhaseContext* w, std::int16_t second, double limit)
{
    const std::int16_t slot = ph_map_slot_of(w->observable);
    if (slot < 0) return stripFail(__LINE__);
    std::int16_t codes[2];
    int codeCount = 0;
    // Slot 0 yields code 11, slot 1 yields 21, and slot 2 yields both, so a combination span loses
    // both observables.
    if (slot == 0 || slot == 2) codes[codeCount++] = 11;
    if (slot == 1 || slot == 2) codes[codeCount++] = 21;
    const std::int32_t files[2] = {w->file1, w->file2};
    // A file2 of 0 means the context covers a single file.
    const int fileCount = w->file2 != 0 ? 2 : 1;
    PhaseSvTable* table = w->sv_table;
    EngineList* list = list_create();
    if (!list) return stripFail(__LINE__);
    for (int i = 0; i < table->count; ++i) {
        PhaseMap* map = table->entries[i].maps[slot];
        if (!map) continue;
        const std::int16_t sv = table->entries[i].sv1;
        // One list serves all entries. Without clearing it, the spans of the previous satellite
        // would be stripped again under this one's number.
        list_clear(list);
        if (ph_map_short_spans(map, w->observable, second, list, limit, &w->start, &w->end) != 0) {
            list_destroy(list);
            return stripFail(__LINE__);
        }
        for (auto* s = static_cast<ShortSpan*>(list_first(list, sizeof(ShortSpan))); s;
             s = static_cast<ShortSpan*>(list_next(list, sizeof(ShortSpan)))) {
            for (int f = 0; f < fileCount; ++f) {
                log_printf(10, res_string(PH_TEXT_STRIPPED), s->start.seconds, s->end.seconds, " ", " ", " ",
                           static_cast<int>(sv), " ");
                for (int k = 0; k < codeCount; ++k)
                    if (ph_remove_observable(files[f], sv, &s->start, codes[k]) != 0) {
                        list_destroy(list);
                        return stripFail(__LINE__);
                    }
                // A span whose start equals its end needs no range removal; the removal at its
                // start has dealt with it.
                if (gps_time_compare(&s->start, &s->end) != 0 &&
                    ph_context_remove_phase_range(w, &s->start, &s->end, sv, 1, 1) != 0) {
                    list_destroy(list);
                    return stripFail(__LINE__);
                }
            }
        }
    }
    list_destroy(list);
    return 0;
}

}  // namespace

void ph_strip_set_limits(double fraction, double longest)
{
    // Taking absolute values keeps the limit from turning negative through a negative setting.
    stripLimits().fraction = std::fabs(fraction);
    stripLimits().longest = std::fabs(longest);
}

double ph_strip_fraction() { return stripLimits().fraction; }
double ph_strip_max_length() { return stripLimits().longest; }

std::int16_t ph_strip(PhaseContext* context, int applyLimits)
{
    // In test mode an ObsEditTest of 0 makes stripping a successful no-op. This comes before the
    // argument check, so even a null context returns 0 then.
    if (test_mode_enabled()) {
        const auto_control_t* controls = current_controls();
        if (controls && controls->ObsEditTest == 0) return 0;
    }
    if (!context || !context->sv_table) return stripFail(__LINE__);
    PhaseContext* temporary = nullptr;
    PhaseContext* w = context;
    // A kind 3 context with an empty table has no maps to walk, so a temporary kind 2 context over
    // the same window and files stands in for it. The caller's context is left as it is.
    if (context->sv_table->count == 0 && context->kind == 3) {
        temporary = ph_context_create(&context->start, &context->end, context->observable, 2, context->file1,
                                      context->file2, context->cursor_mode);
        if (!temporary) return stripFail(__LINE__);
        w = temporary;
    }
    double limit = 0.0;
    if (applyLimits) {
        // The limit is a share of the window, capped by the longest length. With fraction 0.1 and
        // longest 300, a window of 7200 gives 720 and is cut to 300, while one of 1800 gives 180.
        limit = ph_strip_fraction() * gps_time_diff(&w->end, &w->start);
        if (limit > ph_strip_max_length()) limit = ph_strip_max_length();
    }
    const std::int16_t second = context->observable == 5 ? 3 : 0;
    std::int16_t result = 0;
    {
        // The inner scope turns merging on again before the temporary context is freed. Pruning
        // runs inside it, and only after stripping succeeded.
        MergeOff merge;
        result = stripSpans(w, second, limit);
        if (result == 0 && ph_prune_empty_maps() != 0) result = stripFail(__LINE__);
    }
    ph_context_free(temporary);
    return result;
}

std::int16_t ph_strip_short_spans(PhaseContext* context) { return ph_strip(context, 1); }
std::int16_t ph_strip_prune(PhaseContext* context) { return ph_strip(context, 0); }
