// Slip report, variance factor test and antenna calibration output.
#include "baseline-engine/estimator/ferrixcal.h"

#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/estimator/ambmngr.h"
#include "baseline-engine/estimator/control.h"
#include "baseline-engine/estimator/ferrixmngr.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/estimator/statmngr.h"
#include "baseline-engine/interface/catalog.h"
#include "baseline-engine/interface/coreutil.h"
#include "baseline-engine/mcdb/mcdbcdbp.h"
#include "baseline-engine/mcdb/mcdbtypes.h"
#include "baseline-engine/mcdb/mcdbutil.h"
#include "baseline-engine/observations/obsmngr.h"
#include "baseline-engine/phase/ph_cntxt.h"
#include "baseline-engine/phase/ph_sslip.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// Screens an epoch's suspect residuals for cycle slips, wraps the variance factor test, and
// carries solved antenna calibration parameters into binary records and then printed tables.
// epoch_residual_screen passes suspect phase rows to slip_check, which lets slip_decision judge
// the size and then marks the slip; rows left unhandled may be rejected instead.
// antcal_write_records stores one record per calibrated file in l1.cal or l2.cal, and
// antcal_write_tables reads them back in the same file order, so it has to run afterwards on the
// same run. Table numbering is shared by the whole process through g_pct_counter.
constexpr const char* kCalModule = "ferrixutil";
// Radians per degree, for the angles handed to stat_antenna_term.
constexpr double kDegree = 0.017453292519943;

// The last table number tried. It keeps its value between calls, so later searches go on from
// there instead of starting at 1.
int g_pct_counter = 0;

