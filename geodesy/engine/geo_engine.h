#pragma once
// The geodetic computation engine: five coordinate system slots, each an ellipsoid, a datum
// transformation to WGS-84, a map projection, a geoid model, up to three local adjustments and a
// working area, driven through function tables chosen by kind. Every operation is a free function
// answering a signed 16-bit status: zero or more is success, a negative value an error.
// Angles are radians and lengths metres unless a function says otherwise.
#include <cstddef>
#include <cstdint>

struct geo_block;

// ---- positions ----------------------------------------------------------------------------------

struct geo_position {
    double latitude = 0;
    double longitude = 0;
    double height = 0;              // ellipsoidal height
    double orthometric_height = 0;
    std::uint8_t height_valid = 0;
    std::uint8_t orthometric_valid = 0;
};

struct grid_position {
    double north = 0;
    double east = 0;
    double height = 0;
    double orthometric_height = 0;
    std::uint8_t spare = 0;  // left as it is by the projections
    std::uint8_t height_valid = 0;
    std::uint8_t orthometric_valid = 0;
};

// ---- error codes --------------------------------------------------------------------------------

inline constexpr std::int16_t GEO_ERR_NOT_IN_USE = -1;
inline constexpr std::int16_t GEO_ERR_NO_TRANSFORMATION = -2;
inline constexpr std::int16_t GEO_ERR_NO_PROJECTION = -3;
inline constexpr std::int16_t GEO_ERR_NO_HORIZONTAL = -5;
inline constexpr std::int16_t GEO_ERR_NO_VERTICAL = -6;
inline constexpr std::int16_t GEO_ERR_BLOCK = -7;          // wrong signature, or the block ran out
inline constexpr std::int16_t GEO_ERR_VERSION = -8;
inline constexpr std::int16_t GEO_ERR_DATUM_KIND = -10;
inline constexpr std::int16_t GEO_ERR_PROJECTION_KIND = -12;
inline constexpr std::int16_t GEO_ERR_GEOID_KIND = -14;
inline constexpr std::int16_t GEO_ERR_OUTSIDE_AREA = -18;
inline constexpr std::int16_t GEO_ERR_SLOTS_FULL = -19;
inline constexpr std::int16_t GEO_ERR_BAD_SLOT = -20;
inline constexpr std::int16_t GEO_ERR_RANGE = -22;
inline constexpr std::int16_t GEO_ERR_NO_SCALE_FACTOR = -23;
inline constexpr std::int16_t GEO_ERR_NUMERIC_SCALE = -24;
inline constexpr std::int16_t GEO_ERR_NO_HEIGHT = -26;
inline constexpr std::int16_t GEO_ERR_NO_VALID_HEIGHT = -27;
inline constexpr std::int16_t GEO_ERR_MEMORY = -28;
// A conversion whose module answered success with a value that is not finite (infinite or NaN):
// the engine never passes such a value on as a success.
inline constexpr std::int16_t GEO_ERR_NOT_FINITE = -29;
// A block item (after version 1.1) that the engine cannot carry out: a shift grid, a datum height
// grid or another Ferro constant than Krovak's own.
inline constexpr std::int16_t GEO_ERR_UNSUPPORTED_ITEM = -30;
inline constexpr std::int16_t GEO_ERR_CARTESIAN_ITERATION = -2801;
inline constexpr std::int16_t GEO_ERR_CARTESIAN_HEIGHT = -2802;

// ---- function tables ----------------------------------------------------------------------------

// Every `open` reads its parameter block from the block cursor (checked against the bytes that
// remain, advancing past what it read) and answers an instance or a negative code.
struct datum_functions {
    std::int16_t (*open)(std::int16_t slot, geo_block* block) = nullptr;
    std::int16_t (*close)(std::int16_t instance) = nullptr;
    std::int16_t (*write_params)(std::int16_t instance, std::uint8_t* dest, std::uint8_t by_reference) = nullptr;
    std::int16_t (*wgs84_to_local)(std::int16_t instance, const geo_position* in, geo_position* out) = nullptr;
    std::int16_t (*local_to_wgs84)(std::int16_t instance, const geo_position* in, geo_position* out) = nullptr;
    std::int16_t (*kind)() = nullptr;
    std::int16_t (*param_count)() = nullptr;
    void* (*param_address)(std::int16_t instance, std::int16_t index) = nullptr;
    std::int32_t (*params_size)(std::int16_t instance, std::uint8_t by_reference) = nullptr;
};

