// The coordinate system information block: a whole coordinate system as bytes.
#include "geodesy/engine/geo_engine.h"
#include "geodesy/engine/geo_modules.h"
#include "geodesy/engine/geo_support.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

constexpr char kCsibSignature[8] = {'V', 'R', 'Z', ' ', 'C', 'S', 'I', 'B'};
constexpr std::size_t kCsibMaxBytes = 65534;  // positions are 16-bit and 65535 marks an overrun
constexpr double kCsibNewestVersion = 10.3;
constexpr char kCsibTrailerMark[4] = {'V', 'R', 'Z', 'X'};

// Items of the blocks after version 1.1 that the engine acts on; any other tag is skipped.
enum : std::uint16_t {
    kCsibItemGroundAndLocation = 2,
    kCsibItemDatumHeightGrid = 3,
    kCsibItemFerroConstant = 4,
    kCsibItemProjectionShiftGrid = 6,
    kCsibItemMercatorLatitude = 7,
};
constexpr double kCsibEngineFerro = 0.3083415011856649;

// Narrow name fields in block order: (triple, export name or key).
struct CsibNarrowField {
    geo_name_id id;
    bool key;
};

std::int16_t csibReadNarrow(geo_block& b, geo_slot& s, geo_name_id id, bool key)
{
    const char* text = nullptr;
    std::size_t n = 0;
    if (!b.read_text(text, n))
        return GEO_ERR_BLOCK;
    if (n == 0)
        return 0;
    char* copy = static_cast<char*>(geo_alloc(n + 1));
    if (!copy)
        return GEO_ERR_MEMORY;
    std::memcpy(copy, text, n + 1);
    char*& field = key ? s.names[id].key : s.names[id].export_name;
    geo_free(field);
    field = copy;
    return 0;
}

std::int16_t csibReadPair(geo_block& b, geo_slot& s, geo_name_id id)
{
    std::int16_t r = csibReadNarrow(b, s, id, false);
    return r < 0 ? r : csibReadNarrow(b, s, id, true);
}

bool csibPositionOk(const geo_block& b) { return b.pos < 65535; }

// One adjustment of the block: its presence byte, then, when present, its names and its
// parameters, opened into the slot's field.
std::int16_t csibReadCorrection(geo_block& b, geo_slot& s, std::int16_t n, geo_name_id name,
                                std::int16_t (*open)(std::int16_t, geo_block*), geo_correction& field)
{
    std::uint8_t present = 0;
    if (!b.read_byte(present))
        return GEO_ERR_BLOCK;
    if (!present)
        return 0;
    std::int16_t r;
    if ((r = csibReadPair(b, s, name)) < 0)
        return r;
    if ((r = open(n, &b)) < 0)
        return r;
    field = {1, r};
    return csibPositionOk(b) ? 0 : GEO_ERR_BLOCK;
}

bool csibKnownVersion(double v) { return v >= 1.0 && v <= kCsibNewestVersion; }

// The tagged items of a block after version 1.1 (tag and length 16-bit, then the value), which
// run from `begin` to the trailer (their total length 32-bit, then "VRZX"). Items the engine
// cannot carry out refuse the block rather than give other positions than the block describes.
std::int16_t csibReadItems(geo_slot& s, const geo_block& whole, std::size_t begin, std::size_t end)
{
    geo_block items;
    items.data = whole.data;
    items.size = end;
    items.pos = begin;
    items.swapped = whole.swapped;
    while (items.remaining() > 0) {
        std::int16_t tag = 0, length = 0;
        if (!items.read_int16(tag) || !items.read_int16(length) ||
            items.remaining() < static_cast<std::uint16_t>(length))
            return GEO_ERR_BLOCK;
        const std::size_t valueAt = items.pos;
        const std::size_t n = static_cast<std::uint16_t>(length);
        switch (static_cast<std::uint16_t>(tag)) {
        case kCsibItemGroundAndLocation: {
            // Scale, north and east offsets, the computed-scale and location flags, then the site's
            // latitude, longitude and height (the location is the parameters' business).
            double scale = 0, north = 0, east = 0;
            if (n != 56 || !items.read_double(scale) || !items.read_double(north) || !items.read_double(east))
                return GEO_ERR_BLOCK;
            if (!std::isfinite(scale) || scale <= 0 || !std::isfinite(north) || !std::isfinite(east))
                return GEO_ERR_BLOCK;
            s.ground_scale = scale;
            s.ground_north_offset = north;
            s.ground_east_offset = east;
            s.ground_present = scale != 1.0 || north != 0.0 || east != 0.0;
            break;
        }
        case kCsibItemDatumHeightGrid:
        case kCsibItemProjectionShiftGrid: return GEO_ERR_UNSUPPORTED_ITEM;
        case kCsibItemFerroConstant:
        case kCsibItemMercatorLatitude: {
            // The engine's Krovak has its own Ferro constant; its Mercator has the equator as origin.
            double value = 0;
            if (n != 8 || !items.read_double(value))
                return GEO_ERR_BLOCK;
            if (value != (tag == kCsibItemFerroConstant ? kCsibEngineFerro : 0.0))
                return GEO_ERR_UNSUPPORTED_ITEM;
            break;
        }
        default: break;
        }
        items.pos = valueAt + n;
    }
    return 0;
}

