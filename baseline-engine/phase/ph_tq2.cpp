// Tracking windows: consecutive sweep steps in which enough satellites stay tracked.
#include "baseline-engine/phase/ph_tq0.h"

#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"

#include <cstring>

namespace {

// Walks the steps of a span sweep and joins neighbouring ones into windows as long as at least the
// minimum number of satellites carries on from step to step. ph_tracking_windows makes sure there
// is a base context to sweep, ph_tracking_windows_base drives the sweep, and one OpenWindow
// gathers the current window until tq2Close copies it into the caller's list. The sweep, and a
// base context made here, are released before returning.
const char* const PH_TQ2_MODULE = "ph_tq2";

struct OpenWindow {
    bool open = false;
    TrackingWindow w{};
    bool svs[33] = {};
};

void tq2Begin(OpenWindow& o, const SweepStep& step, std::int16_t reference)
{
    o = OpenWindow{};
    o.open = true;
    o.w.start = step.start;
    o.w.end = step.end;
    o.w.least_tracked = o.w.most_tracked = step.tracked_count;
    for (int i = 1; i <= 32; ++i) o.svs[i] = step.tracked[i] != 0;
    // The reference is entered even when the step does not flag it. Without a pair it is 0, and
    // nothing is added.
    if (reference >= 1 && reference <= 32) o.svs[reference] = true;
}

bool tq2Close(OpenWindow& o, EngineList* list)
{
    o.open = false;
    std::int16_t n = 0;
    for (int i = 1; i <= 32 && n < PH_WINDOW_SVS; ++i)
        if (o.svs[i]) o.w.svs[n++] = static_cast<std::uint8_t>(i);
    o.w.sv_count = n;
    o.w.length = gps_time_diff(&o.w.end, &o.w.start);
    return list_append_copy(list, &o.w, sizeof o.w) != nullptr;
}

}  // namespace

std::int16_t ph_tracking_windows_base(PhaseContext* base, PhaseContext* pair, std::int16_t reference,
                                      std::int16_t minimum, EngineList* list)
{
    if (!base || !list || (base->kind != 0 && base->kind != 2)) {
        trace_error(PH_TQ2_MODULE, __LINE__);
        return -1;
    }
    if (!pair)
        reference = 0;
    else if (reference < 1 || reference > 32) {
        trace_error(PH_TQ2_MODULE, __LINE__);
        return -1;
    }
    SpanSweep* sweep = ph_span_sweep_open(base, pair, reference);
    if (!sweep) {
        trace_error(PH_TQ2_MODULE, __LINE__);
        return -1;
    }
    OpenWindow o;
    int appended = 0;
    bool failed = false;
    SweepStep step;
    while (!failed && ph_span_sweep_next(sweep, &step) == 0) {
        if (!o.open) {
            if (step.tracked_count >= minimum) tq2Begin(o, step, reference);
        } else if (step.continuing_count < minimum) {
            // Too few carry on, yet the step itself may hold enough. With a minimum of 4, a step
            // with 5 tracked but 3 continuing ends this window and begins the next one at the same
            // step.
            if (!tq2Close(o, list))
                failed = true;
            else
                ++appended;
            if (!failed && step.tracked_count >= minimum) tq2Begin(o, step, reference);
        } else {
            o.w.end = step.end;
            if (step.tracked_count < o.w.least_tracked) o.w.least_tracked = step.tracked_count;
            if (step.tracked_count > o.w.most_tracked) o.w.most_tracked = step.tracked_count;
            // The satellites are a union over the steps, so one of them need not be tracked
            // throughout, and sv_count can exceed most_tracked.
            for (int i = 1; i <= 32; ++i)
                if (step.tracked[i]) o.svs[i] = true;
        }
    }
    // Only a later step closes a window, so the one still open when the sweep runs out is closed
    // here.
    if (!failed && o.open) {
        if (!tq2Close(o, list))
            failed = true;
        else
            ++appended;
    }
    ph_span_sweep_free(sweep);
    if (failed) {
        trace_error(PH_TQ2_MODULE, __LINE__);
        return -1;
    }
    return appended > 0 ? 0 : -1;
}

std::int16_t ph_tracking_windows(PhaseContext* context, std::int16_t reference, std::int16_t minimum,
                                 EngineList* list)
{
    if (!context || !list) {
        trace_error(PH_TQ2_MODULE, __LINE__);
        return -1;
    }
    if (context->kind == 0 || context->kind == 2)
        return ph_tracking_windows_base(context, nullptr, 0, minimum, list);
    if (context->kind != 1 && context->kind != 3) return 0;
    // Kinds 1 and 3 are not swept alone: a base of kind 0 or 2 over the same window and files is
    // made, and the context goes in as the pair.
    PhaseContext* base =
        ph_context_create(&context->start, &context->end, context->observable, context->kind == 1 ? 0 : 2,
                          context->file1, context->file2, context->cursor_mode);
    if (!base) {
        trace_error(PH_TQ2_MODULE, __LINE__);
        return -1;
    }
    const std::int16_t r = ph_tracking_windows_base(base, context, reference, minimum, list);
    ph_context_free(base);
    return r;
}
