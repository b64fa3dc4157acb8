// The solution database output: the blocks and their storage.
#include "baseline-engine/output/dbout.h"

#include "baseline-engine/estimator/crssf.h"
#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/ferrixcal.h"
#include "baseline-engine/estimator/ferrixmngr.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/interface/ferrixcomm.h"
#include "baseline-engine/mcdb/mcdbsol.h"
#include "baseline-engine/observations/precise.h"
#include "baseline-engine/util/enginelog.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Turns a finished estimator run into fixed-size little-endian byte blocks, decodes those blocks
// into the database's record types and stores them as one solution record. dbout_write_solution
// counts the blocks, sizes the buffers from the counts, lets the builders fill them and then opens
// the record set. The builders write without a bounds check, so the counting step and the building
// step must select the same baselines, spans and intervals. Byte offsets are the contract between
// the put and get sides: a field moved in a builder must also be moved where its block is decoded.
constexpr const char* kDboutModule = "dbout";

// Little-endian writers into a block.
void put_u8(std::uint8_t* b, int at, std::uint8_t v) { b[at] = v; }
void put_u16(std::uint8_t* b, int at, std::uint16_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// The cast to unsigned keeps the two's complement bits, so -6 is stored as the bytes FA FF and
// get_i16 gives -6 back.
void put_i16(std::uint8_t* b, int at, std::int16_t v) { put_u16(b, at, static_cast<std::uint16_t>(v)); }
void put_u32(std::uint8_t* b, int at, std::uint32_t v)
{
    // Shifting by value makes the layout independent of the host's byte order: 0x01020304 is
    // stored as 04 03 02 01.
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}
void put_i32(std::uint8_t* b, int at, std::int32_t v) { put_u32(b, at, static_cast<std::uint32_t>(v)); }
void put_u64(std::uint8_t* b, int at, std::uint64_t v)
{
    for (int k = 0; k < 8; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}
void put_f32(std::uint8_t* b, int at, float v)
{
    std::uint32_t u;
    // Copying the bits avoids reading a float through an integer pointer, which the language does
    // not allow.
    std::memcpy(&u, &v, 4);
    put_u32(b, at, u);
}
void put_f64(std::uint8_t* b, int at, double v)
{
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    put_u64(b, at, u);
}
// A time takes 16 bytes: the week at 0, six zero bytes, then the seconds at 8. The decoding code
// reads week and seconds separately at these two offsets.
void put_time(std::uint8_t* b, int at, const GpsTime& t)
{
    put_i16(b, at, t.week);
    std::memset(b + at + 2, 0, 6);
    put_f64(b, at + 8, t.seconds);
}

// Little-endian readers, for handing the blocks to the database's records.
std::int16_t get_i16(const std::uint8_t* b, int at) { return static_cast<std::int16_t>(b[at] | b[at + 1] << 8); }
std::int32_t get_i32(const std::uint8_t* b, int at)
{
    std::uint32_t u = 0;
    // Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more does not
    // overflow a signed int.
    for (int k = 0; k < 4; ++k) u |= std::uint32_t(b[at + k]) << (8 * k);
    return static_cast<std::int32_t>(u);
}
float get_f32(const std::uint8_t* b, int at)
{
    const std::uint32_t u = static_cast<std::uint32_t>(get_i32(b, at));
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}
double get_f64(const std::uint8_t* b, int at)
{
    std::uint64_t u = 0;
    for (int k = 0; k < 8; ++k) u |= std::uint64_t(b[at + k]) << (8 * k);
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}

// Traces the failure and gives the module's error code, so a caller can trace and return in one
// statement. Callers pass their own __LINE__, which makes the trace point at the failing step and
// not at this helper.
std::int16_t fail(int line)
{
    trace_error(kDboutModule, line);
    return 12;
}

// The station's position: estimated when it has coordinate rows, else its fixed (a-priori) one.
void station_position(const EstimatorRun* run, const RunFile& file, double xyz[3])
{
    // position_param is a one-based row number with 0 meaning "not estimated": a value of 4 reads
    // rows 3, 4 and 5. A station with neither estimated rows nor an a-priori vector gets 0.0 in
    // all three components.
    for (int k = 0; k < 3; ++k)
        xyz[k] = file.position_param ? run->lsq_params->row[file.position_param - 1 + k][0]
                                     : (file.apriori_vector ? file.apriori_vector->row[k][0] : 0.0);
}

// Indices here are zero-based, while the parameter numbers kept in a RunFile are one-based;
// callers subtract 1 first.
double covariance_at(const EstimatorRun* run, int i, int j) { return run->lsq_covariance->row[i][j]; }

bool reports_ambiguities(const RunObservable& o) { return (o.obs_param_flags & PARAM_AMBIGUITIES) != 0; }

// Gives the spans that go to the database. It runs once for the count and again for the blocks, so
// the span source has to give the same answer both times for the buffer to fit. A source that is
// not set or that reports an error yields an empty list, which the callers cannot tell from a run
// without ambiguities.
std::vector<AmbiguitySpanRecord> written_spans(const EstimatorRun* run, const RunBaseline& b, int obsIndex)
{
    std::vector<AmbiguitySpanRecord> spans, out;
    const auto& source = estimator_seams().amb_spans;
    if (!source || source(run, &b, static_cast<std::int16_t>(obsIndex), &spans) != 0) return out;
    for (const AmbiguitySpanRecord& s : spans)
        if (s.satellite != '!' && s.written) out.push_back(s);
    return out;
}

// A baseline lacking either file gets no vector block, but its ambiguity spans are still stored,
// with file id 0 for the missing end.
bool is_vector(const RunBaseline& b) { return b.base_file && b.rover_file; }

}  // namespace

float dbout_clamp(double value)
{
    // The comparison is negated so that NaN, which fails every ordered comparison, also ends up as
    // 0.
    if (!(value >= 1e-9)) return 0.0f;
    if (value > 1e9) return 1e9f;
    return static_cast<float>(value);
}

DboutCounts dbout_block_counts(const EstimatorRun* run)
{
    DboutCounts c{};
    c.stations = run->file_count;
    // Each station is paired with itself and with the stations before it: 3 stations give 3 * 4 /
    // 2 = 6 blocks.
    c.covariance_blocks = run->file_count * (run->file_count + 1) / 2;
    for (std::uint16_t b = 0; b < run->baseline_count; ++b) {
        const RunBaseline& baseline = run->baselines[b];
        if (is_vector(baseline)) ++c.vectors;
        for (std::uint16_t i = 0; i < baseline.observable_count; ++i)
            if (reports_ambiguities(baseline.observables[i]))
                c.ambiguities += static_cast<int>(written_spans(run, baseline, i).size());
    }
    // The interval count matters only for stations with estimated delays, the same condition
    // dbout_zenith_blocks uses.
    for (std::uint16_t f = 0; f < run->file_count; ++f)
        if (run->files[f].tropo_param) c.zenith_delays += run->files[f].tropo_interval_count;
    return c;
}

int dbout_station_blocks(const EstimatorRun* run, std::uint8_t (*out)[DBOUT_STATION_BYTES])
{
    const std::int16_t code = run->reference_position_type;
    for (std::uint16_t f = 0; f < run->file_count; ++f) {
        const RunFile& file = run->files[f];
        std::uint8_t* b = out[f];
        std::memset(b, 0, DBOUT_STATION_BYTES);
        put_u32(b, 0, file.file_id);
        // A reference id of 0 means that no reference is set, so a file whose own id is 0 is not
        // taken for it.
        const bool reference = run->reference_file_id && file.file_id == run->reference_file_id;
        put_i16(b, 4, reference ? code : obs_code_for_station(code, static_cast<std::int16_t>(run->solution_type)));
        double xyz[3];
        station_position(run, file, xyz);
        for (int k = 0; k < 3; ++k) put_f64(b, 8 + 8 * k, xyz[k]);
        // A fixed station has no covariance rows; its matrix keeps the zeros of the memset.
        if (file.position_param) {
            const int p = file.position_param - 1;
            // The matrix is stored row by row from offset 32. Its last element starts at 32 + 8 *
            // 8 = 96 and ends at 104, exactly the block size.
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) put_f64(b, 32 + 8 * (3 * i + j), covariance_at(run, p + i, p + j));
        }
    }
    return run->file_count;
}