struct projection_functions {
    std::int16_t (*open)(std::int16_t slot, geo_block* block) = nullptr;
    std::int16_t (*close)(std::int16_t instance) = nullptr;
    std::int16_t (*write_params)(std::int16_t instance, std::uint8_t* dest, std::uint8_t by_reference) = nullptr;
    std::int16_t (*to_grid)(std::int16_t instance, const geo_position* in, grid_position* out) = nullptr;
    std::int16_t (*to_geographic)(std::int16_t instance, const grid_position* in, geo_position* out) = nullptr;
    std::int16_t (*point_scale_factor)(std::int16_t instance, const geo_position* in, double* k) = nullptr;
    std::int16_t (*kind)() = nullptr;
    std::int16_t (*param_count)() = nullptr;
    void* (*param_address)(std::int16_t instance, std::int16_t index) = nullptr;
    std::int32_t (*params_size)(std::int16_t instance, std::uint8_t by_reference) = nullptr;
};

struct geoid_functions {
    std::int16_t (*open)(std::int16_t slot, geo_block* block) = nullptr;
    std::int16_t (*close)(std::int16_t instance) = nullptr;
    std::int16_t (*write_params)(std::int16_t instance, std::uint8_t* dest, std::uint8_t by_reference) = nullptr;
    std::int16_t (*separation)(std::int16_t instance, const geo_position* wgs84, double* n) = nullptr;
    std::int16_t (*kind)() = nullptr;
    std::int16_t (*param_count)() = nullptr;
    void* (*param_address)(std::int16_t instance, std::int16_t index) = nullptr;
    std::int32_t (*params_size)(std::int16_t instance, std::uint8_t by_reference) = nullptr;
};

// ---- slots --------------------------------------------------------------------------------------

// The twelve name triples of a slot, in their order.
enum geo_name_id : int {
    GEO_NAME_SITE,
    GEO_NAME_ZONE_GROUP,
    GEO_NAME_ZONE,
    GEO_NAME_ELLIPSOID,
    GEO_NAME_DATUM,
    GEO_NAME_DATUM_TRANSFORMATION,
    GEO_NAME_PROJECTION,
    GEO_NAME_GEOID,
    GEO_NAME_GEOID_MODEL,
    GEO_NAME_HORIZONTAL_ADJUSTMENT,
    GEO_NAME_VERTICAL_ADJUSTMENT,
    GEO_NAME_TRANSFORMATION,
    GEO_NAME_COUNT
};

struct geo_name_triple {
    char* export_name = nullptr;
    char* key = nullptr;
    char16_t* name = nullptr;
};

struct geo_correction {
    std::uint8_t present = 0;
    std::int16_t instance = -1;
};

inline constexpr int GEO_SLOT_COUNT = 5;

// One coordinate system. Callers read and change it through the accessors below.
struct geo_slot {
    double csib_version = 1.1;
    std::uint8_t in_use = 0;
    std::uint8_t byte_swapped = 0;
    std::int16_t origin = 0;  // 0 opened empty, 1 from a description, 2 read from a block
    std::uint8_t area_limited = 0;
    double area_south = 0, area_west = 0, area_north = 0, area_east = 0;
    double semi_major = 0, semi_minor = 0;
    double flattening = 0, eccentricity = 0, eccentricity_squared = 0;
    std::uint8_t grids_by_reference = 0;
    std::int16_t datum_instance = -1;
    datum_functions datum;
    std::int16_t projection_instance = -1;
    std::uint8_t radius_given = 0;
    double earth_radius = 0;
    projection_functions projection;
    std::int16_t geoid_instance = -1;
    geoid_functions geoid;
    geo_name_triple names[GEO_NAME_COUNT];
    geo_correction horizontal, vertical, transformation;
    std::uint8_t display_codes[7] = {1, 1, 1, 1, 1, 1, 2};
    // Ground coordinates (a site's, from a block item): positions relative to the false origin
    // are the projection's divided by the scale (the combined factor of the site), then shifted by
    // the offsets.
    std::uint8_t ground_present = 0;
    double ground_scale = 1, ground_north_offset = 0, ground_east_offset = 0;
};

// Input of geo_open_description. Each parameter block comes with its length in bytes.
struct geo_system_description {
    geo_name_triple site, zone_group, zone;  // texts are copied; the description keeps ownership
    std::uint8_t grids_by_reference = 0;
    double area_south = 0, area_west = 0, area_north = 0, area_east = 0;
    geo_name_triple ellipsoid;
    double semi_major = 0, semi_minor = 0;
    geo_name_triple datum, datum_transformation;
    std::int16_t datum_kind = 0;
    const std::uint8_t* datum_params = nullptr;
    std::size_t datum_params_length = 0;
    geo_name_triple projection;
    std::int16_t projection_kind = 0;
    const std::uint8_t* projection_params = nullptr;
    std::size_t projection_params_length = 0;
    geo_name_triple geoid, geoid_model;
    std::int16_t geoid_kind = 0;
    const std::uint8_t* geoid_params = nullptr;
    std::size_t geoid_params_length = 0;
    std::uint8_t horizontal_present = 0;
    geo_name_triple horizontal;
    const std::uint8_t* horizontal_params = nullptr;
    std::size_t horizontal_params_length = 0;
    std::uint8_t vertical_present = 0;
    geo_name_triple vertical;
    const std::uint8_t* vertical_params = nullptr;
    std::size_t vertical_params_length = 0;
    std::uint8_t transformation_present = 0;
    geo_name_triple transformation;
    const std::uint8_t* transformation_params = nullptr;
    std::size_t transformation_params_length = 0;
    std::uint8_t display_codes[7] = {1, 1, 1, 1, 1, 1, 2};
};

