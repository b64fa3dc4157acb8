// The solution detail reader.
#include "baseline-engine/crblsum/ssfdtl.h"

#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/phase/ph_tq8.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char SSFDTL_MODULE[] = "SSFDTL";

// Tags handed to trace_error in place of real source lines. Several places share one tag, so a
// trace names the kind of failure, not the exact statement.
enum SsfdtlLine : int {
    SSFDTL_LINE_ARGUMENTS = 10,
    SSFDTL_LINE_ALLOCATE = 20,
    SSFDTL_LINE_CONVERT = 30,
    SSFDTL_LINE_COUNT = 40,
    SSFDTL_LINE_STATION = 50,
    SSFDTL_LINE_COVARIANCE = 60,
};

// Both geodetic conversions here take this pair of ellipsoid axes. The end of ssfdtl_read
// subtracts from_llh from a fresh conversion, so for a point solution the two must rest on the
// same figure.
constexpr double SSFDTL_A = 6378137.0;
constexpr double SSFDTL_B = 6356752.314245179;
constexpr double SSFDTL_DEGREES = 0.017453292519943;
// 21 = 6 * 7 / 2, the packed triangle of a 6 by 6 matrix: two stations with three coordinates
// each.
constexpr int SSFDTL_MAX_COVARIANCE = 21;

// Traces and returns -1, so a handler can fail in one return statement. The nonzero status then
// stops the record loop in ssfdtl_read.
int ssfdtl_fail(int line)
{
    trace_error(SSFDTL_MODULE, line);
    return -1;
}

// Scratch row for one station of the head. A station record opens the row, the coordinate and
// antenna records after it fill it, and a vector record copies it into the detail.
struct StationRow {
    char name[21];
    AntennaSetup antenna;
    double xyz[3];
    double llh[3];
};

// A stored double as a 16-bit value, truncated toward zero; what lies outside the range is cut to
// it and what is not a number is 0.
std::int16_t ssfdtl_short(double value)
{
    // Only a NaN differs from itself. This and the range tests must come before the cast, because
    // converting a NaN or an out-of-range double to an integer is undefined.
    if (!(value == value)) return 0;
    if (value >= 32767.0) return 32767;
    if (value <= -32768.0) return -32768;
    return static_cast<std::int16_t>(std::trunc(value));
}

GpsTime ssfdtl_time(int week, double seconds)
{
    GpsTime t = GPS_TIME_ZERO;
    t.week = static_cast<std::int16_t>(week);
    t.seconds = seconds;
    return t;
}

// Replaces the whole setup, so an antenna record also overrides the height and method that the
// station record put there. Method, point and the offset flag keep just their low 8 bits.
void ssfdtl_antenna(const SsfAntenna& a, AntennaSetup* out)
{
    *out = AntennaSetup{};
    out->antenna_type = a.antennaType;
    out->height_method = static_cast<std::uint8_t>(a.method);
    out->setup_code = static_cast<std::uint8_t>(a.point);
    out->height = a.height;
    out->offset_valid = static_cast<std::uint8_t>(a.offsetComputed);
    for (int i = 0; i < 3; ++i) out->mark_offset[i] = a.offset[i];
}

// The state of one read; nothing of it outlives the call.
struct SsfdtlRead {
    // Owned by the read until ssfdtl_read returns it. On a failure ssfdtl_free releases it
    // together with whatever tables were attached by then.
    SolutionDetail* d = nullptr;
    // Creator flags, set by the static head. They stay 0 for a point solution.
    int flags = 0;
    bool point = false;
    std::int16_t headStations = 0;
    // Records taken so far. The stage, ambiguity and satellite counters double as the next free
    // row and are checked against the announced count before each write.
    int stages = 0, ambiguities = 0, satellites = 0, vectors = 0, antennas = 0;
    int station = -1;  // current rows, -1 before the first
    int vector = -1;
    std::vector<StationRow> rows;
};