// Rounds halves away from zero, the same way for both signs: 2.5 gives 3 and -2.5 gives -3. A
// plain floor(v + 0.5) would turn -2.5 into -2.
double cal_round(double v) { return v < 0.0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

// Traces the caller's line and gives status 12, so that a failure can be reported and returned in
// one statement.
std::int16_t cal_fail(int line)
{
    trace_error(kCalModule, line);
    return 12;
}

// Writes the lowest byte first whatever the host's byte order, which keeps the record files
// portable: 0x0102 becomes 02 01 followed by six zero bytes.
void put_u64(std::uint8_t* p, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint64_t get_u64(const std::uint8_t* p)
{
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t(p[i]) << (8 * i);
    return v;
}
// Copies the bit pattern through memcpy, since reading a double through an integer pointer would
// be undefined behaviour. get_double reverses it exactly.
void put_double(std::uint8_t* p, double d)
{
    std::uint64_t v;
    std::memcpy(&v, &d, 8);
    put_u64(p, v);
}
double get_double(const std::uint8_t* p)
{
    const std::uint64_t v = get_u64(p);
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

bool file_exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The calibration's files lie in the run's data folder, beside its other results (the schema
// folder belongs to the program and is shared by every project).
std::string calibration_path(const char* name)
{
    char dir[260] = {};
    // An empty string stands for failure here and for a path of 260 characters or more below;
    // callers test for it before opening anything.
    if (projinfo_data_dir(dir, sizeof dir) != 0) return {};
    std::string path = dir;
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    return path.size() < 260 ? path : std::string{};
}

}  // namespace

// Decides from the size of a residual whether it is a slip, by the rule of the observable code c.
// The value returned with a slip is in cycles for codes 1, 2, 4 and 5, and is the residual itself
// for the others.
SlipDecision slip_decision(std::uint8_t c, double residual, double cycle, double rms, double cutoff, int modeTwo)
{
    SlipDecision d{false, 0.0};
    switch (c) {
    case 1: case 2: case 4: case 5: {
        // With a cycle of 0.19 and a residual of 0.40 this gives 2.105 cycles, nearest whole
        // number 2, so a slip of value 2.105 is reported. The unrounded value is kept, with its
        // sign.
        const double cycles = residual / cycle;
        const double n = cal_round(cycles);
        const double f = std::fabs(cycles - n);
        // Holds back doubtful values just past half a cycle. 0.55 cycles rounds to 1 with a
        // distance of 0.45, so it is no slip unless modeTwo is set; 0.65 lies 0.35 from 1 and is a
        // slip either way.
        if (cycles > -1.0 && cycles < 1.0 && f > 0.4 && modeTwo == 0) return d;
        if (std::fabs(n) >= 1.0) d = {true, cycles};
        return d;
    }
    case 6: case 7:
        // The fixed 0.1 is a floor under the cut-off: with a cut-off of 0.05 a residual of 0.08
        // still passes as no slip.
        if (std::fabs(residual) > cutoff && std::fabs(residual) > 0.1) d = {true, residual};
        return d;
    case 16: case 17: case 19: case 20: case 21: case 22:
    case 8: case 9: case 10: case 11: case 12: case 13: case 14: case 15:
        // The limit grows with the observable's noise. An rms of 2 gives 3.5 * 2 + 20 = 27, and
        // the residual must exceed both this and the cut-off.
        if (std::fabs(residual) > cutoff && std::fabs(residual) > 3.5 * rms + 20.0) d = {true, residual};
        return d;
    default:
        return d;
    }
}

// The arrays run in parallel: suspect[k], rows[k] and residual row k describe the same
// observation. Rows are dealt with one at a time, so a failure part way leaves the marks and
// rejections of earlier rows in place.
std::int16_t epoch_residual_screen(EstimatorRun* run, RunBaseline* baseline, std::int16_t observableIndex,
                                   std::uint16_t count, const ObsVectorEntry* rows, const std::int32_t* suspect)
{
    // Comes before the checks below, so an epoch with nothing to screen succeeds even without an
    // observation manager or residuals.
    if (!suspect || count == 0) return 0;
    ObsManager* m = run->obs_manager;
    if (!m || !baseline || observableIndex < 0 || observableIndex >= baseline->observable_count || !rows ||
        !run->lsq_residuals)
        return cal_fail(__LINE__);
    RunObservable& observable = baseline->observables[observableIndex];
    const std::uint8_t kind = observable.observable[0];
    const bool phase = kind == 3 || kind == 4 || kind == 5;
    // Also bounded by the residual matrix, so entries beyond its rows are skipped rather than read
    // out of range.
    for (std::uint16_t k = 0; k < count && k < run->lsq_residuals->rows; ++k) {
        if (!suspect[k]) continue;
        const double residual = run->lsq_residuals->row[k][0];
        GpsTime from{}, to{};
        std::uint32_t receivers[2] = {};
        std::uint8_t svs[2] = {};
        if (obsmngr_element_ids(m, &rows[k], &from, &to, receivers, svs) != 0) return cal_fail(__LINE__);
        if (phase) {
            std::int32_t handled = 0;
            if (const std::int16_t rc = slip_check(run, baseline, &observable, &from, &to, svs, residual, &handled);
                rc != 0)
                return rc;
            // A handled row keeps its observation: the break in the arc accounts for the jump, so
            // it is neither rejected nor counted as edited.
            if (handled) continue;
        }
        // Rejection needs the edit test switched on and a mode other than RUN_MODE_OTF. Slip
        // marking above does not depend on either.
        if (run->controls.ObsEditTest == 0 || run->processing_mode == RUN_MODE_OTF) continue;
        char name[32];
        std::snprintf(name, sizeof name, "%d/%d", kind, observable.observable[1]);
        log_printf(5, "%s %.1lf %d %.3lf %s\n", res_string(29103), to.seconds, svs[1], residual, name);
        ObsRecord* record = obsmngr_records(m->currentEpoch) + rows[k].current;
        // Packs the kind into the low byte and the observable code into the high byte: kind 3 with
        // code 1 gives 3 + 256 = 259.
        const auto type = static_cast<std::uint16_t>(kind | (observable.observable[1] << 8));
        if (obsmngr_reject(m, type, obsmngr_header(m->currentEpoch), record, 0) != 0) return cal_fail(__LINE__);
        ++observable.n_edited;
    }
    return 0;
}

// Sets *handled to 1 when a break already explains the residual or a new slip is found, and to 0
// when the caller should go on to its own edit test. The return value reports failures only, so
// both outputs must be read.
std::int16_t slip_check(EstimatorRun* run, RunBaseline* baseline, RunObservable* observable, const GpsTime* from,
                        const GpsTime* to, const std::uint8_t svPair[2], double residual, std::int32_t* handled)
{
    *handled = 0;
    const std::uint16_t d = run->differencing;
    // With other differencing values nothing is checked and *handled stays 0, which leaves the row
    // to the caller's edit test.
    if (!(d == 4 || d == 6 || d == 7 || d == 8)) return 0;
    const AmbiguitySet* set = observable->ambiguities;
    // An arc already broken between the two epochs for either satellite needs no second mark.
    // Without an ambiguity set this test is passed over and the size of the residual decides.
    if (set && (amb_arc_breaks(set, svPair[0], from, to) || amb_arc_breaks(set, svPair[1], from, to))) {
        *handled = 1;
        return 0;
    }
    const std::uint8_t c = observable->observable[1];
    const SlipDecision decision =
        slip_decision(c, residual, observable->cycle_length, observable->obs_rms, control_slip_cutoff(), run->store_mode_two);
    if (!decision.slip) return 0;
    *handled = 1;
    char name[32];
    std::snprintf(name, sizeof name, "%d/%d", observable->observable[0], c);
    log_printf(5, "%s SLIP : %8.1lf %8.1lf %3d %3d %16.3lf %s\n", "FLAG", from->seconds, to->seconds, svPair[0],
               svPair[1], decision.value, name);
    int covered = 0;
    // The mark goes to the second satellite of the pair, svPair[1], the same one the caller names
    // in its edit message.
    if (set && set->context && ph_flag_slip_keep_earlier(set->context, from, to, svPair[1], 0, &covered) != 0)
        return cal_fail(__LINE__);
    // For these codes the slip is also marked for map observables 1 and 2, in addition to the
    // observable's own context above.
    const bool both = c == 6 || c == 7 || c == 16 || c == 17 || (c >= 19 && c <= 22);
    if (both) {
        const bool withBase = baseline->base_file != nullptr;
        const std::int32_t rover = baseline->rover_file ? static_cast<std::int32_t>(baseline->rover_file->file_id) : 0;
        const std::int32_t base = withBase ? static_cast<std::int32_t>(baseline->base_file->file_id) : 0;
        for (std::int16_t mapObservable : {std::int16_t{1}, std::int16_t{2}}) {
            // Each map observable gets a temporary context over the baseline's whole span, freed
            // before the next is made. Without a base file the fourth argument is 0 instead of 2
            // and the base id is 0.
            PhaseContext* temp = ph_context_create(&baseline->span_start, &baseline->span_end, mapObservable,
                                                   withBase ? std::int16_t{2} : std::int16_t{0}, rover, base, 2);
            if (!temp) return cal_fail(__LINE__);
            ph_flag_slip_keep_earlier(temp, from, to, svPair[1], 0, &covered);
            ph_context_free(temp);
        }
    }
    return 0;
}

// The verdict is in *accepted; the return value is 0 whatever the test says. Local variables take
// the limit and probability, so a caller may pass null for either, but accepted is handed straight
// on.
std::int16_t variance_factor_test(const EstimatorRun* run, double factor, std::int32_t dof, std::int32_t* accepted,
                                  double* limit, double* probability)
{
    double l = 0.0;
    double p = 0.0;
    estimator_variance_test(run, factor, dof, accepted, &l, &p);
    if (limit) *limit = l;
    if (probability) *probability = p;
    return 0;
}

// Lays the record out at fixed offsets: names at 0 and 41, the two orders and the frequency at 82
// to 84, three offsets from 88, coefficients from 112. The coefficient count is not stored, so a
// reader has to know it. antcal_record_decode must change together with this.
void antcal_record_encode(const AntCalRecord& r, std::uint8_t out[ANTCAL_RECORD_SIZE])
{
    // Clearing first gives the gaps between fields and the unused coefficient slots a defined
    // value of zero in the file.
    std::memset(out, 0, ANTCAL_RECORD_SIZE);
    std::memcpy(out, r.reference_antenna, 40);
    std::memcpy(out + 41, r.calibrated_antenna, 40);
    out[82] = r.azimuth_order;
    out[83] = r.elevation_order;
    out[84] = r.frequency;
    for (int i = 0; i < 3; ++i) put_double(out + 88 + 8 * i, r.mean_offset[i]);
    const int n = r.coefficient_count < ANTCAL_MAX_COEFFICIENTS ? r.coefficient_count : ANTCAL_MAX_COEFFICIENTS;
    for (int i = 0; i < n; ++i) put_double(out + 112 + 8 * i, r.coefficients[i]);
}

// count must be the number of coefficients the record was written with. A larger one reads the
// zero slots as coefficients, a smaller one drops the last terms; anything above
// ANTCAL_MAX_COEFFICIENTS is cut to it.
void antcal_record_decode(const std::uint8_t in[ANTCAL_RECORD_SIZE], std::uint16_t count, AntCalRecord* r)
{
    std::memset(r, 0, sizeof(*r));
    std::memcpy(r->reference_antenna, in, 40);
    std::memcpy(r->calibrated_antenna, in + 41, 40);
    r->azimuth_order = in[82];
    r->elevation_order = in[83];
    r->frequency = in[84];
    for (int i = 0; i < 3; ++i) r->mean_offset[i] = get_double(in + 88 + 8 * i);
    r->coefficient_count = count < ANTCAL_MAX_COEFFICIENTS ? count : ANTCAL_MAX_COEFFICIENTS;
    for (int i = 0; i < r->coefficient_count; ++i) r->coefficients[i] = get_double(in + 112 + 8 * i);
}

// Writes to a temporary name and renames at the end, so a failed write leaves an earlier file at
// path as it was. A count of 0 produces an empty file.
std::int16_t antcal_write_record_file(const std::string& path, const AntCalRecord* records, std::size_t count)
{
    const std::string temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return cal_fail(__LINE__);
    std::vector<std::uint8_t> bytes(ANTCAL_RECORD_SIZE);
    bool ok = true;
    for (std::size_t i = 0; i < count && ok; ++i) {
        antcal_record_encode(records[i], bytes.data());
        ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    // Buffered data may fail to reach the disk only here, so both results count. The call stands
    // before "&& ok" so that the file is closed even after an earlier error.
    ok = (std::fflush(f) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return cal_fail(__LINE__);
    }
    return 0;
}

// Builds all records in memory before writing, so a failure on any station leaves the existing
// calibration file untouched. Files are taken in run order, and the position of a record in the
// output is its only link to its file.
std::int16_t antcal_write_records(EstimatorRun* run)
{
    const std::uint8_t frequency = run->controls.FinalSolnBand;
    const std::string path = calibration_path(frequency == 2 ? "l2.cal" : "l1.cal");
    if (path.empty()) return cal_fail(__LINE__);
    std::vector<AntCalRecord> records;
    for (std::uint16_t f = 0; f < run->file_count; ++f) {
        RunFile& file = run->files[f];
        // antcal_param is the 1-based index of the file's first calibration parameter; 0 means the
        // file has none and gets no record.
        if (file.antcal_param == 0) continue;
        AntCalRecord r{};
        char name[44] = {};
        if (run->reference_file && antcat_name_of_type(static_cast<std::int16_t>(run->reference_file->antenna_type), name) == 0)
            std::snprintf(r.reference_antenna, sizeof r.reference_antenna, "%s", name);
        std::memset(name, 0, sizeof name);
        if (antcat_name_of_type(static_cast<std::int16_t>(file.antenna_type), name) == 0)
            std::snprintf(r.calibrated_antenna, sizeof r.calibrated_antenna, "%s", name);
        // The record holds each order in one byte, so the low eight bits are kept.
        r.azimuth_order = static_cast<std::uint8_t>(run->controls.AzFitOrder & 0xff);
        r.elevation_order = static_cast<std::uint8_t>(run->controls.ElFitOrder & 0xff);
        r.frequency = frequency;
        // The mean phase centre: the solved antenna position less the antenna offset and the
        // station's stored position, in north, east and up, plus the reference's nominal offset.
        if (!file.apriori_vector) return cal_fail(__LINE__);
        double xyz[3] = {file.apriori_vector->row[0][0], file.apriori_vector->row[1][0], file.apriori_vector->row[2][0]};
        AntennaBlock antenna{};
        char code[9] = {};
        char station[21] = {};
        // A failure here returns -1, while the other failures of this function give 12.
        if (mcdbcdbp_update_antenna(file.file_id, &file.span_start, xyz[0], xyz[1], xyz[2], &antenna, code, station) != 0) {
            trace_error(kCalModule, __LINE__);
            return -1;
        }
        PositionRecord position{};
        if (mcdbutil_station_position(station, &position, nullptr) != 0) return cal_fail(__LINE__);
        const double difference[3] = {xyz[0] - antenna.offset[0] - position.x, xyz[1] - antenna.offset[1] - position.y,
                                      xyz[2] - antenna.offset[2] - position.z};
        double neu[3] = {};
        if (cartesian_to_local(position.latitude, position.longitude, 1, difference, nullptr, neu, nullptr) != 0)
            return cal_fail(__LINE__);
        const double* nominal = run->reference_file
                                    ? (frequency == 2 ? run->reference_file->phase_center_l2 : run->reference_file->phase_center_l1)
                                    : nullptr;
        // Without a reference file the nominal offset counts as zero. An up difference of 0.012
        // with a nominal 0.050 gives 0.062.
        for (int i = 0; i < 3; ++i) r.mean_offset[i] = neu[i] + (nominal ? nominal[i] : 0.0);
        r.coefficient_count = run->antcal_coef_count;
        for (std::uint16_t k = 0; k < run->antcal_coef_count && k < ANTCAL_MAX_COEFFICIENTS; ++k) {
            // Turns the 1-based index into a matrix row: antcal_param 7 puts coefficient 0 in row
            // 6 and coefficient 1 in row 7. Rows outside the solution give a coefficient of 0.
            const unsigned row = file.antcal_param - 1u + k;
            r.coefficients[k] = run->lsq_params && row < run->lsq_params->rows ? run->lsq_params->row[row][0] : 0.0;
        }
        records.push_back(r);
    }
    return antcal_write_record_file(path, records.data(), records.size());
}

// Finds the next free name but does not create the file. The counter is raised before each try, so
// the first name is ferrix01.pct; if that exists, ferrix02.pct is tried. Numbers above 99 simply
// grow wider.
int antcal_next_table(const std::string& directory, std::string* path)
{
    std::string dir = directory;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    for (;;) {
        ++g_pct_counter;
        char name[32];
        std::snprintf(name, sizeof name, "ferrix%02d.pct", g_pct_counter);
        *path = dir + name;
        if (!file_exists(*path)) return g_pct_counter;
    }
}

// The next search starts at 1 again, though tables already on disk are still stepped over.
void antcal_reset_state() { g_pct_counter = 0; }

// Writes one table per calibrated file and repeats its values in the log. As a side effect the
// file's rows in run->lsq_params are overwritten with the stored coefficients and are not put
// back, so nothing after this call should expect the solved values there.
std::int16_t antcal_write_tables(EstimatorRun* run, int both)
{
    const std::string l1Path = calibration_path("l1.cal");
    const std::string l2Path = calibration_path("l2.cal");
    if (l1Path.empty() || l2Path.empty()) return cal_fail(__LINE__);
    FILE* l1 = std::fopen(l1Path.c_str(), "rb");
    if (!l1) return cal_fail(__LINE__);
    FILE* l2 = nullptr;
    if (both && !(l2 = std::fopen(l2Path.c_str(), "rb"))) {
        std::fclose(l1);
        return cal_fail(__LINE__);
    }
    // Every exit from here on goes through this closure, which closes the inputs and passes the
    // status on unchanged.
    auto finish = [&](std::int16_t status) {
        std::fclose(l1);
        if (l2) std::fclose(l2);
        return status;
    };
    char dir[260] = {};
    projinfo_data_dir(dir, sizeof dir);
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char when[64] = {};
    asctime_r(&utc, when);
    std::vector<std::uint8_t> bytes(ANTCAL_RECORD_SIZE);
    for (std::uint16_t fi = 0; fi < run->file_count; ++fi) {
        RunFile& file = run->files[fi];
        if (file.antcal_param == 0) continue;
        AntCalRecord rec[2]{};
        // Reads run forward in step with the calibrated files: the third such file gets the third
        // record. A short read means that the record file does not match the run.
        if (std::fread(bytes.data(), 1, bytes.size(), l1) != bytes.size()) return finish(cal_fail(__LINE__));
        antcal_record_decode(bytes.data(), run->antcal_coef_count, &rec[0]);
        if (l2) {
            if (std::fread(bytes.data(), 1, bytes.size(), l2) != bytes.size()) return finish(cal_fail(__LINE__));
            antcal_record_decode(bytes.data(), run->antcal_coef_count, &rec[1]);
        }
        std::string path;
        antcal_next_table(dir, &path);
        const std::string temp = path + ".tmp";
        FILE* t = std::fopen(temp.c_str(), "w");
        if (!t) return finish(cal_fail(__LINE__));
        // An elevation order of 0 reduces the grid to elevation 0 alone, and an azimuth order of 0
        // to azimuth 0. The orders come from the L1 record and shape the L2 table as well.
        const int elStart = rec[0].elevation_order > 0 ? run->controls.ElevationMask : 0;
        const int elStop = rec[0].elevation_order > 0 ? 90 : 0;
        const int elStep = rec[0].elevation_order > 0 ? 5 : 0;
        const int azStep = rec[0].azimuth_order > 0 ? 5 : 0;
        const int azStop = rec[0].azimuth_order > 0 ? 355 : 0;
        std::fprintf(t, ";Processor name     : %s %s\n", "Ferrix", coreutil_file_version());
        // No newline in the format, because the text from asctime_r already ends with one.
        std::fprintf(t, ";Calibration time   : %s", when);
        std::fprintf(t, ";Reference antenna  : %s\n", rec[0].reference_antenna);
        std::fprintf(t, ";Calibrated antenna : %s\n", rec[0].calibrated_antenna);
        std::fprintf(t, ";Model              : Order=%d Degree=%d %s\n", run->controls.ElFitOrder, run->controls.AzFitOrder,
                     "Polynomial");
        std::fprintf(t, "\n;Mean phase center (mm) North  East    Up\n");
        std::fprintf(t, "L1NominalOffset =       %5.1lf %5.1lf %5.1lf\n", rec[0].mean_offset[0] * 1000.0,
                     rec[0].mean_offset[1] * 1000.0, rec[0].mean_offset[2] * 1000.0);
        if (l2)
            std::fprintf(t, "L2NominalOffset =       %5.1lf %5.1lf %5.1lf\n", rec[1].mean_offset[0] * 1000.0,
                         rec[1].mean_offset[1] * 1000.0, rec[1].mean_offset[2] * 1000.0);
        std::fprintf(t, "\n;Elevation range (deg)   Start  Stop  Step\n");
        std::fprintf(t, "ElevationRange =%14d%6d%6d\n", elStart, elStop, elStep);
        std::fprintf(t, "\n;Azimuth step size (deg)\n");
        std::fprintf(t, "AzimuthStep = %2d\n", azStep);
        std::fprintf(t, "\n;Azimuth/elevation corrections (mm)\n");
        // A step of 0 is printed as such in the header, but the loops need at least 1 or they
        // would never end.
        const int elInc = elStep ? elStep : 1;
        const int azInc = azStep ? azStep : 1;
        // stat_antenna_term is given the run and not a record, so the record's coefficients are
        // first loaded into the run's parameter rows. L1 and L2 use the same rows in turn, which
        // is why every call reloads them. Returns millimetres.
        auto correction = [&](const AntCalRecord& r, int az, int el) {
            for (std::uint16_t k = 0; k < r.coefficient_count && run->lsq_params; ++k) {
                const unsigned row = file.antcal_param - 1u + k;
                if (row < run->lsq_params->rows) run->lsq_params->row[row][0] = r.coefficients[k];
            }
            double term = 0.0;
            stat_antenna_term(run, fi, az * kDegree, el * kDegree, &term, nullptr);
            return term * 1000.0;
        };
        std::vector<double> v1;
        std::vector<double> v2;
        for (int az = 0; az <= azStop; az += azInc) {
            std::fprintf(t, "\nAZ=%d\n", az);
            for (int k = 0; k < (l2 ? 2 : 1); ++k) {
                std::fprintf(t, k == 0 ? "\n;L1\n" : "\n;L2\n");
                for (int el = elStart; el <= elStop; el += elInc) {
                    // Splits a long row in two: a start of 15 puts 15 to 50 on the first line and
                    // 55 to 90 on the second, eight values each.
                    if (el == 55) std::fprintf(t, "\n");
                    const double value = correction(rec[k], az, el);
                    (k == 0 ? v1 : v2).push_back(value);
                    std::fprintf(t, " %5.1lf", value);
                }
            }
        }
        const bool ok = std::fclose(t) == 0;
        if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
            std::remove(temp.c_str());
            return finish(cal_fail(__LINE__));
        }
        // The log is written after the rename has succeeded. These loops must visit the grid in
        // the order that filled v1 and v2, azimuth outside and elevation inside, because i merely
        // counts along.
        std::size_t i = 0;
        for (int az = 0; az <= azStop; az += azInc)
            for (int el = elStart; el <= elStop; el += elInc, ++i) {
                log_printf(10, "%4d %2d %5.1lf", az, el, v1[i]);
                if (l2)
                    log_printf(10, " %5.1lf\n", v2[i]);
                else
                    log_printf(10, "\n");
            }
        // Then one line per azimuth and frequency, the top elevation first.
        const std::size_t perAzimuth = static_cast<std::size_t>((elStop - elStart) / elInc + 1);
        // Index of the current azimuth's first value. With elevations 15 to 90 by 5, perAzimuth is
        // 75 / 5 + 1 = 16, so azimuth 5 starts at 16 and azimuth 10 at 32.
        std::size_t first = 0;
        for (int az = 0; az <= azStop; az += azInc, first += perAzimuth)
            for (int k = 0; k < (l2 ? 2 : 1); ++k) {
                const std::vector<double>& values = k == 0 ? v1 : v2;
                log_printf(10, k == 0 ? "L1 %3d" : "L2 %3d", az);
                // Testing before the decrement lets the unsigned index run from perAzimuth - 1
                // down to 0 and stop there without wrapping.
                for (std::size_t e = perAzimuth; e-- > 0;) log_printf(10, "%7.2lf", values[first + e]);
                log_printf(10, "\n");
            }
    }
    return finish(0);
}
