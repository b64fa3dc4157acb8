#pragma once
// The user vector table (module "usrfbl"): vectors between occupations that the host hands over
// with the session, used to initialise kinematic vectors.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

struct DArray;

struct UserVector {
    std::uint32_t firstSegment;   // the lower of the two segment ids
    std::uint32_t secondSegment;
    GpsTime start;
    GpsTime end;
    double vector[3];             // from the first occupation's station to the second's
};

// Stores one vector; a pair given with y below x is stored the other way round, the vector
// negated. 0 or -1.
int usrfbl_add(std::uint32_t x, std::uint32_t y, const GpsTime* start, const GpsTime* end, const double* vector);
// Stores the vector for every pair of the two stations' occupations that overlap, over the
// overlap. 0 or -1.
int usrfbl_add_stations(const char* a, const char* b, const double* vector);
// Stores the vector between the occupations of the two files (by name) that contain the time,
// with a span of zero length at it. 0 or -1 (a file or occupation not found).
int usrfbl_add_files(const char* a, const char* b, const GpsTime* time, const double* vector);
// Appends copies of the pair's vectors to out, oriented from x to y. 0, also without any; -1 for
// a null array.
int usrfbl_get(std::uint32_t x, std::uint32_t y, DArray* out);
// The vector from x to y of the pair's longest span: the first stored wins, a later one only
// when strictly longer. 1 and the vector when the pair has one, 0 when not, -1 on failure.
int usrfbl_best(std::uint32_t x, std::uint32_t y, double* vector);
int usrfbl_free();

// Fills the engine's entries for the session application's user vectors.
void usrfbl_install_seams();
