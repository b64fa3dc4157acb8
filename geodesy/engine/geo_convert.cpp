// Position conversions through a slot: WGS-84 to local and back, local to grid and back, geoid
// heights, the adjustments on demand, convergence and scale factors.
#include "geodesy/engine/geo_engine.h"
#include "geodesy/engine/geo_modules.h"

#include <cmath>

namespace {

constexpr double kConvDegrees = 180.0 / M_PI;

// Success codes pass only with finite values: coordinates always, heights where marked valid.
bool convFinite(const geo_position& p)
{
    return std::isfinite(p.latitude) && std::isfinite(p.longitude) && (!p.height_valid || std::isfinite(p.height)) &&
           (!p.orthometric_valid || std::isfinite(p.orthometric_height));
}

bool convFinite(const grid_position& g)
{
    return std::isfinite(g.north) && std::isfinite(g.east) && (!g.height_valid || std::isfinite(g.height)) &&
           (!g.orthometric_valid || std::isfinite(g.orthometric_height));
}

template <class P>
std::int16_t convChecked(std::int16_t r, const P& out)
{
    if (r < 0)
        return r;
    return convFinite(out) ? 0 : GEO_ERR_NOT_FINITE;
}

bool convHasGeoid(const geo_slot& s) { return s.geoid.kind && s.geoid.kind() != 0; }

std::int16_t convSeparation(const geo_slot& s, const geo_position* p, double* n)
{
    if (!s.geoid.separation) {
        *n = 0;
        return 0;
    }
    return s.geoid.separation(s.geoid_instance, p, n);
}

// Whether a position lies in the working area of a slot in use.
bool convInArea(const geo_slot& s, const geo_position* p)
{
    if (!s.area_limited)
        return true;
    double lon = p->longitude < 0 ? p->longitude + 2 * M_PI : p->longitude;
    if (p->latitude < s.area_south || p->latitude > s.area_north)
        return false;
    if (s.area_west > s.area_east)
        return lon >= s.area_west || lon <= s.area_east;
    return lon >= s.area_west && lon <= s.area_east;
}

std::int16_t convCheckProjection(std::int16_t slot, geo_slot*& s)
{
    std::int16_t r = geo_check_slot(slot, s);
    if (r < 0)
        return r;
    return s->projection.to_grid ? 0 : GEO_ERR_NO_PROJECTION;
}

// Runs one of the slot's optional adjustments on a value; `missing` when the slot has none.
template <class T>
std::int16_t convCorrection(std::int16_t slot, geo_correction geo_slot::*which,
                            std::int16_t (*run)(std::int16_t, T*), T* value, std::int16_t missing)
{
    geo_slot* s = nullptr;
    std::int16_t r = geo_check_slot(slot, s);
    if (r < 0)
        return r;
    const geo_correction& c = s->*which;
    return c.present ? run(c.instance, value) : missing;
}

// Finds the geoid separation at a position and lets `fill` turn one height into the other.
template <class Fill>
std::int16_t convWithSeparation(std::int16_t slot, geo_position* p, Fill fill)
{
    geo_slot* s = nullptr;
    std::int16_t r = geo_check_slot(slot, s);
    if (r < 0)
        return r;
    double n = 0;
    if ((r = convSeparation(*s, p, &n)) < 0)
        return r;
    fill(p, n);
    return 0;
}

} // namespace

std::uint8_t geo_in_working_area(std::int16_t slot, const geo_position* p)
{
    geo_slot* s = nullptr;
    if (geo_check_slot(slot, s) < 0)
        return 0;
    return convInArea(*s, p) ? 1 : 0;
}

std::int16_t geo_wgs84_to_local(std::int16_t slot, geo_position* wgs84, geo_position* local)
{
    geo_slot* record = nullptr;
    std::int16_t r = geo_check_slot(slot, record);
    if (r < 0)
        return r;
    const geo_slot& s = *record;
    if (!convInArea(s, wgs84))
        return GEO_ERR_OUTSIDE_AREA;
    const bool geoid = convHasGeoid(s);
    if (wgs84->height_valid && !wgs84->orthometric_valid && geoid) {
        double n = 0;
        if ((r = convSeparation(s, wgs84, &n)) < 0)
            return r;
        wgs84->orthometric_height = wgs84->height - n;
        wgs84->orthometric_valid = 1;
    }
    if ((r = s.datum.wgs84_to_local(s.datum_instance, wgs84, local)) < 0)
        return r;
    if (local->height_valid && !geoid) {
        local->orthometric_height = local->height;
        local->orthometric_valid = 1;
    }
    if (s.transformation.present && (r = transformation_forward(s.transformation.instance, local)) < 0)
        return r;
    return convChecked(0, *local);
}