// Lifecycle. geo_init clears every slot and module table on its first call.
std::int16_t geo_init();
void geo_shutdown();
// Directories in which grid and coefficient files are looked up, in search order; each is stored
// ending in a backslash or slash (a backslash is appended when it ends in neither).
std::int16_t geo_set_data_directories(const char* const* directories, std::int16_t count);
void geo_get_data_directories(char*** directories, std::int16_t* count);

// Semi-axes an ellipsoid can have: finite, 0 < b <= a (flattening from 0 up to, not including, 1).
// Both 0 stands for a system without an ellipsoid of its own. Opening a system or reading a block
// with any other pair answers -22.
bool geo_ellipsoid_valid(double semi_major, double semi_minor);
std::int16_t geo_open_system(std::uint8_t grids_by_reference, double semi_major, double semi_minor);
std::int16_t geo_open_description(const geo_system_description* description);
std::int16_t geo_close_system(std::int16_t slot);

// Kind changes of an open slot. A failed open leaves the slot without an instance of that family:
// every use of it fails until the kind is set again or the slot is closed.
std::int16_t geo_set_datum_kind(std::int16_t slot, std::int16_t kind, const std::uint8_t* params, std::size_t length);
std::int16_t geo_set_projection_kind(std::int16_t slot, std::int16_t kind, const std::uint8_t* params, std::size_t length);
std::int16_t geo_set_geoid_kind(std::int16_t slot, std::int16_t kind, const std::uint8_t* params, std::size_t length);
std::int16_t geo_set_horizontal_adjustment(std::int16_t slot, const std::uint8_t* params, std::size_t length);
std::int16_t geo_set_vertical_adjustment(std::int16_t slot, const std::uint8_t* params, std::size_t length);
std::int16_t geo_set_transformation(std::int16_t slot, const std::uint8_t* params, std::size_t length);

std::int16_t geo_set_datum_functions(geo_slot* slot, std::int16_t kind);
std::int16_t geo_set_projection_functions(geo_slot* slot, std::int16_t kind);
std::int16_t geo_set_geoid_functions(geo_slot* slot, std::int16_t kind);
void geo_reset_slot(geo_slot* slot);
void geo_free_slot(geo_slot* slot);

// The slot record, or null for a number outside 0-4 (engine and module use; callers use accessors).
geo_slot* geo_slot_record(std::int16_t slot);
// 0 for an open slot, -20 or -1 otherwise.
std::int16_t geo_check_slot(std::int16_t slot);
// The same, handing back the slot's record too (null for a number outside 0-4).
std::int16_t geo_check_slot(std::int16_t slot, geo_slot*& record);

// ---- coordinate system information block ---------------------------------------------------------

// Reads a block of `length` bytes into the lowest free slot: slot number or a negative code.
// Versions 1.0 to 10.3; after 1.1 the fields are followed by tagged items and their trailer.
std::int16_t geo_read_csib(const std::uint8_t* block, std::size_t length);
// Bytes geo_write_csib writes for the slot; 0 for a bad or free slot, or a system whose block would
// not fit in 65534 bytes.
std::uint16_t geo_csib_size(std::int16_t slot, std::uint8_t by_reference);
// Writes the slot as a version 1.1 block into `dest` (geo_csib_size bytes).
std::int16_t geo_write_csib(std::int16_t slot, std::uint8_t* dest, std::uint8_t by_reference);

// ---- slot field accessors ------------------------------------------------------------------------

// Texts: empty texts for a bad or free slot or an absent name; the engine keeps ownership.
const char* geo_get_export_name(std::int16_t slot, geo_name_id which);
const char* geo_get_key(std::int16_t slot, geo_name_id which);
const char16_t* geo_get_name(std::int16_t slot, geo_name_id which);
std::int16_t geo_set_export_name(std::int16_t slot, geo_name_id which, const char* text);
std::int16_t geo_set_key(std::int16_t slot, geo_name_id which, const char* text);
std::int16_t geo_set_name(std::int16_t slot, geo_name_id which, const char16_t* text);

