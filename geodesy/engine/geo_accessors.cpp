// Field accessors of an open slot.
#include "geodesy/engine/geo_engine.h"
#include "geodesy/engine/geo_modules.h"
#include "geodesy/engine/geo_support.h"

#include <cmath>

namespace {

// The record of an open slot, or null. It serves the getters whose return type has no room for an
// error code; the others call geo_check_slot themselves and pass its negative code on.
const geo_slot* accOpen(std::int16_t slot)
{
    return geo_check_slot(slot) == 0 ? geo_slot_record(slot) : nullptr;
}

// Guards the index into a slot's names array. The lower bound matters because a caller may cast
// any integer to geo_name_id.
bool accValidName(geo_name_id which) { return which >= 0 && which < GEO_NAME_COUNT; }

// Replaces the key or the export name of a triple. The field changes only once the slot, the name
// and the copy are all good, so an error leaves the old text in place. Null text clears the field.
std::int16_t accSetNarrow(std::int16_t slot, geo_name_id which, const char* text, bool key)
{
    std::int16_t r = geo_check_slot(slot);
    if (r < 0)
        return r;
    if (!accValidName(which))
        return GEO_ERR_RANGE;
    char* copy = nullptr;
    // The copy is made before the old text is freed, so a caller may pass the very pointer that
    // the getter of this field returned.
    if (text && !(copy = geo_copy_text(text)))
        return GEO_ERR_MEMORY;
    geo_name_triple& t = geo_slot_record(slot)->names[which];
    // A reference to the pointer itself, so that the free and the assignment below act on the
    // record.
    char*& field = key ? t.key : t.export_name;
    geo_free(field);
    field = copy;
    return 0;
}

// One text of a name triple; `empty` for a closed slot, a bad name or a text not set.
template <class Char>
const Char* accName(std::int16_t slot, geo_name_id which, Char* geo_name_triple::*field, const Char* empty)
{
    const geo_slot* s = accOpen(slot);
    // The slot and the name are tested before the array is indexed; the order of the three tests
    // matters.
    if (!s || !accValidName(which) || !(s->names[which].*field))
        return empty;
    // The text still belongs to the slot. The pointer is good only until a setter replaces that
    // text, and the caller must not free it.
    return s->names[which].*field;
}

// What an entry of a module's function table answers (its kind or parameter count); 0 where
// the slot has no such module.
template <class Table>
std::int16_t accTableCount(std::int16_t slot, Table geo_slot::*table, std::int16_t (*Table::*entry)())
{
    // A closed slot gives a negative code and a missing module 0, so a caller can tell the two
    // apart.
    std::int16_t r = geo_check_slot(slot);
    if (r < 0)
        return r;
    const Table& t = geo_slot_record(slot)->*table;
    return t.*entry ? (t.*entry)() : 0;
}

// Asks a module for the address of one parameter. The table and the instance must belong to the
// same module, since the instance number means something only to the functions of that table. Null
// for a closed slot or where the table has no such function.
template <class Table>
void* accParamAddress(std::int16_t slot, Table geo_slot::*table, std::int16_t geo_slot::*instance, std::int16_t index)
{
    const geo_slot* s = accOpen(slot);
    if (!s)
        return nullptr;
    const Table& t = s->*table;
    return t.param_address ? t.param_address(s->*instance, index) : nullptr;
}

// One value of a site adjustment or transformation. The instance is used only where the correction
// is marked present; otherwise the answer is 0.0, which a real parameter may also be, so callers
// that care ask the matching present getter first.
double accCorrectionValue(std::int16_t slot, geo_correction geo_slot::*which, double (*value)(std::int16_t, int), int number)
{
    const geo_slot* s = accOpen(slot);
    return s && (s->*which).present ? value((s->*which).instance, number) : 0.0;
}

} // namespace

// Returns an empty string rather than null where nothing is set, so the result can be used as text
// without a check.
const char* geo_get_export_name(std::int16_t slot, geo_name_id which)
{
    return accName(slot, which, &geo_name_triple::export_name, "");
}

const char* geo_get_key(std::int16_t slot, geo_name_id which)
{
    return accName(slot, which, &geo_name_triple::key, "");
}

const char16_t* geo_get_name(std::int16_t slot, geo_name_id which)
{
    return accName(slot, which, &geo_name_triple::name, u"");
}

std::int16_t geo_set_export_name(std::int16_t slot, geo_name_id which, const char* text)
{
    return accSetNarrow(slot, which, text, false);
}

std::int16_t geo_set_key(std::int16_t slot, geo_name_id which, const char* text)
{
    return accSetNarrow(slot, which, text, true);
}