// Overwrites much of what the head or a statistics record set, and announces how many stage and
// ambiguity records may follow. Ambiguity records need it first, since their count is 0 until
// then.
int ssfdtl_summary(SsfdtlRead& r, const unsigned char* image, int length)
{
    SsfSolutionSummary s{};
    if (ssf_record_in(SSF_SOLUTION_SUMMARY, image, length, &s, sizeof s) != 0) return ssfdtl_fail(SSFDTL_LINE_CONVERT);
    SolutionDetail* d = r.d;
    d->start = ssfdtl_time(s.startWeek, s.startSeconds);
    d->end = ssfdtl_time(s.endWeek, s.endSeconds);
    d->accepted = s.accepted;
    d->solution_type = s.solutionType;
    // A static solution of type 7 becomes type 8 unless its creator has major version 2 or later.
    // Creators that ssfdtl_check_version does not recognise have flags 0 and are converted too.
    if (!r.point && s.solutionType == 7 && !(r.flags & SSFDTL_V2)) d->solution_type = 8;
    d->epoch_interval = s.interval;
    d->write_mark = s.one;
    d->tropo_model = s.tropoModel;
    d->ephemeris_type = s.precise;
    d->elevation_mask = s.elevationMask;
    d->observable_model = s.obsModel;
    d->edit_multiplier = s.obsEditMultiplier;
    d->edit_confidence = s.obsEditConfidence;
    d->ratio_threshold = s.ratioThreshold;
    d->ratio_confidence = s.ratioConfidence;
    d->variance_critical = s.criticalValue;
    d->variance_confidence = s.refVarConfidence;
    d->variance_factor = s.varianceFactor;
    d->variance_passed = s.varianceTestPassed;
    d->ratio = s.ratio;
    d->summary_spare = s.zero;
    d->fixed = s.fixed;
    // Checked before anything is sized: the stage table has SSFDTL_STAGES fixed rows, and a
    // negative ambiguity count would turn into a huge size in the calloc below.
    if (s.stageCount < 0 || s.stageCount > SSFDTL_STAGES || s.ambiguityCount < 0)
        return ssfdtl_fail(SSFDTL_LINE_COUNT);
    d->stage_count = s.stageCount;
    d->station_count = r.point ? 2 : r.headStations;
    d->first_station = s.firstStation;
    d->solution_code = s.solutionCode;
    d->reference_satellite = static_cast<std::uint8_t>(s.referenceSv & 0xFF);
    d->flags = s.flags;
    // A solution may hold more than one summary. The earlier ambiguity table is released here, so
    // the last summary decides and nothing leaks.
    std::free(d->ambiguities);
    d->ambiguities = nullptr;
    d->ambiguity_count = s.ambiguityCount;
    if (s.ambiguityCount > 0) {
        d->ambiguities = static_cast<DetailAmbiguity*>(
            std::calloc(static_cast<std::size_t>(s.ambiguityCount), sizeof(DetailAmbiguity)));
        if (!d->ambiguities) return ssfdtl_fail(SSFDTL_LINE_ALLOCATE);
    }
    // Filling restarts at row 0, so stage records after the summary overwrite the single row that
    // the static head prepared.
    r.stages = 0;
    r.ambiguities = 0;
    return 0;
}

int ssfdtl_stage(SsfdtlRead& r, const unsigned char* image, int length)
{
    SsfStageStats s{};
    if (ssf_record_in(SSF_STAGE_STATS, image, length, &s, sizeof s) != 0) return ssfdtl_fail(SSFDTL_LINE_CONVERT);
    // Before any summary a static solution has room for one stage, set by its head, while a point
    // solution has room for none and fails here.
    if (r.stages >= r.d->stage_count) return ssfdtl_fail(SSFDTL_LINE_COUNT);
    DetailStageRow& row = r.d->stages[r.stages++];
    row.kind = static_cast<std::uint8_t>(s.kind);
    row.combination = static_cast<std::uint8_t>(s.combination);
    row.used = s.count;
    row.total = s.count2;
    row.rms = s.rms;
    return 0;
}

int ssfdtl_ambiguity(SsfdtlRead& r, const unsigned char* image, int length)
{
    SsfAmbiguity a{};
    if (ssf_record_in(SSF_AMBIGUITY, image, length, &a, sizeof a) != 0) return ssfdtl_fail(SSFDTL_LINE_CONVERT);
    if (r.ambiguities >= r.d->ambiguity_count || !r.d->ambiguities) return ssfdtl_fail(SSFDTL_LINE_COUNT);
    DetailAmbiguity& x = r.d->ambiguities[r.ambiguities++];
    x.combination = a.combination;
    x.from_station = a.station1;
    x.to_station = a.station2;
    x.reference_satellite = static_cast<std::uint8_t>(a.referenceSv & 0xFF);
    x.satellite = static_cast<std::uint8_t>(a.satellite & 0xFF);
    x.value = a.value;
    x.variance = a.variance;
    return 0;
}

// Element (i, j) of a symmetric matrix stored as its lower triangle row by row. Row i starts at i
// * (i + 1) / 2, so (2, 1) is at 3 + 1 = 4, and (1, 2) is swapped to the same place.
double ssfdtl_packed(const double* values, int i, int j)
{
    if (i < j) std::swap(i, j);
    return values[i * (i + 1) / 2 + j];
}

