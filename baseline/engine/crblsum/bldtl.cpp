#include "baseline/engine/crblsum/bldtl.h"

#include "baseline/engine/crauto/blpcntl.h"
#include "baseline/engine/crblsum/blsum.h"
#include "baseline/engine/crblsum/mapssf.h"
#include "baseline/engine/interface/report.h"
#include "baseline/engine/crblsum/ssfdtl.h"
#include "baseline/engine/util/enginelog.h"
#include "baseline/engine/util/userutil.h"
#include "baseline/engine/util/vsstring.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

int& bldtl_mode()
{
    static int mode = BLDTL_TIME_GPS;
    return mode;
}

}  // namespace

void bldtl_set_local_time(int mode) { bldtl_mode() = mode; }
int bldtl_local_time() { return bldtl_mode(); }

int bldtl_read_tabs(const char* key, float* stops, int capacity)
{
    if (!key || !stops || capacity > BLDTL_MAX_TABS) {
        trace_error("BLDTL", __LINE__);
        return -1;
    }
    std::int32_t values[BLDTL_MAX_TABS];
    const std::int32_t n = load_int_array(res_string_instance(), key, values, capacity < 0 ? 0 : capacity);
    const int copied = n < 0 ? capacity : n;
    for (int i = 0; i < copied && i < capacity; ++i) stops[i] = static_cast<float>(values[i] / 1000.0);
    return n;
}

int bldtl_write_tabs(BlsumText* text, const char* key)
{
    float stops[BLDTL_MAX_TABS];
    const int n = bldtl_read_tabs(key, stops, BLDTL_MAX_TABS);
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
    const auto* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    for (; *p; --n) {
        int len = 1;
        if ((*p & 0xE0) == 0xC0) len = 2;
        else if ((*p & 0xF0) == 0xE0) len = 3;
        else if ((*p & 0xF8) == 0xF0) len = 4;
        std::string c;
        for (int k = 0; k < len && p[k]; ++k) c += static_cast<char>(p[k]);
        if (n == 0) return c;
        p += c.size();
    }
    return " ";
}

}  // namespace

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
    const std::string error = fixed ? "" : res_string(23110);
    const std::string heading = res_string(23109);
    blsum_text_add(&t, heading.c_str(), title.c_str(), error.c_str());  // a text of two strings
    const std::string sign = bldtl_character(res_string(23179), 6);
    int previous = 0;
    for (int i = 0; i < count && !t.full; ++i) {
        const DetailAmbiguity& a = table[i];
        if (a.combination != previous) {
            const std::string group = res_string(static_cast<std::uint16_t>(23028 + a.combination));
            blsum_text_add(&t, "\n%s", group.c_str());
        }
        previous = a.combination;
        if (fixed)
            blsum_text_add(&t, "\t%.2d\t\033^%12.0f\n", a.satellite, a.value);
        else
            blsum_text_add(&t, "\t%.2d\t\033^%12.3f\t\033^%s%6.3f\n", a.satellite, a.value, sign.c_str(),
                           std::sqrt(a.variance > 0.0 ? a.variance : 0.0));
    }
    return t.full ? -1 : static_cast<int>(t.used);
}

double bldtl_length_sigma(const double* components, const double* covariance)
{
    if (!components || !covariance) {
        trace_error("BLDTL", __LINE__);
        return -1.0;
    }
    const double length = std::sqrt(components[0] * components[0] + components[1] * components[1] +
                                    components[2] * components[2]);
    if (length == 0.0) return 0.0;
    const double u[3] = {components[0] / length, components[1] / length, components[2] / length};
    double q = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) q += u[i] * covariance[3 * i + j] * u[j];
    return q > 0.0 ? std::sqrt(q) : 0.0;
}

namespace {

std::string bldtl_text(int id) { return res_string(static_cast<std::uint16_t>(id)); }

// Text 417 for 0, text 418 for 1 (the on/off pair).
std::string bldtl_on_off(int value) { return bldtl_text(417 + value); }

std::string bldtl_time(const GpsTime& t)
{
    char text[40];
    format_time_text(text, t.week, t.seconds, locale_date_order() | 0x30 | (bldtl_local_time() != 0 ? 0x1000 : 0));
    return text;
}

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

int bldtl_write_controls(char* output, std::size_t capacity, const auto_control_t* controls)
{
    if (!output || !controls) {
        trace_error("BLDTL", __LINE__);
        return -1;
    }
    const auto_control_t& c = *controls;
    BlsumText t;
    blsum_text_begin(&t, output, capacity);
    auto line = [&](int id, auto... args) { blsum_text_add(&t, bldtl_text(id).c_str(), args...); };
    auto plain = [&](int id) { blsum_text_add(&t, "%s", bldtl_text(id).c_str()); };
    const std::string system = bldtl_text(bldtl_local_time() != 0 ? 405 : 404);
    bldtl_write_tabs(&t, "ControlTabs");
    plain(23111);
    plain(23112);
    line(23113, bldtl_time(c.StartTime).c_str());
    blsum_text_add(&t, "%s\t(%d %.0f)\n", system.c_str(), c.StartTime.week, c.StartTime.seconds);
    line(23114, bldtl_time(c.StopTime).c_str());
    blsum_text_add(&t, "%s\t(%d %.0f)\n", system.c_str(), c.StopTime.week, c.StopTime.seconds);
    line(23115, static_cast<int>(c.ElevationMask));
    line(23116, static_cast<int>(c.Iterations));
    line(23117, static_cast<int>(c.MaxFixableCycleSlip));
    line(23118, mapssf_ephemeris_name(c.Ephemeris));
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
    line(23146, bldtl_test(c.RefVarTest, 0, 0.0f, c.RefVarConfidenceLevel, false).c_str());
    plain(23147);
    line(23148, mapssf_tropo_model_name(c.TropoModel));
    line(23149, static_cast<unsigned>(c.EstimatedZDelayInterval));
    line(23150, bldtl_on_off(c.UseObservedMets).c_str());
    plain(23151);
    const std::string ambiguityIono = mapssf_iono_correction_name(c.AmbICorrection);
    const std::string finalIono = mapssf_iono_correction_name(c.FinalICorrection);
    line(23152, ambiguityIono.c_str(), finalIono.c_str());
    plain(23153);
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
    for (int sv = 1; sv <= 32; ++sv) {
        if (!c.Satellites[sv].Present || c.Satellites[sv].Enable) continue;
        blsum_text_add(&t, "%.2d ", sv);
        if (++written % 16 == 0) blsum_text_add(&t, "\n\t");
    }
    blsum_text_add(&t, "\n");
    return t.full ? -1 : static_cast<int>(t.used);
}
