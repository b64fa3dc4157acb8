#pragma once
// Builders of small foreign grid files for the converter tests, and the oracle tools they compare with.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace convert_fixtures {

inline void putBytes(std::string& out, const void* p, std::size_t n, bool bigEndian = false)
{
    std::string b(static_cast<const char*>(p), n);
    if (bigEndian)
        b.assign(b.rbegin(), b.rend());
    out += b;
}
template <class T>
void put(std::string& out, T v, bool bigEndian = false)
{
    putBytes(out, &v, sizeof v, bigEndian);
}

// An NTv2 file: the overview records, then the sub-grids, then the end record.
struct Ntv2SubGrid {
    std::string name;  // 8 characters, padded
    double sLat, nLat, eLong, wLong, latInc, longInc;  // seconds of arc, longitudes positive west
    std::vector<float> latShift, lonShift;              // rows south to north, each row east to west
    std::int32_t gsCount = -1;                          // -1: the node count
};

inline void ntv2Record(std::string& out, const char* label, const void* value)
{
    char l[8];
    std::memset(l, ' ', 8);
    std::memcpy(l, label, std::min<std::size_t>(8, std::strlen(label)));
    out.append(l, 8);
    out.append(static_cast<const char*>(value), 8);
}

inline std::string ntv2File(const std::vector<Ntv2SubGrid>& grids)
{
    std::string out;
    auto num = [&](const char* label, std::int32_t v) {
        char b[8] = {};
        std::memcpy(b, &v, 4);
        ntv2Record(out, label, b);
    };
    auto dbl = [&](const char* label, double v) { ntv2Record(out, label, &v); };
    auto txt = [&](const char* label, const std::string& v) {
        char b[8];
        std::memset(b, ' ', 8);
        std::memcpy(b, v.data(), std::min<std::size_t>(8, v.size()));
        ntv2Record(out, label, b);
    };
    num("NUM_OREC", 11);
    num("NUM_SREC", 11);
    num("NUM_FILE", static_cast<std::int32_t>(grids.size()));
    txt("GS_TYPE", "SECONDS");
    txt("VERSION", "NTv2.0");
    txt("SYSTEM_F", "TEST");
    txt("SYSTEM_T", "TEST");
    dbl("MAJOR_F", 6378137.0);
    dbl("MINOR_F", 6356752.314);
    dbl("MAJOR_T", 6378137.0);
    dbl("MINOR_T", 6356752.314);
    for (const Ntv2SubGrid& g : grids) {
        txt("SUB_NAME", g.name);
        txt("PARENT", "NONE");
        txt("CREATED", "20261216");
        txt("UPDATED", "20261216");
        dbl("S_LAT", g.sLat);
        dbl("N_LAT", g.nLat);
        dbl("E_LONG", g.eLong);
        dbl("W_LONG", g.wLong);
        dbl("LAT_INC", g.latInc);
        dbl("LONG_INC", g.longInc);
        num("GS_COUNT", g.gsCount >= 0 ? g.gsCount : static_cast<std::int32_t>(g.latShift.size()));
        for (std::size_t i = 0; i < g.latShift.size(); ++i) {
            put(out, g.latShift[i]);
            put(out, g.lonShift[i]);
            put(out, 0.01f);
            put(out, 0.01f);
        }
    }
    char zero[8] = {};
    ntv2Record(out, "END", zero);
    return out;
}

// A NADCON/HPGN style grid: a header record, then one record a row of a leading word and the values.
inline std::string nadconFile(std::int32_t columns, std::int32_t rows, float firstLon, float lonStep, float firstLat, float latStep,
                              const std::vector<float>& values)
{
    std::string out = "NADCON EXTRACTED REGION";
    out.resize(56, ' ');
    out += "NADGRD  ";
    put(out, columns);
    put(out, rows);
    put(out, std::int32_t(1));
    put(out, firstLon);
    put(out, lonStep);
    put(out, firstLat);
    put(out, latStep);
    put(out, 0.0f);
    out.resize(4 * columns + 4, '\0');
    for (std::int32_t r = 0; r < rows; ++r) {
        put(out, std::int32_t(0));
        for (std::int32_t c = 0; c < columns; ++c)
            put(out, values[r * columns + c]);
    }
    return out;
}

// A Geoid99 style geoid grid in either byte order.
inline std::string geoid99File(double s, double w, double ds, double dw, std::int32_t rows, std::int32_t columns,
                               const std::vector<float>& values, bool bigEndian, std::int32_t kind = 1)
{
    std::string out;
    put(out, s, bigEndian);
    put(out, w, bigEndian);
    put(out, ds, bigEndian);
    put(out, dw, bigEndian);
    put(out, rows, bigEndian);
    put(out, columns, bigEndian);
    put(out, kind, bigEndian);
    for (float v : values)
        put(out, v, bigEndian);
    return out;
}

} // namespace convert_fixtures
