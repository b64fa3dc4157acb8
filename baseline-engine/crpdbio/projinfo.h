#pragma once
// The project information of the engine process (the project a run works for: its id, name and
// directories) and the engine's own directories: configuration, observables database schema, and
// the observables database's name.
//
// Getters copy into the caller's buffer at most size - 1 characters and a zero, and answer -1
// when the stored text had size characters or more (the buffer then holds the cut text), else 0.
// A null buffer or a size of 0 or less writes nothing and answers -1 (traced). Directories are kept
// with a trailing separator (a '/' is added unless the text is empty or ends in '/', '\' or ':').
// Allocation failures are traced with the module PROJINFO and answer -1.
#include <cstdint>

inline constexpr int PROJINFO_TEXT_CHARS = 81;
inline constexpr int PROJINFO_DIR_CHARS = 260;

// The block projinfo_set copies from.
struct ProjInfoBlock {
    std::int32_t projectId;
    std::uint16_t fileId;
    std::int32_t reservedValue;
    char firstText[PROJINFO_TEXT_CHARS];
    char projectName[PROJINFO_TEXT_CHARS];
    char dbfDir[PROJINFO_DIR_CHARS];      // observables database files
    char rawdataDir[PROJINFO_DIR_CHARS];  // receiver data files given without a folder
    char dataDir[PROJINFO_DIR_CHARS];     // the run's result and working files
    char fourthDir[PROJINFO_DIR_CHARS];   // stored as given
};

std::int16_t projinfo_set(const ProjInfoBlock* block);
std::int16_t projinfo_alloc();
void projinfo_free();
void projinfo_free_all();

std::int32_t projinfo_project_id();
std::uint16_t projinfo_file_id();
std::int32_t projinfo_reserved_value();
int projinfo_has_project();
std::int16_t projinfo_project_name(char* buffer, int size);
std::int16_t projinfo_first_text(char* buffer, int size);
// The database files directory; when empty, DBFCORE (with a separator) is taken into it first;
// "./" when both are empty. Creates the record when needed.
std::int16_t projinfo_dbf_dir(char* buffer, int size);
// The observation data and the data directory; "./" when there is no record or it is empty.
std::int16_t projinfo_rawdata_dir(char* buffer, int size);
std::int16_t projinfo_data_dir(char* buffer, int size);
// The configuration directory: as set, else the folder of the engine's library (taken once).
std::int16_t projinfo_set_engine_dir(const char* path);
std::int16_t projinfo_engine_dir(char* buffer, int size);
// The schema directory: as set, else DBDCORE (with a separator), else the engine's folder; the
// value found is kept.
std::int16_t projinfo_set_schema_dir(const char* path);
std::int16_t projinfo_schema_dir(char* buffer, int size);
// The observables database name: at most 79 characters (-1 for longer, the old name kept).
std::int16_t projinfo_set_mcdb_name(const char* name);
std::int16_t projinfo_mcdb_name(char* buffer, int size);
// The default antenna group into a 40-byte text: -1 when the flag is set; otherwise the key
// "DefaultGroup" of section "Antenna" of the project file the file id names (found by the
// directory-names library), else "Corlith"; 0.
std::int16_t projinfo_antenna_group(int flag, char* group);
