// The least-squares adjustment of a network's GPS vectors and terrestrial observations: Gauss-Newton over north, east and up
// corrections of the stations' free components (and elevation corrections where the geoid
// separation is observed), sparse normal equations factorised by Eigen's
// SimplicialLDLT, then the statistics of the result.
#include "adjustment-engine/KeltorEngine.h"

#include <Eigen/Dense>
#include <Eigen/OrderingMethods>
#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

#include <algorithm>
#include <functional>
#include <memory>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace keltor_engine {
namespace {

using SparseMatrix = Eigen::SparseMatrix<double>;
using Matrix3 = Eigen::Matrix3d;
using Vector3 = Eigen::Vector3d;

// Which components of each station are corrected (north, east, ellipsoidal height, elevation), and
// their unknown's index (-1 when held or unobserved). Where the geoid separation is held the
// elevation's index is the ellipsoidal height's.
struct Unknowns {
    std::vector<std::array<int, 4>> index;
    std::vector<std::array<int, 7>> parameters;  // per group number - 1: the columns of its estimated parameters
    std::vector<int> geoidOrigin;                // per group: the first station its geoid heights observe
    int count = 0;
};

Vector3 ToEigen(const Vec& v) { return {v.x, v.y, v.z}; }

Vector3 Position(const Network& n, const KT_Station& s)
{
    return ToEigen(ToCartesian(n.ellipsoid, s.latitude * kDegree, s.longitude * kDegree, s.ellipsoidalHeight));
}

// Columns: the local north, east and up directions of the station.
Matrix3 Frame(const KT_Station& s)
{
    Vec north, east, up;
    LocalFrame(s.latitude * kDegree, s.longitude * kDegree, north, east, up);
    Matrix3 b;
    b.col(0) = ToEigen(north);
    b.col(1) = ToEigen(east);
    b.col(2) = ToEigen(up);
    return b;
}

// The covariance a vector is weighted with: its own, plus the set-up errors of both ends.
Matrix3 WeightCovariance(const Network& n, const Vector& v, const Matrix3& fromFrame, const Matrix3& toFrame)
{
    const double* c = v.covariance;
    Matrix3 m;
    m << c[0], c[1], c[2], c[1], c[3], c[4], c[2], c[4], c[5];
    const double height = n.stationErrors[0][0], centering = n.stationErrors[0][1];
    if (height > 0 || centering > 0) {
        const Vector3 d(centering * centering, centering * centering, height * height);
        m += fromFrame * d.asDiagonal() * fromFrame.transpose() + toFrame * d.asDiagonal() * toFrame.transpose();
    }
    const double scalar = VectorWeightScalar(n, v);
    return m * (scalar * scalar);
}

struct Snapshot {
    double latitude, longitude, height, elevation;
};

void Restore(Network& n, const std::vector<Snapshot>& start)
{
    for (std::size_t i = 0; i < n.stations.size(); ++i) {
        KT_Station& s = n.stations[i].record;
        s.latitude = start[i].latitude;
        s.longitude = start[i].longitude;
        s.ellipsoidalHeight = start[i].height;
        s.elevation = start[i].elevation;
    }
}

int Fail(Network& n, const std::vector<Snapshot>& start, int status)
{
    Restore(n, start);
    n.results = Results{};
    Notify(n, KT_NotifyEnd, nullptr);
    return n.lastAdjust = status;
}

double Normalised(double angle)
{
    while (angle > kPi) angle -= 2 * kPi;
    while (angle <= -kPi) angle += 2 * kPi;
    return angle;
}

// Whether an observation of variance q whose residual has variance qv is checked by the others:
// its redundancy number qv / q is more than rounding. One that the others do not check (a vector
// that alone fixes a station) has a residual of zero up to rounding and no standardised residual:
// dividing that rounding by the residual's vanishing error would flag it an outlier.
bool Redundant(double qv, double q) { return q > 0 && qv > 1e-6 * q; }

void FillStatistics(KT_NetworkResults& r, double squares, double redundancy, int observations, int iterations)
{
    r.weightedSquares = squares;
    r.redundancy = redundancy;
    r.observations = observations;
    r.iterations = iterations;
    r.referenceFactor = redundancy > 0 ? std::sqrt(squares / redundancy) : 1.0;
    r.chiSquarePassed = 0;
    if (redundancy > 0) {
        const double low = ChiSquareQuantile(0.025, redundancy), high = ChiSquareQuantile(0.975, redundancy);
        r.chiSquarePassed = squares >= low && squares <= high ? 1 : 0;
    }
    r.gpsRedundancy = redundancy;
    r.gpsReferenceFactor = r.referenceFactor;
}

// The entries of the inverse of the factorised normals on the pattern of their factor L, by
// Takahashi's recurrences from the last column back: with P N P^T = L D L^T and Z its inverse,
// Z(i,j) = -sum over k > j of L(k,j) Z(i,k) for i > j, and Z(j,j) = 1/D(j) - sum of L(k,j) Z(k,j).
// Every Z(i,k) these sums need lies on the pattern too, which is what makes the work sparse.
class InverseOnPattern {
public:
    // False when an abort was asked for meanwhile.
    template <class Solver>
    bool Compute(const Solver& solver, int size, const bool& abort)
    {
        const SparseMatrix& l = solver.matrixL().nestedExpression();
        const Eigen::VectorXd d = solver.vectorD();
        permuted_.resize(static_cast<std::size_t>(size));
        const auto& p = solver.permutationP();
        for (int i = 0; i < size; ++i) permuted_[static_cast<std::size_t>(i)] = p.size() == size ? p.indices()(i) : i;
        start_.assign(static_cast<std::size_t>(size) + 1, 0);
        rows_.clear();
        factor_.clear();
        for (int j = 0; j < size; ++j) {
            for (SparseMatrix::InnerIterator it(l, j); it; ++it)
                if (it.row() > j) {
                    rows_.push_back(static_cast<int>(it.row()));
                    factor_.push_back(it.value());
                }
            start_[static_cast<std::size_t>(j) + 1] = rows_.size();
        }
        values_.assign(rows_.size(), 0.0);
        diagonal_.assign(static_cast<std::size_t>(size), 0.0);
        std::vector<int> where(static_cast<std::size_t>(size), -1);
        std::vector<double> sums;
        for (int j = size - 1; j >= 0; --j) {
            if ((j & 1023) == 0 && abort) return false;
            const std::size_t b = start_[static_cast<std::size_t>(j)], e = start_[static_cast<std::size_t>(j) + 1];
            for (std::size_t t = b; t < e; ++t) where[static_cast<std::size_t>(rows_[t])] = static_cast<int>(t - b);
            sums.assign(e - b, 0.0);
            for (std::size_t t = b; t < e; ++t) {
                const std::size_t k = static_cast<std::size_t>(rows_[t]);
                const double lkj = factor_[t];
                sums[t - b] += lkj * diagonal_[k];
                for (std::size_t q = start_[k]; q < start_[k + 1]; ++q) {
                    const int w = where[static_cast<std::size_t>(rows_[q])];
                    if (w < 0) continue;
                    // Z(i,k) with i > k, both among the rows of column j.
                    sums[static_cast<std::size_t>(w)] += lkj * values_[q];
                    sums[t - b] += factor_[b + static_cast<std::size_t>(w)] * values_[q];
                }
            }
            double diagonal = 1.0 / d(j);
            for (std::size_t t = b; t < e; ++t) {
                values_[t] = -sums[t - b];
                diagonal -= factor_[t] * values_[t];
                where[static_cast<std::size_t>(rows_[t])] = -1;
            }
            diagonal_[static_cast<std::size_t>(j)] = diagonal;
        }
        return true;
    }

    // Whether the inverse's entry (i, j) lies on the factor's pattern.
    bool Has(int i, int j) const
    {
        if (permuted_.empty()) return false;
        int a = permuted_[static_cast<std::size_t>(i)], c = permuted_[static_cast<std::size_t>(j)];
        if (a == c) return true;
        if (a < c) std::swap(a, c);
        const auto first = rows_.begin() + static_cast<std::ptrdiff_t>(start_[static_cast<std::size_t>(c)]);
        const auto last = rows_.begin() + static_cast<std::ptrdiff_t>(start_[static_cast<std::size_t>(c) + 1]);
        return std::binary_search(first, last, a);
    }

    // The inverse's entry (i, j) of the unknowns as numbered; one off the pattern, which the
    // results never ask for, is solved for.
    template <class Solver>
    double At(const Solver& solver, int i, int j) const
    {
        int a = permuted_[static_cast<std::size_t>(i)], c = permuted_[static_cast<std::size_t>(j)];
        if (a == c) return diagonal_[static_cast<std::size_t>(a)];
        if (a < c) std::swap(a, c);
        const auto first = rows_.begin() + static_cast<std::ptrdiff_t>(start_[static_cast<std::size_t>(c)]);
        const auto last = rows_.begin() + static_cast<std::ptrdiff_t>(start_[static_cast<std::size_t>(c) + 1]);
        const auto it = std::lower_bound(first, last, a);
        if (it != last && *it == a) return values_[static_cast<std::size_t>(it - rows_.begin())];
        Eigen::VectorXd unit = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(permuted_.size()));
        unit(j) = 1.0;
        return solver.solve(unit)(i);
    }

private:
    std::vector<int> permuted_;
    std::vector<std::size_t> start_;
    std::vector<int> rows_;
    std::vector<double> factor_, values_, diagonal_;
};

}  // namespace

struct Normals {
    // The inverse's entries on the factor's pattern, and solves with the factor, while the
    // adjustment's factor is kept; else the matrix is factorised again.
    std::function<bool(int, int, double&)> onPattern;
    std::function<Eigen::VectorXd(const Eigen::VectorXd&)> solve;
    std::shared_ptr<const SparseMatrix> matrix;  // the adjustment's, which its network keeps for the next one
    Eigen::SimplicialLDLT<SparseMatrix, Eigen::Lower, Eigen::AMDOrdering<int>> solver;
    bool factorised = false;
    double variance = 1.0;
};

bool CovarianceOf(const Results& r, const std::vector<int>& columns, std::vector<double>& out, bool patternOnly)
{
    if (!r.normals) return false;
    Normals& k = *r.normals;
    const Eigen::Index size = k.matrix ? k.matrix->rows() : 0;
    if (!k.factorised && !k.solve && size > 0) {
        k.solver.compute(*k.matrix);
        if (k.solver.info() != Eigen::Success) return false;
    }
    k.factorised = true;
    const std::size_t m = columns.size();
    out.assign(m * m, 0.0);
    bool all = static_cast<bool>(k.onPattern);
    for (std::size_t i = 0; (all || patternOnly) && i < m; ++i)
        for (std::size_t j = 0; (all || patternOnly) && j < m; ++j) {
            if (columns[i] < 0 || columns[j] < 0) continue;
            double v = 0;
            const bool on = k.onPattern && k.onPattern(columns[i], columns[j], v);
            all = all && on;
            out[i * m + j] = on ? v * k.variance : std::nan("");
        }
    if (all || patternOnly) return true;
    Eigen::VectorXd unit = Eigen::VectorXd::Zero(size);
    for (std::size_t j = 0; j < m; ++j) {
        if (columns[j] < 0) continue;
        unit.setZero();
        unit(columns[j]) = 1.0;
        const Eigen::VectorXd x = k.solve ? k.solve(unit) : Eigen::VectorXd(k.solver.solve(unit));
        for (std::size_t i = 0; i < m; ++i)
            if (columns[i] >= 0) out[i * m + j] = x(columns[i]) * k.variance;
    }
    return true;
}