std::int16_t csibRead(geo_slot& s, std::int16_t n, geo_block& b)
{
    if (b.size < 16 || std::memcmp(b.data, kCsibSignature, 8) != 0)
        return GEO_ERR_BLOCK;
    double version = geo_read_double(b.data + 8, 0);
    if (csibKnownVersion(version)) {
        s.byte_swapped = 0;
    } else {
        version = geo_read_double(b.data + 8, 1);
        if (!csibKnownVersion(version))
            return GEO_ERR_VERSION;
        s.byte_swapped = 1;
    }
    b.swapped = s.byte_swapped;
    s.csib_version = version;
    b.pos = 16;
    // After version 1.1 the fields end where the tagged items begin.
    std::size_t itemsBegin = 0, itemsEnd = 0;
    if (version > 1.1) {
        if (b.size < 24 || std::memcmp(b.data + b.size - 4, kCsibTrailerMark, 4) != 0)
            return GEO_ERR_BLOCK;
        std::int32_t total = 0;
        std::memcpy(&total, b.data + b.size - 8, 4);
        if (s.byte_swapped)
            geo_swap4_integer(&total);
        if (total < 0 || static_cast<std::size_t>(total) > b.size - 24)
            return GEO_ERR_BLOCK;
        itemsEnd = b.size - 8;
        itemsBegin = itemsEnd - static_cast<std::size_t>(total);
        b.size = itemsBegin;
    }

    std::int16_t r;
    static const CsibNarrowField head[] = {{GEO_NAME_ZONE_GROUP, false}, {GEO_NAME_ZONE_GROUP, true},
                                           {GEO_NAME_ZONE, false},       {GEO_NAME_ZONE, true},
                                           {GEO_NAME_SITE, false},       {GEO_NAME_SITE, true}};
    for (const CsibNarrowField& f : head)
        if ((r = csibReadNarrow(b, s, f.id, f.key)) < 0)
            return r;
    if (!b.skip(24))
        return GEO_ERR_BLOCK;
    std::uint8_t byRef = 0, datumKind = 0;
    if (!b.read_byte(byRef) || !b.read_byte(datumKind))
        return GEO_ERR_BLOCK;
    s.grids_by_reference = byRef;
    if ((r = geo_set_datum_functions(&s, datumKind)) < 0)
        return r;
    static const geo_name_id datumNames[] = {GEO_NAME_DATUM, GEO_NAME_DATUM_TRANSFORMATION, GEO_NAME_ELLIPSOID};
    for (geo_name_id id : datumNames)
        if ((r = csibReadPair(b, s, id)) < 0)
            return r;
    if (!b.read_double(s.semi_major) || !b.read_double(s.semi_minor) || !csibPositionOk(b))
        return GEO_ERR_BLOCK;
    if (!geo_ellipsoid_valid(s.semi_major, s.semi_minor))
        return GEO_ERR_RANGE;
    s.flattening = s.semi_major != 0 ? (s.semi_major - s.semi_minor) / s.semi_major : 0;
    s.eccentricity_squared = s.semi_major != 0 ? 1 - s.semi_minor * s.semi_minor / (s.semi_major * s.semi_major) : 0;
    s.eccentricity = s.eccentricity_squared > 0 ? std::sqrt(s.eccentricity_squared) : 0;

    if ((r = s.datum.open(n, &b)) < 0)
        return r;
    s.datum_instance = r;
    if (!csibPositionOk(b))
        return GEO_ERR_BLOCK;

    std::uint8_t projectionKind = 0;
    if (!b.read_byte(projectionKind))
        return GEO_ERR_BLOCK;
    if ((r = geo_set_projection_functions(&s, projectionKind)) < 0)
        return r;
    if (projectionKind != 0) {
        if ((r = csibReadPair(b, s, GEO_NAME_PROJECTION)) < 0)
            return r;
        if (b.remaining() < 50)
            return GEO_ERR_BLOCK;
        const std::uint8_t* head50 = b.here();
        if ((r = s.projection.open(n, &b)) < 0)
            return r;
        s.projection_instance = r;
        s.radius_given = head50[40];
        s.earth_radius = geo_read_double(head50 + 41, s.byte_swapped);
        if (!csibPositionOk(b))
            return GEO_ERR_BLOCK;
    }

    std::uint8_t geoidKind = 0;
    if (!b.read_byte(geoidKind))
        return GEO_ERR_BLOCK;
    if ((r = geo_set_geoid_functions(&s, geoidKind)) < 0)
        return r;
    if (geoidKind != 0) {
        if ((r = csibReadPair(b, s, GEO_NAME_GEOID)) < 0 || (r = csibReadPair(b, s, GEO_NAME_GEOID_MODEL)) < 0)
            return r;
        if ((r = s.geoid.open(n, &b)) < 0)
            return r;
        s.geoid_instance = r;
        if (!csibPositionOk(b))
            return GEO_ERR_BLOCK;
    } else {
        s.geoid_instance = 0;
    }

    if ((r = csibReadCorrection(b, s, n, GEO_NAME_HORIZONTAL_ADJUSTMENT, geo_horizontal_open, s.horizontal)) < 0 ||
        (r = csibReadCorrection(b, s, n, GEO_NAME_VERTICAL_ADJUSTMENT, geo_vertical_open, s.vertical)) < 0)
        return r;

    if (version == 1.0) {
        // No working area in this version: an area of an earlier system must not apply.
        s.area_limited = 0;
        s.area_south = s.area_west = s.area_north = s.area_east = 0;
        return 0;
    }

    if ((r = csibReadCorrection(b, s, n, GEO_NAME_TRANSFORMATION, geo_transformation_open, s.transformation)) < 0)
        return r;
    double area[4];
    for (double& v : area)
        if (!b.read_double(v))
            return GEO_ERR_BLOCK;
    s.area_south = area[0];
    s.area_west = area[1] < 0 ? area[1] + 2 * M_PI : area[1];
    s.area_north = area[2];
    s.area_east = area[3] < 0 ? area[3] + 2 * M_PI : area[3];
    s.area_limited = 0;
    for (std::uint8_t& c : s.display_codes)
        if (!b.read_byte(c))
            return GEO_ERR_BLOCK;
    static const geo_name_id wideOrder[GEO_NAME_COUNT] = {
        GEO_NAME_ZONE_GROUP, GEO_NAME_ZONE, GEO_NAME_SITE, GEO_NAME_DATUM, GEO_NAME_DATUM_TRANSFORMATION,
        GEO_NAME_ELLIPSOID, GEO_NAME_PROJECTION, GEO_NAME_GEOID, GEO_NAME_GEOID_MODEL,
        GEO_NAME_HORIZONTAL_ADJUSTMENT, GEO_NAME_VERTICAL_ADJUSTMENT, GEO_NAME_TRANSFORMATION};
    for (geo_name_id id : wideOrder) {
        char16_t* w = nullptr;
        bool memory = false;
        if (!b.read_wide_text(w, memory))
            return memory ? GEO_ERR_MEMORY : GEO_ERR_BLOCK;
        geo_free(s.names[id].name);
        s.names[id].name = w;
    }
    if (!csibPositionOk(b))
        return GEO_ERR_BLOCK;
    if (version > 1.1) {
        if (b.pos != itemsBegin)
            return GEO_ERR_BLOCK;
        return csibReadItems(s, b, itemsBegin, itemsEnd);
    }
    return 0;
}

