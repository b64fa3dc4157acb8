/*
 * Turns numeric codes, solution stages and angles into display text for reports. Codes are looked
 * up in small constant tables that pair them with text resource numbers, with text 400 as the
 * fallback. Stage texts are joined from one or two resources and copied into a static buffer.
 * Angles are wrapped, split into degrees, minutes and seconds, stripped of their sign, rounded
 * with carry and then formatted, in that order, because the carry works on positive parts. The one
 * piece of lasting state besides the stage buffers is the switch for the file name line.
 */
#include "baseline-engine/crblsum/mapssf.h"

#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/util/vsstring.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace mapssf_impl {

struct Name {
    int code;
    std::uint16_t text;
};

// Searches by code instead of indexing, since several tables start above 0 or have gaps. Only the
// low byte counts: 0x0102 is looked up as 2, and -1 becomes 255, which no table holds, so it gives
// text 400.
template <size_t N>
const char* nameOf(const Name (&table)[N], int code)
{
    const int low = code & 0xFF;
    for (const Name& n : table)
        if (n.code == low) return res_string(n.text);
    return res_string(400);
}

constexpr Name kStaticNet[] = {{0, 26004}, {1, 26005}, {2, 26006}, {3, 26007}, {4, 26008}};
constexpr Name kEphemeris[] = {{0, 26001}, {1, 26002}, {2, 26003}};
constexpr Name kCkOutput[] = {{0, 419}, {1, 418}, {2, 26009}, {3, 26010}};
// Codes 5 and 6 have no row and therefore give text 400.
constexpr Name kTropo[] = {{0, 419}, {1, 26011}, {2, 26012}, {3, 26014}, {4, 26013}, {7, 26015}};
constexpr Name kIono[] = {{0, 419}, {1, 26017}, {2, 26018}};
constexpr Name kFinalSolution[] = {{2, 26019}, {5, 26020}, {8, 26021}};
constexpr Name kFinalFrequency[] = {{1, 26022}, {2, 26023}, {4, 26024}, {5, 26025}};
constexpr Name kPhaseModel[] = {{1, 26026}, {2, 26027}, {3, 26028}};

constexpr int kStageBuffer = 520;

// Cuts the text to 519 bytes so that the terminator always fits the stage buffer.
void setText(char* buffer, const std::string& text)
{
    const size_t n = std::min(text.size(), static_cast<size_t>(kStageBuffer - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// The UTF-8 character at character position n of the text (empty past its end).
std::string characterAt(const char* text, int n)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    for (int k = 0; *p; ++k) {
        // The lead byte tells the length of the character; a byte that matches no lead pattern
        // counts as a character of one byte, so the walk always advances.
        int length = 1;
        if ((*p & 0xE0) == 0xC0)
            length = 2;
        else if ((*p & 0xF0) == 0xE0)
            length = 3;
        else if ((*p & 0xF8) == 0xF0)
            length = 4;
        // Counts the bytes really present, so a sequence cut short by the terminator is not read
        // past the end.
        int have = 0;
        while (have < length && p[have]) ++have;
        if (k == n) return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(have));
        p += have;
    }
    return std::string();
}

struct FileLine {
    int on = 1;
};

// The function-local static starts with the line switched on and is shared by the setter and the
// getter below.
FileLine& fileLine()
{
    static FileLine f;
    return f;
}

} // namespace mapssf_impl


const char* mapssf_static_net_name(int code) { return mapssf_impl::nameOf(mapssf_impl::kStaticNet, code); }
const char* mapssf_ephemeris_name(int code) { return mapssf_impl::nameOf(mapssf_impl::kEphemeris, code); }
const char* mapssf_ck_pos_output_name(int code) { return mapssf_impl::nameOf(mapssf_impl::kCkOutput, code); }
const char* mapssf_tropo_model_name(int code) { return mapssf_impl::nameOf(mapssf_impl::kTropo, code); }
const char* mapssf_iono_correction_name(int code) { return mapssf_impl::nameOf(mapssf_impl::kIono, code); }
const char* mapssf_final_solution_name(int code) { return mapssf_impl::nameOf(mapssf_impl::kFinalSolution, code); }
const char* mapssf_final_frequency_name(int code) { return mapssf_impl::nameOf(mapssf_impl::kFinalFrequency, code); }
const char* mapssf_phase_model_name(int code) { return mapssf_impl::nameOf(mapssf_impl::kPhaseModel, code); }

