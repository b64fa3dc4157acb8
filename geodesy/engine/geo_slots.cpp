// Coordinate system slots, their function tables and the data directory list.
#include "geodesy/engine/geo_engine.h"
#include "geodesy/engine/geo_modules.h"
#include "geodesy/engine/geo_support.h"

#include <cmath>
#include <cstring>

namespace {

// The state shared by the functions below: a fixed table of slots, addressed by index, and the
// directory list. The list and each of its strings are allocated with geo_alloc and belong to this
// record.
struct GeoEngineState {
    geo_slot slots[GEO_SLOT_COUNT];
    char** directories = nullptr;
    std::int16_t directory_count = 0;
    bool initialised = false;
};

GeoEngineState& geoEngine()
{
    // A function-local static is built on first use, so the state exists even if another static
    // initialiser calls in early.
    static GeoEngineState state;
    return state;
}

// Frees the first count strings and then the array. The count lets geo_set_data_directories
// release a list it has only partly filled.
void geoFreeDirectories(char** list, std::int16_t count)
{
    if (!list)
        return;
    for (std::int16_t i = 0; i < count; ++i)
        geo_free(list[i]);
    geo_free(list);
}

// Clearing the triple after freeing keeps a second call from freeing the same strings again.
void geoFreeTriple(geo_name_triple& t)
{
    geo_free(t.export_name);
    geo_free(t.key);
    geo_free(t.name);
    t = geo_name_triple{};
}

// A null source field stays null and is no failure; only a text that was there and could not be
// copied gives false. Copies already made stay in the target, so the caller must still free it.
// Earlier contents of the target are overwritten without being freed.
bool geoCopyTriple(geo_name_triple& to, const geo_name_triple& from)
{
    to.export_name = geo_copy_text(from.export_name);
    to.key = geo_copy_text(from.key);
    to.name = geo_copy_wide(from.name, GEO_WIDE_TEXT_LIMIT);
    return (!from.export_name || to.export_name) && (!from.key || to.key) && (!from.name || to.name);
}

// For semi-axes 6378137 and 6356752.3142 this gives a flattening of about 0.0033528 and a squared
// eccentricity of about 0.0066944. A semi-major axis of 0, which geo_ellipsoid_valid accepts
// together with a zero semi-minor axis, gives zeros instead of a division by zero.
void geoComputeEllipsoid(geo_slot& s)
{
    double a = s.semi_major, b = s.semi_minor;
    s.flattening = a != 0 ? (a - b) / a : 0;
    s.eccentricity_squared = a != 0 ? 1.0 - (b * b) / (a * a) : 0;
    s.eccentricity = s.eccentricity_squared > 0 ? std::sqrt(s.eccentricity_squared) : 0;
}

// Adds a single turn, so -10 degrees becomes 350 degrees, in radians. Values of zero or more pass
// unchanged, even beyond a full turn.
double geoPositiveLongitude(double v) { return v < 0 ? v + 2 * M_PI : v; }

// Returns the lowest unused index or a negative code. It reserves nothing: the slot counts as free
// until the opening function sets in_use.
std::int16_t geoFirstFreeSlot()
{
    for (std::int16_t i = 0; i < GEO_SLOT_COUNT; ++i)
        if (!geoEngine().slots[i].in_use)
            return i;
    return GEO_ERR_SLOTS_FULL;
}

// Opens a module from an in-memory block of known length.
template <class F>
std::int16_t geoOpenFromBytes(F open, std::int16_t slot, const std::uint8_t* params, std::size_t length, int swapped)
{
    geo_block block;
    block.data = params;
    // Null parameters give an empty block whatever length says, so the block's read functions
    // report a shortage and do not touch the null pointer.
    block.size = params ? length : 0;
    block.swapped = swapped;
    return open(slot, &block);
}

// Puts the function table of a kind into a slot's field; `unknown` for a kind without one.
template <class Table>
std::int16_t geoTakeTable(Table& field, bool (*lookup)(std::int16_t, Table*), std::int16_t kind, std::int16_t unknown)
{
    // The lookup fills a local table, so an unknown kind leaves the field as it was.
    Table t;
    if (!lookup(kind, &t))
        return unknown;
    field = t;
    return 0;
}

} // namespace

