#include "baseline/engine/crblsum/ckqsum.h"

#include "baseline/engine/crssf/ssftrans.h"
#include "baseline/engine/phase/ssf.h"
#include "baseline/engine/util/enginelog.h"

#include <cfloat>

namespace {

constexpr const char* CKQSUM_MODULE = "CKQSUM";
constexpr long CKQSUM_MIN_FRAME = 7;

int ckqsum_fail(int line)
{
    trace_error(CKQSUM_MODULE, line);
    return -1;
}

}  // namespace

int ckqsum_seek_point_solution(std::FILE* file, int n, SsfPointSolution* head)
{
    if (!file || !head || n < 1) return ckqsum_fail(__LINE__);
    std::int16_t type = 0, length = 0;
    unsigned char image[SSF_MAX_DATA];
    if (ssf_find_record(file, SSF_FROM_START, SSF_POINT_SOLUTION, &length) != 0) return ckqsum_fail(__LINE__);
    for (int i = 1; i < n; ++i) {
        if (ssf_read_record(file, image, sizeof image, &type, &length) != 0) return ckqsum_fail(__LINE__);
        if (ssf_find_record(file, SSF_FORWARD, SSF_POINT_SOLUTION, &length) != 0) return ckqsum_fail(__LINE__);
    }
    if (ssf_read_record(file, image, sizeof image, &type, &length) != 0 ||
        ssf_record_in(type, image, length, head, sizeof *head) != 0)
        return ckqsum_fail(__LINE__);
    return 0;
}

int ckqsum_scan_epochs(std::FILE* file, const SsfPointSolution* head, GpsTime* start, GpsTime* end, double* low,
                       double* high, std::int32_t* epochCount, std::int32_t* codesDiffer, std::uint8_t codes[2],
                       int kind)
{
    if (!file || !head || !start || !end || !low || !high || !epochCount || !codesDiffer || !codes)
        return ckqsum_fail(__LINE__);
    *start = GpsTime{static_cast<std::int16_t>(head->startWeek), {}, head->startSeconds};
    *end = GpsTime{static_cast<std::int16_t>(head->endWeek), {}, head->endSeconds};
    *epochCount = static_cast<std::int32_t>(head->epochCount);
    *low = DBL_MAX;
    *high = DBL_MIN;
    *codesDiffer = 0;
    const long at = std::ftell(file);
    if (at < 0 || std::fseek(file, 0, SEEK_END) != 0) return ckqsum_fail(__LINE__);
    const long left = std::ftell(file) - at;
    if (std::fseek(file, at, SEEK_SET) != 0) return ckqsum_fail(__LINE__);
    if (head->bytesToFirstEpoch < 0 || head->bytesToFirstEpoch > left ||
        static_cast<long>(head->epochCount) > (left - head->bytesToFirstEpoch) / CKQSUM_MIN_FRAME)
        return ckqsum_fail(__LINE__);
    if (std::fseek(file, head->bytesToFirstEpoch, SEEK_CUR) != 0) return ckqsum_fail(__LINE__);
    unsigned char image[SSF_MAX_DATA];
    std::int16_t type = 0, length = 0;
    for (std::uint32_t i = 0; i < head->epochCount; ++i) {
        SsfKinematicEpoch e{};
        if (ssf_read_record(file, image, sizeof image, &type, &length) != 0) return ckqsum_fail(__LINE__);
        if (type != SSF_KINEMATIC_EPOCH) return ckqsum_fail(__LINE__);
        if (ssf_record_in(type, image, length, &e, sizeof e) != 0) return ckqsum_fail(__LINE__);
        if (i == 0) {
            codes[0] = e.code;
            codes[1] = e.quality;
        } else if (e.quality != codes[1]) {
            *codesDiffer = 1;
            if (codes[1] == 6) codes[1] = e.quality;
        }
        const double v = kind == CKQSUM_PRECISION ? e.precision : e.rms;
        if (v < *low) *low = v;
        if (v > *high) *high = v;
    }
    if (std::fseek(file, at, SEEK_SET) != 0) return ckqsum_fail(__LINE__);
    return 0;
}
