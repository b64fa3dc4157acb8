/*
 * Writes the report texts of a baseline solution: the ambiguity table, the processing controls and
 * the solution detail. Labels and most line formats come from string resources by number, so the
 * arguments passed here have to fit the formats stored there. Output is appended to a bounded
 * BlsumText. Most single writes go unchecked, and the full flag is tested at the end, which turns
 * a text that did not fit into -1. Tab stops are written into the text as escape sequences ahead
 * of the table that uses them. Times follow one process-wide choice between GPS and local time.
 */
#include "baseline-engine/crblsum/bldtl.h"

#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crblsum/blsum.h"
#include "baseline-engine/crblsum/mapssf.h"
#include "baseline-engine/interface/report.h"
#include "baseline-engine/crblsum/ssfdtl.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/userutil.h"
#include "baseline-engine/util/vsstring.h"
#include "base/taldrun/Taldrun.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// One value for the whole process, starting as GPS time. The functions that write times read it on
// each call, so a change affects reports written afterwards and stays until it is set again.
int& bldtl_mode()
{
    static int mode = BLDTL_TIME_GPS;
    return mode;
}

}  // namespace

void bldtl_set_local_time(int mode) { bldtl_mode() = mode; }
int bldtl_local_time() { return bldtl_mode(); }

// Loads the stops stored under the key, in thousandths, and converts them: 2500 becomes 2.5. The
// result is the loader's own count, which can be negative, so a caller must test it before using
// it as a length.
int bldtl_read_tabs(const char* key, float* stops, int capacity)
{
    // The values pass through a local array of BLDTL_MAX_TABS entries, so a larger capacity is
    // refused.
    if (!key || !stops || capacity > BLDTL_MAX_TABS) {
        trace_error("BLDTL", __LINE__);
        return -1;
    }
    std::int32_t values[BLDTL_MAX_TABS];
    const std::int32_t n = load_int_array(res_string_instance(), key, values, capacity < 0 ? 0 : capacity);
    // A negative count is treated as "capacity filled": that many stops are converted, while the
    // negative number itself is still returned.
    const int copied = n < 0 ? capacity : n;
    // The second condition keeps the loop inside the caller's array even if the count is larger
    // than the capacity.
    for (int i = 0; i < copied && i < capacity; ++i) stops[i] = static_cast<float>(values[i] / 1000.0);
    return n;
}

// Writes the stops as one escape sequence: the count, a semicolon, the stops separated by commas,
// and a closing escape. Stops of 1, 2.5 and 4 give "3;1.000,2.500,4.000" between the two marks.
int bldtl_write_tabs(BlsumText* text, const char* key)
{
    float stops[BLDTL_MAX_TABS];
    const int n = bldtl_read_tabs(key, stops, BLDTL_MAX_TABS);
    // Without stops nothing is written and that is no error. The result then just tells whether
    // the text was already full.
    if (n <= 0) return text && text->full ? -1 : 0;
    if (blsum_text_add(text, "\033/%d;", n) != 0) return -1;
    for (int i = 0; i < n; ++i)
        if (blsum_text_add(text, i + 1 < n ? "%.3f," : "%.3f\033/", stops[i]) != 0) return -1;
    return 0;
}

namespace {

// The n-th character (from 0) of a UTF-8 text, as its bytes.
std::string bldtl_character(const char* text, int n)
{
    // A null text is read as an empty one and so ends in the blank returned below.
    const auto* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    for (; *p; --n) {
        int len = 1;
        // The lead byte tells how many bytes the character has. A byte that matches none of the
        // patterns counts as a character of its own, so the walk always moves on.
        if ((*p & 0xE0) == 0xC0) len = 2;
        else if ((*p & 0xF0) == 0xE0) len = 3;
        else if ((*p & 0xF8) == 0xF0) len = 4;
        std::string c;
        // Stops at the terminator, so a character cut off at the end of the text does not lead the
        // pointer past it.
        for (int k = 0; k < len && p[k]; ++k) c += static_cast<char>(p[k]);
        if (n == 0) return c;
        p += c.size();
    }
    // The text has too few characters. A blank keeps the column filled.
    return " ";
}

}  // namespace

