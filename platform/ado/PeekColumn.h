#pragma once
// A value of a column of a statement's current row or of a cell, read where it lies, and the
// value as a field's Peek answers it: shared by the record sets' row reads and the statements'.
#include "platform/ado/AdoData.h"

#include <sqlite3.h>

#include <cstdint>
#include <string_view>

namespace ado {

// A value of a cell or of a column of a statement's current row, where it lies.
struct PeekedValue {
    Cell::Kind kind = Cell::Null;
    std::int64_t i = 0;
    double d = 0;
    std::string_view text;
};

// A value without a variant, as Field::Peek describes it; `vt` is the field's PeekTypeOf.
inline VARTYPE PeekValueAs(const PeekedValue& c, VARTYPE vt, double& real, std::int32_t& integer, std::string_view& text) {
    if (c.kind == Cell::Null) return VT_NULL;
    switch (vt) {
    case VT_R8:
        if (c.kind == Cell::Real) real = c.d;
        else if (c.kind == Cell::Int) real = static_cast<double>(c.i);
        else break;
        return VT_R8;
    case VT_I4:
        if (c.kind != Cell::Int || c.i < INT32_MIN || c.i > INT32_MAX) break;
        integer = static_cast<std::int32_t>(c.i);
        return VT_I4;
    case VT_BOOL:
        if (c.kind == Cell::Int) integer = c.i != 0;
        else if (c.kind == Cell::Real) integer = c.d != 0;
        else break;
        return VT_BOOL;
    case VT_BSTR:
        if (c.kind != Cell::Text) break;
        text = c.text;
        return VT_BSTR;
    default: break;
    }
    return VT_EMPTY;
}

// A column of the statement's current row, read as ColumnCell reads it into a cell. The column's
// value is taken once and read where it lies: the connections run without the engine's own locks
// (each is used by one thread at a time), so the value needs no protection of its own.
inline PeekedValue PeekColumn(sqlite3_stmt* st, int column) {
    PeekedValue v;
    sqlite3_value* value = sqlite3_column_value(st, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: v.kind = Cell::Int; v.i = sqlite3_value_int64(value); break;
    case SQLITE_FLOAT: v.kind = Cell::Real; v.d = sqlite3_value_double(value); break;
    case SQLITE_TEXT: {
        v.kind = Cell::Text;
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(value));
        if (p) v.text = std::string_view(p, static_cast<size_t>(sqlite3_value_bytes(value)));
        break;
    }
    case SQLITE_BLOB: v.kind = Cell::Blob; break;
    default: break;
    }
    return v;
}
}   // namespace ado