std::size_t csibTextBytes(const char* t) { return geo_block_text_length(t) + 1; }

// Full size of the block for a slot, in bytes (may exceed what a block can hold); -1 when a module
// cannot answer (a family left without an instance).
long long csibFullSize(const geo_slot& s, std::uint8_t byRef)
{
    long long size = 42;
    static const CsibNarrowField narrow[] = {
        {GEO_NAME_ZONE_GROUP, false}, {GEO_NAME_ZONE_GROUP, true}, {GEO_NAME_ZONE, false}, {GEO_NAME_ZONE, true},
        {GEO_NAME_SITE, false}, {GEO_NAME_SITE, true}, {GEO_NAME_DATUM, false}, {GEO_NAME_DATUM, true},
        {GEO_NAME_DATUM_TRANSFORMATION, false}, {GEO_NAME_DATUM_TRANSFORMATION, true},
        {GEO_NAME_ELLIPSOID, false}, {GEO_NAME_ELLIPSOID, true}};
    for (const CsibNarrowField& f : narrow)
        size += csibTextBytes(f.key ? s.names[f.id].key : s.names[f.id].export_name);
    size += 17;
    if (!s.datum.params_size)
        return -1;
    std::int32_t p = s.datum.params_size(s.datum_instance, byRef);
    if (p < 0)
        return -1;
    size += p;
    if (s.projection.kind) {
        size += csibTextBytes(s.names[GEO_NAME_PROJECTION].export_name) + csibTextBytes(s.names[GEO_NAME_PROJECTION].key);
        p = s.projection.params_size(s.projection_instance, byRef);
        if (p < 0)
            return -1;
        size += p;
    }
    size += 1;
    if (s.geoid.kind && s.geoid.kind() != 0) {
        for (geo_name_id id : {GEO_NAME_GEOID, GEO_NAME_GEOID_MODEL})
            size += csibTextBytes(s.names[id].export_name) + csibTextBytes(s.names[id].key);
        p = s.geoid.params_size(s.geoid_instance, byRef);
        if (p < 0)
            return -1;
        size += p;
    }
    struct {
        const geo_correction& c;
        geo_name_id id;
        std::int32_t bytes;
    } const corrections[] = {{s.horizontal, GEO_NAME_HORIZONTAL_ADJUSTMENT, geo_horizontal_params_size()},
                             {s.vertical, GEO_NAME_VERTICAL_ADJUSTMENT, geo_vertical_params_size()},
                             {s.transformation, GEO_NAME_TRANSFORMATION, geo_transformation_params_size()}};
    for (const auto& c : corrections) {
        size += 1;
        if (c.c.present)
            size += csibTextBytes(s.names[c.id].export_name) + csibTextBytes(s.names[c.id].key) + c.bytes;
    }
    size += 39;
    for (const geo_name_triple& t : s.names)
        size += 2 * geo_block_wide_text_units(t.name) + 2;
    return size;
}

} // namespace