int dbout_vector_blocks(EstimatorRun* run, std::uint8_t (*out)[DBOUT_VECTOR_BYTES])
{
    int n = 0;
    for (std::uint16_t v = 0; v < run->baseline_count; ++v) {
        const RunBaseline& baseline = run->baselines[v];
        if (!is_vector(baseline)) continue;
        // The output index advances only for real vectors, so a block's index can differ from its
        // baseline's index.
        std::uint8_t* b = out[n++];
        std::memset(b, 0, DBOUT_VECTOR_BYTES);
        put_u32(b, 0, baseline.base_file->file_id);
        put_u32(b, 4, baseline.rover_file->file_id);
        // One estimated end is enough for the components, the other end then giving its fixed
        // position. With both ends fixed, they stay 0.
        if (baseline.base_file->position_param || baseline.rover_file->position_param) {
            double from[3], to[3];
            station_position(run, *baseline.base_file, from);
            station_position(run, *baseline.rover_file, to);
            for (int k = 0; k < 3; ++k) put_f64(b, 8 + 8 * k, to[k] - from[k]);
        }
        double cov[3][3] = {};
        // A failure here abandons the whole set with -1, although blocks built earlier are already
        // in the buffer.
        if (baseline_relative_covariance(run, &baseline, cov) != 0) return -1;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) put_f64(b, 32 + 8 * (3 * i + j), cov[i][j]);
    }
    return n;
}