std::int16_t geo_local_to_wgs84(std::int16_t slot, const geo_position* local, geo_position* wgs84)
{
    geo_slot* record = nullptr;
    std::int16_t r = geo_check_slot(slot, record);
    if (r < 0)
        return r;
    const geo_slot& s = *record;
    if (!convInArea(s, local))
        return GEO_ERR_OUTSIDE_AREA;
    if (local->height_valid) {
        geo_position copy = *local;
        if (s.transformation.present && (r = transformation_reverse(s.transformation.instance, &copy)) < 0)
            return r;
        if ((r = s.datum.local_to_wgs84(s.datum_instance, &copy, wgs84)) < 0)
            return r;
        wgs84->orthometric_valid = 0;
        return convChecked(0, *wgs84);
    }
    if (!local->orthometric_valid)
        return GEO_ERR_NO_VALID_HEIGHT;

    const bool geoid = convHasGeoid(s);
    double h = local->orthometric_height;
    double n = 0;
    geo_position copy;
    for (int i = 0; i < 5; ++i) {
        copy = *local;
        copy.height = h;
        copy.height_valid = 1;
        if (s.transformation.present && (r = transformation_reverse(s.transformation.instance, &copy)) < 0)
            return r;
        double correction;
        if (geoid) {
            if ((r = s.datum.local_to_wgs84(s.datum_instance, &copy, wgs84)) < 0)
                return r;
            if ((r = convSeparation(s, wgs84, &n)) < 0)
                return r;
            correction = (wgs84->orthometric_height + n) - wgs84->height;
        } else {
            correction = copy.orthometric_height - copy.height;
        }
        h += correction;
        if (std::fabs(correction) < 1e-5)
            break;
    }
    if (geoid) {
        wgs84->height = wgs84->orthometric_height + n;
        wgs84->height_valid = 1;
    } else {
        if ((r = s.datum.local_to_wgs84(s.datum_instance, &copy, wgs84)) < 0)
            return r;
        wgs84->orthometric_valid = 0;
    }
    return convChecked(0, *wgs84);
}

std::int16_t geo_to_grid(std::int16_t slot, const geo_position* local, grid_position* grid)
{
    geo_slot* s = nullptr;
    std::int16_t r = convCheckProjection(slot, s);
    if (r < 0)
        return r;
    if (!convInArea(*s, local))
        return GEO_ERR_OUTSIDE_AREA;
    r = s->projection.to_grid(s->projection_instance, local, grid);
    return convChecked(r, *grid);
}

std::int16_t geo_to_geographic(std::int16_t slot, const grid_position* grid, geo_position* local)
{
    geo_slot* s = nullptr;
    std::int16_t r = convCheckProjection(slot, s);
    if (r < 0)
        return r;
    r = s->projection.to_geographic(s->projection_instance, grid, local);
    return convChecked(r, *local);
}

std::int16_t geo_height_from_orthometric(std::int16_t slot, geo_position* p)
{
    return convWithSeparation(slot, p, [](geo_position* q, double n) {
        q->height = q->orthometric_height + n;
        q->height_valid = 1;
    });
}

std::int16_t geo_orthometric_from_height(std::int16_t slot, geo_position* p)
{
    return convWithSeparation(slot, p, [](geo_position* q, double n) {
        q->orthometric_height = q->height - n;
        q->orthometric_valid = 1;
    });
}

std::int16_t geo_horizontal_apply(std::int16_t slot, double* ne)
{
    return convCorrection(slot, &geo_slot::horizontal, horizontal_apply, ne, GEO_ERR_NO_HORIZONTAL);
}

std::int16_t geo_horizontal_remove(std::int16_t slot, double* ne)
{
    return convCorrection(slot, &geo_slot::horizontal, horizontal_remove, ne, GEO_ERR_NO_HORIZONTAL);
}

std::int16_t geo_vertical_apply(std::int16_t slot, grid_position* g)
{
    return convCorrection(slot, &geo_slot::vertical, vertical_apply, g, GEO_ERR_NO_VERTICAL);
}

std::int16_t geo_vertical_remove(std::int16_t slot, grid_position* g)
{
    return convCorrection(slot, &geo_slot::vertical, vertical_remove, g, GEO_ERR_NO_VERTICAL);
}

std::int16_t geo_transformation_forward(std::int16_t slot, geo_position* p)
{
    return convCorrection(slot, &geo_slot::transformation, transformation_forward, p, GEO_ERR_NO_TRANSFORMATION);
}

