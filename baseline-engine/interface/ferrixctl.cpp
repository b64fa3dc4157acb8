#include "baseline-engine/interface/ferrixctl.h"

#include "baseline-engine/crblsum/mapssf.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace ferrixctl_impl {

auto_control_t& hostBlock()
{
    static auto_control_t b{};
    return b;
}

// The engine-kept byte ranges: offset and length.
struct Kept {
    size_t offset;
    size_t length;
};
constexpr Kept kKept[] = {
    {offsetof(auto_control_t, HoldStationPositionsFixed), 1},
    {offsetof(auto_control_t, PhaseModel), 1},
    {offsetof(auto_control_t, WLNLCutoff), 2},
    {offsetof(auto_control_t, EngineByte56), 1},
    {offsetof(auto_control_t, KinematicInitActive), 1},
    {offsetof(auto_control_t, L1Phase), 18},
    {offsetof(auto_control_t, StopOnFloatFinalSolution), 4},
    {offsetof(auto_control_t, AmbICorrectionFlags), 1},
    {offsetof(auto_control_t, FinalICorrectionFlags), 1},
    {offsetof(auto_control_t, MinSeqSrchInitTime), 8},
};

} // namespace ferrixctl_impl

std::int16_t ferrix_SetControls(const auto_control_t* block)
{
    if (!block) {
        trace_error("ferrixctl", __LINE__);
        return -1;
    }
    auto_control_t& host = ferrixctl_impl::hostBlock();
    std::memmove(&host, block, sizeof host);
    const auto* current = reinterpret_cast<const std::uint8_t*>(current_controls());
    auto* bytes = reinterpret_cast<std::uint8_t*>(&host);
    for (const auto& k : ferrixctl_impl::kKept) std::memcpy(bytes + k.offset, current + k.offset, k.length);
    for (int sv = 1; sv <= 32; ++sv) host.Satellites[sv].Enable = 1;
    host.StartTime = GPS_TIME_ZERO;
    host.StopTime = GPS_TIME_LATEST;
    return 0;
}

const auto_control_t* ferrix_GetControls() { return &ferrixctl_impl::hostBlock(); }
const auto_control_t* ferrix_GetDefaultControlsPtr() { return default_controls(); }

const char* ferrix_StaticNetName(int code) { return mapssf_static_net_name(code); }
const char* ferrix_EphemerisName(int code) { return mapssf_ephemeris_name(code); }
const char* ferrix_CKPosOutputName(int code) { return mapssf_ck_pos_output_name(code); }
const char* ferrix_TropoModelName(int code) { return mapssf_tropo_model_name(code); }
const char* ferrix_IonoCorrectionName(int code) { return mapssf_iono_correction_name(code); }
const char* ferrix_FinalSolutionName(int code) { return mapssf_final_solution_name(code); }
const char* ferrix_FinalFrequencyName(int code) { return mapssf_final_frequency_name(code); }
const char* ferrix_PhaseModelName(int code) { return mapssf_phase_model_name(code); }

const char* ferrix_SolutionString(int frequency, int solutionType)
{
    static char buffer[520];
    // The hand-over codes: 1 code, 2 mixed, 3 float, 4 fixed.
    static constexpr int kTypeTexts[] = {23005, 23005, 23004, 23007, 23010};
    const int type = solutionType & 0xFF;
    const int text = type >= 1 && type <= 4 ? kTypeTexts[type] : 23005;
    const char* first = res_string(static_cast<std::uint16_t>(23028 + (frequency & 0xFF)));
    const char* second = res_string(static_cast<std::uint16_t>(text));
    std::snprintf(buffer, sizeof buffer, "%s %s", first, second);
    return buffer;
}

void ferrix_controls_reset_state() { ferrixctl_impl::hostBlock() = auto_control_t{}; }
