// Station positions of the batch processor.
#include "baseline-engine/estimator/mcdbqry.h"

#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/mcdb/mcdbcdbp.h"
#include "baseline-engine/util/enginelog.h"

#include <cmath>

namespace mcdbqry_impl {
constexpr const char* kModule = "mcdbqry";
// Lies a little above pi/2 (1.5707963267948966), which leaves room for rounding when the latitude
// is exactly 90 degrees.
constexpr double kPoleLimit = 1.5707963267949;
}  // namespace mcdbqry_impl

int mcdbqry_station_position(StationPosition* record, const DmsAngle* latitude, const DmsAngle* longitude,
                             double height, std::int16_t qualityClass)
{
    using namespace mcdbqry_impl;
    if (!record) return trace_error(kModule, __LINE__), -1;
    if (!latitude) return trace_error(kModule, __LINE__), -1;
    if (!longitude) return trace_error(kModule, __LINE__), -1;
    // Everything up to the angles is filled in before the latitude is tested, so a refused record
    // has already lost its earlier time, flag, height and angles.
    gps_time_clear(&record->time);
    record->flag = 0;
    record->height = height;
    record->latitude = dms_to_radians(latitude->degrees, latitude->minutes, latitude->seconds);
    record->longitude = dms_to_radians(longitude->degrees, longitude->minutes, longitude->seconds);
    // The negated comparison refuses a NaN latitude too. The longitude has no such range test.
    if (!(std::fabs(record->latitude) <= kPoleLimit)) return -1;
    const double point[3] = {record->latitude, record->longitude, height};
    double xyz[3] = {};
    // The result goes to a local array, so X, Y and Z in the record change only when the
    // conversion succeeds.
    if (geodetic_to_cartesian(1, point, nullptr, WGS84_SEMI_MAJOR, WGS84_SEMI_MINOR, xyz, nullptr) != 0)
        return trace_error(kModule, __LINE__), -1;
    record->x = xyz[0];
    record->y = xyz[1];
    record->z = xyz[2];
    mcpdbstn_set_class(record, qualityClass);
    return 0;
}

int position_from_dms(StationPosition* record, std::int16_t latDegrees, std::int16_t latMinutes, double latSeconds,
                      std::int16_t lonDegrees, std::int16_t lonMinutes, double lonSeconds, double height,
                      std::int16_t qualityClass)
{
    const DmsAngle latitude{latDegrees, latMinutes, latSeconds};
    const DmsAngle longitude{lonDegrees, lonMinutes, lonSeconds};
    // Both angles are locals, so of the null tests in the called function only the one on the
    // record can fail here.
    return mcdbqry_station_position(record, &latitude, &longitude, height, qualityClass);
}