int dbout_covariance_blocks(const EstimatorRun* run, std::uint8_t (*out)[DBOUT_COVARIANCE_BYTES])
{
    int n = 0;
    for (std::uint16_t i = 0; i < run->file_count; ++i) {
        // The blocks carry no station ids, so their order is the only key: pair (i, j) sits at i *
        // (i + 1) / 2 + j, with stations numbered as in run->files. Pair (2, 1), for example, is
        // block 4.
        for (std::uint16_t j = 0; j <= i; ++j) {
            std::uint8_t* b = out[n++];
            std::memset(b, 0, DBOUT_COVARIANCE_BYTES);
            const int pi = run->files[i].position_param;
            const int pj = run->files[j].position_param;
            // The slot has already been taken and zeroed. Skipping without taking it would shift
            // the later pairs away from their positions.
            if (!pi || !pj) continue;
            // Rows belong to station i and columns to station j, so for two different stations
            // this is their cross covariance.
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) put_f64(b, 8 * (3 * r + c), covariance_at(run, pi - 1 + r, pj - 1 + c));
        }
    }
    return n;
}

int dbout_ambiguity_blocks(const EstimatorRun* run, std::uint8_t (*out)[DBOUT_AMBIGUITY_BYTES])
{
    int n = 0;
    for (std::uint16_t v = 0; v < run->baseline_count; ++v) {
        const RunBaseline& baseline = run->baselines[v];
        for (std::uint16_t i = 0; i < baseline.observable_count; ++i) {
            const RunObservable& o = baseline.observables[i];
            if (!reports_ambiguities(o)) continue;
            // Dividing by the cycle length turns the value into cycles; a length of 0 is replaced
            // by 1 to leave it unscaled. The variance is divided by the square: with a length of
            // 0.2, a value of 1.0 becomes 5 and a variance of 0.0004 becomes 0.01.
            const double cycle = o.cycle_length != 0.0 ? o.cycle_length : 1.0;
            for (const AmbiguitySpanRecord& s : written_spans(run, baseline, i)) {
                std::uint8_t* b = out[n++];
                std::memset(b, 0, DBOUT_AMBIGUITY_BYTES);
                // Going through a signed byte means that a code of 0x80 or more is stored as a
                // negative number.
                put_i16(b, 0, static_cast<std::int8_t>(o.observable[1]));
                put_u32(b, 4, baseline.base_file ? baseline.base_file->file_id : 0u);
                put_u32(b, 8, baseline.rover_file ? baseline.rover_file->file_id : 0u);
                put_u8(b, 12, baseline.reference_sv);
                // The remainder brings codes above 32 back into the range 0 to 32: 34 is stored as
                // 1.
                put_u8(b, 13, static_cast<std::uint8_t>(s.sv_code % 33));
                put_time(b, 16, s.start);
                put_time(b, 32, s.end);
                put_f64(b, 48, s.value / cycle);
                put_f64(b, 56, s.variance / (cycle * cycle));
                put_f64(b, 64, s.ratio);
            }
        }
    }
    return n;
}