// Stores the 3 by 3 covariance of the current vector, row by row. The record holds either one
// block per vector or the matrix of all station coordinates, from which the vector's covariance is
// propagated.
int ssfdtl_covariance(SsfdtlRead& r, const unsigned char* image, int length)
{
    double values[SSFDTL_MAX_COVARIANCE];
    SsfCovariance c{};
    c.values = values;
    c.capacity = SSFDTL_MAX_COVARIANCE;
    // More than 21 values do not fit the buffer: the conversion refuses them.
    if (ssf_record_in(SSF_COVARIANCE, image, length, &c, sizeof c) != 0) return ssfdtl_fail(SSFDTL_LINE_COVARIANCE);
    // With no vector read yet there is nothing to attach the matrix to. The record is skipped
    // without failing the read, though it must still convert.
    if (r.vector < 0) return 0;
    DetailVector& v = r.d->vectors[r.vector];
    const int m = c.count;
    const int s = r.headStations;
    // Packed size of the full station matrix: 2 stations give 6 * 7 / 2 = 21, 3 give 45. The
    // arithmetic is 64 bit because a 16-bit station count near its limit would overflow an int.
    const long long n = 3LL * s * (3LL * s + 1) / 2;
    // The matrix's row count from its packed size.
    int rowsOfMatrix = 0;
    while ((rowsOfMatrix + 1) * (rowsOfMatrix + 2) / 2 <= m) ++rowsOfMatrix;
    double out[9];
    // Fewer values than the station matrix needs, or an old creator, means that the matrix is
    // already in vector components. Vector k then has its block on the diagonal at rows 3k to 3k +
    // 2.
    if ((r.flags & SSFDTL_OLD_LAYOUT) || m < n) {
        const int base = 3 * r.vector;
        // rowsOfMatrix is the largest k with k * (k + 1) / 2 <= m: 6 values give 3 rows, 20 give
        // 5, 21 give 6. The second vector has base 3 and so needs all 21 values.
        if (base + 3 > rowsOfMatrix) return ssfdtl_fail(SSFDTL_LINE_COVARIANCE);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) out[i * 3 + j] = ssfdtl_packed(values, base + i, base + j);
    } else {
        // B C B^T with B = -1 on the from-station's columns and +1 on the to-station's.
        const int f = v.from_number - 1, t = v.to_number - 1;
        const int size = 3 * s;
        // The station numbers were checked against the head's table, but this test is what keeps
        // the packed index inside the values actually read.
        if (3 * f + 3 > rowsOfMatrix || 3 * t + 3 > rowsOfMatrix) return ssfdtl_fail(SSFDTL_LINE_COVARIANCE);
        std::vector<double> b(static_cast<std::size_t>(3 * size), 0.0), bc(static_cast<std::size_t>(3 * size), 0.0);
        for (int i = 0; i < 3; ++i) {
            // Adding instead of assigning matters when both ends name the same station: -1 and +1
            // cancel and the covariance comes out as zero.
            b[static_cast<std::size_t>(i * size + 3 * f + i)] -= 1.0;
            b[static_cast<std::size_t>(i * size + 3 * t + i)] += 1.0;
        }
        // First B C, then that product times B transposed. For one axis with variances 4 and 9 and
        // covariance 1 the result is 4 + 9 - 2 * 1 = 11.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < size; ++j) {
                double sum = 0.0;
                for (int k = 0; k < size; ++k) sum += b[static_cast<std::size_t>(i * size + k)] * ssfdtl_packed(values, k, j);
                bc[static_cast<std::size_t>(i * size + j)] = sum;
            }
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double sum = 0.0;
                for (int k = 0; k < size; ++k)
                    sum += bc[static_cast<std::size_t>(i * size + k)] * b[static_cast<std::size_t>(j * size + k)];
                out[i * 3 + j] = sum;
            }
    }
    std::memcpy(v.covariance, out, sizeof out);
    return 0;
}