// The low byte selects the observable text and the high byte the frequency text, joined without a
// blank. Kind 1 has its own texts: 0x0201 gives 23017 alone. For 0x0304 the kind is 4 and the
// frequency 3, so the result is 23018 followed by 23021.
const char* stage_text(std::uint16_t stage)
{
    static char buffer[mapssf_impl::kStageBuffer];
    const int o = stage & 0xFF, f = stage >> 8;
    std::string text;
    if (o == 1) {
        if (f == 1)
            text = std::string(res_string(23015)) + res_string(23019);
        else if (f == 2)
            text = res_string(23017);
        else
            text = res_string(23014);
    } else {
        const std::uint16_t ot = o == 2 ? 23016 : o == 4 ? 23018 : 23014;
        const std::uint16_t ft = f >= 1 && f <= 6 ? static_cast<std::uint16_t>(23018 + f) : 23014;
        text = std::string(res_string(ot)) + res_string(ft);
    }
    mapssf_impl::setText(buffer, text);
    return buffer;
}

// Puts the frequency first and a blank between the parts: 0x0304 gives 23031, a blank and 23028.
// It has a buffer of its own, so a result of stage_text stays valid across this call.
const char* stage_text_by_frequency(std::uint16_t stage)
{
    static char buffer[mapssf_impl::kStageBuffer];
    const int o = stage & 0xFF, f = stage >> 8;
    std::string text;
    if (o == 1) {
        if (f == 1)
            text = std::string(res_string(23029)) + " " + res_string(23025);
        else if (f == 2)
            text = res_string(23027);
        else
            text = std::string(res_string(23014)) + " " + res_string(23025);
    } else {
        const std::uint16_t ft = f >= 1 && f <= 6 ? static_cast<std::uint16_t>(23028 + f) : 23014;
        const std::uint16_t ot = o == 2 ? 23026 : o == 4 ? 23028 : 23014;
        text = std::string(res_string(ft)) + " " + res_string(ot);
    }
    mapssf_impl::setText(buffer, text);
    return buffer;
}

// Looks at a smaller component only when the larger ones are zero, since an angle under one degree
// cannot carry its sign in the degrees: 0, -5, 30.0 becomes 0, 5, 30.0 with '-'. A null triple
// gives a blank, and a null sign is allowed.
void dms_sign(DmsTriple* triple, char* sign)
{
    char s = ' ';
    if (triple) {
        if (triple->degrees != 0) {
            if (triple->degrees < 0) {
                triple->degrees = static_cast<std::int16_t>(-triple->degrees);
                s = '-';
            }
        } else if (triple->minutes != 0) {
            if (triple->minutes < 0) {
                triple->minutes = static_cast<std::int16_t>(-triple->minutes);
                s = '-';
            }
        } else if (triple->seconds < 0.0) {
            triple->seconds = -triple->seconds;
            s = '-';
        }
    }
    if (sign) *sign = s;
}

void dms_round(DmsTriple* triple, int decimals)
{
    if (!triple) return;
    char text[64];
    // Rounding goes through the printed form so that the carry is decided on the digits the reader
    // will see. With two decimals, 12 59 59.996 prints as 60.00, which carries to 12 60 0 and then
    // to 13 0 0. Without this the text could show 60 seconds. Negative parts would not carry, so
    // callers remove the sign first.
    std::snprintf(text, sizeof text, "%.*f", decimals < 0 ? 0 : decimals, triple->seconds);
    triple->seconds = std::strtod(text, nullptr);
    if (triple->seconds >= 60.0) {
        triple->seconds -= 60.0;
        triple->minutes = static_cast<std::int16_t>(triple->minutes + 1);
    }
    if (triple->minutes >= 60) {
        triple->minutes = static_cast<std::int16_t>(triple->minutes - 60);
        triple->degrees = static_cast<std::int16_t>(triple->degrees + 1);
    }
}