int dbout_zenith_blocks(const EstimatorRun* run, std::uint8_t (*out)[DBOUT_ZENITH_BYTES])
{
    int n = 0;
    for (std::uint16_t f = 0; f < run->file_count; ++f) {
        const RunFile& file = run->files[f];
        if (!file.tropo_param) continue;
        for (std::uint16_t k = 0; k < file.tropo_interval_count; ++k) {
            std::uint8_t* b = out[n++];
            std::memset(b, 0, DBOUT_ZENITH_BYTES);
            put_u32(b, 0, run->reference_file_id);
            put_u32(b, 4, file.file_id);
            GpsTime start = file.span_start;
            // The start is computed from the span start for each k instead of being carried along,
            // and on a copy, so the run's own span start stays unchanged. With intervals of 7200
            // s, interval 2 starts 14400 s into the span.
            gps_time_add(&start, k * file.tropo_interval_length);
            GpsTime end = start;
            gps_time_add(&end, file.tropo_interval_length);
            put_time(b, 8, start);
            put_time(b, 24, end);
            // The delays of a station occupy consecutive rows, one per interval: a tropo_param of
            // 7 with k = 2 gives row 8. The diagonal element stored with the delay is a variance,
            // not a standard deviation.
            const int p = file.tropo_param - 1 + k;
            put_f64(b, 40, run->lsq_params->row[p][0]);
            put_f64(b, 48, covariance_at(run, p, p));
        }
    }
    return n;
}

