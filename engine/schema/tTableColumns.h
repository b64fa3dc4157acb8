#pragma once
// Column names of the compiled-in tables, in database column order: the names a project database
// of the current schema gives its columns.
#include "engine/schema/tTableType.h"

// The column names of a table type (as many as its definition has columns); null for a type
// without a table.
const char* const* TableColumnNames(tTableType type);
