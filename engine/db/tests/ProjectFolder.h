#pragma once
// Project folders for the tests of the project server: the template project database with one
// coordinate system row, and a project configuration naming that row as the base coordinate
// system, which a project needs to open.
#include <string>

namespace server_test {

// The coordinate system block the helpers store (a 4-byte count, then the bytes).
inline constexpr const char* kTestCSIBHex = "0800000054455354435349420A";

// Adds the coordinate system row to the project database in the folder (made from the template
// already) and names it in the folder's configuration; answers the row's identifier.
long AddProjectCoordinateSystem(const std::string& folder);
// Writes the template database into the folder, then adds the coordinate system.
long MakeProjectFolder(const std::string& folder);

// Output of the sqlite3 tool for one statement on a database file.
std::string SqliteQuery(const std::string& databasePath, const std::string& sql);

}  // namespace server_test
