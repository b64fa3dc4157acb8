#pragma once
// The drawing toolkit the drawing exchange calls, and its file and memory hooks: the drawing
// library of base/dwg under the exchange's names. Results are 16-bit, 0 for failure;
// object handles are 8 bytes.
#include "base/dwg/DwgHooks.h"
#include "base/dwg/DwgToolkit.h"

using tAD2Handle = dwg::Handle;
using tAD2Drawing = dwg::Drawing;
using tAD2EntityList = dwg::EntityList;
using tAD2EntityHeader = dwg::EntityHeader;
using tAD2EntityData = dwg::EntityData;

// The zero handle, and whether a handle is it.
inline tAD2Handle AD2NullHandle() { return dwg::ToHandle(0); }
inline bool AD2IsNullHandle(const tAD2Handle& h) { return dwg::HandleValue(h) == 0; }

// The entity kind the toolkit gives light-weight polylines.
constexpr std::int16_t kAD2LightPolylineKind = dwg::kLWPolyline;