double geo_get_version(std::int16_t slot);
std::int16_t geo_get_area_limited(std::int16_t slot, std::int16_t* limited);
std::int16_t geo_set_area_limited(std::int16_t slot, std::uint8_t limited);
std::int16_t geo_get_area(std::int16_t slot, double* south, double* west, double* north, double* east);
std::int16_t geo_set_area(std::int16_t slot, double south, double west, double north, double east);
std::int8_t geo_get_projection_state(std::int16_t slot);
std::int8_t geo_get_grids_by_reference(std::int16_t slot);
std::int16_t geo_set_grids_by_reference(std::int16_t slot, std::uint8_t value);
std::int8_t geo_get_display_code(std::int16_t slot, int number);  // number 1 to 7
std::int16_t geo_set_display_code(std::int16_t slot, int number, std::uint8_t value);
double geo_get_semi_major(std::int16_t slot);
double geo_get_semi_minor(std::int16_t slot);

std::int16_t geo_get_datum_kind(std::int16_t slot);
std::int16_t geo_get_projection_kind(std::int16_t slot);
std::int16_t geo_get_geoid_kind(std::int16_t slot);
std::int16_t geo_get_datum_param_count(std::int16_t slot);
std::int16_t geo_get_projection_param_count(std::int16_t slot);
std::int16_t geo_get_geoid_param_count(std::int16_t slot);
void* geo_get_datum_param_address(std::int16_t slot, std::int16_t index);
void* geo_get_projection_param_address(std::int16_t slot, std::int16_t index);
void* geo_get_geoid_param_address(std::int16_t slot, std::int16_t index);
std::uint8_t geo_get_horizontal_present(std::int16_t slot);
std::uint8_t geo_get_vertical_present(std::int16_t slot);
std::uint8_t geo_get_transformation_present(std::int16_t slot);
double geo_get_horizontal_parameter(std::int16_t slot, int number);      // 1 to 6
double geo_get_vertical_parameter(std::int16_t slot, int number);        // 1 to 5
double geo_get_transformation_parameter(std::int16_t slot, int number);  // 1 to 14

// ---- conversions through a slot -----------------------------------------------------------------

std::uint8_t geo_in_working_area(std::int16_t slot, const geo_position* position);
std::int16_t geo_wgs84_to_local(std::int16_t slot, geo_position* wgs84, geo_position* local);
std::int16_t geo_local_to_wgs84(std::int16_t slot, const geo_position* local, geo_position* wgs84);
std::int16_t geo_to_grid(std::int16_t slot, const geo_position* local, grid_position* grid);
std::int16_t geo_to_geographic(std::int16_t slot, const grid_position* grid, geo_position* local);
std::int16_t geo_height_from_orthometric(std::int16_t slot, geo_position* wgs84);
std::int16_t geo_orthometric_from_height(std::int16_t slot, geo_position* wgs84);
// Ground coordinates: whether the slot has them; a projection position relative to the false
// origin turned into ground coordinates (apply) and back (remove).
std::uint8_t geo_get_ground_present(std::int16_t slot);
std::int16_t geo_ground_apply(std::int16_t slot, double* north_east);
std::int16_t geo_ground_remove(std::int16_t slot, double* north_east);
std::int16_t geo_horizontal_apply(std::int16_t slot, double* north_east);
std::int16_t geo_horizontal_remove(std::int16_t slot, double* north_east);
std::int16_t geo_vertical_apply(std::int16_t slot, grid_position* grid);
std::int16_t geo_vertical_remove(std::int16_t slot, grid_position* grid);
std::int16_t geo_transformation_forward(std::int16_t slot, geo_position* position);
std::int16_t geo_transformation_reverse(std::int16_t slot, geo_position* position);
std::int16_t geo_grid_convergence(std::int16_t slot, const geo_position* local, double* convergence);
std::int16_t geo_point_scale_factor(std::int16_t slot, const geo_position* local, double* k);
std::int16_t geo_combined_scale_factor(std::int16_t slot, const geo_position* local, double* k);

// ---- ellipsoid geometry -------------------------------------------------------------------------

std::int16_t geo_cartesian_to_geodetic(double a, double b, double x, double y, double z, geo_position* out);
std::int16_t geo_geodetic_to_cartesian(double a, double b, const geo_position* in, double* x, double* y, double* z);
// Latitudes and longitudes in degrees; distance in metres, azimuths in radians.
void geo_inverse_rudoe(double lat1, double lon1, double lat2, double lon2, double a, double b,
                       double* distance, double* azimuth12, double* azimuth21);
// Latitude and azimuth in degrees.
void geo_radii_of_curvature(double latitude, double azimuth, double a, double b, double* m, double* n, double* r);
double geo_azimuth_of(double y, double x);
double geo_copy_sign(double magnitude, double sign_source);
double geo_atanh(double x);