// One record of a static solution; 0 to go on, -1 to fail.
int ssfdtl_static_record(SsfdtlRead& r, std::int16_t type, const unsigned char* image, int length)
{
    SolutionDetail* d = r.d;
    switch (type) {
    case SSF_SOLUTION_STATS: {
        SsfSolutionStats s{};
        if (ssf_record_in(type, image, length, &s, sizeof s) != 0) return ssfdtl_fail(SSFDTL_LINE_CONVERT);
        // These fields are also set by the summary, so whichever of the two records comes later in
        // the file wins.
        d->epoch_interval = static_cast<float>(s.interval);
        d->write_mark = s.one;
        d->tropo_model = s.tropoModel;
        d->elevation_mask = ssfdtl_short(s.elevationMask);
        d->edit_multiplier = static_cast<float>(s.obsEditMultiplier);
        d->stage_count = 1;
        // The kind follows from the type the head translated: 2 for types 1 and 2, otherwise 4.
        // The row's combination is left as it stands, normally the head's.
        d->stages[0].kind = (d->solution_type == 1 || d->solution_type == 2) ? 2 : 4;
        d->stages[0].used = static_cast<std::uint32_t>(s.countA);
        d->stages[0].total = static_cast<std::uint32_t>(s.countB);
        d->stages[0].rms = static_cast<float>(s.smallestRms);
        return 0;
    }
    case SSF_PROCESS_TIME: {
        SsfProcessTime p{};
        if (ssf_record_in(type, image, length, &p, sizeof p) != 0) return ssfdtl_fail(SSFDTL_LINE_CONVERT);
        d->ephemeris_type = p.ephemeris;
        return 0;
    }
    case SSF_USED_SPAN: {
        SsfUsedSpan u{};
        if (ssf_record_in(type, image, length, &u, sizeof u) != 0) return ssfdtl_fail(SSFDTL_LINE_CONVERT);
        // Two limits are needed: the head's count may be larger than the 33 bytes of the table.
        if (r.satellites >= d->satellite_count || r.satellites >= 33) return ssfdtl_fail(SSFDTL_LINE_COUNT);
        d->satellites[r.satellites++] = static_cast<std::uint8_t>(u.satellite & 0xFF);
        return 0;
    }
    case SSF_SOLUTION_SUMMARY: return ssfdtl_summary(r, image, length);
    case SSF_STAGE_STATS: return ssfdtl_stage(r, image, length);
    case SSF_AMBIGUITY: return ssfdtl_ambiguity(r, image, length);
    case SSF_STATION: {
        char name[SSF_MAX_DATA];
        SsfStation s{};
        s.name = name;
        s.nameCapacity = sizeof name;
        if (ssf_record_in(type, image, length, &s, sizeof s) != 0) return ssfdtl_fail(SSFDTL_LINE_CONVERT);
        if (r.station + 1 >= static_cast<int>(r.rows.size())) return ssfdtl_fail(SSFDTL_LINE_COUNT);
        StationRow& row = r.rows[static_cast<std::size_t>(++r.station)];
        // At most 20 characters are copied into the 21-byte field cleared below, so the name stays
        // terminated.
        const int n = s.nameLength < 20 ? s.nameLength : 20;
        std::memset(row.name, 0, sizeof row.name);
        std::memcpy(row.name, name, static_cast<std::size_t>(n));
        // A provisional setup from the station record alone. It stands unless an antenna record
        // follows for the same station.
        row.antenna.height_method = (r.flags & SSFDTL_OLD_LAYOUT) ? 1 : 2;
        row.antenna.height = static_cast<float>(s.antennaHeight);
        return 0;
    }
    case SSF_STATION_XYZ:
    case SSF_STATION_LLH: {
        SsfStationXyz x{};
        if (ssf_record_in(type, image, length, &x, sizeof x) != 0) return ssfdtl_fail(SSFDTL_LINE_CONVERT);
        // Coordinates ahead of the first station record have no row to go to and are skipped.
        if (r.station < 0) return 0;
        StationRow& row = r.rows[static_cast<std::size_t>(r.station)];
        double* target = type == SSF_STATION_XYZ ? row.xyz : row.llh;
        for (int i = 0; i < 3; ++i) target[i] = x.value[i];
        // Old creators stored the angles in radians already, later ones in degrees. Only latitude
        // and longitude are scaled; the third value is a height.
        if (type == SSF_STATION_LLH && !(r.flags & SSFDTL_OLD_LAYOUT)) {
            row.llh[0] *= SSFDTL_DEGREES;
            row.llh[1] *= SSFDTL_DEGREES;
        }
        return 0;
    }
    case SSF_ANTENNA: {
        SsfAntenna a{};
        if (ssf_record_in(type, image, length, &a, sizeof a) != 0) return ssfdtl_fail(SSFDTL_LINE_CONVERT);
        if (r.station >= 0) ssfdtl_antenna(a, &r.rows[static_cast<std::size_t>(r.station)].antenna);
        return 0;
    }
    case SSF_VECTOR: {
        SsfVector v{};
        if (ssf_record_in(type, image, length, &v, sizeof v) != 0) return ssfdtl_fail(SSFDTL_LINE_CONVERT);
        if (r.vector + 1 >= d->vector_count) return ssfdtl_fail(SSFDTL_LINE_COUNT);
        const int stations = static_cast<int>(r.rows.size());
        // Station numbers count from 1. The components and covariance records later index with the
        // stored numbers and rely on this check.
        if (v.first < 1 || v.first > stations || v.second < 1 || v.second > stations)
            return ssfdtl_fail(SSFDTL_LINE_STATION);
        DetailVector& x = d->vectors[++r.vector];
        // The rows are copied as they stand now, so the station, coordinate and antenna records of
        // both ends must come before the vector record.
        const StationRow& from = r.rows[static_cast<std::size_t>(v.first - 1)];
        const StationRow& to = r.rows[static_cast<std::size_t>(v.second - 1)];
        x.from_number = v.first;
        std::memcpy(x.from_name, from.name, sizeof from.name);
        x.from_antenna = from.antenna;
        std::memcpy(x.from_xyz, from.xyz, sizeof x.from_xyz);
        std::memcpy(x.from_llh, from.llh, sizeof x.from_llh);
        x.to_number = v.second;
        std::memcpy(x.to_name, to.name, sizeof to.name);
        x.to_antenna = to.antenna;
        // A nonzero count tells ssfdtl_read to keep the vector table.
        ++r.vectors;
        return 0;
    }
    case SSF_VECTOR_COMPONENTS: {
        SsfVectorComponents c{};
        if (ssf_record_in(type, image, length, &c, sizeof c) != 0) return ssfdtl_fail(SSFDTL_LINE_CONVERT);
        if (r.vector < 0) return 0;
        DetailVector& x = d->vectors[r.vector];
        for (int i = 0; i < 3; ++i) x.components[i] = c.delta[i];
        x.length = std::sqrt(c.delta[0] * c.delta[0] + c.delta[1] * c.delta[1] + c.delta[2] * c.delta[2]);
        const StationRow& from = r.rows[static_cast<std::size_t>(x.from_number - 1)];
        const StationRow& to = r.rows[static_cast<std::size_t>(x.to_number - 1)];
        // Taken from the stored station coordinates. For vector 0 the end of ssfdtl_read replaces
        // it with the difference that the solved components give.
        for (int i = 0; i < 3; ++i) x.llh_difference[i] = to.llh[i] - from.llh[i];
        // There is one figure for the whole solution, so the last components record decides.
        d->precision_figure = static_cast<float>(c.figure);
        return 0;
    }
    case SSF_COVARIANCE: return ssfdtl_covariance(r, image, length);
    case SSF_RATIO: {
        SsfRatio q{};
        if (ssf_record_in(type, image, length, &q, sizeof q) != 0) return ssfdtl_fail(SSFDTL_LINE_CONVERT);
        // Fills in the ratio when none above zero is known yet, so a positive value from the
        // summary is kept. The inverted test also replaces a NaN.
        if (!(d->ratio > 0.0f)) d->ratio = static_cast<float>(q.ratio);
        return 0;
    }
    // Other record types are passed over, not treated as errors.
    default: return 0;
    }
}