// Follows the same order as accSetNarrow for 16-bit text: check, copy, free, store.
std::int16_t geo_set_name(std::int16_t slot, geo_name_id which, const char16_t* text)
{
    std::int16_t r = geo_check_slot(slot);
    if (r < 0)
        return r;
    if (!accValidName(which))
        return GEO_ERR_RANGE;
    char16_t* copy = nullptr;
    // Null text skips the copy and stores null, which geo_get_name turns into an empty string.
    if (text && !(copy = geo_copy_wide(text, GEO_WIDE_TEXT_LIMIT)))
        return GEO_ERR_MEMORY;
    geo_name_triple& t = geo_slot_record(slot)->names[which];
    geo_free(t.name);
    t.name = copy;
    return 0;
}

// A negative result is the slot's error code carried in the double, not a version.
double geo_get_version(std::int16_t slot)
{
    std::int16_t r = geo_check_slot(slot);
    return r < 0 ? static_cast<double>(r) : geo_slot_record(slot)->csib_version;
}

// On an error *limited is left as it was.
std::int16_t geo_get_area_limited(std::int16_t slot, std::int16_t* limited)
{
    std::int16_t r = geo_check_slot(slot);
    if (r < 0)
        return r;
    *limited = geo_slot_record(slot)->area_limited;
    return 0;
}

// The flag can be set only on a slot that has an area. With all four limits at zero, 0 is stored
// whatever was asked, and the call still returns 0.
std::int16_t geo_set_area_limited(std::int16_t slot, std::uint8_t limited)
{
    std::int16_t r = geo_check_slot(slot);
    if (r < 0)
        return r;
    geo_slot* s = geo_slot_record(slot);
    bool any = s->area_south != 0 || s->area_west != 0 || s->area_north != 0 || s->area_east != 0;
    s->area_limited = any ? limited : 0;
    return 0;
}

// Gives the limits in radians with longitudes above pi brought down by a full turn: a stored 350
// degrees comes out as -10. Exactly pi stays pi.
std::int16_t geo_get_area(std::int16_t slot, double* south, double* west, double* north, double* east)
{
    std::int16_t r = geo_check_slot(slot);
    if (r < 0)
        return r;
    const geo_slot* s = geo_slot_record(slot);
    *south = s->area_south;
    *north = s->area_north;
    *west = s->area_west > M_PI ? s->area_west - 2 * M_PI : s->area_west;
    *east = s->area_east > M_PI ? s->area_east - 2 * M_PI : s->area_east;
    return 0;
}

// Stores longitudes from 0 upward by adding a full turn to negative ones. An area from -10 to 10
// degrees is held as west 350 and east 10, so west may be greater than east in the record.
std::int16_t geo_set_area(std::int16_t slot, double south, double west, double north, double east)
{
    std::int16_t r = geo_check_slot(slot);
    if (r < 0)
        return r;
    geo_slot* s = geo_slot_record(slot);
    // Four exact zeros mean no area and also drop the limit.
    if (south == 0 && west == 0 && north == 0 && east == 0) {
        s->area_south = s->area_west = s->area_north = s->area_east = 0;
        s->area_limited = 0;
        return 0;
    }
    s->area_south = south;
    s->area_north = north;
    s->area_west = west < 0 ? west + 2 * M_PI : west;
    s->area_east = east < 0 ? east + 2 * M_PI : east;
    // Setting an area turns its limit on; to store one without the limit, call
    // geo_set_area_limited with 0 afterwards.
    s->area_limited = 1;
    return 0;
}

// Answers 0 for a closed slot, 1 for an open slot without a projection and 2 with one, judged by
// whether the projection's table has its kind function.
std::int8_t geo_get_projection_state(std::int16_t slot)
{
    const geo_slot* s = accOpen(slot);
    if (!s)
        return 0;
    return s->projection.kind ? 2 : 1;
}

std::int8_t geo_get_grids_by_reference(std::int16_t slot)
{
    std::int16_t r = geo_check_slot(slot);
    return r < 0 ? static_cast<std::int8_t>(r) : static_cast<std::int8_t>(geo_slot_record(slot)->grids_by_reference);
}

std::int16_t geo_set_grids_by_reference(std::int16_t slot, std::uint8_t value)
{
    std::int16_t r = geo_check_slot(slot);
    if (r < 0)
        return r;
    // The value is unsigned, so this one test leaves just 0 and 1.
    if (value > 1)
        return GEO_ERR_RANGE;
    geo_slot_record(slot)->grids_by_reference = value;
    return 0;
}

std::int8_t geo_get_display_code(std::int16_t slot, int number)
{
    std::int16_t r = geo_check_slot(slot);
    if (r < 0)
        return static_cast<std::int8_t>(r);
    if (number < 1 || number > 7)
        return static_cast<std::int8_t>(GEO_ERR_RANGE);
    // Codes are numbered from 1 to 7 but stored from index 0.
    return static_cast<std::int8_t>(geo_slot_record(slot)->display_codes[number - 1]);
}