// Writes the heading and one line per ambiguity, grouped by combination. Returns the length
// written, or -1 for a missing argument or a buffer that was too small. A count of zero needs no
// table and gives the heading alone.
int bldtl_write_ambiguities(char* output, std::size_t capacity, int fixed, int count, const DetailAmbiguity* table)
{
    if (!output || (count > 0 && !table)) {
        trace_error("BLDTL", __LINE__);
        return -1;
    }
    BlsumText t;
    blsum_text_begin(&t, output, capacity);
    bldtl_write_tabs(&t, "AmbiguityTabs");
    const std::string title = res_string(410);
    // Fixed ambiguities are whole numbers without an error column, so the column title is left
    // empty for them.
    const std::string error = fixed ? "" : res_string(23110);
    const std::string heading = res_string(23109);
    blsum_text_add(&t, heading.c_str(), title.c_str(), error.c_str());  // a text of two strings
    // The seventh character of the text is used as the sign before the error. It is counted in
    // characters rather than bytes because it may take more than one byte in UTF-8.
    const std::string sign = bldtl_character(res_string(23179), 6);
    int previous = 0;
    for (int i = 0; i < count && !t.full; ++i) {
        const DetailAmbiguity& a = table[i];
        // A group title is written when the combination changes, so the table should arrive sorted
        // by it. Combinations 1, 1, 2 give two titles, texts 23029 and 23030. Rows with
        // combination 0 at the start get none.
        if (a.combination != previous) {
            const std::string group = res_string(static_cast<std::uint16_t>(23028 + a.combination));
            blsum_text_add(&t, "\n%s", group.c_str());
        }
        previous = a.combination;
        // A fixed value is printed without decimals. Otherwise it gets three, followed by the
        // standard error, where a negative variance counts as zero so that the root stays defined.
        if (fixed)
            blsum_text_add(&t, "\t%.2d\t\033^%12.0f\n", a.satellite, a.value);
        else
            blsum_text_add(&t, "\t%.2d\t\033^%12.3f\t\033^%s%6.3f\n", a.satellite, a.value, sign.c_str(),
                           std::sqrt(a.variance > 0.0 ? a.variance : 0.0));
    }
    return t.full ? -1 : static_cast<int>(t.used);
}

// Standard deviation of a vector's length: the covariance is projected on the unit vector u as
// u'Cu, and the root is taken. Components (3, 4, 0) with variances 0.0001 and 0.0004 for x and y
// and no correlation give 0.36 * 0.0001 + 0.64 * 0.0004 = 0.000292, so about 0.017. The covariance
// is nine values, row by row. A null argument gives -1, which no real result can be.
double bldtl_length_sigma(const double* components, const double* covariance)
{
    if (!components || !covariance) {
        trace_error("BLDTL", __LINE__);
        return -1.0;
    }
    const double length = std::sqrt(components[0] * components[0] + components[1] * components[1] +
                                    components[2] * components[2]);
    // A vector of no length has no direction, and the divisions below would be by zero.
    if (length == 0.0) return 0.0;
    const double u[3] = {components[0] / length, components[1] / length, components[2] / length};
    double q = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) q += u[i] * covariance[3 * i + j] * u[j];
    // Rounding, or a matrix that is not positive, can bring the sum to zero or below. The result
    // is then 0 and not a NaN.
    return q > 0.0 ? std::sqrt(q) : 0.0;
}

namespace {

std::string bldtl_text(int id) { return res_string(static_cast<std::uint16_t>(id)); }

// Text 417 for 0, text 418 for 1 (the on/off pair).
std::string bldtl_on_off(int value) { return bldtl_text(417 + value); }

// The flag 0x1000 is added when the mode is not GPS time. bldtl_instant sets it in the same way,
// so the times in both reports follow one setting.
std::string bldtl_time(const GpsTime& t)
{
    char text[40];
    format_time_text(text, t.week, t.seconds, locale_date_order() | 0x30 | (bldtl_local_time() != 0 ? 0x1000 : 0));
    return text;
}

// value_text takes the address of a double, so the float is widened into a local variable first.
std::string bldtl_value(float v, int kind, int precision)
{
    const double d = v;
    return value_text(&d, kind, precision);
}

// A test line's value: off, a factor, a confidence level, or text 400.
std::string bldtl_test(int test, int factorText, float factor, float level, bool withFactor)
{
    char text[160];
    if (test == 0) return bldtl_text(417);
    // Test 1 prints its factor. For a line without a factor the same value falls through to text
    // 400, which is why the caller may pass 0 as the factor's text.
    if (test == 1 && withFactor) {
        std::snprintf(text, sizeof text, bldtl_text(factorText).c_str(), bldtl_value(factor, 11, 1).c_str());
        return text;
    }
    if (test == 2) {
        std::snprintf(text, sizeof text, bldtl_text(23143).c_str(), bldtl_value(level, 12, 2).c_str());
        return text;
    }
    return bldtl_text(400);
}

}  // namespace