int ssfdtl_point_record(SsfdtlRead& r, std::int16_t type, const unsigned char* image, int length)
{
    switch (type) {
    case SSF_SOLUTION_SUMMARY: return ssfdtl_summary(r, image, length);
    case SSF_STAGE_STATS: return ssfdtl_stage(r, image, length);
    case SSF_AMBIGUITY: return ssfdtl_ambiguity(r, image, length);
    case SSF_ANTENNA: {
        SsfAntenna a{};
        if (ssf_record_in(type, image, length, &a, sizeof a) != 0) return ssfdtl_fail(SSFDTL_LINE_CONVERT);
        // A point solution has no station rows, so its antennas go straight into the single vector
        // row: the first to the from side, the second to the to side. Further ones are counted and
        // ignored.
        if (r.antennas == 0) ssfdtl_antenna(a, &r.d->vectors[0].from_antenna);
        if (r.antennas == 1) ssfdtl_antenna(a, &r.d->vectors[0].to_antenna);
        ++r.antennas;
        return 0;
    }
    default: return 0;
    }
}

// The head of a static solution into the detail.
int ssfdtl_static_head(SsfdtlRead& r, const SsfSolution& h)
{
    SolutionDetail* d = r.d;
    // Must be set before the records are read: the summary, station, coordinate and covariance
    // handlers choose their layout by these flags.
    r.flags = ssfdtl_check_version(h.creator, sizeof h.creator);
    d->start = ssfdtl_time(h.startWeek, h.startSeconds);
    // The head gives no week for the end. An end second below the start second means that the span
    // crossed into the next week: 604700 to 100 ends in week + 1.
    d->end = ssfdtl_time(h.startWeek + (h.endSeconds < h.startSeconds ? 1 : 0), h.endSeconds);
    d->accepted = h.inProject > 0 ? 1 : 0;
    d->solution_type = ssfdtl_solution_type(h.solutionType);
    switch (d->solution_type) {
    case 1: d->observable_model = 1; break;
    case 3: d->observable_model = 8; break;
    case 2: case 4: case 5: case 6: case 8: d->observable_model = 5; break;
    default: d->observable_model = 0; break;
    }
    d->stage_count = 1;
    static constexpr std::uint8_t COMBINATIONS[] = {0, 1, 2, 4, 6, 5};
    const int f = h.frequency & 0xFF;
    // The low byte of the frequency picks the combination: 3 gives 4 and 4 gives 6. Values above 5
    // give 0.
    d->stages[0].combination = f < 6 ? COMBINATIONS[f] : 0;
    d->satellite_count = h.satellites;
    // Must precede the sizing of the rows, where a negative count would become a huge size.
    if (h.stations < 0) return ssfdtl_fail(SSFDTL_LINE_COUNT);
    r.headStations = h.stations;
    // One vector fewer than stations, and none for an empty head. This is the limit for the vector
    // records that follow.
    d->vector_count = static_cast<std::int16_t>(h.stations > 0 ? h.stations - 1 : 0);
    r.rows.assign(static_cast<std::size_t>(h.stations), StationRow{});
    if (d->vector_count > 0) {
        d->vectors = static_cast<DetailVector*>(std::calloc(static_cast<std::size_t>(d->vector_count), sizeof(DetailVector)));
        if (!d->vectors) return ssfdtl_fail(SSFDTL_LINE_ALLOCATE);
    }
    return 0;
}

