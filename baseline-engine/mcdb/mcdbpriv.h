#pragma once
// What the session modules of the observables database share among themselves.
#include <string>

namespace mcdb_priv {

// The folders as text, without a length limit; false when the project's folder cannot be had
// (it does not fit the platform's path length).
bool schemaDir(std::string& out);
bool dataDir(std::string& out);
bool preciseDir(std::string& out);
// The text after the name's last '/' or '\'.
std::string filePart(const char* name);
// A file of the set (McdbFileKind); false when the data folder cannot be had.
bool fileName(const char* name, int kind, std::string& out);

}  // namespace mcdb_priv