// Writes the processing controls as they were set for the run, section by section in the fixed
// order of the report. Returns the length written, or -1 for a null argument or a full buffer.
int bldtl_write_controls(char* output, std::size_t capacity, const auto_control_t* controls)
{
    if (!output || !controls) {
        trace_error("BLDTL", __LINE__);
        return -1;
    }
    const auto_control_t& c = *controls;
    BlsumText t;
    blsum_text_begin(&t, output, capacity);
    // Here the resource text itself is the printf format. Variadic arguments are not converted to
    // suit it, so the casts in the calls below decide the type the format receives and must change
    // together with the resource.
    auto line = [&](int id, auto... args) { blsum_text_add(&t, bldtl_text(id).c_str(), args...); };
    // For texts without arguments. Passing them through "%s" keeps a percent sign in the text from
    // being read as a conversion.
    auto plain = [&](int id) { blsum_text_add(&t, "%s", bldtl_text(id).c_str()); };
    const std::string system = bldtl_text(bldtl_local_time() != 0 ? 405 : 404);
    bldtl_write_tabs(&t, "ControlTabs");
    plain(23111);
    plain(23112);
    line(23113, bldtl_time(c.StartTime).c_str());
    // The raw week and seconds follow the readable time, for instance "(1147 172799)". They are
    // GPS values even when the time before them is shown as local time.
    blsum_text_add(&t, "%s\t(%d %.0f)\n", system.c_str(), c.StartTime.week, c.StartTime.seconds);
    line(23114, bldtl_time(c.StopTime).c_str());
    blsum_text_add(&t, "%s\t(%d %.0f)\n", system.c_str(), c.StopTime.week, c.StopTime.seconds);
    line(23115, static_cast<int>(c.ElevationMask));
    line(23116, static_cast<int>(c.Iterations));
    line(23117, static_cast<int>(c.MaxFixableCycleSlip));
    line(23118, mapssf_ephemeris_name(c.Ephemeris));
    // Compared with zero here, so each other value counts as on. bldtl_on_off adds its value to
    // 417 and therefore needs exactly 0 or 1.
    line(23119, bldtl_text(c.ResidualOutput == 0 ? 417 : 418).c_str());
    line(23120, bldtl_on_off(c.AntPhaseCorrEnable).c_str());
    plain(23121);
    const std::pair<int, const ObsPair*> observables[] = {{23122, &c.L1Phase}, {23123, &c.L2FullPhase},
                                                          {23124, &c.L2HalfPhase}, {23125, &c.L1PCode},
                                                          {23126, &c.L2PCode}, {23127, &c.L1CCode},
                                                          {23128, &c.L2XCode}};
    for (const auto& [id, pair] : observables)
        if (pair->Available)
            blsum_text_add(&t, "%s\t%s\n", bldtl_text(id).c_str(), bldtl_on_off(pair->Enable).c_str());
    plain(23129);
    line(23130, mapssf_static_net_name(c.StaticNetwork));
    line(23131, static_cast<unsigned>(c.MinOccupationTime));
    plain(23132);
    plain(23133);
    // Counts the names written so far, so that a comma goes before each one but the first. With
    // bits 0x01 and 0x04 set the line reads text 445, a comma and text 433. With nothing set it
    // gets text 419.
    int kinds = 0;
    const std::pair<bool, int> kinematic[] = {{c.ForceKinematicProcessing != 0, 432},
                                              {(c.KinematicProcessing & 0x01) != 0, 445},
                                              {(c.KinematicProcessing & 0x02) != 0, 446},
                                              {(c.KinematicProcessing & 0x04) != 0, 433}};
    for (const auto& [applies, id] : kinematic)
        if (applies) blsum_text_add(&t, kinds++ ? ", %s" : "%s", bldtl_text(id).c_str());
    if (kinds == 0) blsum_text_add(&t, "%s", bldtl_text(419).c_str());
    blsum_text_add(&t, "\n");
    line(23134, static_cast<int>(c.MinRefObservationTime));
    line(23135, static_cast<int>(c.MinStaticInitTime));
    line(23136, static_cast<int>(c.PDOPCutoff));
    line(23137, bldtl_value(c.FixedBLRejectionRatio, 11, 1).c_str());
    line(23138, static_cast<int>(c.MinOTFProcessTime));
    line(23139, mapssf_ck_pos_output_name(c.CKPositionOutput));
    plain(23140);
    line(23144, bldtl_test(c.ObsEditTest, 23141, c.ObsEditMultiplier, c.ObsEditConfidenceLevel, true).c_str());
    line(23145, bldtl_test(c.RatioTest, 23142, c.RatioCutoff, c.RatioConfidenceLevel, true).c_str());
    // This test has no factor, so the factor's text and value are placeholders that bldtl_test
    // never reads.
    line(23146, bldtl_test(c.RefVarTest, 0, 0.0f, c.RefVarConfidenceLevel, false).c_str());
    plain(23147);
    line(23148, mapssf_tropo_model_name(c.TropoModel));
    line(23149, static_cast<unsigned>(c.EstimatedZDelayInterval));
    line(23150, bldtl_on_off(c.UseObservedMets).c_str());
    plain(23151);
    // Both names are copied before they are used together, so the second lookup cannot change the
    // first, whatever storage the function returns. The band and solution type below are handled
    // the same way.
    const std::string ambiguityIono = mapssf_iono_correction_name(c.AmbICorrection);
    const std::string finalIono = mapssf_iono_correction_name(c.FinalICorrection);
    line(23152, ambiguityIono.c_str(), finalIono.c_str());
    plain(23153);
    // The first pass writes the flags for the ambiguity solution and the second those for the
    // final one, in two columns of one line. The comma appears only when both bits are set.
    for (int pass = 0; pass < 2; ++pass) {
        const std::uint8_t flags = pass == 0 ? c.AmbICorrectionFlags : c.FinalICorrectionFlags;
        if (flags & 0x01) blsum_text_add(&t, "%s", bldtl_text(442).c_str());
        if (flags & 0x02) blsum_text_add(&t, (flags & 0x01) ? ", %s" : "%s", bldtl_text(431).c_str());
        blsum_text_add(&t, pass == 0 ? "\t" : "\n");
    }
    line(23154, static_cast<int>(c.AmbIThreshold), static_cast<int>(c.FinalIThreshold));
    plain(23155);
    const std::string band = mapssf_final_frequency_name(c.FinalSolnBand);
    const std::string type = mapssf_final_solution_name(c.FinalSolnType);
    line(23156, band.c_str(), type.c_str());
    plain(23157);
    blsum_text_add(&t, "%s:\t", bldtl_text(417).c_str());
    int written = 0;
    // Lists the satellites that were present but switched off. The array is indexed by satellite
    // number, so entry 0 is not looked at.
    for (int sv = 1; sv <= 32; ++sv) {
        if (!c.Satellites[sv].Present || c.Satellites[sv].Enable) continue;
        blsum_text_add(&t, "%.2d ", sv);
        // Breaks the line after every 16 numbers and indents the next one: a seventeenth satellite
        // starts the second line.
        if (++written % 16 == 0) blsum_text_add(&t, "\n\t");
    }
    blsum_text_add(&t, "\n");
    return t.full ? -1 : static_cast<int>(t.used);
}

