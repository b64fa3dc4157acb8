#pragma once
// What the projection kinds share: the 50-byte head of their parameter blocks, and the kinds'
// own entry points.
#include "geodesy/engine/geo_engine.h"
#include "geodesy/engine/geo_support.h"

// Reads parameters 0 to 4 from the head and moves past its 50 bytes.
bool geo_projection_read_head(geo_block* block, double params[5]);
// Writes parameters 0 to 4 and ten zero bytes (no fixed earth radius).
void geo_projection_write_head(std::uint8_t* dest, const double params[5]);
// True when the origin latitude lies within -pi/2..pi/2, the central meridian and the false
// origin are finite and the scale factor is positive: what every kind that uses them needs.
bool geo_projection_head_valid(const double params[5]);
// Longitude into -pi..pi (one step), then false when the latitude lies outside -pi/2..pi/2.
bool geo_projection_normalise(geo_position* out);

// Transverse Mercator (kind 14): -1905 for a point beyond where its series hold (65 degrees of arc
// from the central meridian on an ellipsoid), -1906 for parameters it cannot project with.
void geo_tm_table(projection_functions* table);
void geo_tm_reset();
// Opens a transverse Mercator instance on the given parameters 0 to 4 and ellipsoid (a, b) rather
// than on a slot and a block (the kinds that project on a record of their own): instance or -1901.
std::int16_t geo_tm_open_record(const double params[5], double a, double b);

// The length of the meridian between two latitudes on an ellipsoid (a, b); angles in degrees.
// `order` is the number of series terms in e'^2 after the first.
double geo_meridian_distance(double a, double b, double lat1, double lat2, int order);