std::int16_t geo_transformation_reverse(std::int16_t slot, geo_position* p)
{
    return convCorrection(slot, &geo_slot::transformation, transformation_reverse, p, GEO_ERR_NO_TRANSFORMATION);
}

std::int16_t geo_grid_convergence(std::int16_t slot, const geo_position* local, double* convergence)
{
    geo_slot* s = nullptr;
    std::int16_t r = convCheckProjection(slot, s);
    if (r < 0)
        return r;
    grid_position g;
    if ((r = s->projection.to_grid(s->projection_instance, local, &g)) < 0)
        return r;
    // Grid north as a short chord centred on the point. Its azimuth at the point is the mean of
    // the chord's azimuth at its start and its reversed azimuth at its end: the meridians converge
    // along the chord, and either end alone would be off by half of that.
    geo_position p1, p2;
    grid_position probe = g;
    probe.north = g.north - 5.0;
    if ((r = s->projection.to_geographic(s->projection_instance, &probe, &p1)) < 0)
        return r;
    probe.north = g.north + 5.0;
    if ((r = s->projection.to_geographic(s->projection_instance, &probe, &p2)) < 0)
        return r;
    double az12, az21;
    double dist;
    geo_inverse_rudoe(p1.latitude * kConvDegrees, p1.longitude * kConvDegrees, p2.latitude * kConvDegrees,
                      p2.longitude * kConvDegrees, s->semi_major, s->semi_minor, &dist, &az12, &az21);
    az12 += 0.5 * std::remainder((az21 - M_PI) - az12, 2 * M_PI);
    az12 = std::remainder(az12, 2 * M_PI);
    *convergence = az12;
    return std::isfinite(az12) ? 0 : GEO_ERR_NOT_FINITE;
}

std::int16_t geo_point_scale_factor(std::int16_t slot, const geo_position* local, double* k)
{
    geo_slot* s = nullptr;
    std::int16_t r = convCheckProjection(slot, s);
    if (r < 0)
        return r;
    // Ground coordinates measure the projection's lengths divided by their scale, and so does
    // their point factor: the grid's own would reduce a distance to ground by the wrong factor.
    const double ground = s->ground_present ? s->ground_scale : 1.0;
    r = s->projection.point_scale_factor(s->projection_instance, local, k);
    if (r == 0) {
        *k /= ground;
        return std::isfinite(*k) ? 0 : GEO_ERR_NOT_FINITE;
    }
    if (r == GEO_ERR_NO_SCALE_FACTOR)
        return r;
    grid_position g;
    if ((r = s->projection.to_grid(s->projection_instance, local, &g)) < 0)
        return r;
    g.north += 5.0;
    geo_position moved;
    if ((r = s->projection.to_geographic(s->projection_instance, &g, &moved)) < 0)
        return r;
    double dist, az12, az21;
    geo_inverse_rudoe(local->latitude * kConvDegrees, local->longitude * kConvDegrees, moved.latitude * kConvDegrees,
                      moved.longitude * kConvDegrees, s->semi_major, s->semi_minor, &dist, &az12, &az21);
    if (dist == 0)
        return GEO_ERR_NO_SCALE_FACTOR;
    *k = 5.0 / dist / ground;
    return std::isfinite(*k) ? 0 : GEO_ERR_NOT_FINITE;
}

std::int16_t geo_combined_scale_factor(std::int16_t slot, const geo_position* local, double* k)
{
    geo_slot* s = nullptr;
    std::int16_t r = convCheckProjection(slot, s);
    if (r < 0)
        return r;
    // The point factor as geo_point_scale_factor gives it, so that a kind that leaves the factor
    // to the engine's numeric method has a combined factor too.
    double point = 0;
    if ((r = geo_point_scale_factor(slot, local, &point)) < 0)
        return r;
    double radius;
    if (s->radius_given) {
        radius = s->earth_radius;
    } else {
        // Gaussian mean radius of curvature at the latitude.
        const double e2 = s->eccentricity_squared;
        const double sn = std::sin(local->latitude);
        radius = s->semi_major * std::sqrt(1 - e2) / (1 - e2 * sn * sn);
    }
    double h;
    if (local->height_valid)
        h = local->height;
    else if (local->orthometric_valid)
        h = local->orthometric_height;
    else
        return GEO_ERR_NO_HEIGHT;
    *k = point * radius / (radius + h);
    return std::isfinite(*k) ? 0 : GEO_ERR_NOT_FINITE;
}
