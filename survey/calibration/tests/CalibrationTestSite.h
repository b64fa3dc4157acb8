#pragma once
// A synthetic calibration site for the calibration tests: WGS-84 positions of GPS points and the
// grid coordinates PROJ's cct makes of them (a Helmert transformation onto Bessel, a transverse
// Mercator projection, then a plane similarity and an inclined height plane), and the project's
// coordinate system the calibration starts from.
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "survey/calibration/tCalibrationPointList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace calibration_site {

constexpr double kDeg = M_PI / 180;
constexpr double kArcSecond = kDeg / 3600;
constexpr double kBesselA = 6377397.155, kBesselRF = 299.1528128;
constexpr double kLat0 = 46.95, kLon0 = 7.44, kFalseE = 600000, kFalseN = 200000;

// The datum of the site: WGS-84 onto Bessel, coordinate frame rotations (arc seconds), ppm.
struct Helmert {
    double tx, ty, tz, rx, ry, rz, ppm;
};
constexpr Helmert kSite{-582.0, -105.0, -414.0, 1.04, 0.35, -3.08, 8.3};
constexpr Helmert kNone{0, 0, 0, 0, 0, 0, 0};
constexpr Helmert kShiftOnly{-674.374, -15.056, -405.346, 0, 0, 0, 0};

// The plane similarity and the height plane applied after the projection (about grid 0, 0).
struct SiteAdjustment {
    double tN, tE, theta, scale, h0, slopeN, slopeE;
};
constexpr SiteAdjustment kNoAdjustment{0, 0, 0, 1, 0, 0, 0};
constexpr SiteAdjustment kAdjustment{-2.5, 1.75, 15 * kArcSecond, 1 + 12e-6, 0.35, 20e-6, -15e-6};

inline std::vector<std::vector<double>> Shell(const std::string& command, const std::string& input)
{
    const std::string full = "printf '" + input + "' | " + command;
    std::vector<std::vector<double>> rows;
    if (FILE* pipe = popen(full.c_str(), "r")) {
        char buffer[1024];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            std::istringstream line(buffer);
            std::vector<double> values;
            for (double v; line >> v;) values.push_back(v);
            if (!values.empty()) rows.push_back(values);
        }
        pclose(pipe);
    }
    return rows;
}

inline std::string Pipeline(const Helmert& h, const SiteAdjustment& s)
{
    char text[2048];
    std::snprintf(text, sizeof text,
                  "cct -d 6 +proj=pipeline +step +proj=cart +ellps=WGS84 +step +proj=helmert +x=%.6f +y=%.6f +z=%.6f "
                  "+rx=%.6f +ry=%.6f +rz=%.6f +s=%.6f +convention=coordinate_frame +exact "
                  "+step +inv +proj=cart +a=%.3f +rf=%.7f +step +proj=tmerc +lat_0=%.6f +lon_0=%.6f +k=1 +x_0=%.1f "
                  "+y_0=%.1f +a=%.3f +rf=%.7f "
                  "+step +proj=affine +xoff=%.6f +yoff=%.6f +s11=%.15g +s12=%.15g +s21=%.15g +s22=%.15g "
                  "+step +proj=affine +zoff=%.6f +s31=%.15g +s32=%.15g",
                  h.tx, h.ty, h.tz, h.rx, h.ry, h.rz, h.ppm, kBesselA, kBesselRF, kLat0, kLon0, kFalseE, kFalseN,
                  kBesselA, kBesselRF, s.tE, s.tN, s.scale * std::cos(s.theta), s.scale * std::sin(s.theta),
                  -s.scale * std::sin(s.theta), s.scale * std::cos(s.theta), s.h0, s.slopeE, s.slopeN);
    return text;
}

// The project's system: transverse Mercator on Bessel, no datum shift.
inline tTolvarGeoParameters Source()
{
    tTolvarGeoParameters p;
    p.CoordinateSystemName("Site");
    p.ZoneName("Test");
    p.EllipsoidSemiMajorAxis(kBesselA);
    p.EllipsoidSemiMinorAxis(kBesselA * (1 - 1 / kBesselRF));
    p.DatumMethodID(tTolvarGeoParameters::dmSevenParameter);
    p.DatumTranslationX(0.0);
    p.DatumTranslationY(0.0);
    p.DatumTranslationZ(0.0);
    p.DatumRotationX(0.0);
    p.DatumRotationY(0.0);
    p.DatumRotationZ(0.0);
    p.DatumScaleFactor(1.0);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(kLat0 * kDeg);
    p.ProjectionCentralLongitude(kLon0 * kDeg);
    p.ProjectionFalseNorthing(kFalseN);
    p.ProjectionFalseEasting(kFalseE);
    p.ProjectionScaleFactor(1.0);
    return p;
}

// WGS-84 positions (degrees, metres) of the site's GPS points: some 60 km across.
const double kPositions[][3] = {{47.05, 7.20, 560.0}, {46.80, 7.35, 610.5}, {47.20, 7.62, 480.25},
                                {46.95, 7.80, 1020.0}, {46.70, 7.55, 730.0}, {47.10, 7.45, 455.0}};
// A site of a few kilometres, as calibrations are.
const double kSmallSite[][3] = {{46.960, 7.430, 560.0}, {46.975, 7.445, 575.5}, {46.950, 7.462, 548.25},
                                {46.982, 7.470, 602.0}, {46.945, 7.438, 553.0}};

// The pairs of the site: typed WGS-84 positions and the grid coordinates cct gives them.
inline tCalibrationPointEntries SitePairs(const Helmert& h, const SiteAdjustment& s, std::int32_t use = 3,
                                         bool small = false)
{
    const double(*positions)[3] = small ? kSmallSite : kPositions;
    const size_t count = small ? std::size(kSmallSite) : std::size(kPositions);
    std::string input;
    for (size_t k = 0; k < count; ++k) {
        const double* p = positions[k];
        char line[128];
        std::snprintf(line, sizeof line, "%.10f %.10f %.4f\\n", p[1], p[0], p[2]);
        input += line;
    }
    const auto rows = Shell(Pipeline(h, s), input);
    EXPECT_EQ(rows.size(), count) << "cct answered nothing";
    tCalibrationPointEntries pairs;
    for (size_t i = 0; i < rows.size() && i < count; ++i) {
        tCalibAdjustmentPointListItem item(0, 0, use);
        item.latitude = positions[i][0] * kDeg;
        item.longitude = positions[i][1] * kDeg;
        item.height = positions[i][2];
        item.easting = rows[i][0];
        item.northing = rows[i][1];
        item.elevation = rows[i][2];
        pairs.push_back(item);
    }
    return pairs;
}

} // namespace calibration_site