int ssfdtl_point_head(SsfdtlRead& r, const SsfPointSolution& h)
{
    SolutionDetail* d = r.d;
    // One zeroed row carries the point itself in its from half, which the antenna records and the
    // end of ssfdtl_read also use.
    d->vectors = static_cast<DetailVector*>(std::calloc(1, sizeof(DetailVector)));
    if (!d->vectors) return ssfdtl_fail(SSFDTL_LINE_ALLOCATE);
    DetailVector& v = d->vectors[0];
    std::memcpy(v.from_name, h.name, 20);
    for (int i = 0; i < 3; ++i) v.from_xyz[i] = h.mark[i];
    cartesian_to_geodetic(1, v.from_xyz, nullptr, SSFDTL_A, SSFDTL_B, v.from_llh, nullptr);
    d->start = ssfdtl_time(h.startWeek, h.startSeconds);
    d->end = ssfdtl_time(h.endWeek, h.endSeconds);
    d->solution_type = 8;
    d->observable_model = 5;
    d->stages[0].combination = 1;
    // The count stays 0 although vectors[0] exists and is filled. Code that wants the point's
    // position must test the pointer, not the count.
    d->vector_count = 0;
    return 0;
}

}  // namespace

std::FILE* mcdbbl_open_result_file(const char* path)
{
    if (!path || !*path) return nullptr;
    if (std::FILE* f = std::fopen(path, "rb")) return f;
    std::string other(path);
    // The last character alone changes: "job.ssf" is tried again as "job.ssx". The check for an
    // empty path above is what makes back() valid.
    other.back() = 'x';
    return std::fopen(other.c_str(), "rb");
}

int ssfdtl_split_version(const char* text, std::size_t length, char* name, std::size_t nameSize, int* major,
                         int* minor, char* letter)
{
    // Every output given is cleared first, so a text that ends early leaves an empty name and
    // zeros for the parts not found.
    if (name && nameSize) name[0] = 0;
    if (major) *major = 0;
    if (minor) *minor = 0;
    if (letter) *letter = 0;
    if (!text) return 0;
    std::size_t i = 0;
    // Stops at the length or at a zero byte, whichever comes first, because a fixed-size creator
    // field need not be terminated.
    auto end = [&](std::size_t k) { return k >= length || text[k] == 0; };
    while (!end(i) && text[i] == ' ') ++i;
    const std::size_t nameStart = i;
    while (!end(i) && text[i] != ' ') ++i;
    if (i == nameStart) return 0;
    if (name && nameSize) {
        const std::size_t n = std::min(i - nameStart, nameSize - 1);
        std::memcpy(name, text + nameStart, n);
        name[n] = 0;
    }
    int parts = 1;
    while (!end(i) && text[i] == ' ') ++i;
    if (end(i) || !std::isdigit(static_cast<unsigned char>(text[i]))) return parts;
    // The limit of 100000 in the loop keeps value from overflowing. It stops after six significant
    // digits; a digit left over is not a '.', so the parse ends with two parts.
    int value = 0;
    while (!end(i) && std::isdigit(static_cast<unsigned char>(text[i])) && value < 100000) value = value * 10 + (text[i++] - '0');
    if (major) *major = value;
    ++parts;
    if (end(i) || text[i] != '.') return parts;
    ++i;
    if (end(i) || !std::isdigit(static_cast<unsigned char>(text[i]))) return parts;
    // The minor version is a whole number, not a decimal fraction: "1.10" gives 10 and counts as
    // later than "1.9".
    value = 0;
    while (!end(i) && std::isdigit(static_cast<unsigned char>(text[i])) && value < 100000) value = value * 10 + (text[i++] - '0');
    if (minor) *minor = value;
    ++parts;
    // The letter counts only when it directly follows the minor digits, as in "1.9f", which gives
    // four parts.
    if (!end(i) && std::isalpha(static_cast<unsigned char>(text[i]))) {
        if (letter) *letter = text[i];
        ++parts;
    }
    return parts;
}

