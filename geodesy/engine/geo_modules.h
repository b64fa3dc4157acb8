#pragma once
// The engine's modules as the slots see them: the function tables of each kind, the adjustment
// modules and the grid module. Each module owns a pool of instances.
#include "geodesy/engine/geo_engine.h"

#include <cstdio>

// Function tables by kind; false for a kind the engine does not know.
bool geo_datum_table(std::int16_t kind, datum_functions* table);
bool geo_projection_table(std::int16_t kind, projection_functions* table);
bool geo_geoid_table(std::int16_t kind, geoid_functions* table);

// Clears every module pool (engine start-up and tests).
void geo_datum_reset();
void geo_projection_reset();
void geo_geoid_reset();
void geo_adjustment_reset();
void geo_grid_reset();

// Data directories (owned by the slot module).
const char* const* geo_data_directory_list(std::int16_t* count);
// Opens a file by name through the data directories (first that opens, in order); the index of
// the directory, or -1 when the name was used as given, goes to *directory_index.
std::FILE* geo_open_data_file(const char* name, const char* mode, std::int16_t* directory_index);

// ---- horizontal adjustment: codes -2401 full, -2402 bad instance, -2403 not open -------------------
std::int16_t geo_horizontal_open(std::int16_t slot, geo_block* block);
std::int16_t geo_horizontal_close(std::int16_t instance);
std::int16_t geo_horizontal_write_params(std::int16_t instance, std::uint8_t* dest);
std::int32_t geo_horizontal_params_size();
std::int16_t horizontal_apply(std::int16_t instance, double* north_east);
std::int16_t horizontal_remove(std::int16_t instance, double* north_east);
double geo_horizontal_value(std::int16_t instance, int number);

// ---- vertical adjustment: -2501, -2502, -2503 ----------------------------------------------------
std::int16_t geo_vertical_open(std::int16_t slot, geo_block* block);
std::int16_t geo_vertical_close(std::int16_t instance);
std::int16_t geo_vertical_write_params(std::int16_t instance, std::uint8_t* dest);
std::int32_t geo_vertical_params_size();
std::int16_t vertical_apply(std::int16_t instance, grid_position* grid);
std::int16_t vertical_remove(std::int16_t instance, grid_position* grid);
double geo_vertical_value(std::int16_t instance, int number);

// ---- transformation pair: -2601, -2602, -2605, -2603 no ellipsoidal height --------------------------
std::int16_t geo_transformation_open(std::int16_t slot, geo_block* block);
std::int16_t geo_transformation_close(std::int16_t instance);
std::int16_t geo_transformation_write_params(std::int16_t instance, std::uint8_t* dest);
std::int32_t geo_transformation_params_size();
std::int16_t transformation_forward(std::int16_t instance, geo_position* position);
std::int16_t transformation_reverse(std::int16_t instance, geo_position* position);
double geo_transformation_value(std::int16_t instance, int number);

// ---- grid slots ------------------------------------------------------------------------------------
inline constexpr std::int16_t GEO_GRID_ERR_SIGNATURE = -101;
inline constexpr std::int16_t GEO_GRID_ERR_MEMORY = -102;
inline constexpr std::int16_t GEO_GRID_ERR_NO_NAME = -103;
inline constexpr std::int16_t GEO_GRID_ERR_NOT_FOUND = -104;
inline constexpr std::int16_t GEO_GRID_ERR_TRUNCATED = -105;  // the file or block holds fewer values than its header says
inline constexpr std::int16_t GEO_GRID_ERR_TOO_LARGE = -107;
inline constexpr std::int16_t GEO_GRID_ERR_HEADER = -108;     // spacing, limits or counts that describe no usable grid
inline constexpr std::int16_t GEO_GRID_ERR_OUTSIDE = -109;
inline constexpr std::int16_t GEO_GRID_ERR_VALUE_TYPE = -110;
inline constexpr std::int16_t GEO_GRID_ERR_FULL = -111;
inline constexpr std::int16_t GEO_GRID_ERR_BAD_INDEX = -112;
inline constexpr std::int16_t GEO_GRID_ERR_NOT_OPEN = -113;
inline constexpr int GEO_GRID_SLOT_COUNT = 20;

std::int16_t geo_open_grid_file(std::int16_t slot, geo_block* block);
std::int16_t geo_close_grid_file(std::int16_t grid);
// position: latitude and longitude in radians, or the two plane coordinates of a plane grid.
std::int16_t geo_grid_value(std::int16_t grid, const double* position, double* value);
std::int32_t geo_grid_params_size(std::int16_t grid, std::uint8_t by_reference);
std::int16_t geo_write_grid_params(std::int16_t grid, std::uint8_t* dest, std::uint8_t by_reference);
void* geo_grid_param_address(std::int16_t grid, std::int16_t item);
std::int32_t geo_grid_element_count(std::int16_t grid);
