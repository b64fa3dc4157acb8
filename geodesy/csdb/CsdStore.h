#pragma once
// The component's database files (".CSD" system databases and ".CSW" work-area databases): SQLite
// files of our own schema. A save builds the whole file under a temporary name beside the target
// and renames it into place, so a failed save leaves the old file as it was.
#include "geodesy/csdb/CsdRecord.h"

#include <cstdint>
#include <memory>
#include <string>

namespace csdb {

// Writes the database to `path`. False with a message when it cannot be written; the file at
// `path` is then unchanged. Every record a record refers to must be in the database.
bool SaveDatabase(const Database& db, const std::string& path, std::string* error);

// Reads a database file. None with a message for a missing, truncated, foreign or damaged file.
std::unique_ptr<Database> LoadDatabase(const std::string& path, std::string* error);

// The file's last-write time in 100-nanosecond units since 1601-01-01 (a FILETIME), or 0 when the
// file does not exist.
std::uint64_t FileWriteTime(const std::string& path);

}  // namespace csdb