std::int16_t geo_set_display_code(std::int16_t slot, int number, std::uint8_t value)
{
    std::int16_t r = geo_check_slot(slot);
    if (r < 0)
        return r;
    // The highest value of each code; the lowest is 1 for all. Code 3 takes 1 to 4, so 0 and 5 are
    // refused.
    static const std::uint8_t highest[7] = {13, 13, 4, 2, 2, 2, 3};
    // The number is tested before it indexes the table; keep that order.
    if (number < 1 || number > 7 || value < 1 || value > highest[number - 1])
        return GEO_ERR_RANGE;
    geo_slot_record(slot)->display_codes[number - 1] = value;
    return 0;
}

// 0.0 stands for a closed slot, as no ellipsoid has an axis of that length.
double geo_get_semi_major(std::int16_t slot)
{
    const geo_slot* s = accOpen(slot);
    return s ? s->semi_major : 0.0;
}

double geo_get_semi_minor(std::int16_t slot)
{
    const geo_slot* s = accOpen(slot);
    return s ? s->semi_minor : 0.0;
}

// The two member pointers pick the table in the slot and the function in the table; the five
// getters after this one differ only in them.
std::int16_t geo_get_datum_kind(std::int16_t slot)
{
    return accTableCount(slot, &geo_slot::datum, &datum_functions::kind);
}

std::int16_t geo_get_projection_kind(std::int16_t slot)
{
    return accTableCount(slot, &geo_slot::projection, &projection_functions::kind);
}

std::int16_t geo_get_geoid_kind(std::int16_t slot)
{
    return accTableCount(slot, &geo_slot::geoid, &geoid_functions::kind);
}

std::int16_t geo_get_datum_param_count(std::int16_t slot)
{
    return accTableCount(slot, &geo_slot::datum, &datum_functions::param_count);
}

std::int16_t geo_get_projection_param_count(std::int16_t slot)
{
    return accTableCount(slot, &geo_slot::projection, &projection_functions::param_count);
}

std::int16_t geo_get_geoid_param_count(std::int16_t slot)
{
    return accTableCount(slot, &geo_slot::geoid, &geoid_functions::param_count);
}

void* geo_get_datum_param_address(std::int16_t slot, std::int16_t index)
{
    return accParamAddress(slot, &geo_slot::datum, &geo_slot::datum_instance, index);
}

// The engine itself reads indexes 2 and 3 this way, as the false northing and easting that site
// adjustments need.
void* geo_get_projection_param_address(std::int16_t slot, std::int16_t index)
{
    return accParamAddress(slot, &geo_slot::projection, &geo_slot::projection_instance, index);
}

void* geo_get_geoid_param_address(std::int16_t slot, std::int16_t index)
{
    return accParamAddress(slot, &geo_slot::geoid, &geo_slot::geoid_instance, index);
}

// 0 covers both a closed slot and an open one without the adjustment.
std::uint8_t geo_get_horizontal_present(std::int16_t slot)
{
    const geo_slot* s = accOpen(slot);
    return s ? s->horizontal.present : 0;
}

std::uint8_t geo_get_ground_present(std::int16_t slot)
{
    const geo_slot* s = accOpen(slot);
    return s ? s->ground_present : 0;
}

std::int16_t geo_ground_apply(std::int16_t slot, double* north_east)
{
    const geo_slot* s = accOpen(slot);
    if (!s)
        return GEO_ERR_NOT_IN_USE;
    if (s->ground_present) {
        north_east[0] = north_east[0] / s->ground_scale + s->ground_north_offset;
        north_east[1] = north_east[1] / s->ground_scale + s->ground_east_offset;
    }
    return 0;
}

// Undoes geo_ground_apply in the opposite order: the offset comes off first, then the scale is
// multiplied back, so 2100 returns to 1000.
std::int16_t geo_ground_remove(std::int16_t slot, double* north_east)
{
    const geo_slot* s = accOpen(slot);
    if (!s)
        return GEO_ERR_NOT_IN_USE;
    if (s->ground_present) {
        north_east[0] = (north_east[0] - s->ground_north_offset) * s->ground_scale;
        north_east[1] = (north_east[1] - s->ground_east_offset) * s->ground_scale;
    }
    return 0;
}

std::uint8_t geo_get_vertical_present(std::int16_t slot)
{
    const geo_slot* s = accOpen(slot);
    return s ? s->vertical.present : 0;
}

std::uint8_t geo_get_transformation_present(std::int16_t slot)
{
    const geo_slot* s = accOpen(slot);
    return s ? s->transformation.present : 0;
}

// Numbers start at 1 and follow the order of the stored block: 1 and 2 are the origin, 6 is the
// scale. Others give 0.
double geo_get_horizontal_parameter(std::int16_t slot, int number)
{
    return accCorrectionValue(slot, &geo_slot::horizontal, geo_horizontal_value, number);
}

double geo_get_vertical_parameter(std::int16_t slot, int number)
{
    return accCorrectionValue(slot, &geo_slot::vertical, geo_vertical_value, number);
}

// Numbers 1 to 7 are the first parameter set, 8 to 14 the second.
double geo_get_transformation_parameter(std::int16_t slot, int number)
{
    return accCorrectionValue(slot, &geo_slot::transformation, geo_transformation_value, number);
}