namespace {

// What Run answers when it suppressed parameters and the adjustment must start again.
constexpr int kRepeat = -1;
const char* const kParameterNames[7] = {"longitude deflection", "latitude deflection", "azimuth rotation", "network scale",
                                        "distance scale",       "distance constant",   "height constant"};

// A station's local geometry: its frame, the radii of curvature plus its height, the tangent of its
// latitude and its Gaussian radius.
struct StationGeometry {
    Matrix3 frame;  // columns north, east, up
    double meridian = 0, normal = 0, tanLatitude = 0, gaussian = 0;
};

StationGeometry LocalOf(const Network& n, const KT_Station& s)
{
    StationGeometry l;
    l.frame = Frame(s);
    const double lat = s.latitude * kDegree, e2 = n.ellipsoid.E2();
    const double w = std::sqrt(1.0 - e2 * std::sin(lat) * std::sin(lat));
    const double m = n.ellipsoid.a * (1.0 - e2) / (w * w * w), nn = n.ellipsoid.a / w;
    l.meridian = m + s.ellipsoidalHeight;
    l.normal = nn + s.ellipsoidalHeight;
    l.tanLatitude = std::tan(lat);
    l.gaussian = std::sqrt(m * nn);
    return l;
}

// The derivatives of a station's north, east and up directions with respect to moving the station
// a metre north (0) and east (1).
void FrameDerivatives(const StationGeometry& l, int axis, Vector3& north, Vector3& east, Vector3& up)
{
    const Vector3 n = l.frame.col(0), e = l.frame.col(1), u = l.frame.col(2);
    if (axis == 0) {
        north = -u / l.meridian;
        east = Vector3::Zero();
        up = n / l.meridian;
    } else {
        north = -l.tanLatitude * e / l.normal;
        east = (l.tanLatitude * n - u) / l.normal;
        up = e / l.normal;
    }
}

// A point at a height above a station along its normal, and its derivatives with respect to the
// station's north, east and up corrections.
struct Point {
    Vector3 x;
    Matrix3 d;
};

Point PointAbove(const Vector3& position, const StationGeometry& l, double height)
{
    Point p;
    p.x = position + height * l.frame.col(2);
    p.d.col(0) = l.frame.col(0) * (1.0 + height / l.meridian);
    p.d.col(1) = l.frame.col(1) * (1.0 + height / l.normal);
    p.d.col(2) = l.frame.col(2);
    return p;
}

// A scalar observation's linearisation: the computed value (radians or metres) and the design
// coefficients on the stations' components (north, east, h, H) of its up to three stations.
struct Linear {
    double value = 0;
    int stations[3]{};
    Eigen::Matrix<double, 3, 4> gradient = Eigen::Matrix<double, 3, 4>::Zero();
    double lineLength = 0, secondLength = 0;  // of the line (and of the back line of an angle)
    // The azimuths and zenith angles of the line and of the back line, for the deflections.
    double azimuth = 0, zenith = 0, backAzimuth = 0, backZenith = 0;
    int group = 0;
    double parameters[7]{};  // the value's derivatives by the group's parameters (radians, factors, metres)
};

double ZenithOf(const StationGeometry& l, const Vector3& d) { return std::acos(std::clamp(l.frame.col(2).dot(d) / d.norm(), -1.0, 1.0)); }
double AzimuthOf(const StationGeometry& l, const Vector3& d) { return std::atan2(l.frame.col(1).dot(d), l.frame.col(0).dot(d)); }

// A parameter's value in the model's units (radians, factors, metres) when the group uses it, else
// its neutral value.
double Parameter(const Group& g, int k)
{
    const bool scale = k == kNetworkScale || k == kDistanceScale;
    if (!(g.use & (1 << k))) return scale ? 1.0 : 0.0;
    return k <= kAzimuthRotation ? g.values[k] * kArcSecond : g.values[k];
}

// The direction (clockwise from north) from an instrument point to a target in the instrument's
// horizon, its derivative by the target point and by the instrument's north and east corrections
// through the turning of its frame.
double Direction(const StationGeometry& li, const Vector3& d, Eigen::RowVector3d& byPoint, double frameTerms[2], double& across)
{
    const Vector3 n = li.frame.col(0), e = li.frame.col(1);
    const double north = n.dot(d), east = e.dot(d), q = north * north + east * east;
    across = std::sqrt(q);
    byPoint = ((north * e - east * n) / q).transpose();
    for (int axis = 0; axis < 2; ++axis) {
        Vector3 dn, de, du;
        FrameDerivatives(li, axis, dn, de, du);
        frameTerms[axis] = (north * d.dot(de) - east * d.dot(dn)) / q;
    }
    return std::atan2(east, north);
}

// False when the observation cannot be computed at the current positions.
bool Linearise(const Network& n, const Terrestrial& t, const std::vector<Vector3>& positions, const std::vector<StationGeometry>& locals,
               Linear& out)
{
    const int kind = static_cast<int>(t.kind);
    auto at = [&](int station) { return static_cast<std::size_t>(station - 1); };
    if (kind == KT_KindHeightDifference) {
        out.stations[0] = t.stations[0];
        out.stations[1] = t.stations[1];
        out.value = n.stations[at(t.stations[1])].record.elevation - n.stations[at(t.stations[0])].record.elevation;
        out.gradient(0, 3) = -1.0;
        out.gradient(1, 3) = 1.0;
        return true;
    }
    if (kind == KT_KindGeoidHeight) {
        const KT_Station& s = n.stations[at(t.stations[0])].record;
        out.stations[0] = t.stations[0];
        out.value = s.elevation - s.ellipsoidalHeight;
        out.gradient(0, 2) = -1.0;
        out.gradient(0, 3) = 1.0;
        return true;
    }
    const bool angle = kind == KT_KindAngle;
    const int instrument = angle ? t.stations[1] : t.stations[0], target = angle ? t.stations[2] : t.stations[1];
    out.stations[0] = instrument;
    out.stations[1] = target;
    const StationGeometry& li = locals[at(instrument)];
    const StationGeometry& lt = locals[at(target)];
    const Point pi = PointAbove(positions[at(instrument)], li, t.instrumentHeight);
    const Point pt = PointAbove(positions[at(target)], lt, t.targetHeight);
    const Vector3 d = pt.x - pi.x;
    const double s = d.norm();
    out.lineLength = s;
    if (!(s > 1e-6)) return false;
    out.azimuth = AzimuthOf(li, d);
    out.zenith = ZenithOf(li, d);
    Eigen::RowVector3d byPoint;
    if (kind == KT_KindDistance) {
        byPoint = (d / s).transpose();
        out.value = s;
        out.gradient.block<1, 3>(0, 0) = -byPoint * pi.d;
        out.gradient.block<1, 3>(1, 0) = byPoint * pt.d;
        return true;
    }
    if (kind == KT_KindZenith) {
        const Vector3 u = li.frame.col(2);
        const double c = u.dot(d) / s, sine = std::sqrt(std::max(0.0, 1.0 - c * c));
        if (!(sine > 1e-12)) return false;
        const double k = RefractionCoefficient(n), radius = li.gaussian;
        out.value = std::acos(c) - k * s / (2.0 * radius);
        byPoint = (-(u / s - c * d / (s * s)) / sine - k / (2.0 * radius) * d / s).transpose();
        out.gradient.block<1, 3>(0, 0) = -byPoint * pi.d;
        out.gradient.block<1, 3>(1, 0) = byPoint * pt.d;
        for (int axis = 0; axis < 2; ++axis) {
            Vector3 dn, de, du;
            FrameDerivatives(li, axis, dn, de, du);
            out.gradient(0, axis) += -(d.dot(du) / s) / sine;
        }
        return true;
    }
    double frameTerms[2], across = 0;
    const double toTarget = Direction(li, d, byPoint, frameTerms, across);
    if (!(across > 1e-6)) return false;
    out.gradient.block<1, 3>(0, 0) = -byPoint * pi.d;
    out.gradient(0, 0) += frameTerms[0];
    out.gradient(0, 1) += frameTerms[1];
    out.gradient.block<1, 3>(1, 0) = byPoint * pt.d;
    if (kind == KT_KindAzimuth) {
        out.value = toTarget;
        return true;
    }
    // An angle: the direction to the target less the one to the set-up's second station, which
    // is sighted at the target height too.
    const int back = t.stations[0];
    out.stations[2] = back;
    const StationGeometry& lb = locals[at(back)];
    const Point pb = PointAbove(positions[at(back)], lb, t.targetHeight);
    const Vector3 db = pb.x - pi.x;
    Eigen::RowVector3d byBack;
    double backTerms[2], backAcross = 0;
    if (!(db.norm() > 1e-6)) return false;
    const double toBack = Direction(li, db, byBack, backTerms, backAcross);
    if (!(backAcross > 1e-6)) return false;
    out.secondLength = db.norm();
    out.backAzimuth = toBack;
    out.backZenith = ZenithOf(li, db);
    out.value = toTarget - toBack;
    out.gradient.block<1, 3>(0, 0) -= -byBack * pi.d;
    out.gradient(0, 0) -= backTerms[0];
    out.gradient(0, 1) -= backTerms[1];
    out.gradient.block<1, 3>(2, 0) = -byBack * pb.d;
    return true;
}

// The group's parameters applied to a terrestrial observation's linearisation.
void ApplyGroup(const Network& n, const Terrestrial& t, const Unknowns& u, const std::vector<Vector3>& positions,
                const std::vector<StationGeometry>& locals, Linear& l)
{
    const int number = t.group ? t.group : (static_cast<int>(t.kind) == KT_KindGeoidHeight ? 3 : 2);
    l.group = number;
    const Group& g = n.groups[static_cast<std::size_t>(number - 1)];
    if (!g.use) return;
    const double eta = Parameter(g, kLongitudeDeflection), xi = Parameter(g, kLatitudeDeflection);
    switch (static_cast<int>(t.kind)) {
    case KT_KindDistance: {
        const double kn = Parameter(g, kNetworkScale), kd = Parameter(g, kDistanceScale);
        const double s = l.value;
        l.value = s * kn * kd + Parameter(g, kDistanceConstant);
        l.gradient *= kn * kd;
        l.parameters[kNetworkScale] = s * kd;
        l.parameters[kDistanceScale] = s * kn;
        l.parameters[kDistanceConstant] = 1.0;
        break;
    }
    case KT_KindZenith:
        l.value -= xi * std::cos(l.azimuth) + eta * std::sin(l.azimuth);
        l.parameters[kLatitudeDeflection] = -std::cos(l.azimuth);
        l.parameters[kLongitudeDeflection] = -std::sin(l.azimuth);
        break;
    case KT_KindAngle: {
        const double ct = 1.0 / std::tan(l.zenith), cb = 1.0 / std::tan(l.backZenith);
        l.value += -(xi * std::sin(l.azimuth) - eta * std::cos(l.azimuth)) * ct +
                   (xi * std::sin(l.backAzimuth) - eta * std::cos(l.backAzimuth)) * cb;
        l.parameters[kLatitudeDeflection] = -std::sin(l.azimuth) * ct + std::sin(l.backAzimuth) * cb;
        l.parameters[kLongitudeDeflection] = std::cos(l.azimuth) * ct - std::cos(l.backAzimuth) * cb;
        break;
    }
    case KT_KindAzimuth:
        l.value += Parameter(g, kAzimuthRotation);
        l.parameters[kAzimuthRotation] = 1.0;
        break;
    case KT_KindHeightDifference:
        l.value += Parameter(g, kHeightConstant);
        l.parameters[kHeightConstant] = 1.0;
        break;
    case KT_KindGeoidHeight: {
        const int origin = u.geoidOrigin[static_cast<std::size_t>(number - 1)];
        const std::size_t s = static_cast<std::size_t>(t.stations[0] - 1);
        double north = 0, east = 0;
        if (origin > 0) {
            const StationGeometry& o = locals[static_cast<std::size_t>(origin - 1)];
            const Vector3 d = positions[s] - positions[static_cast<std::size_t>(origin - 1)];
            north = o.frame.col(0).dot(d);
            east = o.frame.col(1).dot(d);
        }
        l.value -= Parameter(g, kHeightConstant) + xi * north + eta * east;
        l.parameters[kHeightConstant] = -1.0;
        l.parameters[kLatitudeDeflection] = -north;
        l.parameters[kLongitudeDeflection] = -east;
        break;
    }
    default: break;
    }
}

bool Angular(int kind) { return kind == KT_KindAngle || kind == KT_KindAzimuth || kind == KT_KindZenith; }

// The observed value in radians or metres.
double Observed(const Terrestrial& t) { return Angular(static_cast<int>(t.kind)) ? t.value * kDegree : t.value; }

// The variance a terrestrial observation is weighted with (square radians or square metres): its
// own, plus the set-up errors of the terrestrial category at both ends of its lines.
double TerrestrialVariance(const Network& n, const Terrestrial& t, const Linear& l)
{
    const int kind = static_cast<int>(t.kind);
    double variance = Angular(kind) ? (t.error * kArcSecond) * (t.error * kArcSecond) : t.error * t.error;
    const double height = n.stationErrors[1][0], centering = n.stationErrors[1][1];
    auto perEnd = [](double e, double d) { return d > 0 ? 2.0 * e * e / (d * d) : 0.0; };
    if (kind == KT_KindAngle) variance += perEnd(centering, l.lineLength) + perEnd(centering, l.secondLength);
    if (kind == KT_KindAzimuth) variance += perEnd(centering, l.lineLength);
    if (kind == KT_KindDistance) variance += 2.0 * centering * centering;
    if (kind == KT_KindZenith) variance += perEnd(height, l.lineLength);
    if (kind == KT_KindHeightDifference && (t.flags[0] & KT_TrigonometricHeightDifference)) variance += 2.0 * height * height;
    const int category = kind == KT_KindGeoidHeight ? 2 : 1;
    const double scalar = WeightScalar(n, category, t.vcGroup ? t.vcGroup : category + 1);
    return variance * scalar * scalar;
}

// The terrestrial types of the network results: angle, azimuth, distance, elevation (height differences), trigonometric
// elevation (zenith angles).
int TerrestrialType(int kind)
{
    switch (kind) {
    case KT_KindAngle: return 0;
    case KT_KindAzimuth: return 1;
    case KT_KindDistance: return 2;
    case KT_KindHeightDifference: return 3;
    case KT_KindZenith: return 4;
    default: return -1;
    }
}

// A scalar observation's row as the normals take it.
struct Row {
    int observation = 0;  // index into the observations
    int columns[20];
    double coefficients[20];
    int size = 0;
    double misclosure = 0;  // observed less computed
    double variance = 0;
};

Row MakeRow(const Unknowns& u, const Linear& l, double misclosure, double variance, int observation)
{
    Row r;
    r.observation = observation;
    r.misclosure = misclosure;
    r.variance = variance;
    for (int k = 0; k < 3; ++k) {
        if (!l.stations[k]) continue;
        const auto& idx = u.index[static_cast<std::size_t>(l.stations[k] - 1)];
        for (int c = 0; c < 4; ++c) {
            // A coefficient that is exactly zero at these positions (a line due north has no
            // east gradient) stays in the row: the pattern of the normals must not depend on
            // where the stations are in this iteration.
            const double g = l.gradient(k, c);
            if (idx[static_cast<std::size_t>(c)] < 0) continue;
            r.columns[r.size] = idx[static_cast<std::size_t>(c)];
            r.coefficients[r.size] = g;
            ++r.size;
        }
    }
    if (l.group > 0)
        for (int k = 0; k < 7; ++k) {
            const int column = u.parameters[static_cast<std::size_t>(l.group - 1)][static_cast<std::size_t>(k)];
            if (column < 0) continue;
            r.columns[r.size] = column;
            r.coefficients[r.size] = l.parameters[k];
            ++r.size;
        }
    return r;
}

// The terrestrial observations the adjustment uses, linearised at the current positions.
void Rows(const Network& n, const Unknowns& u, const std::vector<char>& active, const std::vector<Vector3>& positions,
          const std::vector<StationGeometry>& locals, std::vector<Row>& rows, std::vector<Linear>* linears = nullptr)
{
    rows.clear();
    rows.reserve(n.terrestrial.size());
    if (linears) {
        linears->clear();
        linears->reserve(n.terrestrial.size());
    }
    for (const Terrestrial& t : n.terrestrial) {
        const std::size_t o = static_cast<std::size_t>(t.observation - 1);
        if (!active[o]) continue;
        Linear l;
        if (!Linearise(n, t, positions, locals, l)) continue;
        ApplyGroup(n, t, u, positions, locals, l);
        double misclosure = Observed(t) - l.value;
        if (static_cast<int>(t.kind) != KT_KindZenith && Angular(static_cast<int>(t.kind))) misclosure = Normalised(misclosure);
        rows.push_back(MakeRow(u, l, misclosure, TerrestrialVariance(n, t, l), static_cast<int>(o)));
        if (linears) linears->push_back(l);
    }
}

// A vector's model and design: f = (1/k) R^T (X_to - X_from) with R = Ru Re Rn about the from
// station's axes; the columns of both stations' components and of its group's estimated
// parameters.
struct VectorDesign {
    Vector3 f;
    Eigen::Matrix<double, 3, 10> a;
    int columns[10];
    int size = 0;
};

VectorDesign DesignOf(const Network& n, const Vector& v, const Unknowns& u, const std::vector<Matrix3>& frames,
                      const std::vector<Vector3>& positions)
{
    VectorDesign out;
    const std::size_t f = static_cast<std::size_t>(v.from - 1), t = static_cast<std::size_t>(v.to - 1);
    const Matrix3& bf = frames[f];
    const Matrix3& bt = frames[t];
    const Vector3 d = positions[t] - positions[f];
    const int number = v.group ? v.group : 1;
    const Group& g = n.groups[static_cast<std::size_t>(number - 1)];
    Matrix3 rotations[3];
    for (int k = 0; k < 3; ++k) rotations[k] = Eigen::AngleAxisd(Parameter(g, k), bf.col(k)).toRotationMatrix();
    const double scale = Parameter(g, kNetworkScale);
    // R^T = Rn^T Re^T Ru^T.
    const Matrix3 rt = rotations[0].transpose() * rotations[1].transpose() * rotations[2].transpose();
    const Matrix3 m = rt / scale;
    out.f = m * d;
    auto add = [&](int column, const Vector3& c) {
        if (column < 0) return;
        out.columns[out.size] = column;
        out.a.col(out.size) = c;
        ++out.size;
    };
    for (int k = 0; k < 3; ++k) {
        add(u.index[f][static_cast<std::size_t>(k)], -(m * bf.col(k)));
        add(u.index[t][static_cast<std::size_t>(k)], m * bt.col(k));
    }
    const auto& p = u.parameters[static_cast<std::size_t>(number - 1)];
    if (p[kLongitudeDeflection] >= 0 || p[kLatitudeDeflection] >= 0 || p[kAzimuthRotation] >= 0 || p[kNetworkScale] >= 0) {
        const Vector3 ud = rotations[2].transpose() * d;
        const Vector3 eud = rotations[1].transpose() * ud;
        const Vector3 byNorth = -bf.col(0).cross(rt * d);
        const Vector3 byEast = -(rotations[0].transpose() * bf.col(1).cross(eud));
        const Vector3 byUp = -(rotations[0].transpose() * rotations[1].transpose() * bf.col(2).cross(ud));
        add(p[kLongitudeDeflection], byNorth / scale);
        add(p[kLatitudeDeflection], byEast / scale);
        add(p[kAzimuthRotation], byUp / scale);
        add(p[kNetworkScale], -out.f / scale);
    }
    return out;
}

// Observed geoid heights correlated with rho = exp(-(d / L)^2), d their stations' horizontal
// separation (across the mean of their normals), when the terrestrial defaults switch it on with a length L: the rows of the block,
// its covariance and weight.
struct GeoidBlock {
    std::vector<std::size_t> rows;
    std::vector<char> member;  // per row
    Eigen::MatrixXd covariance, weight;
};

GeoidBlock CorrelatedGeoid(const Network& n, const std::vector<Row>& rows, const std::vector<Vector3>& positions,
                           const std::vector<StationGeometry>& locals)
{
    GeoidBlock b;
    b.member.assign(rows.size(), 0);
    const double length = keltor_layout::ReadDouble(n.terrestrialDefaults, keltor_layout::kGeoidCorrelationLength);
    if (!keltor_layout::ReadInt(n.terrestrialDefaults, keltor_layout::kGeoidCorrelation) || !std::isfinite(length) || !(length > 0) ||
        length > 1e300)
        return b;
    std::vector<int> stations;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const Terrestrial& t = n.terrestrial[static_cast<std::size_t>(n.observations[static_cast<std::size_t>(rows[k].observation)].terrestrial)];
        if (static_cast<int>(t.kind) != KT_KindGeoidHeight) continue;
        b.rows.push_back(k);
        stations.push_back(t.stations[0]);
    }
    if (b.rows.size() < 2) {
        b.rows.clear();
        return b;
    }
    const std::size_t m = b.rows.size();
    b.covariance.resize(static_cast<Eigen::Index>(m), static_cast<Eigen::Index>(m));
    for (std::size_t i = 0; i < m; ++i) {
        b.member[b.rows[i]] = 1;
        for (std::size_t j = 0; j < m; ++j) {
            const std::size_t si = static_cast<std::size_t>(stations[i] - 1), sj = static_cast<std::size_t>(stations[j] - 1);
            const Vector3 d = positions[sj] - positions[si];
            // Across the mean of the two normals, so that the separation is symmetric.
            const Vector3 up = (locals[si].frame.col(2) + locals[sj].frame.col(2)).normalized();
            const double horizontal = (d - up.dot(d) * up).norm();
            const double rho = std::exp(-(horizontal / length) * (horizontal / length));
            b.covariance(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)) =
                rho * std::sqrt(rows[b.rows[i]].variance * rows[b.rows[j]].variance);
        }
    }
    b.weight = b.covariance.ldlt().solve(Eigen::MatrixXd::Identity(static_cast<Eigen::Index>(m), static_cast<Eigen::Index>(m)));
    return b;
}