namespace {

// The rotation of earth-centred differences into north, east and up at the latitude and longitude.
void bldtl_local_frame(double latitude, double longitude, double r[3][3])
{
    // Latitude and longitude are in radians. At 0, 0 the rows become north = z, east = y and up =
    // x, which is a quick check after any change of sign or order.
    const double sp = std::sin(latitude), cp = std::cos(latitude);
    const double sl = std::sin(longitude), cl = std::cos(longitude);
    const double rows[3][3] = {{-sp * cl, -sp * sl, cp}, {-sl, cl, 0.0}, {cp * cl, cp * sl, sp}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = rows[i][j];
}

void bldtl_rotate(const double r[3][3], const double* v, double* out)
{
    // The input is still read after the first output element is written, so v and out must be
    // different arrays.
    for (int i = 0; i < 3; ++i) out[i] = r[i][0] * v[0] + r[i][1] * v[1] + r[i][2] * v[2];
}

// R C R' of a 3 x 3 covariance, row by row.
void bldtl_rotate_covariance(const double r[3][3], const double* c, double* out)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Summed in a local variable and then stored. The input matrix is needed in full for
            // each element, so c and out must not be the same array.
            double s = 0.0;
            for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 3; ++l) s += r[i][k] * c[3 * k + l] * r[j][l];
            out[3 * i + j] = s;
        }
}

// Azimuth (0 .. 2 pi) and vertical angle of the components seen at the latitude and longitude.
void bldtl_direction(double latitude, double longitude, const double* components, double* azimuth, double* vertical)
{
    // The components are first turned into north, east and up at the given place. Both angles
    // follow from those three, in radians. A vector without a horizontal part gets azimuth 0.
    double r[3][3], neu[3];
    bldtl_local_frame(latitude, longitude, r);
    bldtl_rotate(r, components, neu);
    *azimuth = neu[0] == 0.0 && neu[1] == 0.0 ? 0.0 : std::atan2(neu[1], neu[0]);
    // atan2 gives -pi to pi. Due west comes out as -pi/2 and is moved to 3pi/2, about 4.712.
    if (*azimuth < 0.0) *azimuth += 6.2831853071796;
    const double horizontal = std::sqrt(neu[0] * neu[0] + neu[1] * neu[1]);
    *vertical = neu[2] == 0.0 && horizontal == 0.0 ? 0.0 : std::atan2(neu[2], horizontal);
}

std::string bldtl_number(double v, int kind, int precision) { return value_text(&v, kind, precision); }