namespace {

// The record of a slot number, or null outside the table: shared by the exported look-ups so that
// a check does not call through the library's exported entry of the other.
inline geo_slot* geoSlotRecord(std::int16_t slot)
{
    if (slot < 0 || slot >= GEO_SLOT_COUNT)
        return nullptr;
    return &geoEngine().slots[slot];
}

} // namespace

// Also returns the record of a slot that is not in use; geo_check_slot tells the two apart.
geo_slot* geo_slot_record(std::int16_t slot) { return geoSlotRecord(slot); }

// The record is set even when the answer is GEO_ERR_NOT_IN_USE and is null only for a number
// outside the table. Callers should go by the code and not by the pointer.
std::int16_t geo_check_slot(std::int16_t slot, geo_slot*& record)
{
    record = geoSlotRecord(slot);
    if (!record)
        return GEO_ERR_BAD_SLOT;
    return record->in_use ? 0 : GEO_ERR_NOT_IN_USE;
}

std::int16_t geo_check_slot(std::int16_t slot)
{
    geo_slot* record;
    return geo_check_slot(slot, record);
}

std::int16_t geo_init()
{
    GeoEngineState& e = geoEngine();
    // Both opening functions call geo_init each time. Without this test a second open would wipe
    // the slots and module tables that are already in use.
    if (e.initialised)
        return 0;
    for (geo_slot& s : e.slots)
        s = geo_slot{};
    geo_datum_reset();
    geo_projection_reset();
    geo_geoid_reset();
    geo_adjustment_reset();
    geo_grid_reset();
    e.initialised = true;
    return 0;
}

void geo_shutdown()
{
    GeoEngineState& e = geoEngine();
    // Slots go first, while the module tables still hold their instances. For an unused slot
    // geo_close_system just returns a code, which is ignored here.
    for (std::int16_t i = 0; i < GEO_SLOT_COUNT; ++i)
        geo_close_system(i);
    geoFreeDirectories(e.directories, e.directory_count);
    // The pointer and count are cleared so that a later shutdown or a new list does not free the
    // old one again.
    e.directories = nullptr;
    e.directory_count = 0;
    // The next geo_init starts from clean tables again.
    e.initialised = false;
}

// Replaces the whole list; a null list or a count of zero or less empties it. The new list is
// complete before the old one is freed, so running out of memory keeps the old directories, and
// the argument may even be the current list itself.
std::int16_t geo_set_data_directories(const char* const* directories, std::int16_t count)
{
    if (count < 0 || !directories)
        count = 0;
    char** list = nullptr;
    if (count > 0) {
        list = static_cast<char**>(geo_alloc(sizeof(char*) * count));
        if (!list)
            return GEO_ERR_MEMORY;
    }
    for (std::int16_t i = 0; i < count; ++i) {
        const char* d = directories[i] ? directories[i] : "";
        std::size_t n = std::strlen(d);
        bool ends = n > 0 && (d[n - 1] == '/' || d[n - 1] == '\\');
        // Room for the text, a separator if one is missing, and the final zero. "data" has 4
        // characters and takes 6 bytes as "data/"; "data/" has 5 and also takes 6.
        list[i] = static_cast<char*>(geo_alloc(n + (ends ? 1 : 2)));
        if (!list[i]) {
            // Only the i entries before this one are filled. The rest of the array is
            // uninitialised and must not be freed.
            geoFreeDirectories(list, i);
            return GEO_ERR_MEMORY;
        }
        std::memcpy(list[i], d, n);
        if (!ends)
            list[i][n++] = '/';
        list[i][n] = 0;
    }
    GeoEngineState& e = geoEngine();
    geoFreeDirectories(e.directories, e.directory_count);
    e.directories = list;
    e.directory_count = count;
    return 0;
}