void dbout_summary_block(const EstimatorRun* run, int ambiguityCount, std::uint8_t out[DBOUT_SUMMARY_BYTES])
{
    const auto_control_t& c = run->controls;
    std::memset(out, 0, DBOUT_SUMMARY_BYTES);
    const std::int16_t type = static_cast<std::int16_t>(run->solution_type);
    // Type 6 counts as accepted only when both fixed_l1 and fixed_l2 are set; other types are
    // accepted unconditionally.
    const std::int32_t accepted = type == 6 ? (run->fixed_l1 && run->fixed_l2 ? 1 : 0) : 1;
    put_time(out, 0, run->span_start);
    put_time(out, 16, run->span_end);
    put_i32(out, 32, accepted);
    // Only the stored copy is recoded: type 6 becomes 7 in OTF mode, and static-fixed mode flips
    // the sign, so 8 is stored as -8. The tests further down must keep using the original type.
    std::int16_t storedType = type;
    if (run->processing_mode == RUN_MODE_OTF && type == 6) storedType = 7;
    if (run->processing_mode == RUN_MODE_STATIC_FIXED) storedType = static_cast<std::int16_t>(-storedType);
    put_i16(out, 36, storedType);
    put_f32(out, 40, dbout_clamp(run->epoch_interval));
    put_i16(out, 44, 1);
    put_i16(out, 46, c.TropoModel);
    put_i16(out, 48, precise_eph_used() ? 1 : 0);
    put_i16(out, 50, c.ElevationMask);
    put_i16(out, 52, static_cast<std::int16_t>(run->differencing));
    put_f32(out, 56, c.ObsEditMultiplier);
    put_f32(out, 60, c.ObsEditConfidenceLevel);

    // The ratio pair and the variance test.
    const std::int32_t n = run->dof;
    // Cutoff and confidence are two views of one F test with n and n degrees of freedom. RatioTest
    // 2 starts from the confidence and computes the cutoff, RatioTest 1 starts from the cutoff and
    // computes the confidence. Without a positive ratio and positive dof, or when the calculation
    // fails, the configured values are stored as they are.
    double threshold = c.RatioCutoff;
    double confidence = c.RatioConfidenceLevel;
    if (run->fix_ratio > 0.0 && n > 0) {
        double value = 0.0;
        if (c.RatioTest == 2 && stat_f_inverse(c.RatioConfidenceLevel, n, 0.0, n, &value) == 0) threshold = value;
        if (c.RatioTest == 1 && stat_f_cdf(c.RatioCutoff, n, 0.0, n, &value) == 0) confidence = value;
    }
    put_f32(out, 64, dbout_clamp(threshold));
    put_f32(out, 68, dbout_clamp(confidence));
    std::int32_t passed = 1;
    double critical = 0.0, second = 0.0;
    variance_factor_test(run, run->apost_variance, n, &passed, &critical, &second);
    // Without positive degrees of freedom the critical value and the pass flag stay 0, even though
    // passed starts at 1.
    if (n > 0) {
        put_f32(out, 72, dbout_clamp(critical));
        put_i32(out, 84, passed);
    }
    put_f32(out, 76, c.RefVarConfidenceLevel);
    put_f32(out, 80, dbout_clamp(run->apost_variance));
    if (run->fix_ratio > 0.0) {
        put_f32(out, 88, dbout_clamp(run->fix_ratio));
        // Type 8 is marked as fixed outright, type 6 only when it was accepted, and other types
        // not at all. Without a positive ratio this field and the ratio itself stay 0.
        put_i32(out, 96, type == 8 ? 1 : (type == 6 ? accepted : 0));
    }
    double precision = 0.0;
    for (std::uint16_t f = 0; f < run->file_count; ++f) precision = std::max(precision, run->files[f].epoch_max);
    put_f32(out, 100, dbout_clamp(precision));

    // Residual statistics by observable code over all vectors, at most six codes.
    struct Stat {
        std::uint16_t code;
        std::uint32_t count;
        std::uint32_t second;
        double sum;
    };
    std::vector<Stat> stats;
    for (std::uint16_t v = 0; v < run->baseline_count; ++v) {
        const RunBaseline& baseline = run->baselines[v];
        for (std::uint16_t i = 0; i < baseline.observable_count; ++i) {
            const RunObservable& o = baseline.observables[i];
            // Leaving out observables without observations also guarantees that each entry's count
            // is above zero for the division below.
            if (o.observable[1] == COMB_IONO_RESIDUAL || o.n_obs <= 0) continue;
            // observable[1] is the high byte, so the little-endian write puts observable[0] first
            // and summary_of reads the pair back in its original order: 1 and 2 form 0x0201,
            // stored as 01 02.
            const std::uint16_t code = static_cast<std::uint16_t>(o.observable[1] << 8 | o.observable[0]);
            Stat* s = nullptr;
            for (Stat& k : stats)
                if (k.code == code) s = &k;
            if (!s) {
                // Six entries of 16 bytes from offset 108 end at 204, where the station count
                // begins. A seventh code is dropped, while codes already listed keep accumulating.
                if (stats.size() == 6) continue;
                stats.push_back({code, 0, 0, 0.0});
                // The pointer is taken after push_back, because growing the vector can move its
                // elements.
                s = &stats.back();
            }
            s->count += static_cast<std::uint32_t>(o.n_obs);
            s->second += static_cast<std::uint32_t>(o.n_edited);
            s->sum += o.residual_sum_sq;
        }
    }
    put_i16(out, 104, static_cast<std::int16_t>(stats.size()));
    for (std::size_t k = 0; k < stats.size(); ++k) {
        const int at = 108 + 16 * static_cast<int>(k);
        put_u16(out, at, stats[k].code);
        put_u32(out, at + 4, stats[k].count);
        put_u32(out, at + 8, stats[k].second);
        // The root mean square is pooled over the vectors, not averaged: square sums of 4 and 12
        // over 100 and 300 observations give sqrt(16 / 400) = 0.2.
        put_f32(out, at + 12, dbout_clamp(std::sqrt(stats[k].sum / stats[k].count)));
    }

    put_i16(out, 204, static_cast<std::int16_t>(run->file_count));
    put_u32(out, 208, run->reference_file_id);
    put_i16(out, 212, run->reference_position_type);
    int listed = 0;
    // The list has 33 bytes, 217 to 249, and the limit keeps it off the ambiguity count at 250.
    // Numbers above 32 are skipped, so listed can be smaller than sv_count.
    for (std::uint16_t k = 0; k < run->sv_count && run->sv_list && listed < 33; ++k)
        if (run->sv_list[k] <= 32) put_u8(out, 217 + listed++, run->sv_list[k]);
    put_i16(out, 214, static_cast<std::int16_t>(listed));
    if (run->baseline_count > 0) put_u8(out, 216, run->baselines[0].reference_sv);
    // The count comes from the ambiguity builder's result, so the summary agrees with the entries
    // stored beside it.
    put_i16(out, 250, static_cast<std::int16_t>(ambiguityCount));
    // Both totals follow the conditions of dbout_block_counts; a change there has to be repeated
    // here, or the summary disagrees with the stored entries.
    int vectors = 0, zenith = 0;
    for (std::uint16_t v = 0; v < run->baseline_count; ++v) vectors += is_vector(run->baselines[v]) ? 1 : 0;
    for (std::uint16_t f = 0; f < run->file_count; ++f)
        if (run->files[f].tropo_param) zenith += run->files[f].tropo_interval_count;
    put_i16(out, 252, static_cast<std::int16_t>(vectors));
    put_i16(out, 254, static_cast<std::int16_t>(zenith));
    // Each condition has its own bit: an accepted run with observed mets and nothing else gives 1
    // + 8 = 9.
    std::uint32_t flags = 0;
    if (accepted) flags |= 1u;
    if (run->partial_observables) flags |= 2u;
    if (run->event_flag) flags |= 4u;
    if (c.UseObservedMets) flags |= 8u;
    put_u32(out, 256, flags);
}