// For numbers that need a fixed printf form before value_text treats them as text. The format may
// carry leading tabs, as "\t\t%.3f" does below. The result has to fit in 64 bytes or it is cut.
std::string bldtl_formatted(const char* format, double v)
{
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return value_text(text, VALUE_KIND_TEXT, -1);
}

// A missing path gives an empty name, so the labelled line is still written.
std::string bldtl_file_part(const char* path) { return path ? path_file_name(path) : ""; }

std::string bldtl_sqrt_text(double variance, int kind, int precision)
{
    // Small negative variances from rounding become 0 here instead of printing as a NaN.
    return bldtl_number(std::sqrt(variance > 0.0 ? variance : 0.0), kind, precision);
}

// The antenna lines of one end.
void bldtl_antenna(BlsumText* t, const AntennaSetup& a)
{
    // Starts as the entered height, which is already right for every method but 1. For method 1
    // the catalogue turns the measured height into the vertical one, using the antenna type and
    // setup code.
    double used = a.height;
    if (a.height_method == 1) TaldrunVerticalHeight(a.height, &used, a.antenna_type, a.setup_code);
    blsum_text_add(t, "%s", bldtl_text(23070).c_str());
    // A measured height without an antenna type cannot be reduced, so the line for the height used
    // is left out and only the measured one is shown. With a known type both appear.
    if (!(a.height_method == 1 && a.antenna_type == 0))
        blsum_text_add(t, bldtl_text(23071).c_str(), bldtl_number(used, 4, -1).c_str());
    if (a.height_method == 1) blsum_text_add(t, bldtl_text(23072).c_str(), bldtl_number(a.height, 4, -1).c_str());
    blsum_text_add(t, "\n");
}

// The three position lines of an end.
void bldtl_position(BlsumText* t, const double* llh, const double* xyz)
{
    // Geographic and earth-centred values share the lines in pairs: latitude with X, longitude
    // with Y, height with Z.
    blsum_text_add(t, bldtl_text(23075).c_str(), bldtl_number(llh[0], 0, 6).c_str(), bldtl_number(xyz[0], 9, 3).c_str());
    blsum_text_add(t, bldtl_text(23076).c_str(), bldtl_number(llh[1], 1, 6).c_str(), bldtl_number(xyz[1], 9, 3).c_str());
    blsum_text_add(t, bldtl_text(23077).c_str(), bldtl_number(llh[2], 4, 3).c_str(), bldtl_number(xyz[2], 9, 3).c_str());
}

// The start or end line: date and time with hundredths, the time system and the seconds of week.
void bldtl_instant(BlsumText* t, int id, const GpsTime& time)
{
    char text[40];
    const std::uint32_t flags = locale_date_order() | 0x10 | 0x20 | 0x80 | (bldtl_local_time() != 0 ? 0x1000 : 0);
    format_time_text(text, time.week, time.seconds, flags);
    const std::string when = value_text(text, VALUE_KIND_TEXT, -1);
    const std::string system = bldtl_text(bldtl_local_time() != 0 ? 405 : 404);
    // The seconds of week are printed as stored, also when the date and time before them are shown
    // as local time.
    blsum_text_add(t, bldtl_text(id).c_str(), when.c_str(), system.c_str(), bldtl_number(time.seconds, 6, -1).c_str());
}

std::uint16_t bldtl_stage_code(const DetailStageRow& row)
{
    // The kind goes in the low byte and the combination in the high byte: kind 3 with combination
    // 2 gives 0x0203. The kind must stay below 256 or it would run into the combination.
    return static_cast<std::uint16_t>(row.kind | (row.combination << 8));
}

}  // namespace

