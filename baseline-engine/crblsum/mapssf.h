#pragma once
// Display texts of control values, solution stages and angles.
//
// The value texts name a code of an enumerated field of the control block (its low 8 bits);
// a code without a name gives text 400. They answer the resource library's text buffer (valid for
// the next seven lookups of the thread). The stage texts are built in a static buffer of each
// routine, overwritten by its next call. Not reentrant.
#include <cstdint>

const char* mapssf_static_net_name(int code);
const char* mapssf_ephemeris_name(int code);
const char* mapssf_ck_pos_output_name(int code);
const char* mapssf_tropo_model_name(int code);
const char* mapssf_iono_correction_name(int code);
const char* mapssf_final_solution_name(int code);
const char* mapssf_final_frequency_name(int code);
const char* mapssf_phase_model_name(int code);

// A solution stage from its code: low byte the observable kind, high byte the frequency.
const char* stage_text(std::uint16_t stage);
const char* stage_text_by_frequency(std::uint16_t stage);

// Degrees, minutes and seconds; the sign lies on the first non-zero component.
struct DmsTriple {
    std::int16_t degrees;
    std::int16_t minutes;
    double seconds;
};
// Makes the first non-zero component positive; the sign character '-' when it was negative,
// else a blank.
void dms_sign(DmsTriple* triple, char* sign);
// Rounds the seconds to the decimals as printed; 60 seconds or more carry into the minutes, 60
// minutes or more into the degrees.
void dms_round(DmsTriple* triple, int decimals);

inline constexpr int ANGLE_LATITUDE = 1;
inline constexpr int ANGLE_LONGITUDE = 2;
// The angle (radians) as degrees, minutes and seconds with the decimals: a latitude or longitude
// with its hemisphere letter (texts 438 to 441), any other kind as a plain angle with its sign
// (unsigned angles are taken to 0..360 degrees). With symbols the degree, minute and second signs
// are characters 0, 2 and 4 of text 23179 (UTF-8 characters, not bytes). The buffer needs 64
// bytes; answered.
char* angle_text(double angle, char* buffer, int signedFlag, int kind, int decimals, int symbols);

// Whether the baseline detail report writes its result file name line (on at load).
void detail_set_file_line(int on);
int detail_file_line();