int ssfdtl_check_version(const char* text, std::size_t length)
{
    char name[16];
    int major = 0, minor = 0;
    char letter = 0;
    const int parts = ssfdtl_split_version(text, length, name, sizeof name, &major, &minor, &letter);
    // Without both a major and a minor number the layout cannot be judged, and the text is treated
    // like a foreign one.
    if (parts < 3) return 0;
    const std::size_t engine = std::strlen(SSF_ENGINE_NAME);
    if (std::strlen(name) < engine) return 0;
    // Only the text is put in upper case, so SSF_ENGINE_NAME must itself be upper case. A longer
    // name that starts with it also passes.
    for (std::size_t i = 0; i < engine; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != SSF_ENGINE_NAME[i]) return 0;
    int flags = 0;
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    // Old means before 1.9f: 0.5, 1.8, 1.9 and 1.9e are old, while 1.9f and 1.10 are not.
    if (major < 1 || (major == 1 && minor < 9) || (major == 1 && minor == 9 && (letter == 0 || lower < 'f')))
        flags |= SSFDTL_OLD_LAYOUT;
    if (major >= 2) flags |= SSFDTL_V2;
    return flags;
}

std::int16_t ssfdtl_solution_type(std::int16_t stored)
{
    // FROM and TO are read in parallel, so an entry must be added to both at the same position.
    // Stored 37 gives 3, and a value not listed gives 0.
    static constexpr std::int16_t FROM[] = {3, 1, 2, 4, 20, 24, 37, 34, 44};
    static constexpr std::int16_t TO[] = {3, 5, 8, 8, 1, 2, 3, 5, 8};
    for (std::size_t i = 0; i < sizeof FROM / sizeof FROM[0]; ++i)
        if (FROM[i] == stored) return TO[i];
    return 0;
}

int ssfdtl_stage_index(const DetailStageRow* row)
{
    if (!row) return 6;
    int base;
    if (row->kind == 1 || row->kind == 2)
        base = 4;
    else if (row->kind == 4)
        base = 5;
    else
        return -1;
    // Kinds 1 and 2 use the even tables and kind 4 the odd ones. Combination 1 gives 0 or 1,
    // combination 2 gives 2 or 3, and all others 4 or 5.
    if (row->combination == 1) return base - 4;
    if (row->combination == 2) return base - 2;
    return base;
}

int ssfdtl_count_tracked(EngineList* tracking, const SolutionDetail* detail)
{
    // Traces the failure but returns 0, because the result is a count.
    if (!tracking || !detail) return ssfdtl_fail(SSFDTL_LINE_ARGUMENTS), 0;
    int count = 0;
    for (auto* e = static_cast<TrackingSatellite*>(list_first(tracking, sizeof(TrackingSatellite))); e;
         e = static_cast<TrackingSatellite*>(list_next(tracking, sizeof(TrackingSatellite)))) {
        EngineList* spans = e->spans[0] ? e->spans[0] : e->spans[1];
        if (!spans) continue;
        const auto* first = static_cast<TrackingSpan*>(list_first(spans, sizeof(TrackingSpan)));
        const auto* last = static_cast<TrackingSpan*>(list_last(spans, sizeof(TrackingSpan)));
        // A result of 0 means that the spans overlap. Gaps between the first and the last span are
        // not looked at, so a satellite tracked only before and after the solution still counts.
        if (first && last && gps_time_overlap(&first->start, &last->end, &detail->start, &detail->end, nullptr, nullptr) == 0)
            ++count;
    }
    return count;
}

void ssfdtl_free(SolutionDetail* d)
{
    if (!d) return;
    // The tables and the detail come from calloc, so they must go through free and not delete. A
    // null table is harmless here.
    std::free(d->vectors);
    std::free(d->ambiguities);
    std::free(d);
}

