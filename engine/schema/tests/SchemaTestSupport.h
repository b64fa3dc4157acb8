#pragma once
// Helpers shared by the schema tests: a copy of the generated template database, seeded with a
// few rows of every kind the stored queries read.
#include "platform/ado/Ado.h"

#include <string>
#include <vector>

namespace schema_test {

// The template database the build generated.
std::string TemplatePath();
// Copies the template to the path.
void CopyTemplate(const std::string& path);
// Opens a connection on a database file.
ado::ConnectionPtr Open(const std::string& path);
// Adds the seed rows.
void Seed(const ado::ConnectionPtr& connection);
// Output of the sqlite3 command line tool for one statement on a file.
std::string Sqlite3(const std::string& path, const std::string& sql);

}  // namespace schema_test