// Hands out the engine's own list, not a copy. The pointers hold until the next
// geo_set_data_directories that succeeds or geo_shutdown, and the caller must not free them.
void geo_get_data_directories(char*** directories, std::int16_t* count)
{
    *directories = geoEngine().directories;
    *count = geoEngine().directory_count;
}

const char* const* geo_data_directory_list(std::int16_t* count)
{
    *count = geoEngine().directory_count;
    return geoEngine().directories;
}

// Tries the directories in list order and returns the first file that opens, so an earlier
// directory hides a file of the same name in a later one. The caller closes the file.
std::FILE* geo_open_data_file(const char* name, const char* mode, std::int16_t* directory_index)
{
    // Set before anything can fail, so -1 stands for no file found as well as for a file opened
    // without a directory list.
    if (directory_index)
        *directory_index = -1;
    if (!name || !*name)
        return nullptr;
    std::int16_t count = 0;
    const char* const* dirs = geo_data_directory_list(&count);
    // With no directories set, the name is used as it stands, relative to the working directory or
    // absolute.
    if (count == 0)
        return geo_fopen(name, mode);
    std::size_t nl = std::strlen(name);
    for (std::int16_t i = 0; i < count; ++i) {
        std::size_t dl = std::strlen(dirs[i]);
        char* path = static_cast<char*>(geo_alloc(dl + nl + 1));
        if (!path)
            return nullptr;
        std::memcpy(path, dirs[i], dl);
        // Changes the separator in the temporary path only; the stored directory keeps its
        // backslash.
        if (dl > 0 && path[dl - 1] == '\\')
            path[dl - 1] = '/';
        // The extra byte copies the final zero of the name. No separator is needed, because the
        // stored directories end with one.
        std::memcpy(path + dl, name, nl + 1);
        std::FILE* f = geo_fopen(path, mode);
        geo_free(path);
        if (f) {
            if (directory_index)
                *directory_index = i;
            return f;
        }
    }
    return nullptr;
}

// Puts a slot into its empty state without releasing anything. It is meant for a slot whose names
// and instances are already gone; on an open slot they would be lost. The use flag, ellipsoid and
// area are left for the opening functions to set.
void geo_reset_slot(geo_slot* s)
{
    for (geo_name_triple& t : s->names)
        t = geo_name_triple{};
    s->datum = datum_functions{};
    s->projection = projection_functions{};
    s->geoid = geoid_functions{};
    // -1 means no instance. geo_free_slot relies on it to skip modules that were never opened,
    // since 0 is a valid instance.
    s->datum_instance = s->projection_instance = s->geoid_instance = -1;
    s->horizontal = s->vertical = s->transformation = geo_correction{};
    static const std::uint8_t defaults[7] = {1, 1, 1, 1, 1, 1, 2};
    std::memcpy(s->display_codes, defaults, 7);
    s->byte_swapped = 0;
    s->radius_given = 0;
    s->earth_radius = 0;
    s->ground_present = 0;
    // A scale of 1 with zero offsets is the neutral setting.
    s->ground_scale = 1;
    s->ground_north_offset = s->ground_east_offset = 0;
}

// Releases all that a slot holds, including one whose opening stopped halfway. The names and
// instances are cleared afterwards, so a second call finds nothing to release. The use flag is
// left to the caller, and codes from the close functions are ignored.
void geo_free_slot(geo_slot* s)
{
    for (geo_name_triple& t : s->names)
        geoFreeTriple(t);
    // The instances must be closed before the function tables are cleared below, because the
    // tables hold the close functions.
    if (s->datum.close && s->datum_instance >= 0)
        s->datum.close(s->datum_instance);
    if (s->projection.close && s->projection_instance >= 0)
        s->projection.close(s->projection_instance);
    if (s->geoid.close && s->geoid_instance >= 0)
        s->geoid.close(s->geoid_instance);
    if (s->horizontal.present)
        geo_horizontal_close(s->horizontal.instance);
    if (s->vertical.present)
        geo_vertical_close(s->vertical.instance);
    if (s->transformation.present)
        geo_transformation_close(s->transformation.instance);
    s->datum = datum_functions{};
    s->projection = projection_functions{};
    s->geoid = geoid_functions{};
    s->datum_instance = s->projection_instance = s->geoid_instance = -1;
    s->horizontal = s->vertical = s->transformation = geo_correction{};
    s->ground_present = 0;
    s->ground_scale = 1;
    s->ground_north_offset = s->ground_east_offset = 0;
}

