// The least-squares adjustment of a network's GPS vectors: Gauss-Newton over north, east and up
// corrections of the stations' free components, sparse normal equations factorised by Eigen's
// SimplicialLDLT, then the statistics of the result.
#include "components/keltor/KeltorEngine.h"

#include <Eigen/Dense>
#include <Eigen/OrderingMethods>
#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace keltor_engine {
namespace {

using SparseMatrix = Eigen::SparseMatrix<double>;
using Matrix3 = Eigen::Matrix3d;
using Vector3 = Eigen::Vector3d;

// Which components of each station are corrected, and their unknown's index (-1 when held or
// unobserved).
struct Unknowns {
    std::vector<std::array<int, 3>> index;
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
    return m;
}

struct Snapshot {
    double latitude, longitude, height;
};

void Restore(Network& n, const std::vector<Snapshot>& start)
{
    for (std::size_t i = 0; i < n.stations.size(); ++i) {
        KT_Station& s = n.stations[i].record;
        s.latitude = start[i].latitude;
        s.longitude = start[i].longitude;
        s.ellipsoidalHeight = start[i].height;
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

template <class Solver>
int Run(Network& n, Solver& solver, const Unknowns& u)
{
    const std::size_t stations = n.stations.size();
    std::vector<Snapshot> start(stations);
    for (std::size_t i = 0; i < stations; ++i)
        start[i] = {n.stations[i].record.latitude, n.stations[i].record.longitude, n.stations[i].record.ellipsoidalHeight};

    const int limit = MaximumIterations(n);
    const double tolerance = EndTolerance(n);
    const double lastDitch = std::isfinite(n.controls.lastDitchTolerance) && n.controls.lastDitchTolerance < 1e300
                                 ? n.controls.lastDitchTolerance
                                 : 0.0;
    bool converged = false, analysed = false;
    int iterations = 0;
    double largest = 0;
    int largestStation = 0;
    std::vector<Eigen::Triplet<double>> triplets;
    triplets.reserve(n.vectors.size() * 36);
    std::vector<Matrix3> frames(stations);
    std::vector<Vector3> positions(stations);
    SparseMatrix normals(u.count, u.count);
    Eigen::VectorXd rhs(u.count);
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
        for (std::size_t s = 0; s < stations; ++s) {
            frames[s] = Frame(n.stations[s].record);
            positions[s] = Position(n, n.stations[s].record);
        }
        for (const Vector& v : n.vectors) {
            const std::size_t f = static_cast<std::size_t>(v.from - 1), t = static_cast<std::size_t>(v.to - 1);
            const Matrix3& bf = frames[f];
            const Matrix3& bt = frames[t];
            const Matrix3 weight = WeightCovariance(n, v, bf, bt).inverse();
            const Vector3 misclosure = Vector3(v.delta[0], v.delta[1], v.delta[2]) - (positions[t] - positions[f]);
            // The design columns: minus the from station's directions, plus the to station's.
            int columns[6];
            Eigen::Matrix<double, 3, 6> a;
            for (int k = 0; k < 3; ++k) {
                columns[k] = u.index[static_cast<std::size_t>(v.from - 1)][static_cast<std::size_t>(k)];
                columns[3 + k] = u.index[static_cast<std::size_t>(v.to - 1)][static_cast<std::size_t>(k)];
                a.col(k) = -bf.col(k);
                a.col(3 + k) = bt.col(k);
            }
            const Eigen::Matrix<double, 6, 3> atp = a.transpose() * weight;
            const Eigen::Matrix<double, 6, 6> block = atp * a;
            const Eigen::Matrix<double, 6, 1> b = atp * misclosure;
            for (int i = 0; i < 6; ++i) {
                if (columns[i] < 0) continue;
                rhs(columns[i]) += b(i);
                for (int j = 0; j < 6; ++j)
                    if (columns[j] >= 0) triplets.emplace_back(columns[i], columns[j], block(i, j));
            }
        }
        normals.setFromTriplets(triplets.begin(), triplets.end());
        if (!analysed) {
            solver.analyzePattern(normals);
            analysed = true;
        }
        solver.factorize(normals);
        if (n.abortRequested) return Fail(n, start, KT_StatusAborted);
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
                for (int k = 0; k < 3; ++k)
                    if (u.index[s][static_cast<std::size_t>(k)] == unknown) station = static_cast<int>(s) + 1;
            SendMessage(n, KT_MessageSingular, station);
            return Fail(n, start, KT_StatusSingular);
        }
        const Eigen::VectorXd dx = solver.solve(rhs);
        largest = 0;
        largestStation = 0;
        for (std::size_t s = 0; s < stations; ++s) {
            const auto& idx = u.index[s];
            if (idx[0] < 0 && idx[2] < 0) continue;
            KT_Station& st = n.stations[s].record;
            const Vector3 d(idx[0] >= 0 ? dx(idx[0]) : 0.0, idx[1] >= 0 ? dx(idx[1]) : 0.0, idx[2] >= 0 ? dx(idx[2]) : 0.0);
            const Vector3 moved = positions[s] + frames[s] * d;
            double lat, lon, h;
            ToGeodetic(n.ellipsoid, {moved(0), moved(1), moved(2)}, lat, lon, h);
            if (idx[0] >= 0) {
                st.latitude = lat / kDegree;
                st.longitude = lon / kDegree;
            }
            if (idx[2] >= 0) st.ellipsoidalHeight = h;
            const double size = d.cwiseAbs().maxCoeff();
            if (size > largest) {
                largest = size;
                largestStation = static_cast<int>(s) + 1;
            }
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
    std::vector<Matrix3> weights(n.vectors.size());
    for (std::size_t s = 0; s < stations; ++s) {
        frames[s] = Frame(n.stations[s].record);
        positions[s] = Position(n, n.stations[s].record);
        const int sub = n.stations[s].record.subNetwork;
        for (int k = 0; k < 3; ++k)
            if (u.index[s][static_cast<std::size_t>(k)] >= 0) redundancy[static_cast<std::size_t>(sub)] -= 1;
    }
    std::vector<Vector3> residuals(n.vectors.size());
    for (std::size_t k = 0; k < n.vectors.size(); ++k) {
        const Vector& v = n.vectors[k];
        const std::size_t f = static_cast<std::size_t>(v.from - 1), t = static_cast<std::size_t>(v.to - 1);
        weights[k] = WeightCovariance(n, v, frames[f], frames[t]);
        residuals[k] = (positions[t] - positions[f]) - Vector3(v.delta[0], v.delta[1], v.delta[2]);
        const std::size_t sub = static_cast<std::size_t>(n.stations[f].record.subNetwork);
        squares[sub] += residuals[k].dot(weights[k].ldlt().solve(residuals[k]));
        redundancy[sub] += 3;
        used[sub] += 3;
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
    if (!(n.controls.flags & KT_ControlStatistics)) {
        // Without statistics the adjustment ends at its coordinates and global figures: the
        // station and observation results are not available.
        for (Observation& o : n.observations) o.status |= KT_ObservationUsed;
        n.results = std::move(results);
        n.results.current = true;
        Notify(n, KT_NotifyEnd, &n.results.networks[0]);
        return n.lastAdjust = KT_StatusOk;
    }

    // The blocks of the inverse normals that the results need: each station's own and, for each
    // vector, the one between its ends. Both lie on the pattern of the normals, so they are read
    // from the inverse's entries on the pattern of the factor.
    std::vector<Matrix3> own(stations, Matrix3::Zero()), between(n.vectors.size(), Matrix3::Zero());
    if (u.count > 0) {
        InverseOnPattern inverse;
        if (!inverse.Compute(solver, u.count, n.abortRequested)) return Fail(n, start, KT_StatusAborted);
        auto block = [&](std::size_t a, std::size_t b, Matrix3& out) {
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) {
                    const int i = u.index[a][static_cast<std::size_t>(r)], j = u.index[b][static_cast<std::size_t>(c)];
                    out(r, c) = i >= 0 && j >= 0 ? inverse.At(solver, i, j) : 0.0;
                }
        };
        for (std::size_t s = 0; s < stations; ++s) block(s, s, own[s]);
        for (std::size_t k = 0; k < n.vectors.size(); ++k)
            block(static_cast<std::size_t>(n.vectors[k].to - 1), static_cast<std::size_t>(n.vectors[k].from - 1), between[k]);
    }

    results.stations.assign(stations, KT_StationResults{});
    for (std::size_t s = 0; s < stations; ++s) {
        KT_StationResults& r = results.stations[s];
        const Matrix3 q = own[s] * variance;
        // Packed upper triangle of (north, east, h, H); the elevation is not adjusted here.
        r.values[0] = q(0, 0), r.values[1] = q(0, 1), r.values[2] = q(0, 2);
        r.values[4] = q(1, 1), r.values[5] = q(1, 2);
        r.values[7] = q(2, 2);
        const KT_Station& st = n.stations[s].record;
        r.values[10] = (st.latitude - start[s].latitude) * 3600.0;
        r.values[11] = (st.longitude - start[s].longitude) * 3600.0;
        r.values[12] = st.ellipsoidalHeight - start[s].height;
    }

    const double tau = PopeTau(0.05, used[0], redundancy[0]);
    const double sigma0 = results.networks[0].referenceFactor;
    results.observations.assign(n.observations.size(), KT_ObservationResults{});
    for (std::size_t k = 0; k < n.vectors.size(); ++k) {
        const Vector& v = n.vectors[k];
        const std::size_t f = static_cast<std::size_t>(v.from - 1), t = static_cast<std::size_t>(v.to - 1);
        const Matrix3& bf = frames[f];
        const Matrix3& bt = frames[t];
        const Matrix3 qf = bf * own[f] * bf.transpose(), qt = bt * own[t] * bt.transpose();
        const Matrix3 cross = bt * between[k] * bf.transpose();
        const Matrix3 adjusted = qf + qt - cross - cross.transpose();
        const Matrix3 q = weights[k];
        const Matrix3 qvv = q - adjusted;
        // The vector read in the from station's frame: azimuth, height difference, chord.
        const KT_Station& from = n.stations[f].record;
        const KT_Station& to = n.stations[t].record;
        const Vector3 pf = Position(n, from);
        const Vector3 d = Position(n, to) - pf;
        const Vector3 observedDelta(v.delta[0], v.delta[1], v.delta[2]);
        const double north = bf.col(0).dot(d), east = bf.col(1).dot(d);
        const double north0 = bf.col(0).dot(observedDelta), east0 = bf.col(1).dot(observedDelta);
        double lat, lon, h;
        const Vector3 end0 = pf + observedDelta;
        ToGeodetic(n.ellipsoid, {end0(0), end0(1), end0(2)}, lat, lon, h);
        const double values[3] = {std::atan2(east, north), to.ellipsoidalHeight - from.ellipsoidalHeight, d.norm()};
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
            r.standardisedResidual = qv > 1e-15 * jq(c, c) && qv > 0 ? residual[c] / (sigma0 * std::sqrt(qv)) : 0.0;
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
    for (Observation& o : n.observations) o.status |= KT_ObservationUsed;
    n.results = std::move(results);
    n.results.current = true;
    Notify(n, KT_NotifyEnd, &n.results.networks[0]);
    return n.lastAdjust = KT_StatusOk;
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
    for (Observation& o : n.observations) o.status &= static_cast<unsigned char>(~KT_ObservationUsed);
    Notify(n, KT_NotifyStart, nullptr);
    const bool positions = n.controls.flags & KT_ControlPositions, heights = n.controls.flags & KT_ControlHeights;
    if (n.vectors.empty() || (!positions && !heights)) {
        SendMessage(n, KT_MessageNoObservations, 0);
        Notify(n, KT_NotifyEnd, nullptr);
        return n.lastAdjust = KT_StatusBadDefinition;
    }
    const std::size_t stations = n.stations.size();
    std::vector<char> observed(stations, 0);
    for (const Vector& v : n.vectors) observed[static_cast<std::size_t>(v.from - 1)] = observed[static_cast<std::size_t>(v.to - 1)] = 1;
    // A sub-network whose datum nothing holds gets its first station's components held.
    for (Station& s : n.stations) s.datumHeld = 0;
    // The station held is the first whose component the caller knew, else the first observed.
    struct Datum {
        int first = -1, knownHorizontal = -1, knownHeight = -1;
        bool horizontal = false, height = false;
    };
    std::vector<Datum> datum(static_cast<std::size_t>(n.subNetworks + 1));
    for (std::size_t s = 0; s < stations; ++s) {
        const KT_Station& st = n.stations[s].record;
        if (!observed[s]) continue;
        Datum& d = datum[static_cast<std::size_t>(st.subNetwork)];
        const int given = n.stations[s].givenKnown;
        if (d.first < 0) d.first = static_cast<int>(s);
        if (d.knownHorizontal < 0 && (given & KT_MaskHorizontal) == KT_MaskHorizontal) d.knownHorizontal = static_cast<int>(s);
        if (d.knownHeight < 0 && (given & KT_MaskEllipsoidalHeight)) d.knownHeight = static_cast<int>(s);
        d.horizontal = d.horizontal || (st.fixedMask & KT_MaskHorizontal);
        d.height = d.height || (st.fixedMask & KT_MaskEllipsoidalHeight);
    }
    for (int sub = 1; sub <= n.subNetworks; ++sub) {
        const Datum& d = datum[static_cast<std::size_t>(sub)];
        if (d.first < 0) continue;
        if (positions && !d.horizontal) {
            const int s = d.knownHorizontal >= 0 ? d.knownHorizontal : d.first;
            n.stations[static_cast<std::size_t>(s)].datumHeld |= KT_MaskHorizontal;
            SendMessage(n, KT_MessageHeldForDatum, s + 1, "horizontal position");
        }
        if (heights && !d.height) {
            const int s = d.knownHeight >= 0 ? d.knownHeight : d.first;
            n.stations[static_cast<std::size_t>(s)].datumHeld |= KT_MaskEllipsoidalHeight;
            SendMessage(n, KT_MessageHeldForDatum, s + 1, "ellipsoidal height");
        }
    }
    Unknowns u;
    u.index.assign(stations, {-1, -1, -1});
    for (std::size_t s = 0; s < stations; ++s) {
        if (!observed[s]) continue;
        const int held = n.stations[s].record.fixedMask | n.stations[s].datumHeld;
        if (positions && !(held & KT_MaskHorizontal)) {
            u.index[s][0] = u.count++;
            u.index[s][1] = u.count++;
        }
        if (heights && !(held & KT_MaskEllipsoidalHeight)) u.index[s][2] = u.count++;
    }
    if (n.controls.flags & KT_ControlReorder) {
        Eigen::SimplicialLDLT<SparseMatrix, Eigen::Lower, Eigen::AMDOrdering<int>> solver;
        return Run(n, solver, u);
    }
    Eigen::SimplicialLDLT<SparseMatrix, Eigen::Lower, Eigen::NaturalOrdering<int>> solver;
    return Run(n, solver, u);
}

}  // namespace keltor_engine