namespace {

// A run of blocks of one size.
template <int N>
struct Blocks {
    // Room for one block is kept even when the count is 0, so data() always points at real
    // storage; count still holds the number asked for.
    explicit Blocks(int n) : count(n), bytes(static_cast<std::size_t>(n > 0 ? n : 1) * N) {}
    // The flat bytes are viewed as rows of N, so data()[k] starts at byte k * N. The pointer is
    // valid as long as this object lives.
    std::uint8_t (*data())[N] { return reinterpret_cast<std::uint8_t (*)[N]>(bytes.data()); }
    int count;
    std::vector<std::uint8_t> bytes;
};

// The database's records of the blocks.
SolutionSummary summary_of(const std::uint8_t* b)
{
    SolutionSummary s{};
    s.start.week = get_i16(b, 0);
    s.start.seconds = get_f64(b, 8);
    s.end.week = get_i16(b, 16);
    s.end.seconds = get_f64(b, 24);
    s.accepted = get_i32(b, 32);
    s.type = get_i16(b, 36);
    s.interval = get_f32(b, 40);
    // In order: the constant 1, the troposphere model, the precise ephemeris flag, the elevation
    // mask and the differencing.
    for (int k = 0; k < 5; ++k) s.options[k] = get_i16(b, 44 + 2 * k);
    // In order: the edit multiplier and its confidence, the ratio threshold and its confidence,
    // the critical value of the variance test and that test's confidence level.
    for (int k = 0; k < 6; ++k) s.tests[k] = get_f32(b, 56 + 4 * k);
    s.varianceFactor = get_f32(b, 80);
    s.varianceTestPassed = get_i32(b, 84);
    s.ratio = get_f32(b, 88);
    s.spareF = get_i32(b, 92);
    s.fixed = get_i32(b, 96);
    s.precisionFigure = get_f32(b, 100);
    s.statisticsCount = get_i16(b, 104);
    // All six slots are read whatever the count is; unused ones are zero from the summary's
    // memset.
    for (int k = 0; k < 6; ++k) {
        const int at = 108 + 16 * k;
        s.statistics[k].code[0] = b[at];
        s.statistics[k].code[1] = b[at + 1];
        s.statistics[k].observations = get_i32(b, at + 4);
        s.statistics[k].seconds = get_i32(b, at + 8);
        s.statistics[k].rms = get_f32(b, at + 12);
    }
    s.stationCount = get_i16(b, 204);
    s.referenceFileId = get_i32(b, 208);
    s.solutionCode = get_i16(b, 212);
    s.satelliteCount = get_i16(b, 214);
    s.referenceSatellite = b[216];
    std::memcpy(s.satellites, b + 217, sizeof s.satellites);
    // The second copy starts where the first one ends, so the two arrays share the satellite list.
    // Together they must not exceed 33 bytes, or they would take in the count at 250.
    std::memcpy(s.spareSatellites, b + 217 + sizeof s.satellites, sizeof s.spareSatellites);
    s.matrixValuesCount = get_i16(b, 250);
    s.vectorCount = get_i16(b, 252);
    s.parameterCount = get_i16(b, 254);
    s.flags = get_i32(b, 256);
    return s;
}

}  // namespace