// Swaps the function table only: no instance is closed or opened. geoSetKind does the full change
// on an open slot.
std::int16_t geo_set_datum_functions(geo_slot* s, std::int16_t kind)
{
    return geoTakeTable(s->datum, geo_datum_table, kind, GEO_ERR_DATUM_KIND);
}

std::int16_t geo_set_projection_functions(geo_slot* s, std::int16_t kind)
{
    return geoTakeTable(s->projection, geo_projection_table, kind, GEO_ERR_PROJECTION_KIND);
}

std::int16_t geo_set_geoid_functions(geo_slot* s, std::int16_t kind)
{
    return geoTakeTable(s->geoid, geo_geoid_table, kind, GEO_ERR_GEOID_KIND);
}

// Two zeros stand for no ellipsoid and are accepted. Otherwise both axes must be finite and
// positive with b no longer than a, so a sphere passes.
bool geo_ellipsoid_valid(double a, double b)
{
    if (a == 0 && b == 0)
        return true;
    return std::isfinite(a) && std::isfinite(b) && b > 0 && b <= a;
}

std::int16_t geo_open_system(std::uint8_t grids_by_reference, double semi_major, double semi_minor)
{
    geo_init();
    if (!geo_ellipsoid_valid(semi_major, semi_minor))
        return GEO_ERR_RANGE;
    std::int16_t n = geoFirstFreeSlot();
    if (n < 0)
        return n;
    geo_slot& s = geoEngine().slots[n];
    geo_reset_slot(&s);
    s.csib_version = 1.1;
    s.origin = 0;
    s.area_limited = 0;
    s.area_south = s.area_west = s.area_north = s.area_east = 0;
    s.grids_by_reference = grids_by_reference;
    s.semi_major = semi_major;
    s.semi_minor = semi_minor;
    geoComputeEllipsoid(s);
    geo_set_datum_functions(&s, 0);
    geo_set_projection_functions(&s, 0);
    geo_set_geoid_functions(&s, 0);
    // The datum and geoid of kind 0 get instance 0 without an open call. The projection keeps -1,
    // as geo_open_description also leaves it for kind 0.
    s.datum_instance = 0;
    s.geoid_instance = 0;
    // Set last, so the slot is not taken until it is complete.
    s.in_use = 1;
    return n;
}

