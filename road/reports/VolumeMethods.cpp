/*
 * Turns the cut and fill areas of consecutive stations into volumes. IntervalLengths gives the
 * spacing, centroid path and factor k between two neighbouring stations, and IntervalVolume
 * applies a method's formula to them. TVolumeMethods takes the stations in running order and keeps
 * the last three, because methods 4 and 5 work on pairs of intervals. Its constructor may switch a
 * tolerance kept outside the object, which End or the destructor puts back.
 */
#include "road/reports/VolumeMethods.h"

#include <cmath>

namespace volume_methods {

constexpr double StationTol = 0.1;
constexpr double AreaTol = 0.01;

bool Straight(double r1, double r2) { return std::fabs(r1) <= StationTol && std::fabs(r2) <= StationTol; }

double Total(const TVolumeStation& s) { return s.cutArea + s.fillArea; }

} // namespace volume_methods

double CurvatureFactor(double L, double P, double radius1, double radius2)
{
    // On a straight, k times P comes back to L, so the slope of the centroid path drops out: L 20
    // and P 25 give k 0.8, and 0.8 * 25 = 20.
    return volume_methods::Straight(radius1, radius2) && P > volume_methods::StationTol ? L / P : 1;
}

double PrismoidalCorrection(double a1, double a2)
{
    const double sum = a1 + a2;
    if (sum < volume_methods::AreaTol)
        return 1;
    // Brings the average end area to the frustum's: areas 10 and 40 give 1 - (50 - 40) / 150 =
    // 0.933, and 25 * 0.933 = 23.33 = (10 + 40 + 20) / 3.
    return 1 - (sum - 2 * std::sqrt(a1 * a2)) / (3 * sum);
}

TIntervalLengths IntervalLengths(int method, const TVolumeStation& a, const TVolumeStation& b)
{
    TIntervalLengths g;
    if (method == 1)
        g.L = std::fabs(b.position.station - a.position.station);
    else
        g.L = PlanDistanceAtOffset(a.position, b.position, (a.centroid.offset + b.centroid.offset) / 2);
    const double apart = std::hypot(b.centroid.offset - a.centroid.offset, b.centroid.level - a.centroid.level);
    bool passed = true;
    // The centroids lie farther apart than the stations. With L above 0.1 the slope path still
    // serves and areas worth reporting set the warning; with a shorter L, P falls back to L and no
    // warning is set.
    if (apart >= g.L + volume_methods::StationTol) {
        passed = g.L > volume_methods::StationTol;
        g.warning = passed && volume_methods::Total(a) + volume_methods::Total(b) > volume_methods::AreaTol;
    }
    g.P = passed && method != 1 ? SlopeSpacing(a.centroid, b.centroid, a.position, b.position) : g.L;
    g.k = method == 1 ? 1 : CurvatureFactor(g.L, g.P, a.position.radius, b.position.radius);
    return g;
}

double IntervalVolume(int method, double a1, double a2, const TIntervalLengths& g)
{
    switch (method) {
    case 0:
    case 1: return (a1 + a2) / 2 * g.k * g.P;
    case 2: return (a1 + a2) / 2 * g.k * g.P * PrismoidalCorrection(a1, a2);
    case 3: {
        const double p1 = g.k * a1, p2 = g.k * a2;
        return (p1 + p2 + std::sqrt(p1 * p2)) / 3 * g.P;
    }
    default: return 0;
    }
}

TWedges WedgeVolumes(double a1, double a2, double w1, double w2, double P)
{
    TWedges w;
    const double sum = a1 + a2;
    if (sum <= 0 || P <= 0)
        return w;
    w.G1 = a1 / sum * P;
    w.G2 = a2 / sum * P;
    w.J = w1 + (w2 - w1) / P * w.G1;
    // A width near 0 would spoil the division, so its wedge counts as 0. Areas 6 and 2 with widths
    // 4 and 8 over P 20 give G1 15, J 7 and V1 = 6 * 15 / 3 * (7 / 8 + 1) = 56.25.
    w.V1 = w1 <= volume_methods::AreaTol ? 0 : a1 * w.G1 / 3 * (w.J / (2 * w1) + 1);
    w.V2 = w2 <= volume_methods::AreaTol ? 0 : a2 * w.G2 / 3 * (w.J / (2 * w2) + 1);
    return w;
}

double StoredMaterialFactor(double factor) { return std::fabs(factor) <= 0.0001 ? 1.0 : factor; }