// The datum freedoms that singular normals leave: which motions of the whole network (its
// translation north-east and up, its rotation about the vertical and about horizontal axes, its
// scale) move the free components without changing any observation. Answers their names, empty
// when no motion of the whole network is free (a station lacks observations). A network held at
// points (pivot: their centre) turns and scales about them and cannot move as a whole: its
// translations across (held horizontally) or up (held in height) are no freedoms.
struct Held {
    const Vector3* pivot = nullptr;
    bool horizontal = false, height = false;
};
// The normals as a dense matrix scaled to a unit diagonal (each unknown divided by the root of
// its diagonal, 1 where nothing observes it), so that what they resist of a motion compares with
// what they resist of any other whatever the kinds and weights of the observations.
struct ScaledNormals {
    Eigen::VectorXd root;
    Eigen::MatrixXd normals;
};
// Up to this many unknowns the analysis of singular normals works on their dense scaled form.
constexpr Eigen::Index kDenseAnalysis = 1500;
ScaledNormals Scaled(const SparseMatrix& normals)
{
    ScaledNormals s;
    const SparseMatrix full = normals.selfadjointView<Eigen::Lower>();
    s.normals = Eigen::MatrixXd(full);
    s.root = s.normals.diagonal();
    for (Eigen::Index i = 0; i < s.root.size(); ++i) s.root(i) = s.root(i) > 0 ? std::sqrt(s.root(i)) : 1.0;
    const Eigen::VectorXd inverse = s.root.cwiseInverse();
    s.normals = inverse.asDiagonal() * s.normals * inverse.asDiagonal();
    return s;
}
std::string NetworkFreedoms(const Unknowns& u, const SparseMatrix& normals, const std::vector<Vector3>& positions,
                          const std::vector<Matrix3>& frames, const Held& held = Held(), const ScaledNormals* dense = nullptr,
                          std::vector<Eigen::VectorXd>* found = nullptr)
{
    const std::size_t stations = u.index.size();
    Vector3 centre = Vector3::Zero(), up = Vector3::Zero();
    Matrix3 frame = Matrix3::Identity();
    int moving = 0;
    for (std::size_t s = 0; s < stations; ++s) {
        const auto& idx = u.index[s];
        if (idx[0] < 0 && idx[2] < 0 && idx[3] < 0) continue;
        if (!moving) frame = frames[s];
        centre += positions[s];
        up += frames[s].col(2);
        ++moving;
    }
    if (!moving || normals.rows() == 0) return {};
    centre /= moving;
    if (held.pivot) centre = *held.pivot;
    up.normalize();
    const Vector3 north = (frame.col(0) - frame.col(0).dot(up) * up).normalized(), east = up.cross(north);
    // A motion's displacements of the unknowns: the local components of its global displacement.
    const Eigen::Index m = normals.rows();
    auto motion = [&](const std::function<Vector3(const Vector3&)>& field) {
        Eigen::VectorXd v = Eigen::VectorXd::Zero(m);
        for (std::size_t s = 0; s < stations; ++s) {
            const auto& idx = u.index[s];
            const Vector3 d = frames[s].transpose() * field(positions[s] - centre);
            for (int k = 0; k < 3; ++k)
                if (idx[static_cast<std::size_t>(k)] >= 0) v(idx[static_cast<std::size_t>(k)]) = d(k);
            if (idx[3] >= 0 && idx[3] != idx[2]) v(idx[3]) = d(2);
        }
        const double norm = v.norm();
        return norm > 0 ? Eigen::VectorXd(v / norm) : v;
    };
    const Eigen::VectorXd translations[3] = {motion([&](const Vector3&) { return north; }),
                                             motion([&](const Vector3&) { return east; }),
                                             motion([&](const Vector3&) { return up; })};
    const Eigen::VectorXd vertical = motion([&](const Vector3& x) { return up.cross(x); });
    const Eigen::VectorXd tilts[2] = {motion([&](const Vector3& x) { return north.cross(x); }),
                                      motion([&](const Vector3& x) { return east.cross(x); })};
    // Distances fix the scale; height differences and zenith angles the heights: the scale that
    // angles leave free stretches the network across the vertical.
    const Eigen::VectorXd scale = motion([&](const Vector3& x) { return Vector3(x - x.dot(up) * up); });
    // Free: what the normals resist of a unit motion, below a millionth of their largest diagonal
    // (a motion the datum leaves free is resisted only through the curvature of the ellipsoid,
    // some 1e-8 of it over a few kilometres; a determined one some 1e-3 at least).
    constexpr double kFree = 1e-6;
    if (dense) {
        // Each motion on its own: free when the scaled normals resist it by less than a millionth
        // (a combination of motions can move a few stations that lack observations while it holds
        // the rest: that is no motion of the network). A combination within one set (the tilts
        // about north and east) counts only where it moves the stations as much as its motions
        // do: two tilts of a short line nearly cancel into a swing of its end, which is no tilt.
        // Answers the free directions of a set, in scaled unknowns, and keeps them for the caller.
        const auto directions = [&](const std::vector<const Eigen::VectorXd*>& set) {
            std::vector<Eigen::VectorXd> out;
            Eigen::MatrixXd t(m, static_cast<Eigen::Index>(set.size())), units(m, static_cast<Eigen::Index>(set.size()));
            for (std::size_t k = 0; k < set.size(); ++k) {
                units.col(static_cast<Eigen::Index>(k)) = *set[k];
                const Eigen::VectorXd y = dense->root.cwiseProduct(*set[k]);
                t.col(static_cast<Eigen::Index>(k)) = y.norm() > 0 ? Eigen::VectorXd(y / y.norm()) : y;
            }
            Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(t);
            qr.setThreshold(1e-9);
            const Eigen::Index rank = qr.rank();
            if (rank == 0) return out;
            const Eigen::MatrixXd q = Eigen::MatrixXd(qr.householderQ()).leftCols(rank);
            const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(q.transpose() * dense->normals * q);
            for (Eigen::Index k = 0; k < rank; ++k) {
                if (eigen.eigenvalues()(k) > kFree) continue;
                const Eigen::VectorXd y = q * eigen.eigenvectors().col(k);
                if (set.size() > 1) {
                    // Its displacements in metres against the unit motions it combines.
                    const Eigen::VectorXd x = y.cwiseQuotient(dense->root);
                    const Eigen::VectorXd c = units.colPivHouseholderQr().solve(x);
                    if (!(c.norm() <= 10.0 * x.norm())) continue;
                }
                out.push_back(y);
            }
            if (found) found->insert(found->end(), out.begin(), out.end());
            return out;
        };
        std::vector<std::string> names;
        if (!held.horizontal) {
            const std::size_t across = directions({&translations[0], &translations[1]}).size();
            if (across) names.push_back(across > 1 ? "translation north and east" : "horizontal translation");
        }
        if (!held.height && !directions({&translations[2]}).empty()) names.push_back("translation in height");
        if (!directions({&vertical}).empty()) names.push_back("rotation about the vertical");
        if (!directions({&scale}).empty()) names.push_back("scale");
        if (!directions({&tilts[0], &tilts[1]}).empty()) names.push_back("rotation about a horizontal axis");
        std::string text;
        for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
        return text;
    }
    double largest = 0;
    for (int k = 0; k < normals.outerSize(); ++k) largest = std::max(largest, std::fabs(normals.coeff(k, k)));
    // How many independent motions of a set leave the observations unchanged.
    auto freeIn = [&](const std::vector<const Eigen::VectorXd*>& set) {
        if (set.empty()) return 0;
        Eigen::MatrixXd t(m, static_cast<Eigen::Index>(set.size()));
        for (std::size_t k = 0; k < set.size(); ++k) t.col(static_cast<Eigen::Index>(k)) = *set[k];
        Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(t);
        qr.setThreshold(1e-9);
        const Eigen::Index rank = qr.rank();
        if (rank == 0) return 0;
        const Eigen::MatrixXd q = Eigen::MatrixXd(qr.householderQ()).leftCols(rank);
        const Eigen::MatrixXd reduced = q.transpose() * (normals.selfadjointView<Eigen::Lower>() * q);
        const Eigen::VectorXd values = Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(reduced, Eigen::EigenvaluesOnly).eigenvalues();
        int count = 0;
        for (Eigen::Index k = 0; k < values.size(); ++k) count += values(k) <= kFree * largest;
        return count;
    };
    // A combination of the motions can also move a single station that lacks observations while
    // it holds the others: that is no freedom of the datum. Each motion free in the span of all of
    // them must move every station with free components.
    {
        std::vector<const Eigen::VectorXd*> every = {&vertical, &tilts[0], &tilts[1], &scale};
        if (!held.horizontal) every.insert(every.end(), {&translations[0], &translations[1]});
        if (!held.height) every.push_back(&translations[2]);
        Eigen::MatrixXd t(m, static_cast<Eigen::Index>(every.size()));
        for (std::size_t k = 0; k < every.size(); ++k) t.col(static_cast<Eigen::Index>(k)) = *every[k];
        Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(t);
        qr.setThreshold(1e-9);
        const Eigen::Index rank = qr.rank();
        if (rank == 0) return {};
        const Eigen::MatrixXd q = Eigen::MatrixXd(qr.householderQ()).leftCols(rank);
        const Eigen::MatrixXd reduced = q.transpose() * (normals.selfadjointView<Eigen::Lower>() * q);
        const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(reduced);
        for (Eigen::Index k = 0; k < rank; ++k) {
            if (eigen.eigenvalues()(k) > kFree * largest) continue;
            const Eigen::VectorXd v = q * eigen.eigenvectors().col(k);
            double smallest = HUGE_VAL, biggest = 0;
            for (std::size_t s = 0; s < stations; ++s) {
                double size = 0;
                bool any = false;
                for (int c : u.index[s])
                    if (c >= 0) {
                        size = std::max(size, std::fabs(v(c)));
                        any = true;
                    }
                if (!any) continue;
                smallest = std::min(smallest, size);
                biggest = std::max(biggest, size);
            }
            if (!(smallest > 1e-3 * biggest)) return {};
        }
    }
    const std::vector<const Eigen::VectorXd*> horizontal = {&translations[0], &translations[1]};
    std::vector<const Eigen::VectorXd*> all;
    if (!held.horizontal) all.insert(all.end(), {&translations[0], &translations[1]});
    if (!held.height) all.push_back(&translations[2]);
    std::vector<std::string> names;
    const int across = held.horizontal ? 0 : freeIn(horizontal), height = held.height ? 0 : freeIn({&translations[2]});
    if (across) names.push_back(across > 1 ? "translation north and east" : "horizontal translation");
    if (height) names.push_back("translation in height");
    // Each motion in turn: free when it adds a free motion to those before it.
    std::vector<const Eigen::VectorXd*> base = all;
    int before = freeIn(base);
    const std::pair<const char*, std::vector<const Eigen::VectorXd*>> motions[] = {
        {"rotation about the vertical", {&vertical}}, {"scale", {&scale}}, {"rotation about a horizontal axis", {&tilts[0], &tilts[1]}}};
    for (const auto& [name, set] : motions) {
        std::vector<const Eigen::VectorXd*> with = base;
        with.insert(with.end(), set.begin(), set.end());
        const int count = freeIn(with);
        if (count <= before) continue;
        names.push_back(name);
        base = with;
        before = count;
    }
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// The datum freedoms of each sub-network in turn (each moves on its own: a rotation of the whole
// about one centre is no freedom of two sub-networks held at a point each), their names once each
// in the order found.
std::string DatumFreedoms(const Network& n, const Unknowns& u, const SparseMatrix& normals, const std::vector<Vector3>& positions,
                          const std::vector<Matrix3>& frames, const ScaledNormals* dense = nullptr,
                          std::vector<Eigen::VectorXd>* found = nullptr)
{
    std::vector<std::string> names;
    for (int sub = 1; sub <= std::max(1, n.subNetworks); ++sub) {
        Unknowns part = u;
        bool any = false;
        Vector3 pivot = Vector3::Zero();
        int pivots = 0;
        Held held;
        for (std::size_t s = 0; s < part.index.size(); ++s) {
            const Station& st = n.stations[s];
            if (n.subNetworks > 1 && st.record.subNetwork != sub) {
                part.index[s] = {-1, -1, -1, -1};
                continue;
            }
            for (int c : part.index[s]) any = any || c >= 0;
            if (st.leftOut || st.record.subNetwork == 0) continue;
            const int mask = st.record.fixedMask | st.datumHeld;
            if ((mask & KT_MaskHorizontal) == KT_MaskHorizontal && part.index[s][0] < 0) {
                held.horizontal = true;
                pivot += positions[s];
                ++pivots;
            }
            if ((mask & (KT_MaskEllipsoidalHeight | KT_MaskElevation)) && part.index[s][2] < 0 && part.index[s][3] < 0)
                held.height = true;
        }
        if (!any) continue;
        if (pivots) {
            pivot /= pivots;
            held.pivot = &pivot;
        }
        const std::string text = NetworkFreedoms(part, normals, positions, frames, held, dense, found);
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t end = text.find(", ", at);
            const std::string name = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
            if (end == std::string::npos) break;
            at = end + 2;
        }
    }
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// The stations that singular normals leave free to move on their own, once the motions of the
// network the datum analysis found free are set aside: the directions left of the null space of
// the scaled normals, and in them the stations whose components move. Each is named with what
// moves: its bearing where it takes part in a distance (it swings about the points it is measured
// from), its horizontal position where it does not, its height.
std::vector<std::pair<int, std::string>> LocalFreedoms(const Network& n, const Unknowns& u, const std::vector<char>& active,
                                                       const ScaledNormals& dense, const std::vector<Eigen::VectorXd>& motions)
{
    constexpr double kFree = 1e-6;
    const Eigen::Index m = dense.normals.rows();
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(dense.normals);
    Eigen::Index nullity = 0;
    while (nullity < m && eigen.eigenvalues()(nullity) <= kFree) ++nullity;
    if (nullity == 0) return {};
    Eigen::MatrixXd free = eigen.eigenvectors().leftCols(nullity);
    if (!motions.empty()) {
        Eigen::MatrixXd t(m, static_cast<Eigen::Index>(motions.size()));
        for (std::size_t k = 0; k < motions.size(); ++k) t.col(static_cast<Eigen::Index>(k)) = motions[k];
        Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(t);
        qr.setThreshold(1e-9);
        const Eigen::MatrixXd q = Eigen::MatrixXd(qr.householderQ()).leftCols(qr.rank());
        free -= q * (q.transpose() * free);
    }
    // What is left of the null space: the directions the motions do not take up.
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(free, Eigen::ComputeThinU);
    Eigen::Index left = 0;
    while (left < svd.singularValues().size() && svd.singularValues()(left) > 0.5) ++left;
    if (left == 0) return {};
    const Eigen::MatrixXd directions = svd.matrixU().leftCols(left);
    std::vector<char> distance(n.stations.size(), 0);
    for (std::size_t o = 0; o < n.observations.size(); ++o) {
        const Observation& ob = n.observations[o];
        if (!active[o] || ob.vector >= 0 ||
            n.terrestrial[static_cast<std::size_t>(ob.terrestrial)].kind != static_cast<std::uint32_t>(KT_KindDistance))
            continue;
        const Ends e = EndsOf(n, ob);
        for (int s : {e.from, e.to})
            if (s) distance[static_cast<std::size_t>(s - 1)] = 1;
    }
    // A component moves when its share of the directions is more than rounding (the directions
    // are orthonormal: the share does not depend on which of them the analysis found).
    const auto moves = [&](int c) { return c >= 0 && directions.row(c).norm() > 1e-2; };
    std::vector<std::pair<int, std::string>> stations;
    for (std::size_t s = 0; s < u.index.size(); ++s) {
        const auto& idx = u.index[s];
        const bool across = moves(idx[0]) || moves(idx[1]), up = moves(idx[2]) || moves(idx[3]);
        if (!across && !up) continue;
        std::string what = across ? (distance[s] ? "bearing" : "horizontal position") : "";
        if (up) what += std::string(what.empty() ? "" : ", ") + "height";
        stations.emplace_back(static_cast<int>(s), what);
    }
    return stations;
}

// The fill-reducing ordering of the normals: approximate minimum degree over the whole matrix,
// except that the columns of the groups' parameters stay last and in their order, so that their
// pivots are what the stations leave of them and tell whether the observations determine them.
struct ParametersLastOrdering {
    using PermutationType = Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int>;
    // The first parameter column of the normals being analysed (-1: none); set around each analysis.
    static int& FirstParameter()
    {
        thread_local int first = -1;
        return first;
    }
    template <class MatrixType>
    void operator()(const MatrixType& mat, PermutationType& perm)
    {
        // The solver hands over both triangles of the normals, so the A^T + A that AMDOrdering
        // would build first has mat's pattern: the ordering runs on a copy of mat itself.
        Eigen::SparseMatrix<double, Eigen::ColMajor, int> symmetric(mat);
        symmetric.makeCompressed();
        Eigen::internal::minimum_degree_ordering(symmetric, perm);
        const int first = FirstParameter(), size = static_cast<int>(perm.size());
        if (first < 0 || first >= size) return;
        // perm lists the old columns in their new order.
        std::vector<int> order;
        order.reserve(static_cast<std::size_t>(size));
        for (int i = 0; i < size; ++i)
            if (perm.indices()(i) < first) order.push_back(perm.indices()(i));
        for (int c = first; c < size; ++c) order.push_back(c);
        for (int i = 0; i < size; ++i) perm.indices()(i) = order[static_cast<std::size_t>(i)];
    }
};
using NormalsSolver = Eigen::SimplicialLDLT<SparseMatrix, Eigen::Lower, ParametersLastOrdering>;

// What an adjustment keeps in its network for its next iterations and the next adjustment: the
// buffers the normals are assembled and factorised in, and the analysis of their pattern (the
// ordering and the factor's storage). The pattern is analysed again only when it changes; while
// the network keeps its size no buffer is allocated anew. What the results of an adjustment share
// (the factor, the normals, the inverse's entries) is replaced, not overwritten, while they hold it.
struct Buffers final : Workspace {
    std::shared_ptr<NormalsSolver> solver;
    std::shared_ptr<InverseOnPattern> inverse;
    // The pattern the solver's analysis was made for, and the first parameter column it kept last.
    bool analysed = false;
    std::vector<int> outer, inner;
    int firstParameter = -1;
    // The normals' lower triangle, and for each triplet of the last assembly the index of its entry.
    std::shared_ptr<SparseMatrix> normals;
    std::vector<int> slots;
    std::vector<Eigen::Triplet<double>> triplets;
    Eigen::VectorXd rhs;
    std::vector<Row> rows;
    std::vector<Linear> linears;
    std::vector<Snapshot> start;
    std::vector<Matrix3> frames;
    std::vector<Vector3> positions;
    std::vector<StationGeometry> locals;
    // The statistics' per vector and per station blocks.
    std::vector<Matrix3> weights, between;
    std::vector<Vector3> residuals;
    std::vector<Eigen::Matrix4d> own;
};

Buffers& BuffersOf(Network& n)
{
    if (auto* kept = dynamic_cast<Buffers*>(n.workspace.kept.get())) return *kept;
    auto made = std::make_unique<Buffers>();
    Buffers& b = *made;
    n.workspace.kept = std::move(made);
    return b;
}

// Sums the triplets into the normals in place when they come as in the last assembly, the same
// entries in the same order; false, with the values left to be set again, when they do not. Each
// entry is then the sum setFromTriplets makes, its first value and each later one added in turn:
// the entries start at -0.0, which adding any value leaves as that value.
bool SumInPlace(Buffers& w, int size)
{
    SparseMatrix& m = *w.normals;
    if (m.rows() != size || !m.isCompressed() || w.slots.size() != w.triplets.size()) return false;
    const int* outer = m.outerIndexPtr();
    const int* inner = m.innerIndexPtr();
    double* values = m.valuePtr();
    const Eigen::Index entries = m.nonZeros();
    std::fill(values, values + entries, -0.0);
    for (std::size_t k = 0; k < w.triplets.size(); ++k) {
        const Eigen::Triplet<double>& t = w.triplets[k];
        const int at = w.slots[k];
        // Triplet k at the entry the last assembly's triplet k went to: every triplet so, the two
        // assemblies list the same entries in the same order, and the pattern is the same.
        if (at < 0 || at >= entries || inner[at] != t.row() || at < outer[t.col()] || at >= outer[t.col() + 1]) return false;
        values[at] += t.value();
    }
    return true;
}

// The index of each triplet's entry in the normals just assembled from them.
void MapSlots(Buffers& w)
{
    const SparseMatrix& m = *w.normals;
    const int* outer = m.outerIndexPtr();
    const int* inner = m.innerIndexPtr();
    w.slots.resize(w.triplets.size());
    for (std::size_t k = 0; k < w.triplets.size(); ++k) {
        const Eigen::Triplet<double>& t = w.triplets[k];
        w.slots[k] = static_cast<int>(std::lower_bound(inner + outer[t.col()], inner + outer[t.col() + 1], t.row()) - inner);
    }
}

int Run(Network& n, Buffers& w, const Unknowns& u, const std::vector<char>& active)
{
    const std::size_t stations = n.stations.size();
    if (!w.solver || w.solver.use_count() > 1) {
        w.solver = std::make_shared<NormalsSolver>();
        w.analysed = false;
    }
    if (!w.normals || w.normals.use_count() > 1) {
        w.normals = std::make_shared<SparseMatrix>();
        w.slots.clear();
    }
    NormalsSolver& solver = *w.solver;
    const std::shared_ptr<NormalsSolver>& kept = w.solver;
    std::vector<Snapshot>& start = w.start;
    start.resize(stations);
    for (std::size_t i = 0; i < stations; ++i) {
        const KT_Station& s = n.stations[i].record;
        start[i] = {s.latitude, s.longitude, s.ellipsoidalHeight, s.elevation};
    }

    const int limit = MaximumIterations(n);
    const double tolerance = EndTolerance(n);
    const double lastDitch = std::isfinite(n.controls.lastDitchTolerance) && n.controls.lastDitchTolerance < 1e300
                                 ? n.controls.lastDitchTolerance
                                 : 0.0;
    bool converged = false;
    int iterations = 0;
    double largest = 0;
    int largestStation = 0;
    std::vector<Eigen::Triplet<double>>& triplets = w.triplets;
    // Room for the lower triangle of ten columns a vector and of an angle's nine, so that the first
    // assembly does not move them (a reservation costs no memory until it is written).
    triplets.reserve(n.vectors.size() * 55 + n.terrestrial.size() * 45);
    std::vector<Matrix3>& frames = w.frames;
    std::vector<Vector3>& positions = w.positions;
    std::vector<StationGeometry>& locals = w.locals;
    frames.resize(stations);
    positions.resize(stations);
    locals.resize(stations);
    std::vector<Row>& rows = w.rows;
    SparseMatrix& normals = *w.normals;
    Eigen::VectorXd& rhs = w.rhs;
    rhs.resize(u.count);
    int firstParameter = -1;
    for (const auto& columns : u.parameters)
        for (int c : columns)
            if (c >= 0 && (firstParameter < 0 || c < firstParameter)) firstParameter = c;
    auto geometry = [&]() {
        for (std::size_t s = 0; s < stations; ++s) {
            locals[s] = LocalOf(n, n.stations[s].record);
            frames[s] = locals[s].frame;
            positions[s] = Position(n, n.stations[s].record);
        }
    };
    for (int iteration = 1; iteration <= limit; ++iteration) {
        if (n.abortRequested) return Fail(n, start, KT_StatusAborted);
        std::int32_t progress[2] = {static_cast<std::int32_t>(100 * (iteration - 1) / limit), iteration};
        Notify(n, KT_NotifyProgress, progress);
        if (n.abortRequested) return Fail(n, start, KT_StatusAborted);
        iterations = iteration;
        if (u.count == 0) {
            converged = true;
            break;
        }
        triplets.clear();
        rhs.setZero();
        geometry();
        for (const Vector& v : n.vectors) {
            if (!active[static_cast<std::size_t>(v.firstObservation - 1)]) continue;
            const std::size_t f = static_cast<std::size_t>(v.from - 1), t = static_cast<std::size_t>(v.to - 1);
            const Matrix3& bf = frames[f];
            const Matrix3& bt = frames[t];
            const Matrix3 weight = WeightCovariance(n, v, bf, bt).inverse();
            const VectorDesign design = DesignOf(n, v, u, frames, positions);
            const Vector3 misclosure = Vector3(v.delta[0], v.delta[1], v.delta[2]) - design.f;
            const int m = design.size;
            // At most ten columns: fixed-capacity matrices, no allocation per vector.
            using Columns = Eigen::Matrix<double, Eigen::Dynamic, 3, 0, 10, 3>;
            using Square = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, 10, 10>;
            const Columns atp = design.a.leftCols(m).transpose() * weight;
            const Square block = atp * design.a.leftCols(m);
            const Eigen::Matrix<double, Eigen::Dynamic, 1, 0, 10, 1> b = atp * misclosure;
            for (int i = 0; i < m; ++i) {
                rhs(design.columns[i]) += b(i);
                for (int j = 0; j < m; ++j)
                    if (design.columns[j] <= design.columns[i]) triplets.emplace_back(design.columns[i], design.columns[j], block(i, j));
            }
        }
        Rows(n, u, active, positions, locals, rows);
        const GeoidBlock block = CorrelatedGeoid(n, rows, positions, locals);
        for (std::size_t p = 0; p < block.rows.size(); ++p)
            for (std::size_t q = 0; q < block.rows.size(); ++q) {
                const Row& a = rows[block.rows[p]];
                const Row& b = rows[block.rows[q]];
                const double w = block.weight(static_cast<Eigen::Index>(p), static_cast<Eigen::Index>(q));
                for (int i = 0; i < a.size; ++i) {
                    rhs(a.columns[i]) += w * a.coefficients[i] * b.misclosure;
                    for (int j = 0; j < b.size; ++j)
                        if (b.columns[j] <= a.columns[i])
                            triplets.emplace_back(a.columns[i], b.columns[j], w * a.coefficients[i] * b.coefficients[j]);
                }
            }
        for (const Row& r : rows) {
            if (block.member[static_cast<std::size_t>(&r - rows.data())]) continue;
            const double w = 1.0 / r.variance;
            for (int i = 0; i < r.size; ++i) {
                rhs(r.columns[i]) += w * r.coefficients[i] * r.misclosure;
                for (int j = 0; j < r.size; ++j)
                    if (r.columns[j] <= r.columns[i])
                        triplets.emplace_back(r.columns[i], r.columns[j], w * r.coefficients[i] * r.coefficients[j]);
            }
        }
        // The lower triangle only: the factorisation and every later use read the normals as
        // self-adjoint through it.
        if (!SumInPlace(w, u.count)) {
            w.slots.clear();
            normals.resize(u.count, u.count);
            normals.setFromTriplets(triplets.begin(), triplets.end());
            normals.makeCompressed();
            MapSlots(w);
        }
        // The rows keep their zeros, so the pattern stays from one iteration to the next and from
        // one adjustment to the next while the network stays as it is; should it change all the
        // same (an observation that cannot be linearised at these positions, a station or an
        // observation added, held or switched off), the factor is analysed again.
        const bool samePattern =
            w.analysed && w.firstParameter == firstParameter && w.outer.size() == static_cast<std::size_t>(normals.outerSize() + 1) &&
            std::equal(w.outer.begin(), w.outer.end(), normals.outerIndexPtr()) &&
            w.inner.size() == static_cast<std::size_t>(normals.nonZeros()) &&
            std::equal(w.inner.begin(), w.inner.end(), normals.innerIndexPtr());
        if (!samePattern) {
            w.analysed = false;
            ParametersLastOrdering::FirstParameter() = firstParameter;
            solver.analyzePattern(normals);
            ParametersLastOrdering::FirstParameter() = -1;
            w.outer.assign(normals.outerIndexPtr(), normals.outerIndexPtr() + normals.outerSize() + 1);
            w.inner.assign(normals.innerIndexPtr(), normals.innerIndexPtr() + normals.nonZeros());
            w.firstParameter = firstParameter;
            w.analysed = true;
        }
        solver.factorize(normals);
        if (n.abortRequested) return Fail(n, start, KT_StatusAborted);
        // A parameter the observations do not determine: no observation depends on it, or its
        // pivot, the part of its diagonal that the unknowns before it leave, is nearly zero. It
        // is suppressed (those without any observation first, as their pivots spoil the ones
        // after them) and the adjustment starts again without it.
        {
            bool empty = false;
            for (const auto& columns : u.parameters)
                for (int c : columns) empty = empty || (c >= 0 && !(normals.coeff(c, c) > 0));
            const Eigen::VectorXd d = solver.vectorD();
            const auto& p = solver.permutationP();
            bool suppressed = false;
            for (std::size_t g = 0; g < u.parameters.size(); ++g) {
                std::string names;
                for (int k = 0; k < 7; ++k) {
                    const int c = u.parameters[g][static_cast<std::size_t>(k)];
                    if (c < 0) continue;
                    const double diagonal = normals.coeff(c, c);
                    if (empty ? diagonal > 0 : diagonal > 0 && d(p.size() == u.count ? p.indices()(c) : c) > 1e-10 * diagonal) continue;
                    n.groups[g].suppressed |= 1 << k;
                    names += (names.empty() ? "" : ", ") + std::string(kParameterNames[k]);
                }
                if (names.empty()) continue;
                suppressed = true;
                KT_Message m{};
                m.code = KT_MessageSuppressed;
                m.group = static_cast<int>(g) + 1;
                std::snprintf(m.text, sizeof m.text, "%s", names.c_str());
                Notify(n, KT_NotifyMessage, &m);
            }
            if (suppressed) {
                Restore(n, start);
                return kRepeat;
            }
        }
        // A pivot that is not positive: the normals of the free components are singular.
        const Eigen::VectorXd pivots = solver.vectorD();
        const double scale = std::max(1.0, pivots.cwiseAbs().maxCoeff());
        int bad = -1;
        if (solver.info() != Eigen::Success) bad = 0;
        for (int i = 0; bad < 0 && i < pivots.size(); ++i)
            if (!(pivots(i) > 1e-14 * scale)) bad = i;
        if (bad >= 0) {
            // The unknown of the pivot, through the ordering's permutation.
            const auto& p = solver.permutationP();
            int unknown = bad;
            for (int i = 0; i < p.size(); ++i)
                if (p.indices()(i) == bad) unknown = i;
            int station = 0;
            for (std::size_t s = 0; s < stations && !station; ++s)
                for (int k = 0; k < 4; ++k)
                    if (u.index[s][static_cast<std::size_t>(k)] == unknown) station = static_cast<int>(s) + 1;
            if (u.count > kDenseAnalysis) {
                // When the datum leaves a motion of the whole network free, the message names it;
                // otherwise the station of the pivot lacks observations.
                const std::string freedoms = DatumFreedoms(n, u, normals, positions, frames);
                SendMessage(n, KT_MessageSingular, freedoms.empty() ? station : 0, freedoms.c_str());
                return Fail(n, start, KT_StatusSingular);
            }
            // What the normals leave free: the motions of the whole network (or of a sub-network)
            // the datum leaves free, named as such, and beside them the stations that move on
            // their own, each named with what moves (a station joined to the rest by distances
            // and zenith angles alone swings about the points it is measured from: its bearing).
            const ScaledNormals dense = Scaled(normals);
            std::vector<Eigen::VectorXd> motions;
            const std::string freedoms = DatumFreedoms(n, u, normals, positions, frames, &dense, &motions);
            const std::vector<std::pair<int, std::string>> local = LocalFreedoms(n, u, active, dense, motions);
            for (const auto& [s, free] : local) SendMessage(n, KT_MessageSingular, s + 1, free.c_str());
            if (!freedoms.empty() || local.empty())
                SendMessage(n, KT_MessageSingular, freedoms.empty() ? station : 0, freedoms.c_str());
            return Fail(n, start, KT_StatusSingular);
        }
        const Eigen::VectorXd dx = solver.solve(rhs);
        largest = 0;
        largestStation = 0;
        for (std::size_t s = 0; s < stations; ++s) {
            const auto& idx = u.index[s];
            if (idx[0] < 0 && idx[2] < 0 && idx[3] < 0) continue;
            KT_Station& st = n.stations[s].record;
            const Vector3 d(idx[0] >= 0 ? dx(idx[0]) : 0.0, idx[1] >= 0 ? dx(idx[1]) : 0.0, idx[2] >= 0 ? dx(idx[2]) : 0.0);
            const double dH = idx[3] >= 0 ? dx(idx[3]) : 0.0;
            if (idx[0] >= 0 || idx[2] >= 0) {
                const Vector3 moved = positions[s] + frames[s] * d;
                double lat, lon, h;
                ToGeodetic(n.ellipsoid, {moved(0), moved(1), moved(2)}, lat, lon, h);
                if (idx[0] >= 0) {
                    st.latitude = lat / kDegree;
                    st.longitude = lon / kDegree;
                }
                // Where the separation is held the elevation follows the height exactly.
                if (idx[2] >= 0) {
                    if (idx[3] == idx[2]) st.elevation += h - st.ellipsoidalHeight;
                    st.ellipsoidalHeight = h;
                }
            }
            if (idx[3] >= 0 && idx[3] != idx[2]) st.elevation += dH;
            const double size = std::max(d.cwiseAbs().maxCoeff(), std::fabs(dH));
            if (size > largest) {
                largest = size;
                largestStation = static_cast<int>(s) + 1;
            }
        }
        for (std::size_t g = 0; g < u.parameters.size(); ++g)
            for (int k = 0; k < 7; ++k) {
                const int c = u.parameters[g][static_cast<std::size_t>(k)];
                if (c < 0) continue;
                const bool angle = k <= kAzimuthRotation;
                n.groups[g].values[k] += angle ? dx(c) / kArcSecond : dx(c);
                // Rotations and scales count by what they move over a kilometre.
                const double size = std::fabs(dx(c)) * (k <= kDistanceScale ? 1000.0 : 1.0);
                if (size > largest) largest = size;
            }
        if (largest < tolerance) {
            converged = true;
            break;
        }
    }
    if (!converged) {
        if (lastDitch > 0 && largest < lastDitch) {
            SendMessage(n, KT_MessageLastDitch, largestStation);
        } else {
            SendMessage(n, KT_MessageNotConverged, largestStation);
            return Fail(n, start, KT_StatusNotConverged);
        }
    }

    // Statistics: residuals, degrees of freedom, reference factors.
    const int count = n.subNetworks;
    Results results;
    results.iterations = iterations;
    results.networks.assign(static_cast<std::size_t>(count + 1), KT_NetworkResults{});
    std::vector<double> squares(static_cast<std::size_t>(count + 1), 0.0), redundancy(static_cast<std::size_t>(count + 1), 0.0);
    std::vector<int> used(static_cast<std::size_t>(count + 1), 0);
    std::vector<Matrix3>& weights = w.weights;
    weights.resize(n.vectors.size());
    geometry();
    std::vector<char> counted(static_cast<std::size_t>(u.count), 0);
    for (std::size_t s = 0; s < stations; ++s) {
        const int sub = n.stations[s].record.subNetwork;
        for (int k = 0; k < 4; ++k) {
            const int i = u.index[s][static_cast<std::size_t>(k)];
            if (i >= 0 && !counted[static_cast<std::size_t>(i)]) {
                counted[static_cast<std::size_t>(i)] = 1;
                redundancy[static_cast<std::size_t>(sub)] -= 1;
            }
        }
    }
    // A group's parameters count against the sub-network of its first observation.
    for (std::size_t g = 0; g < u.parameters.size(); ++g) {
        int columns = 0;
        for (int c : u.parameters[g]) columns += c >= 0;
        if (!columns) continue;
        for (std::size_t o = 0; o < n.observations.size(); ++o)
            if (active[o] && GroupOf(n, n.observations[o]) == static_cast<int>(g) + 1) {
                const int from = EndsOf(n, n.observations[o]).from;
                redundancy[static_cast<std::size_t>(n.stations[static_cast<std::size_t>(from - 1)].record.subNetwork)] -= columns;
                break;
            }
    }
    std::vector<Vector3>& residuals = w.residuals;
    residuals.resize(n.vectors.size());
    for (std::size_t k = 0; k < n.vectors.size(); ++k) {
        const Vector& v = n.vectors[k];
        if (!active[static_cast<std::size_t>(v.firstObservation - 1)]) continue;
        const std::size_t f = static_cast<std::size_t>(v.from - 1), t = static_cast<std::size_t>(v.to - 1);
        weights[k] = WeightCovariance(n, v, frames[f], frames[t]);
        residuals[k] = DesignOf(n, v, u, frames, positions).f - Vector3(v.delta[0], v.delta[1], v.delta[2]);
        const std::size_t sub = static_cast<std::size_t>(n.stations[f].record.subNetwork);
        squares[sub] += residuals[k].dot(weights[k].ldlt().solve(residuals[k]));
        redundancy[sub] += 3;
        used[sub] += 3;
    }
    std::vector<Linear>& linears = w.linears;
    Rows(n, u, active, positions, locals, rows, &linears);
    const GeoidBlock block = CorrelatedGeoid(n, rows, positions, locals);
    // The correlated block's squares: v^T W v, shared out as v_i (W v)_i.
    std::vector<double> blockSquares(rows.size(), 0.0);
    for (std::size_t p = 0; p < block.rows.size(); ++p)
        for (std::size_t q = 0; q < block.rows.size(); ++q)
            blockSquares[block.rows[p]] += rows[block.rows[p]].misclosure * block.weight(static_cast<Eigen::Index>(p), static_cast<Eigen::Index>(q)) *
                                           rows[block.rows[q]].misclosure;
    auto squaresOf = [&](std::size_t k) {
        return block.member[k] ? blockSquares[k] : rows[k].misclosure * rows[k].misclosure / rows[k].variance;
    };
    for (const Row& r : rows) {
        const std::size_t sub = static_cast<std::size_t>(n.stations[static_cast<std::size_t>(linears[static_cast<std::size_t>(&r - rows.data())].stations[0] - 1)].record.subNetwork);
        squares[sub] += squaresOf(static_cast<std::size_t>(&r - rows.data()));
        redundancy[sub] += 1;
        used[sub] += 1;
    }
    for (int s = 1; s <= count; ++s) {
        squares[0] += squares[static_cast<std::size_t>(s)];
        redundancy[0] += redundancy[static_cast<std::size_t>(s)];
        used[0] += used[static_cast<std::size_t>(s)];
    }
    for (int s = 0; s <= count; ++s)
        FillStatistics(results.networks[static_cast<std::size_t>(s)], squares[static_cast<std::size_t>(s)],
                       redundancy[static_cast<std::size_t>(s)], used[static_cast<std::size_t>(s)], iterations);
    const double variance = results.networks[0].referenceFactor * results.networks[0].referenceFactor;
    results.normals = std::make_shared<Normals>();
    auto finish = [&]() {
        for (std::size_t o = 0; o < n.observations.size(); ++o)
            if (active[o]) n.observations[o].status |= KT_ObservationUsed;
        // The normals are kept for the relative errors of station pairs.
        results.normals->matrix = w.normals;
        results.normals->variance = variance;
        results.unknowns = u.index;
        for (std::size_t o = 0; o < n.observations.size(); ++o) {
            if (!active[o]) continue;
            const Ends e = EndsOf(n, n.observations[o]);
            const int ends[3] = {e.from, e.to, e.third};
            for (int a = 0; a < 3; ++a)
                for (int b = a + 1; b < 3; ++b)
                    if (ends[a] && ends[b]) results.joined.emplace_back(std::min(ends[a], ends[b]), std::max(ends[a], ends[b]));
        }
        std::sort(results.joined.begin(), results.joined.end());
        results.joined.erase(std::unique(results.joined.begin(), results.joined.end()), results.joined.end());
        n.results = std::move(results);
        n.results.current = true;
        Notify(n, KT_NotifyEnd, &n.results.networks[0]);
        return n.lastAdjust = KT_StatusOk;
    };
    if (!(n.controls.flags & KT_ControlStatistics)) {
        // Without statistics the adjustment ends at its coordinates and global figures: the
        // station and observation results are not available.
        return finish();
    }

    // The blocks of the inverse normals that the results need: each station's own and, for each
    // vector, the one between its ends. Both lie on the pattern of the normals, so they are read
    // from the inverse's entries on the pattern of the factor.
    using Matrix4 = Eigen::Matrix4d;
    std::vector<Matrix4>& own = w.own;
    std::vector<Matrix3>& between = w.between;
    own.assign(stations, Matrix4::Zero());
    between.assign(n.vectors.size(), Matrix3::Zero());
    if (!w.inverse || w.inverse.use_count() > 1) w.inverse = std::make_shared<InverseOnPattern>();
    const std::shared_ptr<InverseOnPattern> kept_inverse = w.inverse;
    InverseOnPattern& inverse = *kept_inverse;
    auto entry = [&](int i, int j) { return i >= 0 && j >= 0 ? inverse.At(solver, i, j) : 0.0; };
    if (u.count > 0) {
        if (!inverse.Compute(solver, u.count, n.abortRequested)) return Fail(n, start, KT_StatusAborted);
        results.normals->onPattern = [kept_inverse, kept](int i, int j, double& v) {
            if (!kept_inverse->Has(i, j)) return false;
            v = kept_inverse->At(*kept, i, j);
            return true;
        };
        results.normals->solve = [kept](const Eigen::VectorXd& b) { return Eigen::VectorXd(kept->solve(b)); };
        for (std::size_t s = 0; s < stations; ++s)
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    own[s](r, c) = entry(u.index[s][static_cast<std::size_t>(r)], u.index[s][static_cast<std::size_t>(c)]);
        for (std::size_t k = 0; k < n.vectors.size(); ++k) {
            const std::size_t a = static_cast<std::size_t>(n.vectors[k].to - 1), b = static_cast<std::size_t>(n.vectors[k].from - 1);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    between[k](r, c) = entry(u.index[a][static_cast<std::size_t>(r)], u.index[b][static_cast<std::size_t>(c)]);
        }
    }

    for (std::size_t g = 0; g < u.parameters.size(); ++g)
        for (int k = 0; k < 7; ++k) {
            const int c = u.parameters[g][static_cast<std::size_t>(k)];
            if (c >= 0) n.groups[g].errors[k] = results.networks[0].referenceFactor * std::sqrt(std::max(0.0, entry(c, c))) * (k <= kAzimuthRotation ? 1.0 / kArcSecond : 1.0);
        }
    results.stations.assign(stations, KT_StationResults{});
    for (std::size_t s = 0; s < stations; ++s) {
        KT_StationResults& r = results.stations[s];
        const Matrix4 q = own[s] * variance;
        // Packed upper triangle of (north, east, h, H).
        int k = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = i; j < 4; ++j) r.values[k++] = q(i, j);
        const KT_Station& st = n.stations[s].record;
        r.values[10] = (st.latitude - start[s].latitude) * 3600.0;
        r.values[11] = (st.longitude - start[s].longitude) * 3600.0;
        r.values[12] = st.ellipsoidalHeight - start[s].height;
        r.values[13] = st.elevation - start[s].elevation;
    }

    const double tau = PopeTau(0.05, used[0], redundancy[0]);
    const double sigma0 = results.networks[0].referenceFactor;
    results.observations.assign(n.observations.size(), KT_ObservationResults{});
    double categorySquares[3] = {0, 0, 0}, categoryRedundancy[3] = {0, 0, 0};
    double typeSquares[5] = {0, 0, 0, 0, 0}, typeRedundancy[5] = {0, 0, 0, 0, 0};
    std::vector<double> groupSquares(n.varianceGroups.size(), 0.0), groupRedundancy(n.varianceGroups.size(), 0.0);
    for (std::size_t k = 0; k < n.vectors.size(); ++k) {
        const Vector& v = n.vectors[k];
        if (!active[static_cast<std::size_t>(v.firstObservation - 1)]) continue;
        const std::size_t f = static_cast<std::size_t>(v.from - 1), t = static_cast<std::size_t>(v.to - 1);
        const Matrix3& bf = frames[f];
        const Matrix3& bt = frames[t];
        const VectorDesign design = DesignOf(n, v, u, frames, positions);
        Matrix3 adjusted;
        if (design.size == 6 && u.parameters.empty()) {
            const Matrix3 qf = bf * own[f].topLeftCorner<3, 3>() * bf.transpose(), qt = bt * own[t].topLeftCorner<3, 3>() * bt.transpose();
            const Matrix3 cross = bt * between[k] * bf.transpose();
            adjusted = qf + qt - cross - cross.transpose();
        } else {
            // The design through the inverse's entries of its columns.
            Eigen::MatrixXd z(design.size, design.size);
            for (int i = 0; i < design.size; ++i)
                for (int j = 0; j < design.size; ++j) z(i, j) = entry(design.columns[i], design.columns[j]);
            adjusted = design.a.leftCols(design.size) * z * design.a.leftCols(design.size).transpose();
        }
        const Matrix3 q = weights[k];
        const Matrix3 qvv = q - adjusted;
        const double vectorSquares = residuals[k].dot(q.ldlt().solve(residuals[k])), vectorRedundancy = (qvv * q.inverse()).trace();
        categorySquares[0] += vectorSquares;
        categoryRedundancy[0] += vectorRedundancy;
        const std::size_t vg = static_cast<std::size_t>((v.vcGroup ? v.vcGroup : 1) - 1);
        groupSquares[vg] += vectorSquares;
        groupRedundancy[vg] += vectorRedundancy;
        // Strategy 2: the vector's own estimate from its share of the squares and the redundancy
        // (kept while the vector determines everything it observes).
        {
            Vector& own = n.vectors[static_cast<std::size_t>(k)];
            const double old = VectorWeightScalar(n, own);
            own.computed = vectorRedundancy > 1e-9 ? old * std::sqrt(vectorSquares / vectorRedundancy) : old;
        }
        // The vector read in the from station's frame: azimuth, height difference, chord.
        const KT_Station& from = n.stations[f].record;
        const KT_Station& to = n.stations[t].record;
        const Vector3 pf = Position(n, from);
        const Vector3 d = design.f;
        const Vector3 observedDelta(v.delta[0], v.delta[1], v.delta[2]);
        const double north = bf.col(0).dot(d), east = bf.col(1).dot(d);
        const double north0 = bf.col(0).dot(observedDelta), east0 = bf.col(1).dot(observedDelta);
        double lat, lon, h;
        const Vector3 end0 = pf + observedDelta;
        ToGeodetic(n.ellipsoid, {end0(0), end0(1), end0(2)}, lat, lon, h);
        double modelled = to.ellipsoidalHeight;
        if (n.groups[static_cast<std::size_t>((v.group ? v.group : 1) - 1)].use) {
            const Vector3 end = pf + d;
            double la, lo;
            ToGeodetic(n.ellipsoid, {end(0), end(1), end(2)}, la, lo, modelled);
        }
        const double values[3] = {std::atan2(east, north), modelled - from.ellipsoidalHeight, d.norm()};
        const double residual[3] = {Normalised(values[0] - std::atan2(east0, north0)),
                                    values[1] - (h - from.ellipsoidalHeight), values[2] - observedDelta.norm()};
        // A vector too short to have a direction gets no azimuth or chord terms.
        Matrix3 j = Matrix3::Zero();
        const double across = north * north + east * east;
        if (across > 1e-18) j.row(0) = ((north * bf.col(1) - east * bf.col(0)) / across).transpose();
        j.row(1) = bt.col(2).transpose();
        if (d.norm() > 1e-9) j.row(2) = (d / d.norm()).transpose();
        const Matrix3 jq = j * q * j.transpose(), ja = j * adjusted * j.transpose(), jv = j * qvv * j.transpose();
        Matrix3 numbers = Matrix3::Zero();
        Eigen::FullPivLU<Matrix3> lu(j);
        if (lu.isInvertible()) numbers = j * qvv * q.inverse() * lu.inverse();
        for (int c = 0; c < 3; ++c) {
            KT_ObservationResults& r = results.observations[static_cast<std::size_t>(v.firstObservation - 1 + c)];
            const double unit = c == 0 ? 1.0 / kArcSecond : 1.0;
            const double qv = std::max(0.0, jv(c, c));
            r.value = c == 0 ? std::fmod(values[0] / kDegree + 360.0, 360.0) : values[c];
            r.residual = residual[c] * unit;
            r.standardisedResidual = Redundant(qv, jq(c, c)) ? residual[c] / (sigma0 * std::sqrt(qv)) : 0.0;
            r.aprioriError = std::sqrt(std::max(0.0, jq(c, c))) * unit;
            r.aposterioriError = sigma0 * std::sqrt(std::max(0.0, ja(c, c))) * unit;
            r.univariateScalar = UnivariateScalar(n);
            r.residualError = sigma0 * std::sqrt(qv) * unit;
            r.tau = tau;
            r.redundancyNumber = numbers(c, c);
            r.referenceFactor = numbers(c, c) > 1e-9 && jq(c, c) > 0
                                    ? std::sqrt(residual[c] * residual[c] / (jq(c, c) * numbers(c, c)))
                                    : 0.0;
        }
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const Row& row = rows[k];
        const Linear& l = linears[k];
        const Terrestrial& t = n.terrestrial[static_cast<std::size_t>(n.observations[static_cast<std::size_t>(row.observation)].terrestrial)];
        const int kind = static_cast<int>(t.kind);
        double qa = 0;
        for (int i = 0; i < row.size; ++i)
            for (int j = 0; j < row.size; ++j) qa += row.coefficients[i] * row.coefficients[j] * entry(row.columns[i], row.columns[j]);
        const double qv = std::max(0.0, row.variance - qa);
        const double residual = -row.misclosure;  // adjusted less observed
        const double unit = Angular(kind) ? 1.0 / kArcSecond : 1.0;
        double number = qv / row.variance;
        if (block.member[k]) {
            // (Qvv W)_kk with Qvv = C - A Z A^T over the block.
            const std::size_t p = static_cast<std::size_t>(std::find(block.rows.begin(), block.rows.end(), k) - block.rows.begin());
            number = 0;
            for (std::size_t q = 0; q < block.rows.size(); ++q) {
                const Row& other = rows[block.rows[q]];
                double cross = 0;
                for (int i = 0; i < row.size; ++i)
                    for (int j = 0; j < other.size; ++j) cross += row.coefficients[i] * other.coefficients[j] * entry(row.columns[i], other.columns[j]);
                const double qvv = block.covariance(static_cast<Eigen::Index>(p), static_cast<Eigen::Index>(q)) - cross;
                number += qvv * block.weight(static_cast<Eigen::Index>(q), static_cast<Eigen::Index>(p));
            }
        }
        KT_ObservationResults& r = results.observations[static_cast<std::size_t>(row.observation)];
        double value = l.value;
        if (kind == KT_KindAngle || kind == KT_KindAzimuth) value = std::fmod(value + 4 * kPi, 2 * kPi);
        r.value = Angular(kind) ? value / kDegree : value;
        r.residual = residual * unit;
        r.standardisedResidual = Redundant(qv, row.variance) ? residual / (sigma0 * std::sqrt(qv)) : 0.0;
        r.aprioriError = std::sqrt(row.variance) * unit;
        r.aposterioriError = sigma0 * std::sqrt(std::max(0.0, qa)) * unit;
        r.univariateScalar = UnivariateScalar(n);
        r.residualError = sigma0 * std::sqrt(qv) * unit;
        r.tau = tau;
        r.redundancyNumber = number;
        r.referenceFactor = number > 1e-9 ? std::sqrt(residual * residual / (row.variance * number)) : 0.0;
        const int category = kind == KT_KindGeoidHeight ? 2 : 1;
        categorySquares[category] += squaresOf(k);
        categoryRedundancy[category] += number;
        const std::size_t vg = static_cast<std::size_t>((t.vcGroup ? t.vcGroup : category + 1) - 1);
        groupSquares[vg] += squaresOf(k);
        groupRedundancy[vg] += number;
        const int type = TerrestrialType(kind);
        if (type >= 0) {
            typeSquares[type] += residual * residual / row.variance;
            typeRedundancy[type] += number;
        }
    }
    // The categories' shares of the redundancy are the sums of their observations' redundancy
    // numbers.
    auto factor = [](double squares, double redundancy) { return redundancy > 1e-9 ? std::sqrt(squares / redundancy) : 1.0; };
    KT_NetworkResults& whole = results.networks[0];
    whole.gpsRedundancy = categoryRedundancy[0];
    whole.gpsReferenceFactor = factor(categorySquares[0], categoryRedundancy[0]);
    whole.terrestrialRedundancy = categoryRedundancy[1];
    whole.terrestrialReferenceFactor = factor(categorySquares[1], categoryRedundancy[1]);
    whole.geoidRedundancy = categoryRedundancy[2];
    whole.geoidReferenceFactor = factor(categorySquares[2], categoryRedundancy[2]);
    for (int type = 0; type < 5; ++type) {
        whole.terrestrialRFactors[type] = typeRedundancy[type];
        whole.terrestrialRefFactors[type] = factor(typeSquares[type], typeRedundancy[type]);
    }
    // The variance components: each group's and category's factor, and the estimates the next
    // adjustment weights with where the weighting is estimated.
    n.geoidScaling = false;
    for (std::size_t g = 0; g < n.varianceGroups.size(); ++g) {
        VarianceGroup& vg = n.varianceGroups[g];
        vg.redundancy = groupRedundancy[g];
        vg.referenceFactor = factor(groupSquares[g], groupRedundancy[g]);
        const double old = WeightScalar(n, vg.category, vg.number);
        vg.computed = groupRedundancy[g] > 1e-9 ? old * vg.referenceFactor : old;
    }
    for (int category = 0; category < 3; ++category) {
        Weighting& w = n.weighting[category];
        const int strategy = keltor_layout::ReadInt(w.record, 0), kind = keltor_layout::ReadInt(w.record, 4);
        const double old = strategy == 3 ? 1.0 : WeightScalar(n, category, category + 1);
        w.computed = categoryRedundancy[category] > 1e-9 ? old * factor(categorySquares[category], categoryRedundancy[category]) : old;
        if (kind != 2) continue;
        if (strategy == 2 && category == 0) {
            for (Vector& v : n.vectors) v.estimate = v.computed;
        } else if (strategy == 3) {
            for (VarianceGroup& vg : n.varianceGroups)
                if (vg.category == category && vg.redundancy > 1e-9) {
                    if (category == 2 && std::fabs(vg.computed / vg.estimate - 1.0) > 0.01) n.geoidScaling = true;
                    vg.estimate = vg.computed;
                }
        } else if (categoryRedundancy[category] > 1e-9) {
            if (category == 2 && std::fabs(w.computed / w.estimate - 1.0) > 0.01) n.geoidScaling = true;
            w.estimate = w.computed;
        }
    }
    whole.geoidScaling = n.geoidScaling ? 1 : 0;
    return finish();
}

