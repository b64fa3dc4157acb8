#pragma once
// The register of the big record tables (paged arrays) the report generator makes, under a short
// name each, and the check at program end that every one was freed.
#include "road/shell/units/PagedArray.h"

#include <iosfwd>
#include <string>
#include <vector>

// A handle variable holds this when no table is assigned.
inline constexpr TPagedArrayHandle NoBigArray = 255;

// Marks the table active under the first 14 characters of the name.
void BARegister(TPagedArrayHandle handle, const std::string& name);
// Makes a table of count elements of size bytes tagged with the first 10 characters of the name
// and registers it. On failure the variable holds NoBigArray and an Exception is raised with
// text 20522 naming the table.
void BACreate(TPagedArrayHandle& handle, int count, int size, const std::string& name);
// Frees a registered table (nothing for NoBigArray); the variable holds NoBigArray after.
void BAFree(TPagedArrayHandle& handle);
void BAFreeIfSet(TPagedArrayHandle& handle);
// The names of the active tables, in handle order.
std::vector<std::string> ActiveBANames();
// At program end: without a run-time error, in trace mode and with tables still active, writes a
// bell on a line of its own, "BAutils.CheckActiveBAs: big arrays not killed...", one line per
// table and "<enter>", then waits for a line of input. Answers whether it wrote.
bool CheckActiveBAs(std::ostream& out, std::istream& in, bool traceMode, bool runTimeError);
// Forgets every entry (the register as at start; tests).
void ResetBARegister();
