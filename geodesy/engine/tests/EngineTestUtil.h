/*
 * Builds the byte blocks, positions, slots and grid files that the engine tests feed to the
 * engine. Bytes appends fields one after another, and projectionHead uses it to lay out the block
 * that openTmSlot hands over once its slot is open. Angles enter the position and slot helpers in
 * degrees and are turned into radians there, while projectionHead expects radians. gridHeader
 * derives a header whose counts gridFileBytes then uses to place each value. The engine's state is
 * global, so resetEngine has to run before a test opens slots.
 */
#pragma once
// Helpers of the engine tests: parameter blocks, clean engine state, degrees.
#include "geodesy/engine/geo_engine.h"
#include "geodesy/engine/geo_support.h"
#include "geodesy/gridfile/GridFile.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace enginetest {

constexpr double kDeg = M_PI / 180.0;
constexpr double kWgsA = 6378137.0;
constexpr double kWgsF = 1 / 298.257223563;
constexpr double kWgsB = kWgsA * (1 - kWgsF);

// Little-endian block builder.
struct Bytes {
    std::vector<std::uint8_t> b;
    Bytes& d(double v)
    {
        // The bytes are copied as the host holds them, so the block is little-endian on a
        // little-endian host. Returning the object lets fields be chained in their block order.
        std::uint8_t t[8];
        std::memcpy(t, &v, 8);
        b.insert(b.end(), t, t + 8);
        return *this;
    }
    Bytes& i16(std::int16_t v)
    {
        std::uint8_t t[2];
        std::memcpy(t, &v, 2);
        b.insert(b.end(), t, t + 2);
        return *this;
    }
    Bytes& u8(std::uint8_t v)
    {
        b.push_back(v);
        return *this;
    }
    Bytes& text(const std::string& s)
    {
        b.insert(b.end(), s.begin(), s.end());
        // The terminating zero is part of the field, so the next field starts right after it.
        b.push_back(0);
        return *this;
    }
    Bytes& raw(const std::vector<std::uint8_t>& r)
    {
        b.insert(b.end(), r.begin(), r.end());
        return *this;
    }
    Bytes& zeros(std::size_t n)
    {
        b.insert(b.end(), n, 0);
        return *this;
    }
    const std::uint8_t* data() const { return b.data(); }
    std::size_t size() const { return b.size(); }
};

// Projection head: origin latitude, central meridian (radians), false northing, false easting, k0.
inline Bytes projectionHead(double lat0, double lon0, double fn, double fe, double k0)
{
    Bytes p;
    // Five doubles take 40 bytes and the ten zeros bring the head to 50.
    p.d(lat0).d(lon0).d(fn).d(fe).d(k0).zeros(10);
    return p;
}

// A clean engine for every test.
inline void resetEngine()
{
    geo_shutdown();
    geo_init();
}

inline geo_position geo(double latDeg, double lonDeg, double h = 0, bool hValid = true)
{
    // Neither orthometric field is assigned here; a test that needs them sets both the height and
    // its flag.
    geo_position p;
    p.latitude = latDeg * kDeg;
    p.longitude = lonDeg * kDeg;
    p.height = h;
    p.height_valid = hValid ? 1 : 0;
    return p;
}

// Opens an empty WGS-84 slot with a transverse Mercator projection.
inline std::int16_t openTmSlot(double lat0Deg, double lon0Deg, double k0, double a = kWgsA, double b = kWgsB,
                               double fn = 0, double fe = 0)
{
    std::int16_t slot = geo_open_system(1, a, b);
    // A negative number from either engine call is passed on as the error, so callers can test the
    // single result.
    if (slot < 0)
        return slot;
    Bytes head = projectionHead(lat0Deg * kDeg, lon0Deg * kDeg, fn, fe, k0);
    std::int16_t r = geo_set_projection_kind(slot, 14, head.data(), head.size());
    return r < 0 ? r : slot;
}

// Grid file bytes of a small grid (rows from the south, columns from the west, float values).
inline std::vector<std::uint8_t> gridFileBytes(const gridfile::GridFileHeader& h, const std::vector<double>& values)
{
    std::vector<std::uint8_t> out(gridfile::kHeaderSize);
    gridfile::encodeHeader(h, out.data());
    const int size = gridfile::valueSizeOf(h.valueType);
    const std::size_t at = out.size();
    out.resize(at + values.size() * size);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t row = i / h.columnCount, col = i % h.columnCount;
        // Input rows run from the south. With bit 0 of recordOrder clear the file runs from the
        // north, so in a grid of three rows, input row 0 lands in file row 2.
        const std::size_t fileRow = (h.recordOrder & 1) ? row : h.rowCount - 1 - row;
        gridfile::encodeValue(values[i], h.valueType, out.data() + at + (fileRow * h.columnCount + col) * size);
    }
    return out;
}

inline gridfile::GridFileHeader gridHeader(double south, double north, double west, double east, double dlat,
                                          double dlon, std::uint8_t method = gridfile::kMethodBilinear,
                                          std::int16_t window = 2)
{
    gridfile::GridFileHeader h;
    h.minLat = south;
    h.maxLat = north;
    h.minLon = west;
    h.maxLon = east;
    h.latInterval = dlat;
    h.lonInterval = dlon;
    // Counting nodes from the extent and interval keeps the header consistent with itself; the
    // caller must supply rowCount times columnCount values.
    h.rowCount = gridfile::nodeCount(south, north, dlat);
    h.columnCount = gridfile::nodeCount(west, east, dlon);
    h.interpolationMethod = method;
    h.interpolationPoints = window;
    h.valueType = gridfile::kTypeFloat;
    h.recordOrder = 1;
    h.valueOrder = 1;
    return h;
}

} // namespace enginetest