// The stations their observations do not determine, each with the components left free ("horizontal
// position", "height"): a point that only ever is the target of terrestrial observations (a side
// shot; never an instrument's station nor a backsight, and without a vector) and that can move
// without changing any of them while every other station stays, as a point shot by a horizontal
// circle and a zenith angle without a distance moves along its line of sight. Such a motion makes
// the normals singular whatever else is held, so the point cannot be adjusted; the stations of
// the traverse are left to the datum analysis, where a motion they share is a freedom of the datum.
std::vector<std::pair<int, std::string>> UndeterminedStations(const Network& n, const Unknowns& u,
                                                               const std::vector<char>& active,
                                                               const std::vector<Vector3>& positions,
                                                               const std::vector<StationGeometry>& locals)
{
    const std::size_t stations = n.stations.size();
    std::vector<char> candidate(stations, 1);
    for (std::size_t o = 0; o < n.observations.size(); ++o) {
        if (!active[o]) continue;
        const Observation& ob = n.observations[o];
        const Ends e = EndsOf(n, ob);
        const bool levelled = ob.vector < 0 && static_cast<int>(n.terrestrial[static_cast<std::size_t>(ob.terrestrial)].kind) ==
                                                   KT_KindHeightDifference;
        for (int s : {ob.vector >= 0 || levelled ? e.to : 0, e.from, e.third})
            if (s) candidate[static_cast<std::size_t>(s - 1)] = 0;
    }
    // Each candidate's rows restricted to its own columns, each row scaled to unit length there:
    // the smallest eigenvalue of their sum against the largest tells a motion no row resists.
    std::vector<Eigen::Matrix4d> gram(stations, Eigen::Matrix4d::Zero());
    std::vector<Row> rows;
    Rows(n, u, active, positions, locals, rows);
    for (const Row& r : rows) {
        const Observation& ob = n.observations[static_cast<std::size_t>(r.observation)];
        const Ends e = EndsOf(n, ob);
        if (!e.to || !candidate[static_cast<std::size_t>(e.to - 1)]) continue;
        const auto& idx = u.index[static_cast<std::size_t>(e.to - 1)];
        Eigen::Vector4d a = Eigen::Vector4d::Zero();
        for (int i = 0; i < r.size; ++i)
            for (int c = 0; c < 4; ++c)
                if (idx[static_cast<std::size_t>(c)] == r.columns[i]) {
                    a(c) += r.coefficients[i];
                    break;
                }
        const double norm = a.norm();
        if (norm > 0 && std::isfinite(norm)) gram[static_cast<std::size_t>(e.to - 1)] += a * a.transpose() / (norm * norm);
    }
    std::vector<std::pair<int, std::string>> lost;
    for (std::size_t s = 0; s < stations; ++s) {
        if (!candidate[s]) continue;
        const auto& idx = u.index[s];
        std::vector<int> own;
        for (int c = 0; c < 4; ++c)
            if (idx[static_cast<std::size_t>(c)] >= 0 && (c != 3 || idx[3] != idx[2])) own.push_back(c);
        if (own.empty()) continue;
        Eigen::MatrixXd g(static_cast<Eigen::Index>(own.size()), static_cast<Eigen::Index>(own.size()));
        for (std::size_t i = 0; i < own.size(); ++i)
            for (std::size_t j = 0; j < own.size(); ++j) g(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)) = gram[s](own[i], own[j]);
        const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(g);
        const double largest = eigen.eigenvalues().cwiseAbs().maxCoeff();
        // Two lines of sight crossing at a tenth of a degree still leave some 1e-6 of the largest.
        if (largest > 0 && eigen.eigenvalues()(0) > 1e-9 * largest) continue;
        const Eigen::VectorXd v = eigen.eigenvectors().col(0);
        bool across = false, up = false;
        for (std::size_t i = 0; i < own.size(); ++i) {
            if (std::fabs(v(static_cast<Eigen::Index>(i))) < 1e-6) continue;
            (own[i] < 2 ? across : up) = true;
        }
        std::string free = across ? "horizontal position" : "";
        if (up) free += std::string(free.empty() ? "" : ", ") + "height";
        lost.emplace_back(static_cast<int>(s), free);
    }
    return lost;
}

}  // namespace

