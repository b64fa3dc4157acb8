#include "baseline-engine/interface/ssfqry.h"

#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/util/enginelog.h"

#include <cstring>

namespace {

constexpr const char* SSFQRY_MODULE = "SSFQRY";
constexpr long SSFQRY_MIN_FRAME = 7;

struct SsfqryState {
    std::int16_t week = 0;
    double previous = 0.0;
    std::int32_t left = 0;
    unsigned char buffer[SSF_MAX_DATA] = {};
};

SsfqryState& ssfqry_state()
{
    static SsfqryState state;
    return state;
}

int ssfqry_fail(int line)
{
    trace_error(SSFQRY_MODULE, line);
    return -1;
}

struct SsfqryOutputs {
    GpsTime* time;
    double* scaled;
    double* position;
    double* covariance;
    std::int16_t* kind;
    std::int16_t* satellites;
    double* value;
    std::int16_t* runningCount;
    std::int16_t* antennaIndex;
};

// Reads the position at the current file position into the outputs; the week and seconds it
// leads to go to *week and *seconds.
int ssfqry_read_position(std::FILE* file, std::int16_t currentWeek, double previous, const SsfqryOutputs& out,
                         std::int16_t* week, double* seconds)
{
    SsfqryState& s = ssfqry_state();
    std::int16_t type = 0, length = 0;
    if (ssf_read_record(file, s.buffer, sizeof s.buffer, &type, &length) != 0) return ssfqry_fail(__LINE__);
    if (type != SSF_KINEMATIC_EPOCH) return ssfqry_fail(__LINE__);
    SsfKinematicEpoch e{};
    if (ssf_record_in(type, s.buffer, length, &e, sizeof e) != 0) return ssfqry_fail(__LINE__);
    *week = e.seconds < previous ? static_cast<std::int16_t>(currentWeek + 1) : currentWeek;
    *seconds = e.seconds;
    if (out.time) {
        std::memset(out.time, 0, sizeof *out.time);
        out.time->week = *week;
        out.time->seconds = e.seconds;
    }
    if (out.scaled) *out.scaled = e.value83 * 1e-6;
    if (out.position) std::memcpy(out.position, e.delta, sizeof e.delta);
    if (out.covariance) {
        const float* c = e.covariance;  // c11, c21, c22, c31, c32, c33
        double* m = out.covariance;
        m[0] = c[0];
        m[1] = m[3] = c[1];
        m[4] = c[2];
        m[2] = m[6] = c[3];
        m[5] = m[7] = c[4];
        m[8] = c[5];
    }
    if (out.kind) *out.kind = e.kind;
    if (out.satellites) *out.satellites = e.svCount;
    if (out.value) *out.value = e.rms;
    if (out.runningCount) *out.runningCount = e.referenceAntenna;
    if (out.antennaIndex) *out.antennaIndex = e.roverAntenna;
    return 0;
}

}  // namespace

void position_reset() { ssfqry_state() = SsfqryState{}; }

int position_first(std::FILE* file, std::int16_t n, GpsTime* time, double* scaled, double* position,
                   double* covariance, std::int16_t* kind, std::int16_t* satellites, double* value,
                   std::int16_t* runningCount, std::int16_t* antennaIndex)
{
    if (!file || n < 1) return ssfqry_fail(__LINE__);
    SsfqryState& s = ssfqry_state();
    std::int16_t type = 0, length = 0;
    for (int i = 1; i <= n; ++i) {
        if (ssf_find_record(file, i == 1 ? SSF_FROM_START : SSF_FORWARD, SSF_POINT_SOLUTION, &length) != 0)
            return ssfqry_fail(__LINE__);
        if (i < n && std::fseek(file, 4 + length + 2, SEEK_CUR) != 0) return ssfqry_fail(__LINE__);
    }
    if (ssf_read_record(file, s.buffer, sizeof s.buffer, &type, &length) != 0) return ssfqry_fail(__LINE__);
    SsfPointSolution head{};
    if (ssf_record_in(type, s.buffer, length, &head, sizeof head) != 0) return ssfqry_fail(__LINE__);
    // The distance and the count must fit the bytes behind the head.
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return ssfqry_fail(__LINE__);
    const long end = std::ftell(file);
    if (end < here || std::fseek(file, here, SEEK_SET) != 0) return ssfqry_fail(__LINE__);
    const long left = end - here;
    if (head.bytesToFirstEpoch < 0 || head.bytesToFirstEpoch > left ||
        static_cast<long>(head.epochCount) > (left - head.bytesToFirstEpoch) / SSFQRY_MIN_FRAME)
        return ssfqry_fail(__LINE__);
    if (head.epochCount == 0) {
        s.left = 0;
        return -1;
    }
    if (std::fseek(file, head.bytesToFirstEpoch, SEEK_CUR) != 0) return ssfqry_fail(__LINE__);
    std::int16_t week = 0;
    double seconds = 0.0;
    const SsfqryOutputs out{time, scaled, position, covariance, kind, satellites, value, runningCount, antennaIndex};
    const auto startWeek = static_cast<std::int16_t>(head.startWeek);
    if (ssfqry_read_position(file, startWeek, 0.0, out, &week, &seconds) != 0) return -1;
    s.week = week;
    s.previous = seconds;
    s.left = static_cast<std::int32_t>(head.epochCount - 1);
    return 0;
}

int position_next(std::FILE* file, GpsTime* time, double* scaled, double* position, double* covariance,
                  std::int16_t* kind, std::int16_t* satellites, double* value, std::int16_t* runningCount,
                  std::int16_t* antennaIndex)
{
    SsfqryState& s = ssfqry_state();
    if (s.left <= 0) return -1;
    if (!file) return ssfqry_fail(__LINE__);
    // The next position forward: records of other kinds between two positions are passed over.
    if (ssf_find_record(file, SSF_FORWARD, SSF_KINEMATIC_EPOCH, nullptr) != 0) return ssfqry_fail(__LINE__);
    std::int16_t week = 0;
    double seconds = 0.0;
    const SsfqryOutputs out{time, scaled, position, covariance, kind, satellites, value, runningCount, antennaIndex};
    if (ssfqry_read_position(file, s.week, s.previous, out, &week, &seconds) != 0) return -1;
    s.week = week;
    s.previous = seconds;
    --s.left;
    return 0;
}
