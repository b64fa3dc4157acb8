#pragma once
// Changing the phase maps through a query context: estimates (module "ph_sambi"), slips
// ("ph_sslip"), slip flagging with the cuts of every related map ("ph_fslip") and the stripping
// of isolated short spans ("ph_strip"). A value given for the context's files and satellites is
// stored in the map's orientation: negated when the product of the file and satellite
// orientations is -1 (a slip's fraction is kept). Failures are traced under the module's name;
// estimates and slip flagging also record an error code (error_last_code): 33 no map or no span
// in the window, 32 the phase at the slip window's ends is removed already, 0 another failure of
// slip flagging, -65535 a bad argument.
#include "baseline-engine/phase/ph_cntxt.h"

#include <cstdint>

// ---- estimates (slots 0: float; 1: float and then fixed)
std::int16_t ph_context_set_ambiguity(PhaseContext* context, GpsTime* windowStart, GpsTime* windowEnd,
                                      std::int16_t sv1, std::int16_t sv2, double value, double quality,
                                      std::int16_t mode, std::int16_t slots, int extend, std::int32_t windowId);
std::int16_t ph_context_set_float_ambiguity(PhaseContext* context, GpsTime* windowStart, GpsTime* windowEnd,
                                            std::int16_t sv1, std::int16_t sv2, double value, double quality,
                                            std::int16_t mode, int extend, std::int32_t windowId);
std::int16_t ph_context_set_ambiguities(PhaseContext* context, GpsTime* windowStart, GpsTime* windowEnd,
                                        std::int16_t sv1, std::int16_t sv2, double value, double quality,
                                        std::int16_t mode, int extend, std::int32_t windowId);

// ---- slips
std::int16_t ph_context_set_slip(PhaseContext* context, const GpsTime* time1, const GpsTime* time2, std::int16_t sv1,
                                 std::int16_t sv2, double whole, double fraction, std::int16_t slot, int relative);
std::int16_t ph_context_set_fixed_slip(PhaseContext* context, const GpsTime* time1, const GpsTime* time2,
                                       std::int16_t sv1, std::int16_t sv2, double whole, double fraction,
                                       int relative);
std::int16_t ph_sslip_propagation_off();
// Switches chain repropagation on again and re-anchors every map of the context's frequency slot
// in its satellite table (ph_map_reanchor). Nothing in the engine calls it.
std::int16_t ph_context_reanchor(PhaseContext* context);

// ---- slip flagging (cut modes: 0 keep the later span, 1 the earlier, 2 both)
// Status of a failed cut: 1 no map, 2 the cut or a phase removal failed, 3 the phase at the
// window's ends is removed, 5 the combination map could not be cut, 6 no related context.
std::int16_t ph_context_flag_slip(PhaseContext* context, const GpsTime* time1, const GpsTime* time2,
                                  std::int16_t sv1, std::int16_t sv2, std::int16_t cutMode, int* covered);
std::int16_t ph_flag_slip_keep_earlier(PhaseContext* context, const GpsTime* time1, const GpsTime* time2,
                                       std::int16_t sv1, std::int16_t sv2, int* covered);
std::int16_t ph_flag_slip_keep_later(PhaseContext* context, const GpsTime* time1, const GpsTime* time2,
                                     std::int16_t sv1, std::int16_t sv2, int* covered);
std::int16_t ph_flag_slip_keep_both(PhaseContext* context, const GpsTime* time1, const GpsTime* time2,
                                    std::int16_t sv1, std::int16_t sv2, int* covered);
std::int16_t ph_context_cut(PhaseContext* context, const GpsTime* time1, const GpsTime* time2, std::int16_t sv1,
                            std::int16_t sv2, std::int16_t slot, std::int16_t* status, std::int16_t cutMode,
                            int* covered);
std::int16_t ph_related_cut(PhaseContext* context, std::int16_t slot, std::int16_t kind, const GpsTime* time1,
                            const GpsTime* time2, std::int32_t file1, std::int32_t file2, std::int16_t sv1,
                            std::int16_t sv2, std::int16_t cutMode, std::int16_t* status);

// ---- stripping of isolated short spans
void ph_strip_set_limits(double fraction, double longest);
double ph_strip_fraction();
double ph_strip_max_length();
std::int16_t ph_strip(PhaseContext* context, int applyLimits);
std::int16_t ph_strip_short_spans(PhaseContext* context);
std::int16_t ph_strip_prune(PhaseContext* context);