int Adjust(Network& n)
{
    if (!n.computed) {
        const int status = Compute(n);
        if (status != KT_StatusOk) return n.lastAdjust = status;
    }
    n.results = Results{};
    n.abortRequested = false;
    for (Observation& o : n.observations)
        o.status &= static_cast<unsigned char>(~(KT_ObservationUsed | KT_ObservationUnusable));
    Notify(n, KT_NotifyStart, nullptr);
    const bool positions = n.controls.flags & KT_ControlPositions, heights = n.controls.flags & KT_ControlHeights;
    const std::size_t stations = n.stations.size();
    // The stations the last adjustment left out for want of determination take part again: the
    // observations may have changed since.
    for (Station& st : n.stations)
        if (st.undetermined) st.undetermined = st.leftOut = false;
    std::vector<char> active(n.observations.size(), 0);
    std::vector<char> horizontal(stations, 0), vertical(stations, 0), geoid(stations, 0);
    Buffers& w = BuffersOf(n);
    Unknowns u;
    constexpr int heightMasks = KT_MaskEllipsoidalHeight | KT_MaskElevation;
    // The stations held for the datum, told once the stations taking part are settled.
    std::vector<std::pair<int, const char*>> heldForDatum;
    std::vector<std::pair<int, std::string>> undetermined;
    for (;;) {
        // The observations the adjustment uses: not switched off by the controls, computable at the
        // start positions and between stations that take part.
        std::fill(active.begin(), active.end(), 0);
        std::fill(horizontal.begin(), horizontal.end(), 0);
        std::fill(vertical.begin(), vertical.end(), 0);
        std::fill(geoid.begin(), geoid.end(), 0);
        std::vector<Vector3>& xyz = w.positions;
        std::vector<StationGeometry>& locals = w.locals;
        {
            xyz.resize(stations);
            locals.resize(stations);
            for (std::size_t s = 0; s < stations; ++s) {
                xyz[s] = Position(n, n.stations[s].record);
                locals[s] = LocalOf(n, n.stations[s].record);
            }
            for (std::size_t o = 0; o < n.observations.size(); ++o) {
                Observation& ob = n.observations[o];
                ob.status &= static_cast<unsigned char>(~KT_ObservationUnusable);
                if (SwitchedOff(n, ob)) continue;
                const Ends e = EndsOf(n, ob);
                bool reachesLeftOut = false;
                for (int s : {e.from, e.to, e.third})
                    reachesLeftOut = reachesLeftOut || (s && n.stations[static_cast<std::size_t>(s - 1)].leftOut);
                if (reachesLeftOut) continue;
                int kind = KT_KindGPSVector;
                if (ob.vector < 0) {
                    const Terrestrial& t = n.terrestrial[static_cast<std::size_t>(ob.terrestrial)];
                    kind = static_cast<int>(t.kind);
                    Linear l;
                    const bool flat = kind == KT_KindZenith && (t.value <= 0.0 || t.value >= 180.0);
                    if (flat || !Linearise(n, t, xyz, locals, l)) {
                        ob.status |= KT_ObservationUnusable;
                        continue;
                    }
                }
                active[o] = 1;
                const bool across = kind == KT_KindGPSVector || kind == KT_KindAngle || kind == KT_KindDistance ||
                                    kind == KT_KindZenith || kind == KT_KindAzimuth;
                const bool up = kind != KT_KindAngle && kind != KT_KindAzimuth;
                for (int s : {e.from, e.to, e.third}) {
                    if (!s) continue;
                    if (across) horizontal[static_cast<std::size_t>(s - 1)] = 1;
                    if (up) vertical[static_cast<std::size_t>(s - 1)] = 1;
                }
                if (kind == KT_KindGeoidHeight) geoid[static_cast<std::size_t>(e.from - 1)] = 1;
            }
        }
        if (std::find(active.begin(), active.end(), 1) == active.end() || (!positions && !heights)) {
            for (const auto& [station, free] : undetermined) SendMessage(n, KT_MessageUndetermined, station + 1, free.c_str());
            SendMessage(n, KT_MessageNoObservations, 0);
            Notify(n, KT_NotifyEnd, nullptr);
            return n.lastAdjust = KT_StatusBadDefinition;
        }
        // A sub-network whose datum nothing holds gets its first station's components held.
        for (Station& s : n.stations) s.datumHeld = 0;
        heldForDatum.clear();
        // The station held is the first whose component the caller knew, else the first observed.
        struct Datum {
            int first = -1, firstUp = -1, knownHorizontal = -1, knownHeight = -1;
            bool horizontal = false, height = false;
        };
        std::vector<Datum> datum(static_cast<std::size_t>(n.subNetworks + 1));
        for (std::size_t s = 0; s < stations; ++s) {
            const KT_Station& st = n.stations[s].record;
            Datum& d = datum[static_cast<std::size_t>(st.subNetwork)];
            const int given = n.stations[s].givenKnown;
            if (horizontal[s]) {
                if (d.first < 0) d.first = static_cast<int>(s);
                if (d.knownHorizontal < 0 && (given & KT_MaskHorizontal) == KT_MaskHorizontal) d.knownHorizontal = static_cast<int>(s);
                d.horizontal = d.horizontal || (st.fixedMask & KT_MaskHorizontal);
            }
            if (vertical[s]) {
                if (d.firstUp < 0) d.firstUp = static_cast<int>(s);
                if (d.knownHeight < 0 && (given & heightMasks)) d.knownHeight = static_cast<int>(s);
                d.height = d.height || (st.fixedMask & heightMasks);
            }
        }
        for (int sub = 1; sub <= n.subNetworks; ++sub) {
            const Datum& d = datum[static_cast<std::size_t>(sub)];
            if (positions && !d.horizontal && d.first >= 0) {
                const int s = d.knownHorizontal >= 0 ? d.knownHorizontal : d.first;
                n.stations[static_cast<std::size_t>(s)].datumHeld |= KT_MaskHorizontal;
                heldForDatum.emplace_back(s, "horizontal position");
            }
            if (heights && !d.height && d.firstUp >= 0) {
                const int s = d.knownHeight >= 0 ? d.knownHeight : d.firstUp;
                n.stations[static_cast<std::size_t>(s)].datumHeld |= heightMasks;
                heldForDatum.emplace_back(s, "ellipsoidal height");
            }
        }
        u = Unknowns();
        u.index.assign(stations, {-1, -1, -1, -1});
        for (std::size_t s = 0; s < stations; ++s) {
            const int held = n.stations[s].record.fixedMask | n.stations[s].datumHeld;
            if (positions && horizontal[s] && !(held & KT_MaskHorizontal)) {
                u.index[s][0] = u.count++;
                u.index[s][1] = u.count++;
            }
            if (!heights || !vertical[s]) continue;
            if (geoid[s]) {
                // The separation is observed: the height and the elevation are unknowns of their own.
                if (!(held & KT_MaskEllipsoidalHeight)) u.index[s][2] = u.count++;
                if (!(held & KT_MaskElevation)) u.index[s][3] = u.count++;
            } else if (!(held & heightMasks)) {
                u.index[s][2] = u.count++;
                u.index[s][3] = u.index[s][2];
            }
        }
        // Points the observations do not determine are left out with their observations, as those
        // without a start position are, and the network is looked at again without them.
        if (!(n.controls.flags & KT_ControlLeaveOutUnplaced)) break;
        u.parameters.assign(n.groups.size(), {-1, -1, -1, -1, -1, -1, -1});
        const std::vector<std::pair<int, std::string>> lost = UndeterminedStations(n, u, active, xyz, locals);
        if (lost.empty()) break;
        for (const auto& entry : lost) {
            Station& st = n.stations[static_cast<std::size_t>(entry.first)];
            st.leftOut = st.undetermined = true;
            undetermined.push_back(entry);
        }
    }
    for (const auto& [station, free] : undetermined) SendMessage(n, KT_MessageUndetermined, station + 1, free.c_str());
    for (const auto& [station, what] : heldForDatum) SendMessage(n, KT_MessageHeldForDatum, station + 1, what);
    const int stationUnknowns = u.count;
    // The groups' estimated parameters follow the stations' unknowns; the first station of each
    // group's geoid heights is the origin of its tilt.
    std::vector<char> observedGroup(n.groups.size(), 0);
    u.geoidOrigin.assign(n.groups.size(), 0);
    for (std::size_t o = 0; o < n.observations.size(); ++o) {
        if (!active[o]) continue;
        const std::size_t g = static_cast<std::size_t>(GroupOf(n, n.observations[o]) - 1);
        observedGroup[g] = 1;
        if (CategoryOf(n, n.observations[o]) == 2 && !u.geoidOrigin[g]) u.geoidOrigin[g] = EndsOf(n, n.observations[o]).from;
    }
    std::vector<Group> groups = n.groups;
    for (Group& g : n.groups) {
        g.suppressed = 0;
        std::fill(std::begin(g.errors), std::end(g.errors), 0.0);
    }
    for (;;) {
        u.count = stationUnknowns;
        u.parameters.assign(n.groups.size(), {-1, -1, -1, -1, -1, -1, -1});
        for (std::size_t g = 0; g < n.groups.size(); ++g) {
            if (!observedGroup[g]) continue;
            for (int k = 0; k < 7; ++k)
                if (n.groups[g].Estimated() & (1 << k)) u.parameters[g][static_cast<std::size_t>(k)] = u.count++;
        }
        int status;
        // The normals are always ordered to reduce fill (the parameters' columns last): the
        // reorder switch of the controls only chooses which relative covariances are answered.
        status = Run(n, w, u, active);
        if (status == KT_StatusOk) return status;
        // The parameters start again (or stay) at their values as set.
        for (std::size_t g = 0; g < n.groups.size(); ++g) std::copy(std::begin(groups[g].values), std::end(groups[g].values), n.groups[g].values);
        if (status != kRepeat) return status;
    }
}

