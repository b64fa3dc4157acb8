#pragma once
// The files of a template project that build tools write: the schema cache a project leaves when
// it closes, and a folder written beside its place and renamed into place as a whole.
#include <filesystem>
#include <functional>

namespace templateprojectfiles {

// Writes "qvx_v160.DBS" into the folder: the schema cache of the template database, loaded from a
// scratch copy (opening a database may change its file, and a project starts from the database as
// the template writes it). Throws std::runtime_error when the schema does not load or the cache
// cannot be written.
void WriteSchemaCache(const std::filesystem::path& folder);

// Runs write on a fresh folder beside the target, then puts that folder in the target's place; a
// failed write or rename leaves the target as it was and removes the fresh folder. Writes to
// stderr why it failed, naming the target, and answers the program's exit status (0 or 1).
int ReplaceFolder(const std::filesystem::path& target, const std::function<void(const std::filesystem::path&)>& write);

}  // namespace templateprojectfiles