char* angle_text(double angle, char* buffer, int signedFlag, int kind, int decimals, int symbols)
{
    if (!buffer) return nullptr;
    constexpr double kTwoPi = 6.283185307179586;
    // fmod keeps the sign of the angle, so the remainder lies within one turn on either side of
    // zero.
    double a = std::fmod(angle, 6.2831853071796);
    if (!signedFlag && a < 0.0) {
        a += kTwoPi;
    } else if (kind == ANGLE_LONGITUDE) {
        // Brings a longitude into the half turn on either side of zero: 350 degrees (6.1087)
        // becomes -0.1745 and is printed as 10 degrees with the letter of text 441.
        if (a > 3.1415926535898)
            a -= kTwoPi;
        else if (a <= -3.1415926535898)
            a += kTwoPi;
    }
    if (decimals < 0) decimals = 0;
    // At most 12 decimals make the seconds 15 characters wide, well inside their buffer.
    if (decimals > 12) decimals = 12;
    DmsTriple t{};
    radians_to_dms(a, &t.degrees, &t.minutes, &t.seconds);
    // Two digits, the point and the decimals; without decimals there is no point to make room for.
    const int width = decimals > 0 ? decimals + 3 : 2;
    std::string deg, min, sec;
    if (symbols) {
        const char* marks = res_string(23179);
        // The marks are copied out as strings, so they do not depend on the resource text buffer
        // during later lookups.
        deg = mapssf_impl::characterAt(marks, 0);
        min = mapssf_impl::characterAt(marks, 2);
        sec = mapssf_impl::characterAt(marks, 4);
    }
    char seconds[40];
    char text[160];
    if (kind != ANGLE_LATITUDE && kind != ANGLE_LONGITUDE) {
        char sign = ' ';
        dms_sign(&t, &sign);
        dms_round(&t, decimals);
        std::snprintf(seconds, sizeof seconds, "%0*.*f", width, decimals, t.seconds);
        if (symbols)
            std::snprintf(text, sizeof text, "%c%d%s %.2d%s %s%s", sign, t.degrees, deg.c_str(), t.minutes, min.c_str(),
                          seconds, sec.c_str());
        else
            std::snprintf(text, sizeof text, "%c%d %.2d %s", sign, t.degrees, t.minutes, seconds);
    } else {
        // The letter is taken from the wrapped angle, before the components lose their sign below.
        const std::uint16_t letterText =
            kind == ANGLE_LATITUDE ? (a >= 0.0 ? 438 : 439) : (a >= 0.0 ? 440 : 441);
        const std::string letter = mapssf_impl::characterAt(res_string(letterText), 0);
        t.degrees = static_cast<std::int16_t>(std::abs(t.degrees));
        t.minutes = static_cast<std::int16_t>(std::abs(t.minutes));
        t.seconds = std::fabs(t.seconds);
        dms_round(&t, decimals);
        std::snprintf(seconds, sizeof seconds, "%0*.*f", width, decimals, t.seconds);
        if (symbols)
            std::snprintf(text, sizeof text, "%d%s %.2d%s %s%s %s", t.degrees, deg.c_str(), t.minutes, min.c_str(),
                          seconds, sec.c_str(), letter.c_str());
        else
            std::snprintf(text, sizeof text, "%d %.2d %s %s", t.degrees, t.minutes, seconds, letter.c_str());
    }
    // The result is cut to 63 bytes and always terminated, which is why the caller's buffer needs
    // 64.
    std::strncpy(buffer, text, 63);
    buffer[63] = '\0';
    return buffer;
}

void detail_set_file_line(int on) { mapssf_impl::fileLine().on = on ? 1 : 0; }
int detail_file_line() { return mapssf_impl::fileLine().on; }