namespace {

// The error a relative precision propagates (kind 0 distance, 1 the semi-major axis, 2 the
// azimuth's across the line, 3 the larger of 0 and 2) and the precision shown (display kind 0 the
// ratio d / e', 1 parts per million e' / d 1e6, 2 none), e' = c + k e.
double Precision(const unsigned char* definition, bool horizontal, double distance, double distanceError, double axis,
                 double across)
{
    const int display = static_cast<std::int16_t>(definition[horizontal ? 4 : 6] | (definition[horizontal ? 5 : 7] << 8));
    const int kind = static_cast<std::int16_t>(definition[horizontal ? 10 : 12] | (definition[horizontal ? 11 : 13] << 8));
    double constant = keltor_layout::ReadDouble(definition, horizontal ? 16 : 24);
    double scalar = keltor_layout::ReadDouble(definition, horizontal ? 40 : 48);
    if (!std::isfinite(constant) || std::fabs(constant) > 1e300) constant = 0;
    if (!std::isfinite(scalar) || !(scalar > 0) || scalar > 1e300) scalar = 1;
    const double e = kind == 1 ? axis : kind == 2 ? across : kind == 3 ? std::max(distanceError, across) : distanceError;
    const double spread = constant + scalar * e;
    if (display == 0) return spread > 0 ? distance / spread : 0.0;
    if (display == 1) return distance > 0 ? spread / distance * 1e6 : 0.0;
    return 0.0;
}

}  // namespace