TVolumeMethods::TVolumeMethods(int method, bool prismoidal, double endStation, bool holdTolerance)
    : method_(method), prismoidal_(prismoidal), end_(endStation), savedCoarse_(CoarsePointToleranceOn()),
      holdTolerance_(holdTolerance)
{
    // The coarse tolerance holds for this run only.
    if (holdTolerance_ && (method_ == 0 || method_ == 1))
        UseCoarsePointTolerance();
}

TVolumeMethods::~TVolumeMethods() { End(); }

void TVolumeMethods::End()
{
    // The destructor calls End again after an explicit call; a second restore could overwrite a
    // tolerance set in between.
    if (ended_)
        return;
    ended_ = true;
    if (holdTolerance_)
        SetCoarsePointTolerance(savedCoarse_);
}

double TVolumeMethods::Single(double a1, double a2, const TIntervalLengths& g) const
{
    // The single interval at the end of methods 4 and 5.
    if (method_ == 5 || (method_ == 4 && prismoidal_))
        return IntervalVolume(2, a1, a2, g);
    return IntervalVolume(0, a1, a2, g);
}

bool TVolumeMethods::Add(const TVolumeStation& station, double& cutVolume, double& fillVolume)
{
    cutVolume = fillVolume = 0;
    window_.push_back(station);
    if (window_.size() > 3)
        window_.erase(window_.begin());
    ++count_;
    if (count_ == 1)
        return false;
    const TVolumeStation& previous = window_[window_.size() - 2];
    if (method_ > 6)
        return true;
    const TIntervalLengths g = IntervalLengths(method_, previous, station);
    if (method_ == 4 || method_ == 5) {
        // An odd station closes a pair: station 3 takes 1 to 3, station 5 takes 3 to 5. An even
        // one gets a volume only at the end of the run, where its interval has no partner.
        if (count_ % 2 == 1)
            return PairOfIntervals(cutVolume, fillVolume);
        if (std::fabs(station.position.station - end_) > volume_methods::StationTol)
            return false;
        if (g.warning)
            warnings_.push_back(station.position.station);
        cutVolume = Single(previous.cutArea, station.cutArea, g);
        fillVolume = Single(previous.fillArea, station.fillArea, g);
        return true;
    }
    if (g.warning)
        warnings_.push_back(station.position.station);
    cutVolume = IntervalVolume(method_, previous.cutArea, station.cutArea, g);
    fillVolume = IntervalVolume(method_, previous.fillArea, station.fillArea, g);
    return true;
}

bool TVolumeMethods::PairOfIntervals(double& cut, double& fill)
{
    const TVolumeStation& s1 = window_[0];
    const TVolumeStation& sm = window_[1];
    const TVolumeStation& s3 = window_[2];
    const TIntervalLengths g1 = IntervalLengths(method_, s1, sm);
    const TIntervalLengths g2 = IntervalLengths(method_, sm, s3);
    if (g1.warning || g2.warning)
        warnings_.push_back(s3.position.station);
    const double pm = (g1.P + g2.P) / 2, lm = (g1.L + g2.L) / 2;
    const bool curved = std::fabs(s1.position.radius) > volume_methods::StationTol ||
                        std::fabs(sm.position.radius) > volume_methods::StationTol ||
                        std::fabs(s3.position.radius) > volume_methods::StationTol;
    const double km = curved ? 1 : CurvatureFactor(lm, pm, 0, 0);
    auto volume = [&](double a1, double am, double a3) {
        const double p1 = g1.k * a1, pm2 = km * am, p3 = g2.k * a3;
        const double primed = p1 + pm2 + p3;
        if (method_ == 4) {
            // Simpson's rule wants nearly equal intervals: L 20 and 24 differ by 4, within 4.41,
            // and use it; 20 and 25 differ by 5, over 4.51, and are summed as two corrected
            // intervals.
            if (std::fabs(g1.L - g2.L) <= (g1.L + g2.L) / 10 + 0.01)
                return primed >= volume_methods::AreaTol ? (p1 + 4 * pm2 + p3) * (g1.P + g2.P) / 6 : 0.0;
            return IntervalVolume(2, a1, am, g1) + IntervalVolume(2, am, a3, g2);
        }
        const double t = g1.P + g2.P > 0 ? g1.P / (g1.P + g2.P) : 0.5;
        // Weighting the ends by t equals two average end area volumes: with k 1, areas 4, 6 and 8
        // over P 10 and 30 give (1 + 6 + 6) / 2 * 40 = 260 = 50 + 210.
        return primed >= volume_methods::AreaTol ? (t * p1 + pm2 + (1 - t) * p3) / 2 * (g1.P + g2.P) : 0.0;
    };
    cut = volume(s1.cutArea, sm.cutArea, s3.cutArea);
    fill = volume(s1.fillArea, sm.fillArea, s3.fillArea);
    return true;
}