// Skips to the wanted head, lets it size the tables, then feeds each record to the handler of its
// solution type until the next head. Any failing handler discards the whole detail.
SolutionDetail* ssfdtl_read(const char* path, int n, int point, int* creatorFlags)
{
    if (creatorFlags) *creatorFlags = 0;
    if (!path) {
        ssfdtl_fail(SSFDTL_LINE_ARGUMENTS);
        return nullptr;
    }
    std::FILE* f = mcdbbl_open_result_file(path);
    if (!f) return nullptr;
    SsfdtlRead r;
    r.point = point != 0;
    r.d = static_cast<SolutionDetail*>(std::calloc(1, sizeof(SolutionDetail)));
    if (!r.d) {
        std::fclose(f);
        ssfdtl_fail(SSFDTL_LINE_ALLOCATE);
        return nullptr;
    }
    const std::int16_t headType = r.point ? SSF_POINT_SOLUTION : SSF_SOLUTION;
    std::vector<unsigned char> buffer(SSF_MAX_DATA);
    unsigned char* image = buffer.data();
    std::int16_t type = 0, length = 0;
    int heads = 0, status = 0;
    while (heads < n) {
        if (n < 1 || ssf_read_record(f, image, SSF_MAX_DATA, &type, &length) != 0) {
            status = -1;
            break;
        }
        // Only heads of the wanted type count, so n numbers static and point solutions separately.
        if (type == headType) ++heads;
    }
    if (status == 0) {
        // The image still holds the head that ended the search, so it is converted without another
        // read.
        if (r.point) {
            SsfPointSolution h{};
            status = ssf_record_in(type, image, length, &h, sizeof h) == 0 ? ssfdtl_point_head(r, h)
                                                                          : ssfdtl_fail(SSFDTL_LINE_CONVERT);
        } else {
            SsfSolution h{};
            status = ssf_record_in(type, image, length, &h, sizeof h) == 0 ? ssfdtl_static_head(r, h)
                                                                          : ssfdtl_fail(SSFDTL_LINE_CONVERT);
        }
    }
    while (status == 0) {
        // A failed read ends the solution without failing it, since the last solution in a file
        // has no next head to stop at.
        if (ssf_read_record(f, image, SSF_MAX_DATA, &type, &length) != 0) break;
        // A head of either type ends the solution; otherwise records of the next one would be
        // mixed in.
        if (type == SSF_SOLUTION || type == SSF_POINT_SOLUTION) break;
        status = r.point ? ssfdtl_point_record(r, type, image, length) : ssfdtl_static_record(r, type, image, length);
    }
    std::fclose(f);
    SolutionDetail* d = r.d;
    if (status != 0) {
        ssfdtl_free(d);
        return nullptr;
    }
    // The head promised vectors but no vector record came. The zeroed table is dropped so that it
    // is not taken for solved vectors.
    if (!r.point && r.vectors == 0) {
        std::free(d->vectors);
        d->vectors = nullptr;
        d->vector_count = 0;
    } else if (d->vectors) {
        // Vector 0's geodetic difference from the solved vector itself.
        DetailVector& v = d->vectors[0];
        const double to[3] = {v.from_xyz[0] + v.components[0], v.from_xyz[1] + v.components[1],
                              v.from_xyz[2] + v.components[2]};
        double llh[3] = {};
        cartesian_to_geodetic(1, to, nullptr, SSFDTL_A, SSFDTL_B, llh, nullptr);
        // The point records fill no components, so for a point solution both ends coincide and the
        // difference is 0.
        for (int i = 0; i < 3; ++i) v.llh_difference[i] = llh[i] - v.from_llh[i];
    }
    if (creatorFlags) *creatorFlags = r.flags;
    return d;
}

int ssfdtl_data_file_name(const char* path, int n, char* buffer, std::size_t size)
{
    if (!buffer || size < 1) return ssfdtl_fail(SSFDTL_LINE_ARGUMENTS);
    buffer[0] = 0;
    std::FILE* f = mcdbbl_open_result_file(path);
    if (!f) return -1;
    unsigned char image[SSF_MAX_DATA];
    std::int16_t type = 0, length = 0;
    int status = -1;
    // The second type is searched only when the first gave no name. Each pass counts its own
    // records from the start of the file, hence the rewind.
    for (std::int16_t wanted : {SSF_OBS_FILE, static_cast<std::int16_t>(126)}) {
        std::rewind(f);
        int seen = 0;
        while (n >= 1 && ssf_read_record(f, image, sizeof image, &type, &length) == 0) {
            // The short circuit counts only records of the wanted type, and those before the n-th
            // are passed over.
            if (type != wanted || ++seen < n) continue;
            if (wanted == SSF_OBS_FILE) {
                if (length < 6) break;
                // The name starts at byte 6 and ends at a zero byte, after 256 bytes, at the end
                // of the record or when the buffer is full, leaving room for the terminator.
                const std::size_t avail = static_cast<std::size_t>(length - 6 < 256 ? length - 6 : 256);
                std::size_t k = 0;
                while (k < avail && k < size - 1 && image[6 + k]) {
                    buffer[k] = static_cast<char>(image[6 + k]);
                    ++k;
                }
                buffer[k] = 0;
            } else {
                if (length < 4) break;
                // The direction must be set before xlat_short, which turns the stored length at
                // byte 2 into a native value.
                xlat_set_direction(XLAT_TO_MEMORY);
                std::int16_t stated = 0;
                xlat_short(image + 2, &stated);
                std::size_t k = stated > 0 ? static_cast<std::size_t>(stated) : 0;
                // The stated length is not enough by itself: with 300 stated, a buffer of 80 and a
                // record of 64 bytes, min(300, 79, 60) copies 60.
                k = std::min({k, size - 1, static_cast<std::size_t>(length - 4)});
                std::memcpy(buffer, image + 4, k);
                buffer[k] = 0;
            }
            status = 0;
            break;
        }
        if (status == 0) break;
    }
    std::fclose(f);
    return status;
}