int RelativeErrors(const Network& n, int from, int to, int request, KT_RelativeErrors& out)
{
    const int count = static_cast<int>(n.stations.size());
    if (from < 1 || from > count || to < 1 || to > count || from == to) return KT_StatusUnknownStation;
    if (!n.results.current || n.results.stations.empty() || !n.results.normals) return KT_StatusNotAvailable;
    out = KT_RelativeErrors{};
    out.from = from;
    out.to = to;
    // Restricted covariances: a request 8 answers only the pairs an observation joins, and of
    // those only the terms the kept inverse's entries give (a pair only level runs join has its
    // height terms).
    const bool restricted = request == 8 && (n.controls.flags & (KT_ControlReorder | 0x1000));
    if (restricted &&
        !std::binary_search(n.results.joined.begin(), n.results.joined.end(), std::make_pair(std::min(from, to), std::max(from, to))))
        return KT_StatusOk;
    const std::array<int, 4>& a = n.results.unknowns[static_cast<std::size_t>(from - 1)];
    const std::array<int, 4>& b = n.results.unknowns[static_cast<std::size_t>(to - 1)];
    std::vector<int> columns(a.begin(), a.end());
    columns.insert(columns.end(), b.begin(), b.end());
    std::vector<double> c;
    if (!CovarianceOf(n.results, columns, c, restricted)) return KT_StatusNotAvailable;
    Eigen::Matrix<double, 8, 8> cov;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) cov(i, j) = c[static_cast<std::size_t>(i * 8 + j)];
    const KT_Station& sa = n.stations[static_cast<std::size_t>(from - 1)].record;
    const KT_Station& sb = n.stations[static_cast<std::size_t>(to - 1)].record;
    const StationGeometry la = LocalOf(n, sa), lb = LocalOf(n, sb);
    const Vector3 d = Position(n, sb) - Position(n, sa);
    // Rows: azimuth, horizontal distance, h difference, H difference, then the relative
    // displacement in the first station's north, east and up.
    Eigen::Matrix<double, 7, 8> j = Eigen::Matrix<double, 7, 8>::Zero();
    Eigen::RowVector3d byPoint;
    double frameTerms[2], across = 0;
    const double azimuth = Direction(la, d, byPoint, frameTerms, across);
    const Vector3 north = la.frame.col(0), east = la.frame.col(1);
    const double dn = north.dot(d), de = east.dot(d);
    j.block<1, 3>(0, 0) = -byPoint * la.frame;
    j(0, 0) += frameTerms[0];
    j(0, 1) += frameTerms[1];
    j.block<1, 3>(0, 4) = byPoint * lb.frame;
    if (across > 0) {
        const Eigen::RowVector3d g = ((dn * north + de * east) / across).transpose();
        j.block<1, 3>(1, 0) = -g * la.frame;
        j.block<1, 3>(1, 4) = g * lb.frame;
        for (int axis = 0; axis < 2; ++axis) {
            Vector3 fn, fe, fu;
            FrameDerivatives(la, axis, fn, fe, fu);
            j(1, axis) += (dn * d.dot(fn) + de * d.dot(fe)) / across;
        }
    }
    j(2, 2) = -1;
    j(2, 6) = 1;
    j(3, 3) = -1;
    j(3, 7) = 1;
    // Where a station's elevation shares the height's column the covariance already says so.
    for (int r = 0; r < 3; ++r) {
        j.block<1, 3>(4 + r, 0) = -(la.frame.col(r).transpose() * la.frame);
        j.block<1, 3>(4 + r, 4) = la.frame.col(r).transpose() * lb.frame;
    }
    // The terms a quantity needs: north, east and height of both for the horizontal ones, the
    // heights and elevations for the others.
    auto known = [&](std::initializer_list<int> terms) {
        for (int i : terms)
            for (int j : terms)
                if (std::isnan(cov(i, j))) return false;
        return true;
    };
    const bool positions = (n.controls.flags & KT_ControlPositions) && known({0, 1, 2, 4, 5, 6});
    const bool heights = (n.controls.flags & KT_ControlHeights) && known({2, 3, 6, 7});
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            if (std::isnan(cov(i, j))) cov(i, j) = 0.0;
    const Eigen::Matrix<double, 7, 7> q = j * cov * j.transpose();
    out.status = KT_RelativeComputed;
    out.azimuth = std::fmod(azimuth / kDegree + 360.0, 360.0);
    out.azimuthError = std::sqrt(std::max(0.0, q(0, 0))) / kArcSecond;
    out.distance = across;
    out.distanceError = std::sqrt(std::max(0.0, q(1, 1)));
    out.heightDifference = sb.ellipsoidalHeight - sa.ellipsoidalHeight;
    out.heightError = std::sqrt(std::max(0.0, q(2, 2)));
    out.elevationDifference = sb.elevation - sa.elevation;
    out.elevationError = std::sqrt(std::max(0.0, q(3, 3)));
    if (positions) out.status |= KT_RelativeHorizontal;
    if (heights) out.status |= KT_RelativeHeight | KT_RelativeElevation;
    // The horizontal block goes through the solver of dynamic size that the datum analysis uses:
    // for a 2 by 2 matrix it computes the same eigenvalues bit for bit, and a solver of fixed size
    // 2 was the costliest template of this file to compile (about a sixth of its compile time).
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> horizontal(Eigen::MatrixXd(q.block<2, 2>(4, 4)), Eigen::EigenvaluesOnly);
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> spatial(q.block<3, 3>(4, 4));
    const double axis2 = std::sqrt(std::max(0.0, horizontal.eigenvalues().maxCoeff()));
    const double axis3 = std::sqrt(std::max(0.0, spatial.eigenvalues().maxCoeff()));
    const double slope = d.norm();
    const Vector3 line = la.frame.transpose() * (d / slope);
    const double slopeError = std::sqrt(std::max(0.0, static_cast<double>(line.transpose() * q.block<3, 3>(4, 4) * line)));
    out.horizontalPrecision = Precision(n.relativePrecision, true, across, out.distanceError, axis2, out.azimuthError * kArcSecond * across);
    out.threeDPrecision = Precision(n.relativePrecision, false, slope, slopeError, axis3, out.azimuthError * kArcSecond * across);
    return KT_StatusOk;
}

}  // namespace keltor_engine