std::int16_t dbout_write_solution(EstimatorRun* run, std::uint32_t vectorId, std::uint32_t* recordNumber)
{
    *recordNumber = 0;
    if (vectorId == 0) return 0;
    const DboutCounts counts = dbout_block_counts(run);
    Blocks<DBOUT_STATION_BYTES> stations(counts.stations);
    Blocks<DBOUT_VECTOR_BYTES> vectors(counts.vectors);
    Blocks<DBOUT_COVARIANCE_BYTES> blocks(counts.covariance_blocks);
    Blocks<DBOUT_AMBIGUITY_BYTES> ambiguities(counts.ambiguities);
    Blocks<DBOUT_ZENITH_BYTES> zenith(counts.zenith_delays);
    std::uint8_t summary[DBOUT_SUMMARY_BYTES];
    dbout_station_blocks(run, stations.data());
    if (dbout_vector_blocks(run, vectors.data()) < 0) return fail(__LINE__);
    dbout_covariance_blocks(run, blocks.data());
    // The number of blocks really built limits the storing loop below, not the earlier count.
    const int ambiguityCount = dbout_ambiguity_blocks(run, ambiguities.data());
    dbout_zenith_blocks(run, zenith.data());
    dbout_summary_block(run, ambiguityCount, summary);

    const auto id = static_cast<std::int32_t>(vectorId);
    McdbRecordSet* set = mcdbsol_open(id, MCDB_WRITE);
    // Opening by vector is the fallback; only when both ways fail is it an error.
    if (!set) set = mcdbsol_open_vector(id, MCDB_WRITE);
    if (!set) return fail(__LINE__);
    // From here on the record set is open, so an early return has to close it first.
    auto failClosed = [set](int line) {
        mcdbsol_close(set);
        return fail(line);
    };
    McdbNode* node = mcdbsol_new(set, &run->span_start);
    if (!node) return failClosed(__LINE__);
    std::int32_t number = 0;
    // Field 1 holds the record number. It reaches the caller before the entries are stored, so
    // after a failure a nonzero number does not mean that the record was written; only the return
    // code tells.
    if (mcdbsol_get_field(node, 1, &number) != 0) return failClosed(__LINE__);
    *recordNumber = static_cast<std::uint32_t>(number);

    for (int k = 0; k < stations.count; ++k) {
        const std::uint8_t* b = stations.data()[k];
        SolutionFileEntry e{};
        e.fileId = get_i32(b, 0);
        e.qualityClass = get_i16(b, 4);
        e.x = get_f64(b, 8);
        e.y = get_f64(b, 16);
        e.z = get_f64(b, 24);
        // This k hides the outer one; b was already taken with the outer index.
        for (int k = 0; k < 9; ++k) e.covariance[k] = get_f64(b, 32 + 8 * k);
        if (mcdbsol_set_field(node, 11, &e) != 0) return failClosed(__LINE__);
    }
    for (int k = 0; k < vectors.count; ++k) {
        const std::uint8_t* b = vectors.data()[k];
        SolutionVectorEntry e{};
        e.firstFileId = get_i32(b, 0);
        e.secondFileId = get_i32(b, 4);
        e.dx = get_f64(b, 8);
        e.dy = get_f64(b, 16);
        e.dz = get_f64(b, 24);
        for (int k = 0; k < 9; ++k) e.covariance[k] = get_f64(b, 32 + 8 * k);
        if (mcdbsol_set_field(node, 17, &e) != 0) return failClosed(__LINE__);
    }
    // These entries have no ids either, so they must be handed over in the order in which they
    // were built.
    for (int k = 0; k < blocks.count; ++k) {
        const std::uint8_t* b = blocks.data()[k];
        SolutionMatrix e{};
        for (int k = 0; k < 9; ++k) e.m[k] = get_f64(b, 8 * k);
        if (mcdbsol_set_field(node, 23, &e) != 0) return failClosed(__LINE__);
    }
    for (int a = 0; a < ambiguityCount; ++a) {
        const std::uint8_t* b = ambiguities.data()[a];
        SolutionMatrixValues e{};
        e.first = get_i16(b, 0);
        e.second = get_i32(b, 4);
        e.third = get_i32(b, 8);
        e.u1 = b[12];
        e.u2 = b[13];
        e.i1 = get_i16(b, 16);
        e.d1 = get_f64(b, 24);
        e.i2 = get_i16(b, 32);
        // The end time is split over two members: its week is in i2 and its seconds, at 32 + 8 =
        // 40, are values[0]. The value in cycles, its variance and the ratio follow.
        e.values[0] = get_f64(b, 40);
        e.values[1] = get_f64(b, 48);
        e.values[2] = get_f64(b, 56);
        e.values[3] = get_f64(b, 64);
        if (mcdbsol_set_field(node, 29, &e) != 0) return failClosed(__LINE__);
    }
    for (int k = 0; k < zenith.count; ++k) {
        const std::uint8_t* b = zenith.data()[k];
        SolutionParameter e{};
        e.first = get_i32(b, 0);
        e.second = get_i32(b, 4);
        e.i1 = get_i16(b, 8);
        e.d1 = get_f64(b, 16);
        e.i2 = get_i16(b, 24);
        // As with the ambiguities, values[0] is the seconds of the end time; the delay and its
        // variance come after it.
        e.values[0] = get_f64(b, 32);
        e.values[1] = get_f64(b, 40);
        e.values[2] = get_f64(b, 48);
        if (mcdbsol_set_field(node, 35, &e) != 0) return failClosed(__LINE__);
    }
    const SolutionSummary s = summary_of(summary);
    if (mcdbsol_set_field(node, 5, &s) != 0) return failClosed(__LINE__);
    // The write follows the last field, so a failure in an earlier step returns without reaching
    // it.
    if (mcdbsol_write(set, node) != 0) return failClosed(__LINE__);
    // A failed close returns through fail directly, since failClosed would close the set a second
    // time.
    if (mcdbsol_close(set) != 0) return fail(__LINE__);
    return 0;
}