// Appends the whole detail report to a text that has already been begun. Project, file name and
// both observation paths may be null. The text, title, detail and controls may not. A non-zero
// point selects the shorter layout without a to-station name, its position and the vector section.
// Returns 0, or -1 when the text ran full.
int bldtl_write_detail(BlsumText* text, const char* project, const char* title, long a, long b, const char* fileName,
                       const char* fromObsPath, const char* toObsPath, long long stamp, const SolutionDetail* detail,
                       const auto_control_t* controls, int point)
{
    if (!text || !title || !detail || !controls) {
        trace_error("BLDTL", __LINE__);
        return -1;
    }
    BlsumText* t = text;
    const SolutionDetail& d = *detail;
    const auto_control_t& c = *controls;
    // Stands in when the solution has no vector, so that the code below can read a zeroed one
    // without testing for it each time.
    static const DetailVector kNoVector{};
    const DetailVector& v = d.vectors && d.vector_count > 0 ? d.vectors[0] : kNoVector;
    const bool isStatic = point == 0;
    // The size of the type chooses the wording, while a negative sign adds the remark 23044 in
    // brackets. Places that need the sign read d.solution_type itself.
    const int type = d.solution_type < 0 ? -d.solution_type : d.solution_type;
    auto line = [&](int id, auto... args) { blsum_text_add(t, bldtl_text(id).c_str(), args...); };

    bldtl_write_tabs(t, "DetailTabs1");
    if (project) line(23058, project);
    if (stamp > 0) {
        const std::time_t when = static_cast<std::time_t>(stamp);
        std::tm fields{};
        char date[96] = {}, clock[96] = {};
        // If the time cannot be converted the date stays empty, because the buffer was zeroed.
        if (localtime_r(&when, &fields)) format_long_date(&fields, date);
        format_local_time(when, clock);
        const std::string stampText = std::string(date) + "  " + clock;
        line(23059, stampText.c_str());
    }
    line(23061, title);
    // The line is left out unless a is positive. A negative b means there is no second number, and
    // text 23062, with a single argument, is used.
    if (a > 0) {
        if (b >= 0)
            line(23063, a, b);
        else
            line(23062, a);
    }
    if (fileName) {
        line(23064, bldtl_file_part(fileName).c_str());
        blsum_text_add(t, "\n");
    }
    blsum_text_add(t, "\n");

    // The name fields have a fixed size and may be full to the last byte without a terminator. The
    // copies are one byte longer and zeroed, so they always end.
    char fromName[sizeof v.from_name + 1] = {}, toName[sizeof v.to_name + 1] = {};
    std::memcpy(fromName, v.from_name, sizeof v.from_name);
    std::memcpy(toName, v.to_name, sizeof v.to_name);
    line(23066, fromName);
    line(23068, bldtl_file_part(fromObsPath).c_str());
    bldtl_antenna(t, v.from_antenna);
    // Rounds the code down to a multiple of ten to find its text: 47 would use text 40.
    line(23074, bldtl_text(d.solution_code / 10 * 10).c_str());
    bldtl_position(t, v.from_llh, v.from_xyz);
    if (isStatic) line(23067, toName);
    // With no to-station name above it, the second file gets a label of its own.
    line(isStatic ? 23068 : 23069, bldtl_file_part(toObsPath).c_str());
    if (type != 7) bldtl_antenna(t, v.to_antenna);
    blsum_text_add(t, "\n");

    double toLlh[3], toXyz[3];
    // The record holds the from-station and the differences. The far end is the sum of the two,
    // and toLlh is needed again for the backward direction and the height's variance.
    for (int k = 0; k < 3; ++k) {
        toLlh[k] = v.from_llh[k] + v.llh_difference[k];
        toXyz[k] = v.from_xyz[k] + v.components[k];
    }
    if (isStatic) bldtl_position(t, toLlh, toXyz);

    bldtl_instant(t, 23078, d.start);
    bldtl_instant(t, 23079, d.end);
    char duration[40];
    format_duration(gps_time_diff(&d.end, &d.start), duration, (locale_date_order() & 0xFFFF2000u) | 0x80);
    const std::string durationText = value_text(duration, VALUE_KIND_TEXT, -1);
    line(23080, bldtl_text(409).c_str(), durationText.c_str());
    // An interval of zero or less has no number to show and is described by text 401.
    if (d.epoch_interval > 0.0f)
        blsum_text_add(t, "%s\n\n", bldtl_number(d.epoch_interval, 6, -1).c_str());
    else
        blsum_text_add(t, "%s\n\n", bldtl_text(401).c_str());

    // How it was solved.
    blsum_text_add(t, "%s", bldtl_text(23081).c_str());
    // Keeps the row count inside the fixed stage array whatever the record says. The table at the
    // end of the report uses the same limit.
    const int rows = d.stage_count < 0 ? 0 : d.stage_count > SSFDTL_STAGES ? SSFDTL_STAGES : d.stage_count;
    if (type == 7) {
        blsum_text_add(t, "%s", bldtl_text(23012).c_str());
    } else if (type == 4) {
        for (int i = 0; i < rows; ++i) blsum_text_add(t, "%s ", std::string(stage_text(bldtl_stage_code(d.stages[i]))).c_str());
        blsum_text_add(t, "%s", bldtl_text(23010).c_str());
    } else if (type == 3) {
        blsum_text_add(t, "%s", bldtl_text(23028 + d.stages[0].combination).c_str());
    } else {
        blsum_text_add(t, "%s %s", bldtl_text(23028 + d.stages[0].combination).c_str(), bldtl_text(23005 + type).c_str());
    }
    blsum_text_add(t, " %s", bldtl_text(23035 + d.observable_model).c_str());
    if (d.solution_type < 0) blsum_text_add(t, "  (%s)", bldtl_text(23044).c_str());
    blsum_text_add(t, "\n");
    // Types 6 and 8 with a ratio are judged by whether the ambiguities were fixed, the rest by the
    // variance test. The signed type is compared, so -6 goes to the variance test.
    if (d.ratio > 0.0f && (d.solution_type == 6 || d.solution_type == 8))
        line(23082, bldtl_text(d.fixed ? 23085 : 23086).c_str());
    else
        line(23082, bldtl_text(d.variance_passed ? 23083 : 23084).c_str());
    blsum_text_add(t, "\n");

    // From here on a vector shorter than a metre is written as a small distance.
    const bool shortVector = v.length < 1.0;
    const int distanceKind = shortVector ? 7 : 3;
    const int distancePrecision = shortVector ? 6 : 3;
    if (isStatic) {
        const double sigma = bldtl_length_sigma(v.components, v.covariance);
        line(23093, bldtl_number(v.length, distanceKind, distancePrecision).c_str(), bldtl_number(sigma, 7, 6).c_str());
        blsum_text_add(t, "%s", bldtl_text(23094).c_str());
        double forward = 0.0, forwardVertical = 0.0, backward = 0.0, backwardVertical = 0.0;
        // The backward direction is taken from the far end with its own local frame. North differs
        // between the two stations, so it is not simply the forward azimuth turned by half a
        // circle.
        const double negated[3] = {-v.components[0], -v.components[1], -v.components[2]};
        bldtl_direction(v.from_llh[0], v.from_llh[1], v.components, &forward, &forwardVertical);
        bldtl_direction(toLlh[0], toLlh[1], negated, &backward, &backwardVertical);
        line(23095, bldtl_number(forward, 8, 6).c_str());
        blsum_text_add(t, "\t\t\033^%s\n", bldtl_number(backward, 8, 6).c_str());
        line(23096, bldtl_number(forwardVertical, 8, 6).c_str());
        blsum_text_add(t, "\t\t\033^%s\n\n", bldtl_number(backwardVertical, 8, 6).c_str());
        bldtl_write_tabs(t, "DetailTabs2");
        const std::string dx = bldtl_number(v.components[0], distanceKind, distancePrecision);
        const std::string dy = bldtl_number(v.components[1], distanceKind, distancePrecision);
        const std::string dz = bldtl_number(v.components[2], distanceKind, distancePrecision);
        line(23097, dx.c_str(), dy.c_str(), dz.c_str());
        // Elements 0, 4 and 8 are the diagonal of the row-by-row matrix, so these are the standard
        // errors of X, Y and Z.
        const std::string sx = bldtl_sqrt_text(v.covariance[0], 7, 6);
        const std::string sy = bldtl_sqrt_text(v.covariance[4], 7, 6);
        const std::string sz = bldtl_sqrt_text(v.covariance[8], 7, 6);
        line(23100, sx.c_str(), sy.c_str(), sz.c_str());
        // Components and covariance are turned with the same matrix, the frame at the
        // from-station, so that each standard error belongs to the north, east or up value above
        // it.
        double r[3][3], neu[3], local[9];
        bldtl_local_frame(v.from_llh[0], v.from_llh[1], r);
        bldtl_rotate(r, v.components, neu);
        bldtl_rotate_covariance(r, v.covariance, local);
        const std::string n = bldtl_number(neu[0], distanceKind, distancePrecision);
        const std::string e = bldtl_number(neu[1], distanceKind, distancePrecision);
        const std::string u = bldtl_number(neu[2], distanceKind, distancePrecision);
        line(23098, n.c_str(), e.c_str(), u.c_str());
        const std::string sn = bldtl_sqrt_text(local[0], 7, 6);
        const std::string se = bldtl_sqrt_text(local[4], 7, 6);
        const std::string su = bldtl_sqrt_text(local[8], 7, 6);
        blsum_text_add(t, "\t\t\t\033^%s\t\t\033^%s\t\t\033^%s\n\n", sn.c_str(), se.c_str(), su.c_str());
        // The height's variance: the covariance in the local frame of the to-station.
        double rt[3][3], atEnd[9];
        bldtl_local_frame(toLlh[0], toLlh[1], rt);
        bldtl_rotate_covariance(rt, v.covariance, atEnd);
        line(23099, bldtl_number(v.llh_difference[2], distanceKind, distancePrecision).c_str());
        // Element 8 is the up variance at the far end.
        blsum_text_add(t, "\t\t\t\t\t\t\t\033^%s\n\n", bldtl_sqrt_text(atEnd[8], 7, 6).c_str());
        const double* cv = v.covariance;
        // Only the lower triangle is written, as the matrix is symmetric: one value, then two,
        // then three.
        line(23101, bldtl_number(cv[0], 10, -1).c_str());
        const std::string c21 = bldtl_number(cv[3], 10, -1), c22 = bldtl_number(cv[4], 10, -1);
        blsum_text_add(t, "\t\t\t\033^%s\t\t\033^%s\n", c21.c_str(), c22.c_str());
        const std::string c31 = bldtl_number(cv[6], 10, -1), c32 = bldtl_number(cv[7], 10, -1),
                          c33 = bldtl_number(cv[8], 10, -1);
        blsum_text_add(t, "\t\t\t\033^%s\t\t\033^%s\t\t\033^%s\n\n", c31.c_str(), c32.c_str(), c33.c_str());
    } else {
        // The ratio and variance lines below are laid out with these stops too, so the sequence is
        // written even without a vector section.
        bldtl_write_tabs(t, "DetailTabs2");
    }

    if (d.ratio > 0.0f) {
        blsum_text_add(t, "%s", bldtl_text(23102).c_str());
        const std::string ratio = bldtl_number(d.ratio, 11, 1);
        // Text 23106 marks a value that failed a test in force. A passed ratio, or one with the
        // test switched off, is written plainly.
        if (c.RatioTest != 0 && d.fixed == 0)
            line(23106, ratio.c_str());
        else
            blsum_text_add(t, "\t\t%s", ratio.c_str());
        // The limit is shown when the test was used. Its confidence level follows for test 2
        // alone, as a percentage: 0.95 becomes 95.000.
        if (c.RatioTest != 0) {
            blsum_text_add(t, "\t\t%s", bldtl_number(c.RatioCutoff, 11, 1).c_str());
            if (c.RatioTest == 2)
                line(23107, bldtl_formatted("%.3f", static_cast<double>(c.RatioConfidenceLevel) * 100.0).c_str());
        }
        blsum_text_add(t, "\n");
    }
    if (d.variance_factor > 0.0f) {
        // The heading depends on whether a critical value exists, because just then is there a
        // limit to print beside the factor.
        blsum_text_add(t, "%s", bldtl_text(d.variance_critical > 0.0f ? 23104 : 23105).c_str());
        if (c.RefVarTest != 0 && d.variance_passed == 0)
            line(23106, bldtl_formatted("%.3f", d.variance_factor).c_str());
        else
            blsum_text_add(t, "%s", bldtl_formatted("\t\t%.3f", d.variance_factor).c_str());
        if (c.RefVarTest != 0 && d.variance_critical > 0.0f) {
            blsum_text_add(t, "%s", bldtl_formatted("\t\t%.3f", d.variance_critical).c_str());
            line(23107, bldtl_number(static_cast<double>(c.RefVarConfidenceLevel) * 100.0, 11, 1).c_str());
        }
        blsum_text_add(t, "\n");
    }
    // The blank line closes whichever of the two parts was written, and is left out when there was
    // neither.
    if (d.ratio > 0.0f || d.variance_factor > 0.0f) blsum_text_add(t, "\n");

    bldtl_write_tabs(t, "DetailTabs3");
    const int decimals = shortVector ? 6 : 3;
    for (int i = 0; i < rows; ++i) {
        const DetailStageRow& row = d.stages[i];
        // A stage that used no observations has no meaningful rms and gets no line.
        if (row.used == 0) continue;
        char counts[48], rms[64];
        std::snprintf(counts, sizeof counts, "%lu/%lu", static_cast<unsigned long>(row.used),
                      static_cast<unsigned long>(row.total));
        const std::string name = stage_text_by_frequency(bldtl_stage_code(row));
        // The format for the first stage takes its name and counts as arguments. Later stages
        // write the tabs themselves to land in the same columns.
        if (i == 0)
            line(23108, name.c_str(), counts);
        else
            blsum_text_add(t, "\t%s\t\033^%s\t\033^", name.c_str(), counts);
        // The line break is part of the formatted number, so this write also ends the row.
        std::snprintf(rms, sizeof rms, "%.*f\n", decimals, static_cast<double>(row.rms));
        blsum_text_add(t, "%s", value_text(rms, VALUE_KIND_TEXT, -1));
    }
    // The length is not returned, because the text may have held something before this report and
    // more can still be appended.
    return t->full ? -1 : 0;
}

// The same report into a plain buffer, for callers without a text of their own. It returns the
// length written instead of 0, and -1 for a null buffer or any failure of the function it calls.
int bldtl_write_detail(char* output, std::size_t capacity, const char* project, const char* title, long a, long b,
                       const char* fileName, const char* fromObsPath, const char* toObsPath, long long stamp,
                       const SolutionDetail* detail, const auto_control_t* controls, int point)
{
    if (!output) {
        trace_error("BLDTL", __LINE__);
        return -1;
    }
    BlsumText t;
    blsum_text_begin(&t, output, capacity);
    if (bldtl_write_detail(&t, project, title, a, b, fileName, fromObsPath, toObsPath, stamp, detail, controls,
                           point) != 0)
        return -1;
    return static_cast<int>(t.used);
}