std::int16_t geo_read_csib(const std::uint8_t* block, std::size_t length)
{
    geo_init();
    std::int16_t n = -1;
    for (std::int16_t i = 0; i < GEO_SLOT_COUNT; ++i)
        if (!geo_slot_record(i)->in_use) {
            n = i;
            break;
        }
    if (n < 0)
        return GEO_ERR_SLOTS_FULL;
    geo_slot& s = *geo_slot_record(n);
    geo_reset_slot(&s);
    s.origin = 2;
    if (!block)
        length = 0;
    geo_block b;
    b.data = block;
    b.size = length;
    std::int16_t r = csibRead(s, n, b);
    if (r < 0) {
        geo_free_slot(&s);
        return r;
    }
    s.in_use = 1;
    return n;
}

std::uint16_t geo_csib_size(std::int16_t slot, std::uint8_t by_reference)
{
    if (geo_check_slot(slot) < 0)
        return 0;
    long long size = csibFullSize(*geo_slot_record(slot), by_reference);
    if (size < 0 || size > static_cast<long long>(kCsibMaxBytes))
        return 0;
    return static_cast<std::uint16_t>(size);
}

std::int16_t geo_write_csib(std::int16_t slot, std::uint8_t* dest, std::uint8_t by_reference)
{
    std::int16_t r = geo_check_slot(slot);
    if (r < 0)
        return r;
    const geo_slot& s = *geo_slot_record(slot);
    long long full = csibFullSize(s, by_reference);
    if (full < 0) {
        // A family without an open instance: its module's answer is the error.
        std::int32_t code = s.datum.params_size ? s.datum.params_size(s.datum_instance, by_reference) : 0;
        if (code >= 0 && s.projection.params_size)
            code = s.projection.params_size(s.projection_instance, by_reference);
        if (code >= 0 && s.geoid.params_size && s.geoid.kind() != 0)
            code = s.geoid.params_size(s.geoid_instance, by_reference);
        return code < 0 ? static_cast<std::int16_t>(code) : GEO_ERR_BLOCK;
    }
    if (full > static_cast<long long>(kCsibMaxBytes))
        return GEO_ERR_BLOCK;

    std::uint8_t* p = dest;
    std::memcpy(p, kCsibSignature, 8);
    p += 8;
    geo_write_double(p, 1.1);
    p += 8;
    auto text = [&p](const char* t) { p += static_cast<std::uint8_t>(geo_write_text(p, t)); };
    auto pair = [&](geo_name_id id) {
        text(s.names[id].export_name);
        text(s.names[id].key);
    };
    pair(GEO_NAME_ZONE_GROUP);
    pair(GEO_NAME_ZONE);
    pair(GEO_NAME_SITE);
    std::memset(p, 0, 24);
    p += 24;
    *p++ = by_reference;
    *p++ = static_cast<std::uint8_t>(s.datum.kind());
    pair(GEO_NAME_DATUM);
    pair(GEO_NAME_DATUM_TRANSFORMATION);
    pair(GEO_NAME_ELLIPSOID);
    geo_write_double(p, s.semi_major);
    geo_write_double(p + 8, s.semi_minor);
    p += 16;
    if ((r = s.datum.write_params(s.datum_instance, p, by_reference)) < 0)
        return r;
    p += s.datum.params_size(s.datum_instance, by_reference);
    *p++ = static_cast<std::uint8_t>(s.projection.kind ? s.projection.kind() : 0);
    if (s.projection.kind) {
        pair(GEO_NAME_PROJECTION);
        if ((r = s.projection.write_params(s.projection_instance, p, by_reference)) < 0)
            return r;
        p += s.projection.params_size(s.projection_instance, by_reference);
    }
    std::int16_t geoidKind = s.geoid.kind ? s.geoid.kind() : 0;
    *p++ = static_cast<std::uint8_t>(geoidKind);
    if (geoidKind != 0) {
        pair(GEO_NAME_GEOID);
        pair(GEO_NAME_GEOID_MODEL);
        if ((r = s.geoid.write_params(s.geoid_instance, p, by_reference)) < 0)
            return r;
        p += s.geoid.params_size(s.geoid_instance, by_reference);
    }
    // An adjustment: its presence byte, then, when present, its names and its parameters.
    auto correction = [&](const geo_correction& c, geo_name_id name, std::int16_t (*write)(std::int16_t, std::uint8_t*),
                          std::int32_t size) -> std::int16_t {
        *p++ = c.present;
        if (!c.present)
            return 0;
        pair(name);
        const std::int16_t code = write(c.instance, p);
        if (code < 0)
            return code;
        p += size;
        return 0;
    };
    if ((r = correction(s.horizontal, GEO_NAME_HORIZONTAL_ADJUSTMENT, geo_horizontal_write_params,
                        geo_horizontal_params_size())) < 0 ||
        (r = correction(s.vertical, GEO_NAME_VERTICAL_ADJUSTMENT, geo_vertical_write_params,
                        geo_vertical_params_size())) < 0 ||
        (r = correction(s.transformation, GEO_NAME_TRANSFORMATION, geo_transformation_write_params,
                        geo_transformation_params_size())) < 0)
        return r;
    for (double v : {s.area_south, s.area_west, s.area_north, s.area_east}) {
        geo_write_double(p, v);
        p += 8;
    }
    std::memcpy(p, s.display_codes, 7);
    p += 7;
    static const geo_name_id wideOrder[GEO_NAME_COUNT] = {
        GEO_NAME_ZONE_GROUP, GEO_NAME_ZONE, GEO_NAME_SITE, GEO_NAME_DATUM, GEO_NAME_DATUM_TRANSFORMATION,
        GEO_NAME_ELLIPSOID, GEO_NAME_PROJECTION, GEO_NAME_GEOID, GEO_NAME_GEOID_MODEL,
        GEO_NAME_HORIZONTAL_ADJUSTMENT, GEO_NAME_VERTICAL_ADJUSTMENT, GEO_NAME_TRANSFORMATION};
    for (geo_name_id id : wideOrder)
        p += static_cast<std::uint8_t>(geo_write_wide_text(p, s.names[id].name));
    return 0;
}