// Builds a slot from a full description in a fixed order: names, area, ellipsoid, datum,
// projection, geoid, adjustments. The ellipsoid is in place before the first module is opened with
// slot number n. The names are copied, so the slot does not depend on the caller's strings.
std::int16_t geo_open_description(const geo_system_description* d)
{
    geo_init();
    std::int16_t n = geoFirstFreeSlot();
    if (n < 0)
        return n;
    geo_slot& s = geoEngine().slots[n];
    geo_reset_slot(&s);
    s.origin = 1;
    s.csib_version = 1.1;
    // Undoes whatever has been opened so far. This works because geo_reset_slot marked everything
    // as absent and each instance is recorded only after its open succeeded. The use flag was
    // never set, so the slot is free again at once.
    auto fail = [&](std::int16_t code) {
        geo_free_slot(&s);
        return code;
    };
    // The position in this array is the index into the slot's names, so the order must not change.
    const geo_name_triple* from[GEO_NAME_COUNT] = {
        &d->site, &d->zone_group, &d->zone, &d->ellipsoid, &d->datum, &d->datum_transformation,
        &d->projection, &d->geoid, &d->geoid_model, &d->horizontal, &d->vertical, &d->transformation};
    for (int i = 0; i < GEO_NAME_COUNT; ++i)
        if (!geoCopyTriple(s.names[i], *from[i]))
            return fail(GEO_ERR_MEMORY);
    s.grids_by_reference = d->grids_by_reference;
    s.area_south = d->area_south;
    // West and east are both brought to zero or above, so -10 degrees is stored as 350 degrees. A
    // western limit can then be larger than the eastern one, as for an area across Greenwich.
    s.area_west = geoPositiveLongitude(d->area_west);
    s.area_north = d->area_north;
    s.area_east = geoPositiveLongitude(d->area_east);
    s.area_limited = 0;
    if (!geo_ellipsoid_valid(d->semi_major, d->semi_minor))
        return fail(GEO_ERR_RANGE);
    s.semi_major = d->semi_major;
    s.semi_minor = d->semi_minor;
    geoComputeEllipsoid(s);

    std::int16_t r = geo_set_datum_functions(&s, d->datum_kind);
    if (r < 0)
        return fail(r);
    r = geoOpenFromBytes(s.datum.open, n, d->datum_params, d->datum_params_length, 0);
    if (r < 0)
        return fail(r);
    s.datum_instance = r;

    r = geo_set_projection_functions(&s, d->projection_kind);
    if (r < 0)
        return fail(r);
    // Projection kind 0 is never opened, so its instance stays -1 and nothing is closed for it
    // later.
    if (d->projection_kind != 0) {
        r = geoOpenFromBytes(s.projection.open, n, d->projection_params, d->projection_params_length, 0);
        if (r < 0)
            return fail(r);
        s.projection_instance = r;
    }

    r = geo_set_geoid_functions(&s, d->geoid_kind);
    if (r < 0)
        return fail(r);
    r = geoOpenFromBytes(s.geoid.open, n, d->geoid_params, d->geoid_params_length, 0);
    if (r < 0)
        return fail(r);
    s.geoid_instance = r;

    // An adjustment the description holds, opened into the slot's field.
    auto correction = [n](std::uint8_t present, std::int16_t (*open)(std::int16_t, geo_block*),
                          const std::uint8_t* params, std::size_t length, geo_correction& field) -> std::int16_t {
        // An absent adjustment counts as success and leaves the field marked not present.
        if (!present)
            return 0;
        const std::int16_t instance = geoOpenFromBytes(open, n, params, length, 0);
        if (instance >= 0)
            field = {1, instance};
        return instance;
    };
    // The chain stops at the first negative code, so later adjustments are not opened, and r holds
    // the code that is passed on.
    if ((r = correction(d->horizontal_present, geo_horizontal_open, d->horizontal_params, d->horizontal_params_length,
                        s.horizontal)) < 0 ||
        (r = correction(d->vertical_present, geo_vertical_open, d->vertical_params, d->vertical_params_length,
                        s.vertical)) < 0 ||
        (r = correction(d->transformation_present, geo_transformation_open, d->transformation_params,
                        d->transformation_params_length, s.transformation)) < 0)
        return fail(r);
    std::memcpy(s.display_codes, d->display_codes, 7);
    s.in_use = 1;
    return n;
}

// Closing a slot a second time gives GEO_ERR_NOT_IN_USE, since the check comes before anything is
// released.
std::int16_t geo_close_system(std::int16_t slot)
{
    std::int16_t r = geo_check_slot(slot);
    if (r < 0)
        return r;
    geo_slot* s = geo_slot_record(slot);
    geo_free_slot(s);
    s->in_use = 0;
    return 0;
}

namespace {
// Closes the slot's module of one family, takes the function table of the new kind and opens it
// with the given parameters. A kind that `opens_nothing` leaves the module without an instance.
template <class Table>
std::int16_t geoSetKind(std::int16_t slot, std::int16_t kind, bool (*lookup)(std::int16_t, Table*),
                        std::int16_t unknown, Table geo_slot::*table, std::int16_t geo_slot::*instance,
                        bool opens_nothing, const std::uint8_t* params, std::size_t length)
{
    std::int16_t r = geo_check_slot(slot);
    if (r < 0)
        return r;
    geo_slot* s = geo_slot_record(slot);
    Table t;
    // Looked up before the old module is closed, so an unknown kind leaves the slot working as
    // before.
    if (!lookup(kind, &t))
        return unknown;
    if ((s->*table).close && s->*instance >= 0) {
        r = (s->*table).close(s->*instance);
        // If the old module cannot be closed, its table and instance stay in place.
        if (r < 0)
            return r;
    }
    s->*table = t;
    // Cleared before the open, so that a failed open leaves the new table without an instance and
    // the closed one is not closed again. The old module is not restored.
    s->*instance = -1;
    if (opens_nothing)
        return 0;
    r = geoOpenFromBytes(t.open, slot, params, length, 0);
    if (r < 0)
        return r;
    s->*instance = r;
    return 0;
}
} // namespace

std::int16_t geo_set_datum_kind(std::int16_t slot, std::int16_t kind, const std::uint8_t* params, std::size_t length)
{
    return geoSetKind(slot, kind, geo_datum_table, GEO_ERR_DATUM_KIND, &geo_slot::datum, &geo_slot::datum_instance,
                      false, params, length);
}

std::int16_t geo_set_projection_kind(std::int16_t slot, std::int16_t kind, const std::uint8_t* params, std::size_t length)
{
    // Kind 0 is the one projection that opens nothing, the same rule as in geo_open_description.
    // The parameters are then ignored.
    return geoSetKind(slot, kind, geo_projection_table, GEO_ERR_PROJECTION_KIND, &geo_slot::projection,
                      &geo_slot::projection_instance, kind == 0, params, length);
}

std::int16_t geo_set_geoid_kind(std::int16_t slot, std::int16_t kind, const std::uint8_t* params, std::size_t length)
{
    return geoSetKind(slot, kind, geo_geoid_table, GEO_ERR_GEOID_KIND, &geo_slot::geoid, &geo_slot::geoid_instance,
                      false, params, length);
}

namespace {
// Replaces one adjustment of an open slot; the member pointer selects which. The old one is closed
// first and is not brought back if the new one fails to open, which leaves the slot in use without
// that adjustment.
template <class Open, class Close>
std::int16_t geoSetCorrection(std::int16_t slot, geo_correction geo_slot::*member, Open open, Close close,
                              const std::uint8_t* params, std::size_t length)
{
    std::int16_t r = geo_check_slot(slot);
    if (r < 0)
        return r;
    geo_slot* s = geo_slot_record(slot);
    geo_correction& c = s->*member;
    if (c.present) {
        r = close(c.instance);
        if (r < 0)
            return r;
        // Marked absent before the new open, so that a failure there does not leave a closed
        // instance to be closed again by geo_free_slot.
        c = geo_correction{};
    }
    r = geoOpenFromBytes(open, slot, params, length, 0);
    if (r < 0)
        return r;
    c = {1, r};
    return 0;
}
} // namespace

std::int16_t geo_set_horizontal_adjustment(std::int16_t slot, const std::uint8_t* params, std::size_t length)
{
    return geoSetCorrection(slot, &geo_slot::horizontal, geo_horizontal_open, geo_horizontal_close, params, length);
}

std::int16_t geo_set_vertical_adjustment(std::int16_t slot, const std::uint8_t* params, std::size_t length)
{
    return geoSetCorrection(slot, &geo_slot::vertical, geo_vertical_open, geo_vertical_close, params, length);
}

std::int16_t geo_set_transformation(std::int16_t slot, const std::uint8_t* params, std::size_t length)
{
    return geoSetCorrection(slot, &geo_slot::transformation, geo_transformation_open, geo_transformation_close,
                            params, length);
}
